#pragma once
// Two controller requests without data: re-enabling a cache that was
// disabled when its backup to flash did not complete, and a rescan of the
// physical drives (background activity paused, then resumed).

#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

class BMICDevice;

namespace Operations {

class WriteRecoverCacheModule : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    WriteRecoverCacheModule() : Core::DeviceOperation(7) {}
    ~WriteRecoverCacheModule() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_WRITE_RECOVER_CACHE_MODULE"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteRescanPhysicalDrives : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    WriteRescanPhysicalDrives() : Core::DeviceOperation(7) {}
    ~WriteRescanPhysicalDrives() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Pause, then resume, whatever the pause returned; the outcome of neither
    // changes the result.
    void PauseAndResumeBackgroundActivity(Core::OperationReturn& result, BMICDevice& controller);
};

} // namespace Operations
