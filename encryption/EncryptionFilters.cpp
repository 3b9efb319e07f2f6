#include "encryption/EncryptionFilters.h"

#include "core/DeviceFinder.h"
#include "encryption/Encryption.h"
#include "operations/ConfigNames.h"
#include "schema/OwningDevice.h"

namespace {

using namespace cfgnames;
using Core::DevicePtr;
using Core::FilterReturn;

bool is(const DevicePtr& device, const char* name, const char* value) {
    return device && device->HasAttributeValue(name, value);
}
bool isTrue(const DevicePtr& device, const char* name) { return device && device->IsAttributeTrue(name); }

void refuse(FilterReturn& verdict, const char* reason, const char* comment, const char* advice = nullptr) {
    verdict.SetUnavailableReason(reason);
    verdict.SetUnavailableReasonComment(comment);
    if (advice) verdict.SetFixAdvice(advice);
}

DevicePtr arrayAtOrAbove(DevicePtr device) {
    while (device && !is(device, ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY)) device = device->GetParent();
    return device;
}

} // namespace

FilterReturn FilterEncryptionStatus::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict;
    if (!is(device, ATTR_NAME_ENCRYPTION_SUPPORTED, ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE))
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED", "Encryption is not supported on this controller");
    else if (is(device, ATTR_NAME_ENCRYPTION_SELFTEST_STATUS, ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED))
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_SELFTEST_FAILED",
               "The Encryption Selftest failed on the controller - ID Controller (dwEncryptionStatus & BIT3)",
               "Replace the controller");
    return verdict;
}

FilterReturn FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict = FilterEncryptionStatus().Apply(device);
    if (!verdict.IsAvailable()) return verdict;
    if (!is(device, ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE)) {
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET",
               "There is no password set for the crypto officer on this controller",
               "Initialize the controller encryption setup");
        return verdict;
    }
    // A device that is no array controller has nobody to log in to.
    Encryption encryption(device);
    if (!encryption.IsLoggedIn()) {
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN",
               "There is no encryption user logged in on this controller", "Log in to the controller");
    } else if (!encryption.IsSessionValid()) {
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT",
               "There is an encryption user logged in on this controller but the login has timed out",
               "Log in to the controller");
    }
    return verdict;
}

FilterReturn FilterEncryptionCheckControllerLockout::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict;
    if (is(device, ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE))
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED",
               "The controller is locked (boot password missing) - ENCRYPTION_BOOT_PASSWORD_STATUS "
               "(pBootPasswordStatus->wStatus & BIT1)",
               "Enter or remove the boot-time controller password");
    return verdict;
}

FilterReturn FilterEncryptionCheckControllerOneButtonMode::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict;
    if (is(device, ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE))
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE",
               "The controller has been set up in One Button encryption mode",
               "Disable One Button Encryption by performing a factory reset");
    return verdict;
}

FilterReturn FilterEncryptionCheckPrivilege::Apply(Common::shared_ptr<Core::Device>) { return FilterReturn(); }

FilterReturn FilterCacheStatus::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict;
    const DevicePtr controller = FindOwningArrayController(device);
    const bool powerless = is(controller, ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT, ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE);
    const bool statusFine = is(controller, ATTR_NAME_CACHE_STATUS, ATTR_VALUE_CACHE_STATUS_OK) ||
                            is(controller, ATTR_NAME_CACHE_STATUS, ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED);
    if (!powerless && !statusFine)
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK",
               "The cache status is bad - ATTR_NAME_CACHE_STATUS is not (OK | NOT_CONFIGURED)");
    else if (is(controller, ATTR_NAME_CACHE_DISABLED, ATTR_VALUE_CACHE_DISABLED_TRUE))
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK", "The cache is disabled - ATTR_NAME_CACHE_DISABLED is TRUE");
    return verdict;
}

FilterReturn FilterIsCacheVolumeStatusOK::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict;
    const DevicePtr controller = FindOwningArrayController(device);
    if (!controller || !device) return verdict;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(device->GetValueAsString(ATTR_NAME_CACHE_LUN))));
    const DevicePtr cache = finder.Find(Core::DeviceFinder::DOWN);
    if (cache && !is(cache, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK))
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK", "The ATTR_NAME_STATUS value of the cache volume is not OK");
    return verdict;
}

FilterReturn FilterIsNotBackupSet::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict;
    constexpr const char* kReason = "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET";
    if (is(device, ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
        if (is(device, ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP))
            refuse(verdict, kReason,
                   "The ATTR_NAME_LOGICAL_DRIVE_TYPE value of this logical drive is "
                   "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
    } else if (is(device, ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY)) {
        for (const DevicePtr& drive : FindLogicalDrives(device)) {
            if (!is(drive, ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP)) continue;
            refuse(verdict, kReason,
                   "This array has one or more logical volumes with ATTR_NAME_LOGICAL_DRIVE_TYPE set to "
                   "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
            break;
        }
    }
    return verdict;
}

FilterReturn FilterTransformationCapable::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict;
    const DevicePtr array = arrayAtOrAbove(device);
    if (is(array, ATTR_NAME_IS_ARRAY_TRANSFORMING, ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE)) {
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING",
               "The array is transforming - ATTR_NAME_IS_ARRAY_TRANSFORMING is TRUE", "Wait for the transformation to complete");
        return verdict;
    }
    if (array && is(FindOwningArrayController(array), ATTR_NAME_ENCRYPTION_SUPPORTED, ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE)) {
        static const char* const kFlags[] = {ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
                                             ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
                                             ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING,
                                             ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING};
        static const char* const kStatuses[] = {ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED,
                                                ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING, ATTR_VALUE_STATUS_NOT_YET_AVAILABLE,
                                                ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY};
        for (const DevicePtr& drive : FindLogicalDrives(array)) {
            if (!is(drive, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON)) continue;
            bool busy = false;
            for (const char* flag : kFlags) busy = busy || isTrue(drive, flag);
            for (const char* status : kStatuses) busy = busy || is(drive, ATTR_NAME_STATUS, status);
            if (busy) {
                refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK", "The logical drive status is not OK");
                return verdict;
            }
        }
    }
    if (is(device, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF)) {
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT",
               "The logical drive is encrypted but controller encryption is OFF", "Enable encryption on the controller");
        return verdict;
    }
    if (is(device, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_CONFIGURED)) {
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED",
               "The logical drive status is bad - ATTR_NAME_STATUS = NOT_CONFIGURED",
               "Can occur when a logical drive is deleted after an erase");
        return verdict;
    }
    const DevicePtr controller = FindOwningArrayController(device);
    const bool noMemory = !controller || !controller->HasAttribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE) ||
                          is(controller, ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "0");
    if (noMemory && !isTrue(controller, ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT))
        refuse(verdict, "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO",
               "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist", "Repair or add a cache board");
    return verdict;
}

Core::DeviceList FindChildArrays(const Core::DevicePtr& device) {
    Core::DeviceList arrays;
    if (!device) return arrays;
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_ARRAY)));
    finder.FindAll(arrays, Core::DeviceFinder::UP);
    return arrays;
}
