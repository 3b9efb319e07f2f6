#pragma once
// Rebuilds the part of the tree below a device (an array controller, as the
// registry offers it) after its configuration or hardware changed: all of it,
// the logical side only (arrays and their logical drives) or the physical
// side (the controller's read operations and its storage enclosures).

#include "core/Device.h"
#include "core/DeviceOperation.h"

#include <string>

namespace Operations {

class WriteStorageReenumerate : public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    WriteStorageReenumerate() : Core::DeviceOperation(7) {}
    ~WriteStorageReenumerate() override = default;

    // A failure of any operation the chosen re-enumeration runs makes the
    // result ATTR_VALUE_STATUS_FAILURE.
    Core::OperationReturn visit(Core::Device& device) override;
    // DEFAULT on every device; LOGICAL and PHYSICAL too on array controllers.
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override { return "OPERATION_WRITE_REENUMERATE"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    // Unavailable while the owning controller's status is not OK.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations

// The logical side of a controller: its array discovery, then arrays and
// logical drives with every discover operation, read operations everywhere
// it goes, and no descent below other devices. Only the children of arrays
// and logical drives are marked for rediscovery, so an array that the array
// discovery no longer reports stays. Configuration operations build it on
// the stack to rebuild their controller after a change.
class LogicalReenumeratePredicate : public Core::Device::ReenumeratePredicate {
public:
    bool ShouldRunDiscoverOperation(Core::DevicePtr device, std::string name) const override;
    bool ShouldDescendInto(Core::DevicePtr device, bool flag) const override;
    bool ShouldApplyFilter(Core::DevicePtr device, std::string name) const override;
    bool ShouldMarkChildrenForRediscovery(Core::DevicePtr device) const override;
};
