#include "operations/DeletionFilters.h"

#include "common/Convertible.h"
#include "core/DeviceFinder.h"
#include "encryption/EncryptionFilters.h"
#include "operations/ConfigNames.h"
#include "operations/ControllerStatusFilters.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

namespace {

using namespace cfgnames;
using Core::DevicePtr;
using Core::FilterReturn;
using Common::Convertible;

bool is(const DevicePtr& device, const char* name, const char* value) {
    return device && device->HasAttributeValue(name, value);
}
bool has(const DevicePtr& device, const char* name) { return device && device->HasAttribute(name); }
std::string text(const DevicePtr& device, const char* name) { return device ? device->GetValueAsString(name) : std::string(); }

void refuse(FilterReturn& verdict, const char* reason, const char* comment = nullptr, const char* advice = nullptr) {
    verdict.SetUnavailableReason(reason);
    if (comment) verdict.SetUnavailableReasonComment(comment);
    if (advice) verdict.SetFixAdvice(advice);
}

DevicePtr arrayOf(const DevicePtr& device) {
    if (!device) return DevicePtr();
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_ARRAY)));
    return finder.Find(Core::DeviceFinder::UP);
}

Core::DeviceList below(const DevicePtr& start, std::initializer_list<std::pair<const char*, const char*>> criteria) {
    Core::DeviceList found;
    if (!start) return found;
    Core::DeviceFinder finder(start);
    for (const auto& [name, value] : criteria) finder.AddCriterion(Core::AttributePair(name, Core::AttributeValue(value)));
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

} // namespace

FilterReturn FilterDeleteableLogicalDrive::Apply(Common::shared_ptr<Core::Device> drive) {
    FilterReturn verdict;
    const DevicePtr array = arrayOf(drive);
    const DevicePtr controller = FindOwningArrayController(drive);

    bool isLast = false;
    if (has(drive, ATTR_NAME_DRIVE_NUMBER) && has(array, ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE))
        isLast = text(drive, ATTR_NAME_DRIVE_NUMBER) == text(array, ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE);
    else
        refuse(verdict, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN);

    if (verdict.IsAvailable() && has(controller, ATTR_NAME_CACHE_ARRAY_COUNT_ERROR)) {
        std::string lastCacheLabel;
        for (const DevicePtr& candidate : below(controller, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY}}))
            if (is(candidate, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE)) lastCacheLabel = text(candidate, ATTR_NAME_ARRAY_LABEL);
        if (text(array, ATTR_NAME_ARRAY_LABEL) != lastCacheLabel)
            refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_ARRAY",
                   "There is more than one cache array, and this logical volume is not in the last one",
                   "Find the last cache array and delete it");
    }

    if (verdict.IsAvailable() && is(drive, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
        if (!isLast) refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_PRIMARY_LOGICAL_DRIVE_IN_ARRAY");
        const std::string cacheLun = text(drive, ATTR_NAME_CACHE_LUN);
        if (verdict.IsAvailable() && m_followPartner && has(drive, ATTR_NAME_DRIVE_NUMBER) && has(drive, ATTR_NAME_CACHE_LUN) &&
            text(drive, ATTR_NAME_DRIVE_NUMBER) != cacheLun) {
            const auto partners = below(controller, {{ATTR_NAME_DRIVE_NUMBER, cacheLun.c_str()}});
            if (partners.begin() != partners.end()) {
                const DevicePtr partner = *partners.begin();
                if (!FilterDeleteableLogicalDrive(false).Apply(partner).IsAvailable() &&
                    text(arrayOf(partner), ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE) != cacheLun)
                    refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY");
            }
        }
    } else if (verdict.IsAvailable() && is(drive, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN)) {
        if (!isLast) refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY");
        if (verdict.IsAvailable() && !is(drive, ATTR_NAME_LU_CACHE_STATE, ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP)) {
            if (is(drive, ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK))
                refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK");
            else if (is(drive, ATTR_NAME_LU_CACHE_STATE, ATTR_VALUE_LU_CACHE_STATE_FLUSHING))
                refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_FLUSHING");
        }
    }
    if (!verdict.IsAvailable()) return verdict;

    if (!isLast) {
        FilterControllerStatus controllerStatus;
        FilterTransformationCapable transformable;
        FilterCacheStatus cacheStatus;
        FilterIsNotCaching notCaching;
        for (Core::Filter* filter : std::initializer_list<Core::Filter*>{&controllerStatus, &transformable, &cacheStatus, &notCaching}) {
            verdict = filter->Apply(drive);
            if (!verdict.IsAvailable()) return verdict;
        }
    }

    if (is(drive, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_CONFIGURED)) {
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED");
        return verdict;
    }

    if (!isLast) {
        const std::string arrayStatus = has(array, ATTR_NAME_STATUS) ? text(array, ATTR_NAME_STATUS) : ATTR_VALUE_STATUS_OK;
        if (arrayStatus == ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE) {
            refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE");
            return verdict;
        }
        if (arrayStatus != ATTR_VALUE_STATUS_OK) {
            refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK", "The array status is not OK - ATTR_NAME_STATUS != OK");
            return verdict;
        }
        if (!is(controller, ATTR_NAME_MOVE_LUN_SUPPORTED, ATTR_VALUE_MOVE_LUN_SUPPORTED_TRUE)) {
            refuse(verdict, ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
            return verdict;
        }
        const auto failed = below(array, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE}, {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED}});
        std::size_t count = 0;
        bool onlySelf = false;
        for (const DevicePtr& f : failed) {
            ++count;
            onlySelf = text(f, ATTR_NAME_DRIVE_NUMBER) == text(drive, ATTR_NAME_DRIVE_NUMBER);
        }
        if (count > 0 && !(count == 1 && onlySelf)) {
            refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE");
            return verdict;
        }
        if (has(drive, ATTR_NAME_DATA_OFFSET)) {
            const std::uint64_t offset = Convertible::toUInt64(text(drive, ATTR_NAME_DATA_OFFSET));
            for (const DevicePtr& other : below(array, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE}})) {
                if (!has(other, ATTR_NAME_DATA_OFFSET) || Convertible::toUInt64(text(other, ATTR_NAME_DATA_OFFSET)) <= offset) continue;
                if (!other->IsAttributeTrue(ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM)) continue;
                refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
                       "A logical drive with a higher offset has a full stripe size which is larger than the controller "
                       "transformation memory");
                return verdict;
            }
        }
    }

    if (dynamic_cast<Schema::LogicalDrive*>(drive.get()) && Schema::LogicalDrive::IsVolumeInUse(*drive))
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_IN_USE_BY_OS");
    return verdict;
}

FilterReturn FilterIsNotCaching::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict;
    const DevicePtr controller = FindOwningArrayController(device);
    if (!has(controller, ATTR_NAME_CACHE_ARRAY_COUNT)) return verdict;
    if (Convertible::toUInt16(text(controller, ATTR_NAME_CACHE_ARRAY_COUNT)) != 0 ||
        Convertible::toUInt16(text(controller, ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT)) != 0)
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE",
               "The array controller currently has a VelarCache array", "Delete the VelarCache on this controller");
    return verdict;
}
