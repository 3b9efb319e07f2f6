#pragma once
// The base of the command operations (show, status, create, delete) that a
// command runs over its resolved devices one by one. A derived operation either
// does its work itself (a display) or hands back a device operation that the
// base then performs and checks.

#include "cli/shell/CLIPrinter.h"

#include "core/Device.h"

#include "common/Containers.h"
#include "common/Pointers.h"

class CPerformOp {
public:
    explicit CPerformOp(const CLIPrinter& printer);
    CPerformOp(const CPerformOp& other);
    CPerformOp& operator=(const CPerformOp& other);
    virtual ~CPerformOp();

    // The command's work on one device. True asks the caller to perform the
    // operation stored in the argument; false means all work is done.
    virtual bool Execute(const Common::shared_ptr<Core::Device>& device,
                         Common::shared_ptr<Core::DeviceOperation>& operation);

    // A resolved entry (its refreshed flag is not used) and a bare device.
    void operator()(Common::pair<Common::shared_ptr<Core::Device>, bool>& entry);
    void operator()(const Common::shared_ptr<Core::Device>& device);

protected:
    CLIPrinter m_printer;
};
