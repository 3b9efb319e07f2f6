#include "operations/WriteDeleteSSDCaching.h"

#include "commands/SSDCacheCommands.h"
#include "common/Convertible.h"
#include "core/KeelMod.h"
#include "operations/ConfigNames.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

namespace Operations {

namespace {

using namespace cfgnames;
using Names = Interface::KeelMod::OperationReturn;
using Cap = Interface::KeelMod::Capability;

class WriteDeleteSSDCachingFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> drive) override {
        Core::FilterReturn verdict;
        if (!drive || !drive->HasAttribute(ATTR_NAME_CACHE_LUN)) {
            verdict.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHED_PRIMARY_VOLUME");
        } else if (drive->HasAttributeValue(ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK) &&
                   !drive->HasAttributeValue(ATTR_NAME_LU_CACHE_STATE, ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP)) {
            verdict.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK");
        }
        return verdict;
    }
};

} // namespace

Core::OperationReturn WriteDeleteSSDCaching::visit(Schema::LogicalDrive& drive) {
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    std::uint32_t mode = SetSSDCacheConfigBase::kDestroyForced;
    if (HasArgument(ATTR_NAME_CACHE_DESTROY_TYPE)) {
        const std::string type = GetArgumentAsString(ATTR_NAME_CACHE_DESTROY_TYPE);
        if (type == ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE) mode = SetSSDCacheConfigBase::kDestroySafe;
        else if (type != ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED)
            PublishArgumentStatus(Names::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_CACHE_DESTROY_TYPE, result);
    }
    // Only a cached volume names the cache pair; any other drive has nothing to end.
    if (result.IsSuccess() && !drive.HasAttribute(ATTR_NAME_CACHE_LUN))
        result = Core::OperationReturn(Names::ATTR_VALUE_STATUS_NOT_SUPPORTED);
    SetSSDCacheDestroy destroy(mode, Common::Convertible::toUInt16(drive.GetValueAsString(ATTR_NAME_CACHE_LUN)));
    SendCommand(destroy, drive, result);
    return result;
}

Core::CapabilityPtr WriteDeleteSSDCaching::BuildCapability(Core::DevicePtr) {
    Core::CapabilityPtr root(new Core::Capability());
    Core::CapabilityPtr types(new Core::CapabilityClass(
        Core::AttributeValue(ATTR_NAME_CACHE_DESTROY_TYPE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
        Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    const bool no = false;
    for (const char* type : {ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED, ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE})
        types->OnCapabilityAdded(Core::CapabilityPtr(new Core::CapabilityInstance(Core::AttributeValue(type), no, no)));
    root->OnCapabilityAdded(types);
    return root;
}

Common::shared_ptr<Core::Filter> WriteDeleteSSDCaching::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new WriteDeleteSSDCachingFilter());
}

} // namespace Operations
