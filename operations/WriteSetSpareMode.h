#pragma once
// The controller's spare activation mode: legacy (spares stand in for failed
// drives only) or predictive spare rebuild (also for drives predicted to
// fail). The mode is one bit of the controller parameters; RAID 0 logical
// drives carry their array's spares only while it is on.

#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

namespace Schema {
class ArrayController;
}

namespace Operations {

class WriteSetSpareMode : public Schema::VisitorArrayController,
                          public Core::DeviceOperation,
                          public Core::CapabilityPublisher {
public:
    WriteSetSpareMode() : Core::DeviceOperation(7) {}
    ~WriteSetSpareMode() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override { return "OPERATION_WRITE_SET_SPARE_MODE"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Inverts the mode bit on the controller, rewriting the RAID 0 logical drives
// on the way (before the parameters when switching off, after when switching on).
void ToggleSpareMode(Schema::ArrayController& controller, Core::OperationReturn& result);
// Gives every RAID 0 logical drive that has not failed its array's spares, or
// none with clear set.
void ApplySpareModeToLogicalDrives(Schema::ArrayController& controller, Core::OperationReturn& result, bool clear);

} // namespace Operations
