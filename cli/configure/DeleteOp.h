#pragma once
// The delete command's work on one device: the clear of a controller's
// configuration (performed here), or the deletion of an array or a logical
// drive (handed back to be performed), or the reason the device cannot be
// deleted.

#include "cli/interpreter/PerformOp.h"
#include "cli/shell/CLIPrinter.h"

class CDeleteOp : public CPerformOp {
public:
    explicit CDeleteOp(const CLIPrinter& printer);
    CDeleteOp(const CDeleteOp& other);
    ~CDeleteOp() override;

    bool Execute(const Common::shared_ptr<Core::Device>& device,
                 Common::shared_ptr<Core::DeviceOperation>& operation) override;

    // The clear may remove mounted volumes.
    bool m_forcedClear = false;

private:
    CLIPrinter m_ownPrinter;
};
