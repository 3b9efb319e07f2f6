#include "discovery/WriteBusRescanType.h"

#include "core/KeelMod.h"
#include "schema/OwningDevice.h"

namespace {

constexpr const char* ATTR_NAME_BUS_RESCAN_TYPE = "ATTR_NAME_BUS_RESCAN_TYPE";
constexpr const char* ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED = "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED";
constexpr const char* ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED = "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED";
constexpr const char* ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED = "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED";

bool gOperationRescan = true;
bool gDiscoveryRescan = true;

} // namespace

namespace Operations {

bool WriteBusRescanType::IsOperationRescanEnabled() { return gOperationRescan; }
bool WriteBusRescanType::IsDiscoveryRescanEnabled() { return gDiscoveryRescan; }

Core::OperationReturn WriteBusRescanType::visit(Schema::ModRoot&) {
    using Names = Interface::KeelMod::OperationReturn;
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    if (!HasArgument(ATTR_NAME_BUS_RESCAN_TYPE)) {
        PublishArgumentStatus(Names::ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BUS_RESCAN_TYPE, result);
        return result;
    }
    const std::string value = GetArgumentAsString(ATTR_NAME_BUS_RESCAN_TYPE);
    if (value == ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED) {
        gOperationRescan = gDiscoveryRescan = true;
    } else if (value == ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED) {
        gOperationRescan = gDiscoveryRescan = false;
    } else if (value == ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED) {
        gOperationRescan = true;
        gDiscoveryRescan = false;
    } else {
        PublishArgumentStatus(Names::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUS_RESCAN_TYPE, result);
    }
    return result;
}

Core::CapabilityPtr WriteBusRescanType::BuildCapability(Core::DevicePtr) {
    using Cap = Interface::KeelMod::Capability;
    Core::CapabilityPtr root(new Core::Capability());
    Core::CapabilityPtr node(new Core::CapabilityClass(ATTR_NAME_BUS_RESCAN_TYPE, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                                       Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_ABSOLUTE,
                                                       Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
    root->OnCapabilityAdded(node);
    struct Row {
        const char* value;
        bool isDefault;
        bool isCurrent;
    };
    const Row rows[] = {
        {ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED, false, !gOperationRescan && !gDiscoveryRescan},
        {ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED, true, gOperationRescan && gDiscoveryRescan},
        {ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED, false, gOperationRescan && !gDiscoveryRescan},
    };
    for (const Row& row : rows)
        node->OnCapabilityAdded(
            Core::CapabilityPtr(new Core::CapabilityInstance(Core::AttributeValue(row.value), row.isDefault, row.isCurrent)));
    return root;
}

} // namespace Operations
