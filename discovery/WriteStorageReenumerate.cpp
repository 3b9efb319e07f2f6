#include "discovery/WriteStorageReenumerate.h"

#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "operations/ControllerStatusFilters.h"

namespace {

constexpr const char* ATTR_NAME_REENUMERATE_TYPE = "ATTR_NAME_REENUMERATE_TYPE";
constexpr const char* ATTR_VALUE_REENUMERATE_TYPE_DEFAULT = "ATTR_VALUE_REENUMERATE_TYPE_DEFAULT";
constexpr const char* ATTR_VALUE_REENUMERATE_TYPE_LOGICAL = "ATTR_VALUE_REENUMERATE_TYPE_LOGICAL";
constexpr const char* ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL = "ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL";

constexpr const char* kType = Interface::KeelMod::Device::ATTR_NAME_TYPE;
constexpr const char* ATTR_VALUE_TYPE_ARRAY_CONTROLLER = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr const char* ATTR_VALUE_TYPE_ARRAY = "ATTR_VALUE_TYPE_ARRAY";
constexpr const char* ATTR_VALUE_TYPE_LOGICAL_DRIVE = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr const char* ATTR_VALUE_TYPE_STORAGE_ENCLOSURE = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
constexpr const char* OPERATION_DISCOVER_ARRAYS = "OPERATION_DISCOVER_ARRAYS";

std::string typeOf(const Core::DevicePtr& device) {
    return device.isNull() ? std::string() : device->GetValueAsString(kType);
}

bool allSucceeded(const Core::OperationReturnList& results) {
    for (auto it = results.begin(); it != results.end(); ++it)
        if (!it->IsSuccess()) return false;
    return true;
}

// Rediscovers the controller's enclosures, then re-enumerates each one found.
bool enclosureStep(const Core::DevicePtr& device, const char* type, const char* operationName) {
    if (device->HasOperation(operationName)) {
        Core::OperationReturn discovered = device->PerformOperation(device->GetOperation(operationName));
        if (!discovered.IsSuccess()) return false;
    }
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(type)));
    Core::DeviceList enclosures;
    finder.FindAll(enclosures, Core::DeviceFinder::DOWN);
    bool success = true;
    Core::Device::ReenumeratePredicate everything;
    for (auto it = enclosures.begin(); it != enclosures.end(); ++it)
        if (!allSucceeded((*it)->Reenumerate(everything))) success = false;
    return success;
}

class WriteStorageReenumerateFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
        return FilterControllerStatusNoEncryptionLockoutCheck().Apply(device);
    }
};

} // namespace

bool LogicalReenumeratePredicate::ShouldRunDiscoverOperation(Core::DevicePtr device, std::string name) const {
    const std::string type = typeOf(device);
    if (type == ATTR_VALUE_TYPE_ARRAY_CONTROLLER) return name == OPERATION_DISCOVER_ARRAYS;
    return type == ATTR_VALUE_TYPE_ARRAY || type == ATTR_VALUE_TYPE_LOGICAL_DRIVE;
}

bool LogicalReenumeratePredicate::ShouldDescendInto(Core::DevicePtr device, bool) const {
    const std::string type = typeOf(device);
    return type == ATTR_VALUE_TYPE_ARRAY_CONTROLLER || type == ATTR_VALUE_TYPE_ARRAY || type == ATTR_VALUE_TYPE_LOGICAL_DRIVE;
}

bool LogicalReenumeratePredicate::ShouldApplyFilter(Core::DevicePtr device, std::string) const {
    return ShouldDescendInto(device, true);
}

bool LogicalReenumeratePredicate::ShouldMarkChildrenForRediscovery(Core::DevicePtr device) const {
    const std::string type = typeOf(device);
    return type == ATTR_VALUE_TYPE_ARRAY || type == ATTR_VALUE_TYPE_LOGICAL_DRIVE;
}

namespace Operations {

Core::OperationReturn WriteStorageReenumerate::visit(Core::Device& device) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    const Core::DevicePtr self = device.SharedFromThis();
    std::string type = ATTR_VALUE_REENUMERATE_TYPE_DEFAULT;
    if (HasArgument(ATTR_NAME_REENUMERATE_TYPE)) type = GetArgumentAsString(ATTR_NAME_REENUMERATE_TYPE);
    bool success = true;
    if (type == ATTR_VALUE_REENUMERATE_TYPE_LOGICAL) {
        LogicalReenumeratePredicate predicate;
        success = allSucceeded(self->Reenumerate(predicate));
    } else if (type == ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL) {
        const bool refreshed = allSucceeded(self->Refresh());
        const bool enclosures =
            enclosureStep(self, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "OPERATION_DISCOVER_STORAGE_ENCLOSURES");
        success = refreshed && enclosures;
    } else {
        Core::Device::ReenumeratePredicate everything;
        success = allSucceeded(self->Reenumerate(everything));
    }
    if (!success) result = Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    return result;
}

Core::CapabilityPtr WriteStorageReenumerate::BuildCapability(Core::DevicePtr device) {
    using Cap = Interface::KeelMod::Capability;
    Core::CapabilityPtr root(new Core::Capability());
    Core::CapabilityPtr node(new Core::CapabilityClass(ATTR_NAME_REENUMERATE_TYPE, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                                       Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_ABSOLUTE,
                                                       Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
    const auto instance = [](const char* value, bool isDefault) {
        return Core::CapabilityPtr(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, false));
    };
    node->OnCapabilityAdded(instance(ATTR_VALUE_REENUMERATE_TYPE_DEFAULT, true));
    if (typeOf(device) == ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
        node->OnCapabilityAdded(instance(ATTR_VALUE_REENUMERATE_TYPE_LOGICAL, false));
        node->OnCapabilityAdded(instance(ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL, false));
    }
    root->OnCapabilityAdded(node);
    return root;
}

Common::shared_ptr<Core::Filter> WriteStorageReenumerate::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new WriteStorageReenumerateFilter());
}

} // namespace Operations
