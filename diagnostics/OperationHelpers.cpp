#include "diagnostics/OperationHelpers.h"

#include "common/Convertible.h"
#include "core/KeelMod.h"
#include "schema/OwningDevice.h"

namespace diag {

namespace {
using Cap = Interface::KeelMod::Capability;
using Reason = Interface::KeelMod::UnavailableOperationReason;
} // namespace

Core::CapabilityPtr closedClass(const char* attributeName) {
    return Core::CapabilityPtr(new Core::CapabilityClass(attributeName, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                                         Cap::ATTR_VALUE_CARDINALITY_SINGLE,
                                                         Cap::ATTR_VALUE_ACTION_ABSOLUTE,
                                                         Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
}

Core::CapabilityPtr valueInstance(const char* value, bool isDefault) {
    return Core::CapabilityPtr(new Core::CapabilityInstance(value, isDefault, false));
}

bool familyIn(const Core::Device& device, std::initializer_list<const char*> families) {
    for (const char* family : families)
        if (device.HasAttributeValue(kFirmwareFamily, family)) return true;
    return false;
}

void requireConfiguredController(const Core::DevicePtr& device, Core::FilterReturn& verdict) {
    const Core::DevicePtr controller = device ? FindOwningController(device) : Core::DevicePtr();
    if (!controller) {
        verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        return;
    }
    std::uint32_t count = 0;
    if (controller->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT"))
        Common::Convertible::parseUInt32(count, controller->GetValueAsString("ATTR_NAME_LOGICAL_DRIVE_COUNT"));
    if (count == 0) verdict.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");
}

} // namespace diag
