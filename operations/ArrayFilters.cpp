#include "operations/ArrayFilters.h"

#include "core/DeviceFinder.h"
#include "operations/ConfigNames.h"
#include "schema/OwningDevice.h"

namespace {

using namespace cfgnames;
using Core::DevicePtr;
using Core::FilterReturn;

bool is(const DevicePtr& device, const char* name, const char* value) {
    return device && device->HasAttributeValue(name, value);
}

void refuse(FilterReturn& verdict, const char* reason, const char* comment, const char* advice = nullptr) {
    verdict.SetUnavailableReason(reason);
    verdict.SetUnavailableReasonComment(comment);
    if (advice) verdict.SetFixAdvice(advice);
}

FilterReturn stripeTest(const DevicePtr& device, const char* comment) {
    FilterReturn verdict;
    for (const DevicePtr& drive : FindLogicalDrives(device)) {
        if (!drive->IsAttributeTrue(ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM)) continue;
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", comment);
        break;
    }
    return verdict;
}

} // namespace

FilterReturn FilterArrayLDStatus::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict;
    if (!device) return verdict;
    Core::DeviceList failed;
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_STATUS, Core::AttributeValue(ATTR_VALUE_STATUS_FAILED)));
    finder.FindAll(failed, Core::DeviceFinder::DOWN);
    if (failed.begin() != failed.end()) {
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE",
               "One or more logical drives have failed - ATTR_NAME_STATUS = FAILED",
               "Replace the failed physical drives or perform Heal Array");
        return verdict;
    }
    static const char* const kLocking[] = {ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY,
                                           ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING,
                                           ATTR_VALUE_STATUS_UNKNOWN, ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE};
    for (const DevicePtr& drive : FindLogicalDrives(device)) {
        bool locked = false;
        for (const char* status : kLocking) locked = locked || is(drive, ATTR_NAME_STATUS, status);
        if (locked) {
            refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT",
                   "The ATTR_NAME_STATUS attribute is ENCRYPTED_VOLUME_ENCRYPTION_OFF or ENCRYPTED_VOLUME_WITHOUT_KEY or "
                   "ENCRYPTION_MIGRATION or ENCRYPTED_VOLUME_REKEYING or PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE or UNKNOWN");
            break;
        }
        if (drive->HasAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS) &&
            !is(drive, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP)) {
            refuse(verdict, ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "DEK backup/restore is in progress");
            break;
        }
    }
    return verdict;
}

FilterReturn FilterArrayLDTransformStatus::Apply(Common::shared_ptr<Core::Device> device) {
    return stripeTest(device, "The volume full stripe size is larger than the controller transformation memory");
}

FilterReturn FilterArrayTransformationCapable::Apply(Common::shared_ptr<Core::Device> device) {
    return stripeTest(device, "A logical drive in the array has a stripe size too large to transform");
}

FilterReturn FilterIsNotBackupLogicalDevice::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict;
    constexpr const char* kReason = "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE";
    if (is(device, ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY)) {
        if (is(device, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP))
            refuse(verdict, kReason, "This array is a backup array - ATTR_NAME_ARRAY_TYPE == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP");
    } else if (is(device, ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
        if (is(device, ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP))
            refuse(verdict, kReason,
                   "This logical volume is a backup volume - ATTR_NAME_LOGICAL_DRIVE_TYPE == "
                   "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
    }
    return verdict;
}
