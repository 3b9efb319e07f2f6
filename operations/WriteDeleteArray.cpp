#include "operations/WriteDeleteArray.h"

#include "core/KeelMod.h"
#include "operations/ReapplyControllerSettings.h"
#include "operations/TreeSearch.h"
#include "operations/VirtualArray.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

#include <string>

namespace Operations {

namespace {

#define DRX_NAME(name) constexpr const char* name = #name
DRX_NAME(ATTR_NAME_TYPE);
DRX_NAME(ATTR_VALUE_TYPE_ARRAY);
DRX_NAME(ATTR_NAME_ARRAY_TYPE);
DRX_NAME(ATTR_VALUE_ARRAY_TYPE_CACHE);
DRX_NAME(ATTR_NAME_CACHING_ASSOCIATION);
DRX_NAME(ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
DRX_NAME(ATTR_NAME_DRIVE_NUMBER);
DRX_NAME(ATTR_NAME_CACHE_WRITE_POLICY);
DRX_NAME(ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
DRX_NAME(ATTR_NAME_LU_CACHE_STATE);
DRX_NAME(ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP);
DRX_NAME(ATTR_NAME_PRIMARY_LUN);
DRX_NAME(ATTR_NAME_DATA_OFFSET);
DRX_NAME(ATTR_NAME_SSD_CACHING_ENABLED);
DRX_NAME(ATTR_VALUE_SSD_CACHING_ENABLED_TRUE);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_NOT_ALL_LOGICAL_DRIVES_DELETEABLE);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK);
#undef DRX_NAME

using treesearch::Below;
using treesearch::Is;

class DeleteableArrayFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> array) override {
        Core::FilterReturn verdict;
        const Core::DeviceList drives = treesearch::LogicalDrivesBelow(array);
        for (const auto& drive : drives)
            if (Schema::LogicalDrive::IsVolumeInUse(*drive)) {
                verdict.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_NOT_ALL_LOGICAL_DRIVES_DELETEABLE);
                return verdict;
            }
        if (Is(array, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE))
            for (const auto& drive : drives)
                if (Is(drive, ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK) &&
                    !Is(drive, ATTR_NAME_LU_CACHE_STATE, ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP)) {
                    verdict.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK);
                    return verdict;
                }

        std::list<std::string> primaries;
        bool writeBack = false;
        for (const auto& drive : drives)
            if (Is(drive, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
                primaries.push_back(drive->GetValueAsString(ATTR_NAME_DRIVE_NUMBER));
                writeBack = writeBack || Is(drive, ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
            }
        if (writeBack && !Is(FindOwningArrayController(array), ATTR_NAME_SSD_CACHING_ENABLED, ATTR_VALUE_SSD_CACHING_ENABLED_TRUE)) {
            verdict.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_NOT_ALL_LOGICAL_DRIVES_DELETEABLE);
            verdict.SetUnavailableReasonComment(
                "The array has a cached primary volume with write policy Writeback, but the controller reportsthat SSD "
                "Caching is not enabled, so there is no way to break the pairing thus delete will fail");
            verdict.SetFixAdvice("Use Clear Configuration");
            return verdict;
        }
        if (primaries.empty()) return verdict;

        const Core::DevicePtr controller = FindOwningController(array);
        const Core::DevicePtr cacheArray =
            treesearch::FirstBelow(controller, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY}, {ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE}});
        if (!cacheArray) return verdict;
        if (Below(controller, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY}}).size() <= 2) return verdict;
        Core::DeviceList cacheDrives = treesearch::LogicalDrivesBelow(cacheArray);
        SortDevicesByAttribute(cacheDrives, ATTR_NAME_DATA_OFFSET, true);
        std::list<std::string> matched;
        for (const auto& cacheDrive : cacheDrives) {
            if (matched.size() == primaries.size()) break;
            const std::string primary = cacheDrive->GetValueAsString(ATTR_NAME_PRIMARY_LUN);
            auto position = primaries.begin();
            if (FindStringInList(position, primaries.end(), primary) == primaries.end()) {
                verdict.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_NOT_ALL_LOGICAL_DRIVES_DELETEABLE);
                return verdict;
            }
            matched.push_back(primary);
        }
        return verdict;
    }
};

} // namespace

Core::OperationReturn WriteDeleteArray::visit(Schema::Array& array) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    const Core::DevicePtr self = array.SharedFromThis();
    const Core::DevicePtr controller = FindOwningController(self);
    const Core::DeviceList arrays = Below(controller, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY}});
    const bool isCache = Is(self, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE);

    if (arrays.size() == 1) {
        result = ReapplyControllerSettings(controller, true);
    } else if (arrays.size() == 2 && !isCache) {
        Core::DevicePtr cacheArray;
        for (const auto& candidate : arrays)
            if (!cacheArray && Is(candidate, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE)) cacheArray = candidate;
        if (auto* cache = dynamic_cast<Schema::Array*>(cacheArray.get())) {
            // A cache array that could not be deleted stands in the way of
            // the data array's own deletion: its failure is the answer.
            result = visit(*cache);
            if (result.IsSuccess()) result = ReapplyControllerSettings(controller, true);
        }
    }
    if (result.IsSuccess()) result = Schema::LogicalDrive::Delete(self, true, false);
    if (result.IsSuccess()) array.SetDeleted(true);
    return result;
}

Common::shared_ptr<Core::Filter> WriteDeleteArray::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DeleteableArrayFilter());
}

} // namespace Operations
