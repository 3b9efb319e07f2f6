#include "operations/WriteCacheSettings.h"

#include "core/KeelMod.h"
#include "schema/OwningDevice.h"
#include "schema/RizededAraNames.h"
#include "transport/cache/CommandCache.h"
#include "transport/senders/ConcreteDevices.h"

namespace Operations {

namespace {

using namespace CacheSettingsNames;
constexpr const char* kTypeModRoot = Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;
constexpr const char* kTypeArrayController = Interface::RizededAra::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;


constexpr const char* kNotApplicable = Interface::KeelMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
constexpr const char* kCommandCacheOff = "ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED";
constexpr const char* kNotYetCached = "ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED";

using Names = Interface::KeelMod::OperationReturn;
using Cap = Interface::KeelMod::Capability;

void publishMissing(const char* argument, Core::OperationReturn& result) {
    PublishArgumentStatus(Names::ATTR_VALUE_STATUS_ARGUMENT_MISSING, argument, result);
}

std::string typeOf(Core::Device& device) { return device.GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_TYPE); }

// The controller's descriptor; empty for a device without its own BMIC transport.
std::string descriptorOf(Core::Device& device) {
    auto* transport = dynamic_cast<ConcreteBMICDevice*>(&device);
    return transport ? transport->GetDescriptor() : std::string();
}

Core::CapabilityPtr switchClass(const char* attributeName) {
    return Core::CapabilityPtr(new Core::CapabilityClass(attributeName, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                                         Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_ABSOLUTE,
                                                         Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
}

Core::CapabilityPtr instance(const char* value, bool isDefault, bool isCurrent) {
    return Core::CapabilityPtr(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, isCurrent));
}

class WriteCacheSettingsFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
        Core::FilterReturn verdict;
        const std::string type = typeOf(*device);
        if (type != kTypeModRoot && type != kTypeArrayController)
            verdict.SetUnavailableReason(kNotApplicable);
        else if (type == kTypeArrayController && !isCommandCacheEnabled())
            verdict.SetUnavailableReason(kCommandCacheOff);
        else if (type == kTypeArrayController && !hasDeviceCache(descriptorOf(*device)))
            verdict.SetUnavailableReason(kNotYetCached);
        return verdict;
    }
};

} // namespace

Core::OperationReturn WriteCacheSettings::visit(Core::Device& device) {
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    const std::string type = typeOf(device);
    if (type == kTypeModRoot) {
        if (!HasArgument(kCommandCache)) publishMissing(kCommandCache, result);
        if (GetArgumentAsString(kCommandCache) == kCommandCacheEnabled && !HasArgument(kDeviceCacheDefault))
            publishMissing(kDeviceCacheDefault, result);
        if (result.IsSuccess()) {
            // Switching the cache off also clears the default; an explicit
            // default given with it is applied after that.
            if (HasArgument(kCommandCache)) setCommandCacheEnabled(GetArgumentAsString(kCommandCache) == kCommandCacheEnabled);
            if (HasArgument(kDeviceCacheDefault))
                setDeviceCacheDefault(GetArgumentAsString(kDeviceCacheDefault) == kDeviceCacheDefaultEnabled);
        }
    } else if (type == kTypeArrayController) {
        const std::string descriptor = descriptorOf(device);
        Core::OperationReturn controllerResult(Names::ATTR_VALUE_STATUS_SUCCESS);
        if (!HasArgument(kDeviceCache)) publishMissing(kDeviceCache, controllerResult);
        if (controllerResult.IsSuccess()) {
            const bool enable = GetArgumentAsString(kDeviceCache) == kDeviceCacheEnabled;
            setDeviceCacheEnabled(descriptor, enable);
            if (enable && HasArgument(kClearDeviceCache) && GetArgumentAsString(kClearDeviceCache) == kClearDeviceCacheTrue)
                flushDeviceCache(descriptor);
        }
        result = controllerResult;
    }
    return result;
}

Core::CapabilityPtr WriteCacheSettings::BuildCapability(Core::DevicePtr device) {
    Core::CapabilityPtr root(new Core::Capability());
    const std::string type = typeOf(*device);
    if (type == kTypeModRoot) {
        const bool cacheOn = isCommandCacheEnabled();
        const bool defaultOn = isDeviceCacheDefaultEnabled();
        Core::CapabilityPtr cache = switchClass(kCommandCache);
        cache->OnCapabilityAdded(instance(kCommandCacheDisabled, false, !cacheOn));
        Core::CapabilityPtr enabled = instance(kCommandCacheEnabled, true, cacheOn);
        cache->OnCapabilityAdded(enabled);
        root->OnCapabilityAdded(cache);

        // The default is offered only under the enabled command cache.
        Core::CapabilityPtr defaults = switchClass(kDeviceCacheDefault);
        defaults->OnCapabilityAdded(instance(kDeviceCacheDefaultDisabled, false, !defaultOn));
        defaults->OnCapabilityAdded(instance(kDeviceCacheDefaultEnabled, true, defaultOn));
        enabled->OnCapabilityAdded(defaults);
    } else if (type == kTypeArrayController) {
        const std::string descriptor = descriptorOf(*device);
        const bool cacheOn = isDeviceCacheEnabled(descriptor);
        Core::CapabilityPtr cache = switchClass(kDeviceCache);
        cache->OnCapabilityAdded(instance(kDeviceCacheDisabled, false, !cacheOn));
        Core::CapabilityPtr enabled = instance(kDeviceCacheEnabled, true, cacheOn);
        cache->OnCapabilityAdded(enabled);
        root->OnCapabilityAdded(cache);

        if (hasCachedCommandResults(descriptor)) {
            Core::CapabilityPtr clear = switchClass(kClearDeviceCache);
            clear->OnCapabilityAdded(instance(kClearDeviceCacheFalse, true, false));
            clear->OnCapabilityAdded(instance(kClearDeviceCacheTrue, false, false));
            enabled->OnCapabilityAdded(clear);
        }
    }
    return root;
}

Common::shared_ptr<Core::Filter> WriteCacheSettings::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new WriteCacheSettingsFilter());
}

} // namespace Operations
