#include "discovery/WriteAllowedControllerDiscovery.h"

#include "core/KeelMod.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/identification/ControllerIdentification.h"

#include <vector>

namespace Operations {

namespace {

constexpr const char* kMaskType = "ATTR_NAME_MASK_TYPE";
constexpr const char* kControllerName = "ATTR_NAME_CONTROLLER_NAME";

using Cap = Interface::KeelMod::Capability;

Core::CapabilityPtr stringClass(const char* attributeName, const char* cardinality) {
    return Core::CapabilityPtr(new Core::CapabilityClass(attributeName, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, cardinality,
                                                         Cap::ATTR_VALUE_ACTION_ABSOLUTE,
                                                         Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
}

void addInstance(const Core::CapabilityPtr& parent, const std::string& value, bool isDefault, bool isCurrent) {
    parent->OnCapabilityAdded(Core::CapabilityPtr(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, isCurrent)));
}

bool isAllowedName(const std::string& name) {
    for (const std::string& allowed : AllowedControllerNames())
        if (allowed == name) return true;
    return false;
}

} // namespace

Core::OperationReturn WriteAllowedControllerDiscovery::visit(Schema::ModRoot&) {
    std::string maskType = GetArgumentAsString(kMaskType);
    std::vector<std::string> names;
    for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
        if (it->first != ACTION_ABSOLUTE_SET || it->second.first != kControllerName) continue;
        names.push_back(it->second.second.text());
    }
    SetAllowedControllerDiscovery(maskType, names);
    return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

Core::CapabilityPtr WriteAllowedControllerDiscovery::BuildCapability(Core::DevicePtr) {
    // Builds the identification maps, so the board-id names below are complete.
    GetControllerNameByBoardId(std::string(), std::string());

    Core::CapabilityPtr root(new Core::Capability());
    const bool enabled = AllowedControllerMaskType() == AllowedControllerMask::kEnabled;

    Core::CapabilityPtr mask = stringClass(kMaskType, Cap::ATTR_VALUE_CARDINALITY_SINGLE);
    root->OnCapabilityAdded(mask);
    addInstance(mask, AllowedControllerMask::kDisabled, true, !enabled);
    addInstance(mask, AllowedControllerMask::kEnabled, false, enabled);

    Core::CapabilityPtr names = stringClass(kControllerName, Cap::ATTR_VALUE_CARDINALITY_MULTIPLE);
    root->OnCapabilityAdded(names);
    for (const auto& entry : ControllerNameByBoardId()) addInstance(names, entry.second, false, isAllowedName(entry.second));
    for (const PciIdControllerEntry& row : PciIdControllerTable()) {
        if (row.subsystemVendorId == 0) break;
        addInstance(names, row.controllerName, false, false);
    }
    return root;
}

} // namespace Operations
