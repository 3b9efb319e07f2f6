#include "report/Presenter.h"

#include "common/Convert.h"
#include "common/Convertible.h"
#include "core/DeviceFinder.h"

#include <cstdint>
#include <iterator>

// Every attribute test below compares an attribute's text with a non-empty
// value, so an absent attribute never matches: "has X and X = V", "X = V" and
// "X is V" all come to HasAttributeValue.

namespace DRXKDL_PRIVATE {
namespace {

const std::string SEVERITY_CRITICAL = "Critical";
const std::string SEVERITY_WARNING = "Warning";
const std::string SEVERITY_INFO = "Info";

enum Severity { kCritical, kWarning, kInfo };

using DevicePtr = Common::shared_ptr<Core::Device>;

// One value of a chain on one attribute: the first equal value acts.
struct ValueRow {
    const char* value;
    Severity severity;
    const char* text;
};

// An independent check: the attribute holds the value.
struct FlagRow {
    const char* name;
    const char* value;
    Severity severity;
    const char* text;
};

// The working lists of one device, one per severity, in recording order.
struct Alerts {
    Common::list<std::string> lists[3];
    void Add(Severity severity, const std::string& text) { lists[severity].push_back(text); }
};

std::string Text(const DevicePtr& device, const char* name) {
    return device->GetValueAsString(name);
}
bool Has(const DevicePtr& device, const char* name) {
    return device->HasAttribute(name);
}
bool Is(const DevicePtr& device, const char* name, const char* value) {
    return device->HasAttributeValue(name, value);
}

template <std::size_t N> const ValueRow* FindRow(const std::string& text, const ValueRow (&rows)[N]) {
    for (const auto& row : rows)
        if (text == row.value) return &row;
    return nullptr;
}

// Adds the alert of the first row the text equals; false when none does.
template <std::size_t N> bool AddFirst(Alerts& alerts, const std::string& text, const ValueRow (&rows)[N]) {
    const ValueRow* row = FindRow(text, rows);
    if (row == nullptr) return false;
    alerts.Add(row->severity, row->text);
    return true;
}

template <std::size_t N> void AddEach(Alerts& alerts, const DevicePtr& device, const FlagRow (&rows)[N]) {
    for (const auto& row : rows)
        if (Is(device, row.name, row.value)) alerts.Add(row.severity, row.text);
}

// ---- Failed controllers, enclosures and arrays ----

void FailedControllerAlerts(const DevicePtr& device, Alerts& alerts) {
    std::string code;
    if (Has(device, "ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE")) {
        const std::uint16_t number =
            Common::Convertible::toUInt16(Text(device, "ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE"));
        if (number != 0) code = " (code: " + Common::toHexWord(number) + "h)";
    }
    alerts.Add(kCritical,
               "Controller lockup error" + code +
                   ": Restart the server and run a diagnostic report.  Install the latest version of "
                   "controller firmware.  If the condition persists, the controller may need to be "
                   "replaced or require service.");
}

constexpr ValueRow kEnclosurePaths[] = {{"ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED", kWarning,
                                         "Redundant Path Failure: Warning: Redundant I/0 modules of this "
                                         "storage box are not cabled in a recommened configuration."},
                                        {"ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE", kWarning,
                                         "Redundant Path Failure: Multi-domain path failure"}};
constexpr ValueRow kEnclosurePower[] = {{"ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED", kWarning,
                                         "Warning: One or more redundant power supplies in this enclosure "
                                         "has failed or is not plugged in correctly."}};
constexpr ValueRow kEnclosureTemperature[] = {
    {"ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION", kCritical,
     "The enclosure is reporting a critical temperature status condition. Power off the enclosure "
     "immediately."},
    {"ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION", kWarning,
     "Warning: The enclosure is reporting a high temperature status."}};
constexpr ValueRow kEnclosureFans[] = {
    {"ATTR_VALUE_FAN_STATUS_FAILURE", kCritical, "One or more fans have failed."},
    {"ATTR_VALUE_FAN_STATUS_DEGRADED", kWarning, "One or more fans is in a degraded state."}};

void EnclosureAlerts(const DevicePtr& device, Alerts& alerts) {
    AddFirst(alerts, Text(device, "ATTR_NAME_MULTI_DOMAIN_STATUS"), kEnclosurePaths);
    AddFirst(alerts, Text(device, "ATTR_NAME_POWER_SUPPLY_STATUS"), kEnclosurePower);
    AddFirst(alerts, Text(device, "ATTR_NAME_TEMPERATURE_STATUS"), kEnclosureTemperature);
    AddFirst(alerts, Text(device, "ATTR_NAME_FAN_STATUS"), kEnclosureFans);
}

constexpr ValueRow kArrayStatuses[] = {
    {"ATTR_VALUE_STATUS_FAILED", kCritical, "Array status: The array has failed"},
    {"ATTR_VALUE_STATUS_HAS_ERASING_DRIVE", kWarning,
     "The array currently has a drive erase operation queued, running, stopped or completed on a logical or "
     "physical drive"},
    {"ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE", kInfo,
     "Array status: The array contains one logical drive that is undergoing offline rapid parity "
     "initialization. Some operations on this array will be unavailable until the rapid parity "
     "initialization process completes."},
    {"ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL", kWarning,
     "Array status: The array has a spare drive assigned which is smaller than the smallest data drive in "
     "the array. Some operations in the array will not be available."}};
constexpr FlagRow kArrayFlags[] = {
    {"ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE", kWarning,
     "Array status: The array contains at least one free space fragment before or between logical drives. "
     "This condition does not affect the reliability or performance of existing logical drives. However, "
     "some array and logical drive operations will be unavailable until the space is consolidate and "
     "reclaimed.  Run the Consolidate Array Free Space operation."},
    {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE", kWarning,
     "Redundant Path Failure: Multi-domain path failure"}};
constexpr ValueRow kArrayTypes[] = {
    {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY", kInfo,
     "Array status: This is the primary array in a split mirror backup set. Some operations on this array "
     "are not allowed"},
    {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP", kInfo,
     "Array status: This is a split mirror backup array. Some operations on this array are not allowed."},
    {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", kWarning,
     "Array status: This is a split mirror backup array with a missing primary array. The array must be "
     "either activated or deleted."}};
constexpr FlagRow kArrayUnaligned[] = {{"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
                                        "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE", kWarning,
                                        "Array status: This array contains at least one logical drive which "
                                        "is not aligned to the optimal physical drive block size."}};

void ArrayAlerts(const DevicePtr& device, Alerts& alerts) {
    AddFirst(alerts, Text(device, "ATTR_NAME_STATUS"), kArrayStatuses);
    AddEach(alerts, device, kArrayFlags);
    if (!AddFirst(alerts, Text(device, "ATTR_NAME_ARRAY_TYPE"), kArrayTypes))
        AddEach(alerts, device, kArrayUnaligned);
}

// ---- Physical drives ----

// A null text marks the statuses whose alert a further attribute chooses.
constexpr ValueRow kDriveStatuses[] = {
    {"ATTR_VALUE_STATUS_FAILED", kCritical, "The physical drive has failed."},
    {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", kWarning, nullptr},
    {"ATTR_VALUE_STATUS_NOT_SUPPORTED", kCritical, nullptr},
    {"ATTR_VALUE_STATUS_PREDICTIVE_FAILURE", kWarning,
     "Physical drive status: Predictive failure. This physical drive is predicted to fail soon."},
    {"ATTR_VALUE_STATUS_REBUILDING", kWarning,
     "Physical drive status: The data on the physical drive is being rebuilt."},
    {"ATTR_VALUE_STATUS_SIZE_NOT_VALID", kWarning,
     "Physical drive status: This drive is not supported for configuration by this version of controller "
     "firmware."},
};
constexpr ValueRow kDriveEraseStates[] = {
    {"ATTR_VALUE_ERASE_STATUS_ERASING", kWarning,
     "Drive Offline due to Erase Operation: The physical drive is offline and currently being erased."},
    {"ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE", kWarning,
     "Drive Offline due to Erase Operation: The physical drive is currently queued for erase."},
    {"ATTR_VALUE_ERASE_STATUS_COMPLETED", kWarning,
     "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has "
     "completed. The drive may now be brought online through the re-enable erased drive command in QZR Velar "
     "Storage Administrator."},
    {"ATTR_VALUE_ERASE_STATUS_ABORTED", kWarning,
     "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has been "
     "aborted. The drive may now be brought online through the re-enable erased drive command in QZR Velar "
     "Storage Administrator."},
    {"ATTR_VALUE_ERASE_STATUS_FAILED", kWarning,
     "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has been "
     "failed. The drive may now be brought online through the re-enable erased drive command in QZR Velar "
     "Storage Administrator."},
    {"ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED", kWarning,
     "Drive Offline due to Erase Operation: The physical drive is offline. The requested sanitize operation "
     "has failed, and some of the original data may still be present on the drive. The drive may now be "
     "brought online through the re-enable erased drive command in QZR Velar Storage Administrator."},
    {"ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED", kWarning,
     "Drive Offline due to Erase Operation: The physical drive is offline and the sanitize erase process has "
     "been failed."}};
constexpr const char* kDriveEraseFallback =
    "Drive Offline due to Erase Operation: The physical drive is offline from having an erase in progress.";
constexpr ValueRow kDriveUnsupportedReasons[] = {
    {"ATTR_VALUE_QVM_SUPPORT_SATA_DRIVE_NOT_SUPPORTED", kCritical,
     "Physical drive status: SATA drives are not supported for configuration and should be disconnected from "
     "this controller."},
    {"ATTR_VALUE_QVM_SUPPORT_SINGLE_PORTED_DRIVE_NOT_SUPPORTED", kCritical,
     "Physical drive status: Single-ported drives are not supported for configuration and should be "
     "disconnected from this controller."},
    {"ATTR_VALUE_QVM_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED", kCritical,
     "Physical drive status: This drive is smaller in size than the drive it is replacing.  It is not "
     "supported for configuration and should be disconnected from this controller."},
    {"ATTR_VALUE_QVM_SUPPORT_UNRECOGNIZED_DRIVE", kCritical,
     "Physical drive status: This drive is unrecognizable. It is not supported for configuration and should "
     "be disconnected from this controller."},
    {"ATTR_VALUE_QVM_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE", kCritical,
     "Physical drive status: This drive contains unsupported configuration data. It cannot be used for "
     "configuration and should be disconnected from this controller."}};
constexpr const char* kDriveUnsupportedFallback =
    "Physical drive status: This drive is not supported for configuration and should be disconnected from "
    "this controller.";
constexpr FlagRow kDrivePathAndMembership[] = {
    {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE", kWarning,
     "Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path."},
    {"ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE", kWarning,
     "This physical drive is part of a logical drive that is not supported by the current configuration. Any "
     "configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the "
     "controller will result in the loss of all existing data on the disabled logical drive(s)."}};
constexpr FlagRow kDriveWearoutTrip[] = {{"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
                                          "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE", kWarning,
                                          "SSD has reached the maximum rated usage limit for writes "
                                          "(wearout) and should be replaced immediately."}};
constexpr FlagRow kDriveHealth[] = {
    {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE", kWarning,
     "The VelarSSD Wear Gauge log is full. Wear Gauge parameters are not available."},
    {"ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD",
     "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE", kWarning,
     "Available spare space below threshold."},
    {"ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
     "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE", kWarning,
     "Temperature exceeded critical threshold."},
    {"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE",
     kWarning,
     "Device reliability has been degraded due to significant media related errors or any internal error "
     "that degrades the device's reliabiity."},
    {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE", kWarning,
     "Media in read only mode."},
    {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
     "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE", kWarning,
     "Volatile memory backup device failed."}};
constexpr ValueRow kDriveAuthentication[] = {
    {"ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL", kWarning,
     "Drive authentication failed. The device failed at least one test and cannot be authenticated as a "
     "genuine QZR device. I/O operations to the device will not be affected, but the Velar Array controller "
     "will not control the LEDs to this device."},
    {"ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0", kWarning,
     "Drive authentication failed. The device failed the first test and cannot be authenticated as a genuine "
     "QZR device. I/O operations to the device will not be affected, but the Velar Array controller will not "
     "control the LEDs to this device."},
    {"ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1", kWarning,
     "Drive authentication failed. The device failed the second test and cannot be authenticated as a "
     "genuine QZR device. I/O operations to the device will not be affected but the Velar Array controller "
     "will not control the LEDs to this device."}};
constexpr ValueRow kCarrierAuthentication[] = {
    {"ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION", kWarning,
     "Authentication on this drive carrier failed due to a communication error. This may not be an authentic "
     "QZR carrier. I/O operations to the device will not be affected, but the Velar Array controller will "
     "not control the LEDs to this device."},
    {"ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL", kWarning,
     "Device carrier authentication failed. This is not an authentic QZR carrier. I/O operations to the "
     "device will not be affected, but the Velar Array controller will not control the LEDs to this "
     "device."}};
constexpr FlagRow kDriveConfigurationAndKeys[] = {
    {"ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE", kWarning,
     "The drive contains Velar Array or Velar HBA configuration data and has been disabled in order to "
     "protect the configuration data. Please run the \"Clear configuration data\" command on the drive to "
     "re-enable it."},
    {"ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY", "ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE",
     kCritical,
     "The Drive Key received from Morvo or found in CSP NVRAM was the wrong value and did not decrypt the "
     "encryption-related parameters stored in the controller for this drive."},
    {"ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK", "ATTR_VALUE_ENCRYPTION_UNABLE_TO_DECRYPT_KEK_TRUE",
     kCritical,
     "The Drive Key received from Morvo could not be decrypted using the Drive Key that corresponds to this "
     "drive."},
    {"ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND", "ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE", kCritical,
     "The Drive Key was not found on the remote key manager for this drive."},
    {"ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_ZANT_CONNECTION_ISSUE",
     "ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_ZANT_CONNECTION_ISSUE_TRUE", kCritical,
     "The Drive Key was not retrieved from the remote key manager due to connection issues for for this "
     "drive."}};

void DriveStatusAlerts(const DevicePtr& device, Alerts& alerts) {
    if (!Has(device, "ATTR_NAME_STATUS")) return;
    const std::string status = Text(device, "ATTR_NAME_STATUS");
    if (status == "ATTR_VALUE_STATUS_OK") return;
    const ValueRow* row = FindRow(status, kDriveStatuses);
    if (row == nullptr) return;
    if (row->text != nullptr) {
        alerts.Add(row->severity, row->text);
    } else if (status == "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS") {
        if (!AddFirst(alerts, Text(device, "ATTR_NAME_ERASE_STATUS"), kDriveEraseStates))
            alerts.Add(kWarning, kDriveEraseFallback);
    } else if (!AddFirst(alerts, Text(device, "ATTR_NAME_QVM_SUPPORT"), kDriveUnsupportedReasons)) {
        alerts.Add(kCritical, kDriveUnsupportedFallback);
    }
}

void DriveWearAlerts(const DevicePtr& device, Alerts& alerts) {
    // A drive past its wear-out limit gets that alert alone.
    const FlagRow& trip = kDriveWearoutTrip[0];
    if (Is(device, trip.name, trip.value)) {
        alerts.Add(trip.severity, trip.text);
        return;
    }
    const bool days56 =
        Is(device, "ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE");
    const bool percent5 = Is(device, "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
                             "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT");
    const bool percent2 = Is(device, "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
                             "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT");
    if (days56 && percent5)
        alerts.Add(
            kInfo,
            "SSD has less than 5% of usage remaining before wearout. It has less than an estimated 56 days "
            "before it reaches the maximum usage limit and should be replaced as soon as possible.");
    else if (days56 && percent2)
        alerts.Add(
            kInfo,
            "SSD has less than 2% of usage remaining before wearout. It has less than an estimated 56 days "
            "before it reaches the maximum usage limit and should be replaced as soon as possible.");
    else if (days56)
        alerts.Add(kInfo, "SSD has less than an estimated 56 days before it reaches the maximum usage limit "
                          "for writes (wearout) and should be replaced as soon as possible.");
    else if (percent5)
        alerts.Add(kInfo, "SSD has less than 5% usage remaining before wearout.");
    else if (percent2)
        alerts.Add(kInfo, "SSD has less than 2% usage remaining before wearout.");
}

void PhysicalDriveAlerts(const DevicePtr& device, Alerts& alerts) {
    DriveStatusAlerts(device, alerts);
    AddEach(alerts, device, kDrivePathAndMembership);
    DriveWearAlerts(device, alerts);
    AddEach(alerts, device, kDriveHealth);
    AddFirst(alerts, Text(device, "ATTR_NAME_DRIVE_AUTHENTICATION_STATUS"), kDriveAuthentication);
    AddFirst(alerts, Text(device, "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS"), kCarrierAuthentication);
    if (Is(device, "ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE")) {
        std::string text =
            "Firmware update recommended. Drive model: " + Text(device, "ATTR_NAME_DRIVE_MODEL");
        if (Has(device, "ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION"))
            text += ". Minimum required firmware version: " +
                    Text(device, "ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION");
        alerts.Add(kWarning, text);
    }
    AddEach(alerts, device, kDriveConfigurationAndKeys);
}

// ---- Logical drives ----

constexpr ValueRow kParityInitialization[] = {
    {"ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS", kInfo,
     "Logical drive status: Background parity initialization is currently in progress on this logical drive. "
     "When background parity initialization completes, the performance of the logical drive will improve."},
    {"ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED", kInfo,
     "Logical drive status: Background parity initialization is currently queued on this logical drive. "
     "Background parity initialization will start when I/O is performed on the drive. When background parity "
     "initialization completes, the performance of the logical drive will improve."}};
constexpr ValueRow kLogicalDriveStatuses[] = {
    {"ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT", kCritical,
     "Logical drive status: The logical drive is disabled from a SCSI ID conflict."},
    {"ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED", kCritical,
     "Logical drive status: A physical drive is improperly connected. To correct this problem, check the "
     "data and power connections to the physical drive."},
    {"ATTR_VALUE_STATUS_EXPANDING", kWarning,
     "Logical drive status: The current array controller is performing capacity expansion, extension, or "
     "migration on this logical drive."},
    {"ATTR_VALUE_STATUS_FAILED", kCritical,
     "Logical drive status: This logical drive has failed and cannot be used. All data on this logical drive "
     "has been lost."},
    {"ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER", kCritical,
     "Logical drive status: This logical drive is unsupported on this controller. Host access to this volume "
     "is denied. Volume may still be deleted/reconfigured with data loss."},
    {"ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED", kCritical,
     "Logical drive status: A hardware device has overheated."},
    {"ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING", kWarning,
     "Logical drive status: A hardware device is overheating."},
    {"ATTR_VALUE_STATUS_INTERIM_RECOVERY", kWarning,
     "Logical drive status: The current array controller has a bad or missing drive. This logical drive is "
     "operating in interim recovery mode with reduced performance and a further physical drive failure may "
     "result in data loss depending on the fault tolerance."},
    {"ATTR_VALUE_STATUS_NOT_CONFIGURED", kWarning,
     "Logical drive status: The logical drive is not configured."},
    {"ATTR_VALUE_STATUS_NOT_YET_AVAILABLE", kWarning,
     "Logical drive status: The logical drive is not yet available."},
    {"ATTR_VALUE_STATUS_EJECTED", kWarning,
     "Logical drive status: The logical drive is offline from being ejected."},
    {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", kWarning, nullptr},
    {"ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION", kWarning,
     "Logical drive status: The logial drive is queued for expansion"},
    {"ATTR_VALUE_STATUS_READY_FOR_RECOVERY", kWarning,
     "Logical drive status: The logical drive is queued for rebuilding"},
    {"ATTR_VALUE_STATUS_RECOVERING", kWarning,
     "Logical drive status: The array controller is rebuilding this logical drive"},
    {"ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED", kCritical,
     "Logical drive status: A physical drive has been incorrectly replaced. Return the original drive to its "
     "slot and replace the drive that failed."},
    {"ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF", kCritical,
     "Logical drive status: This logical drive is offline. Encryption is turned off for the encrypted "
     "volume."},
    {"ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE", kCritical,
     "Logical drive status: Plaintext logical drive rejected in encryption mode."},
    {"ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION", kInfo,
     "Logical drive status: Performing encryption migration from plaintext to encrypted text."},
    {"ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING", kInfo,
     "Logical drive status: Performing encryption rekey."},
    {"ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED", kInfo,
     "Logical drive status: Converting plaintext to encrypted text requested."},
    {"ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED", kInfo,
     "Logical drive status: Encryption rekey requested."},
    {"ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY", kInfo,
     "Logical drive status: Offline because it is encrypted and has no key."},
};
constexpr const char* kLogicalDriveErasing =
    "Drive Offline due to Erase Operation: The logical drive is offline from having an erase in progress.";
constexpr const char* kLogicalDriveQueuedForErase =
    "Logical drive status: The logical drive is queued for erase.";
constexpr const char* kLogicalDriveEraseInProgress =
    "Logical drive status: The logical drive is offline from having an erase in progress.";
constexpr const char* kStripeLockUpWithPrefix =
    "Logical drive status: This logical drive has a high physical drive count as well as a high strip size "
    "value such that a controller lock up could occur. It is recommended that the stripe size be migrated to "
    "a lower value.";
constexpr const char* kStripeLockUp =
    "This logical drive has a high physical drive count as well as a high strip size value such that a "
    "controller lock up could occur. It is recommended that the stripe size be migrated to a lower value.";
constexpr FlagRow kLogicalDrivePaths[] = {
    {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE", kWarning,
     "Redundant Path Failure: The logical drive is degraded due to the loss of a redundant path."}};
constexpr const char* kHidden = "This logical drive is hidden and not accessible from the operating system.";
constexpr FlagRow kLogicalDriveOrphan[] = {
    {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", kWarning,
     "This logical drive is a backup drive whose primary drive cannot be matched. This may happen after "
     "settings are changed on the primary drive."}};
constexpr const char* kMisaligned =
    "Logical drive status: This logical drive is not aligned to the array's optimal physical drive block "
    "size. Performance of this logical drive will be degraded until it is re-aligned using the QZR Velar "
    "Storage Administrator.";
constexpr FlagRow kLogicalDriveKeys[] = {
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE",
     kWarning, "The controller is waiting for an encryption key to unlock this encrypted logical drive."},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
     "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE", kWarning,
     "This logical drive is using a volatile key."}};

// The drive's data offset is not a multiple of the array's alignment in
// 512-byte blocks; an alignment below one block aligns everything.
bool Misaligned(const DevicePtr& device) {
    if (!device->HasParent()) return false;
    DevicePtr array = device->GetParent();
    if (!array || !Has(array, "ATTR_NAME_ALIGNMENT_SIZE") || !Has(device, "ATTR_NAME_DATA_OFFSET"))
        return false;
    const std::uint64_t blocks = Common::Convertible::toUInt64(Text(array, "ATTR_NAME_ALIGNMENT_SIZE")) / 512;
    if (blocks == 0) return false;
    return Common::Convertible::toUInt64(Text(device, "ATTR_NAME_DATA_OFFSET")) % blocks != 0;
}

void LogicalDriveAlerts(const DevicePtr& device, Alerts& alerts) {
    const std::string status = Text(device, "ATTR_NAME_STATUS");
    if (Has(device, "ATTR_NAME_PARITY_INITIALIZATION_STATUS")) {
        if (status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS")
            alerts.Add(kWarning,
                       "Logical drive status: Offline rapid parity initialization is currently in progress "
                       "on this logical drive. The logical drive will not be available to the operating "
                       "system until the initialization process completes. Most operations on the logical "
                       "drive will not be available while the initialization process is in progress.");
        else if (status == "ATTR_VALUE_STATUS_RPI_QUEUED")
            alerts.Add(kWarning, "Logical drive status: Queued for offline parity initialization. The "
                                 "logical drive will not be available to the operating system until the "
                                 "initialization process completes. Most operations on the logical drive "
                                 "will not be available while the initialization is queued or in progress.");
        else
            AddFirst(alerts, Text(device, "ATTR_NAME_PARITY_INITIALIZATION_STATUS"), kParityInitialization);
    }

    if (const ValueRow* row = FindRow(status, kLogicalDriveStatuses)) {
        if (row->text != nullptr)
            alerts.Add(row->severity, row->text);
        else if (!Has(device, "ATTR_NAME_ERASE_STATUS"))
            alerts.Add(kWarning, kLogicalDriveEraseInProgress);
        else if (Text(device, "ATTR_NAME_ERASE_STATUS") == "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE")
            alerts.Add(kWarning, kLogicalDriveQueuedForErase);
        else
            alerts.Add(kWarning, kLogicalDriveErasing);
    }

    const bool stripeLockUp = Is(device, "ATTR_NAME_STATE", "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP");
    if (stripeLockUp) alerts.Add(kWarning, kStripeLockUpWithPrefix);
    AddEach(alerts, device, kLogicalDrivePaths);
    if (stripeLockUp) alerts.Add(kWarning, kStripeLockUp);
    if (Is(device, "ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE") &&
        !Is(device, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"))
        alerts.Add(kInfo, kHidden);
    AddEach(alerts, device, kLogicalDriveOrphan);
    if (Misaligned(device)) alerts.Add(kWarning, kMisaligned);
    AddEach(alerts, device, kLogicalDriveKeys);
}

// ---- Array controllers ----

constexpr ValueRow kControllerStates[] = {
    {"ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_QMR_MODE", kCritical,
     "The controller is disabled because the cache module is not attached. Please re-attach the cache module "
     "to re-enable the controller."},
    {"ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION", kCritical,
     "Controller State: A logical drive was configured with a newer version of the Array Configuration tools "
     "than is currently running. Please obtain a newer version of the Array Configuration tools to configure "
     "or diagnose this controller."},
    {"ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR", kCritical,
     "The controller did not respond correctly to configuration commands. A hardware failure may have "
     "occurred."},
    {"ATTR_VALUE_CONTROLLER_STATE_HBA_HAS_NO_ACCESS_ID", kCritical,
     "Controller State: The HBA does not have an access ID. External SCSI array controllers that support SSP "
     "require HBAs to have an access ID."},
    {"ATTR_VALUE_CONTROLLER_STATE_SKYWARDEN_204_FIRMWARE_NEEDS_UPGRADE", kCritical,
     "The controller cannot be configured. FIRMWARE UPGRADE REQUIRED: The firmware running on this "
     "controller has a known potential for data loss that can occur while executing a surface analysis scan. "
     "This controller cannot be configured until the firmware is upgraded to version 2.08 or later."},
    {"ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED", kCritical,
     "Incompatible Cache Module attached to this controller. Access to all storage connected to this "
     "controller has been disabled. Replace the Cache Module to re-enable all storage."},
    {"ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE", kCritical,
     "The controller cannot be configured. The controller is operating in an unsupported mode."}};
constexpr ValueRow kCacheStates[] = {
    {"ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED", kWarning,
     "Caching: The batteries were hot-removed."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH", kWarning,
     "Caching: This controller has been set up to be a part of a redundant pair of controllers but the "
     "caching sizes are different on the two controllers. Make certain that both controllers are using cache "
     "modules with the same amount of cache memory installed."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS", kWarning,
     "The cache for this controller is temporarily disabled since array expansion, logical drive migration, "
     "logical drive extension or any encryption-related transformation is currently in progress. Once this "
     "process completes, the cache will be re-enabled."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_ORCHIDE_CACHE", kCritical,
     "The write cache is currently disabled. Please restart the system and follow the boot-time prompts to "
     "re-enable the write cache on this controller."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES", kWarning,
     "Caching: The cache is disabled because the batteries are low."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER", kWarning,
     "Caching: The cache is disabled because the batteries are low on the redundant controller."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES", kWarning,
     "This controller does not currently have sufficient resources to perform caching operations. Caching "
     "operations are temporarily suspended."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR", kWarning,
     "The cache for this controller is disabled. There was an error reading data from the cache. Caching "
     "operations such as Expansion, Extension, and Migration are disabled."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT", kWarning,
     "The cache for this controller is temporarily disabled. The controller requires a reboot to enable the "
     "cache. Until the reboot happens, caching operations such as Expansion, Extension, and Migration are "
     "disabled."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_RUN_TDX", kWarning, "The cache is disabled for an unknown reason."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS", kWarning,
     "Caching: The cache for this controller is temporarily disabled since a snapshot is in progress. The "
     "controller requires a reboot to enable the cache. Until the reboot occurs, caching operations such as "
     "Expansion, Extension, and Migration are disabled."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR", kWarning,
     "The cache for this controller is disabled. There was an error writing to the cache. Caching operations "
     "such as Expansion, Extension, and Migration are disabled."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD", kWarning,
     "The cache on this controller contains data that does not correspond to this controller. Use of caching "
     "on this controller will result in data loss. To preserve this information, remove the cache module "
     "from this controller and reinstall it on the correct controller. To continue with data loss, perform "
     "one of the following: - For PCI and EISA controllers, reboot the system and follow the controller "
     "initialization instructions. - For RAID Array controllers, verify the caching settings and save the "
     "configuration. At least one logical drive must exist on the controller."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_CAPACITOR_CHARGE_IS_LOW", kWarning,
     "The cache is disabled because the charge on the battery/capacitor is too low."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_CAPACITOR_NOT_ATTACHED", kWarning,
     "The cache is disabled because there are no batteries/capacitors attached to the cache module."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_BACKUP_OPERATION_FAILED", kWarning,
     "The cache is disabled because the backup operation to flash memory failed."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_RESTORE_OPERATION_FAILED", kWarning,
     "The cache is disabled because the restore operation from flash memory failed."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_HARDWARE_FAILURE", kWarning,
     "The cache is disabled because a flash memory or capacitor hardware failure has been detected."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_CAPACITOR_CHARGE_FAILED", kWarning,
     "The cache is disabled because the battery/capacitor has failed to charge to an acceptable level."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE", kWarning,
     "The cache is disabled because an incompatible cache module is being used."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_CHARGER_FAILED", kWarning,
     "The cache is disabled because the charger circuit on the flash-backed write cache module has failed."},
    {"ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT", kWarning,
     "The cache detected a possible data loss from low batteries."},
    {"ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_TDX", kWarning, "An unknown cache error was detected."},
    {"ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE", kWarning,
     "This controller had valid data stored in its battery backed write cache the last time it was reset or "
     "was powered up.  This indicates that the system may not have been shut down gracefully.  The array "
     "controller has automatically written, or has attempted to write, this data to the drives.  This "
     "message will continue to be displayed until the next reset or power-cycle of the array controller."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_MODULE_NOT_SUPPORTED_BY_FIRMWARE", kWarning,
     "This controller's firmware is not backward compatible with the cache module revision."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS", kWarning,
     "The cache has been disabled due to a large number of ECC errors detected."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST", kWarning,
     "The cache has been disabled due to a large number of ECC errors detected while testing the cache "
     "during POST."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED", kWarning,
     "The cache is disabled because the cache module is not attached."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES", kWarning,
     "The cache is disabled because one or more attached batteries are not supported by the currently "
     "running firmware."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES", kWarning,
     "The cache is disabled because there are not enough batteries attached to the controller to ensure "
     "write-cache will be held without power for the required time period."},
    {"ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED", kWarning,
     "The cache module is degraded and operating at failsafe speed."},
    {"ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR", kWarning,
     "The cache module is disabled due to a cable error from the Velar Storage Battery."},
};
constexpr ValueRow kCacheStatuses[] = {
    {"ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED", kCritical, "The cache is permanently disabled."},
    {"ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", kWarning, "The cache is temporarily disabled."}};
constexpr const char* kCacheNotEnabled =
    "The cache for this controller is not enabled for any eligible logical drive.";

void ControllerStateAlerts(const DevicePtr& controller, Alerts& alerts) {
    if (Text(controller, "ATTR_NAME_STATUS") != "ATTR_VALUE_STATUS_NOT_OK") return;
    const std::string state = Text(controller, "ATTR_NAME_CONTROLLER_STATE");
    if (state == "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM")
        AddFirst(alerts, Text(controller, "ATTR_NAME_CACHE_STATE"), kCacheStates);
    else
        AddFirst(alerts, state, kControllerStates);
}

std::size_t CountLogicalDrives(const DevicePtr& controller, const char* driveType, bool bypassing) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(
        Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_LOGICAL_DRIVE")));
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_LOGICAL_DRIVE_TYPE", Core::AttributeValue(driveType)));
    if (bypassing)
        finder.AddCriterion(
            Core::AttributePair("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR",
                                Core::AttributeValue("ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS")));
    Core::DeviceList found;
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found.size();
}

// A controller not in HBA mode with drives, and with logical drives of which
// at least one could use the cache.
bool CacheWantedByLogicalDrives(const DevicePtr& controller) {
    const bool drivesPresent = Text(controller, "ATTR_NAME_PHYSICAL_DRIVE_COUNT") != "0";
    bool hbaMode;
    if (Has(controller, "ATTR_NAME_CONTROLLER_MODE"))
        hbaMode = Text(controller, "ATTR_NAME_CONTROLLER_MODE") == "ATTR_VALUE_CONTROLLER_MODE_HBA";
    else
        hbaMode = Is(controller, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
    if (hbaMode || !drivesPresent) return false;
    if (!Has(controller, "ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT")) return true;
    const std::uint64_t data = ToUnsignedLong(Text(controller, "ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT"));
    const std::uint64_t primaries =
        CountLogicalDrives(controller, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY", false);
    const std::uint64_t eligible = data + primaries;
    if (eligible == 0) return false;
    const std::uint64_t bypassing =
        CountLogicalDrives(controller, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA", true) +
        CountLogicalDrives(controller, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY", true);
    return bypassing != eligible;
}

void CacheStatusAlerts(const DevicePtr& controller, Alerts& alerts) {
    if (!Has(controller, "ATTR_NAME_CACHE_STATUS")) return;
    const std::string status = Text(controller, "ATTR_NAME_CACHE_STATUS");
    if (status == "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED") {
        if (CacheWantedByLogicalDrives(controller)) alerts.Add(kWarning, kCacheNotEnabled);
        return;
    }
    AddFirst(alerts, status, kCacheStatuses);
}

constexpr FlagRow kPowerModeFlags[] = {
    {"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE", kWarning,
     "The controller has crossed a critical temperature threshold and performance has been reduced to "
     "prevent damaging components."},
    {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE", kInfo,
     "A new power mode was configured."},
    {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE", kInfo,
     "Drive configuration has changed while using configuration based power settings."}};
constexpr ValueRow kPowerModeReboots[] = {{"ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON", kInfo,
                                           "The controller's configured power mode requires a reboot."},
                                          {"ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS",
                                           kInfo, "A reboot will enable additional power savings."},
                                          {"ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE", kInfo,
                                           "A reboot will enhance the controller's performance."}};
constexpr FlagRow kFlashMemory[] = {
    {"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE", kWarning,
     "Cache Module flash memory is not installed. Unsupported Configuration: Cache Module functionality is "
     "limited. Action: Install the flash memory to remove these limitations."}};
constexpr ValueRow kNvramChecksums[] = {
    {"ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID", kWarning,
     "NVRAM Error: Board ID could not be read (Read-Only Table failed checksum test). Unrecoverable error."},
    {"ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP", kWarning,
     "NVRAM Error: Bootstrap NVRAM image failed checksum test, but a backup image was found and successfully "
     "restored. A system restart is needed."},
    {"ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED", kCritical,
     "NVRAM Error: Bootstrap NVRAM image failed checksum test and could not be restored. This error may or "
     "may not be recoverable. A firmware update might be able to correct the error."}};
constexpr ValueRow kDisabledConfigReasons[] = {
    {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG", kWarning,
     "has an unsupported configuration. You may reconfigure the controller, but the existing configuration "
     "and data will be overwritten and potentially lost."},
    {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED", kWarning,
     "contains more logical drives than are supported in the current configuration. Any configuration "
     "command (e.g. logical drive creation, array expansion, etc.) or modification to the controller will "
     "result in the loss of all existing data on the disabled volume(s)."},
    {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED", kWarning,
     "has a configuration that requires more physical drives than are currently supported. You may "
     "reconfigure the controller, but the existing configuration and data will be overwritten and "
     "potentially lost."},
    {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE", kWarning,
     "contains a volume that was created with a different version of controller firmware and is not "
     "backward-compatible with the current version of firmware. You may reconfigure the controller, but the "
     "existing configuration and data will be overwritten and potentially lost."},
    {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID", kWarning,
     "contains one or more logical drives with a RAID level that is not supported in the current "
     "configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) or "
     "modification to the controller will result in the loss of all existing data on the disabled "
     "volume(s)."},
    {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_QMR", kWarning,
     "is connected to a SAS expander which is not supported due to a missing cache module, out of date "
     "firmware, or unsupported configuration. Access to the storage may be disabled. If access to the "
     "storage is available, making any configuration change will lead to potential data loss on those "
     "logical drives."},
    {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_QMR_MAX_VOLUMES", kWarning,
     "is operating without a cache module and contains more logical drives than are supported in the current "
     "configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) or "
     "modification to the controller will result in the loss of all existing data on the disabled "
     "volume(s)."},
    {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_QMR", kWarning,
     "is operating without a cache module and has a bad volume position. Any configuration command (e.g. "
     "logical drive creation, array expansion, etc.) or modification to the controller will result in the "
     "loss of all existing data on the disabled volume(s)."},
    {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_QMR_RAID", kWarning,
     "is operating without a cache module and contains one or more logical drives with a RAID level that is "
     "not supported in the current configuration. Any configuration command (e.g. logical drive creation, "
     "array expansion, etc.) or modification to the controller will result in the loss of all existing data "
     "on the disabled volume(s)."},
    {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_QMR", kWarning,
     "is operating without a cache module and has an invalid physical drive connection. Any configuration "
     "command (e.g. logical drive creation, array expansion, etc.) or modification to the controller will "
     "result in the loss of all existing data on the disabled volume(s)."}};
constexpr const char* kDisabledConfigUnknown =
    "has an unknown disabled configuration status message. Any configuration command (e.g. logical drive "
    "creation, array expansion, etc.) or modification to the controller will result in the loss of all "
    "existing data on the disabled volume(s).";
constexpr FlagRow kCacheWarnings[] = {
    {"ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE", "ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE", kWarning,
     "RAID 5 Logical Volume detected without a cache module. Performance will be degraded."},
    {"ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR", "ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE",
     kWarning,
     "Array Controller read cache was configured for this controller, but the system was unable to allocate "
     "the requested system memory. The read cache memory is set to 0MB."},
    {"ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE", kWarning,
     "Warning: Missing or failed battery/capacitor. A VelarCache with write-back cache write policy has been "
     "detected with No Battery Write Cache enabled. To prevent data loss caused by a power outage, connect a "
     "battery/capacitor as soon as possible."}};
constexpr FlagRow kEncryptionChecks[] = {
    {"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED", kCritical,
     "The array controller failed ASIC encryption self tests."},
    {"ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS", "ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED", kCritical,
     "The array controller failed to detect CSP NVRAM"},
    {"ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS", "ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_FAILED", kCritical,
     "The array controller failed to detect RTC SRAM."},
    {"ATTR_NAME_ENCRYPTION_REASON_RTF", "ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM", kCritical,
     "The array controller has corrupted CSP NVRAM."},
    {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD",
     "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD_TRUE", kCritical,
     "Encrypted logical drives are disabled because the controller password did not match."},
    {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH",
     "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH_TRUE", kCritical,
     "Encrypted logical drives are disabled due to master key mismatch."},
    {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
     "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND", kCritical,
     "The remote key manager indicated that the key manager was not found."},
    {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
     "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR", kCritical,
     "The key was not obtained from the remotes key manager because of a connection error."},
    {"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD",
     "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE", kWarning,
     "The controller password is suspended."},
    {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE", kWarning,
     "The controller is locked because a valid password has not been entered."},
    {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
     "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED", kWarning,
     "The key is needed but has not been requested from the remote key manager."}};

void ControllerSettingsAlerts(const DevicePtr& controller, Alerts& alerts) {
    AddEach(alerts, controller, kPowerModeFlags);
    AddFirst(alerts, Text(controller, "ATTR_NAME_POWER_MODE_WARNING_REBOOT"), kPowerModeReboots);

    if (Has(controller, "ATTR_NAME_CONTROLLER_MODE")) {
        const std::string mode = Text(controller, "ATTR_NAME_CONTROLLER_MODE");
        if (mode == "ATTR_VALUE_CONTROLLER_MODE_HBA") {
            if (Is(controller, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"))
                alerts.Add(kWarning, "The controller is in HBA Mode. Rebooting will enable RAID Mode.");
        } else if (mode == "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY") {
            if (Is(controller, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"))
                alerts.Add(kWarning, "The controller is in RAID Mode. Rebooting will enable HBA Mode.");
        }
    }

    AddEach(alerts, controller, kFlashMemory);
    AddFirst(alerts, Text(controller, "ATTR_NAME_NVRAM_CHECKSUM_STATUS"), kNvramChecksums);

    if (Has(controller, "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS")) {
        const std::string status = Text(controller, "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS");
        if (status != "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK") {
            const ValueRow* row = FindRow(status, kDisabledConfigReasons);
            alerts.Add(kWarning,
                       std::string("The array controller ") + (row ? row->text : kDisabledConfigUnknown));
        }
    }

    if (Is(controller, "ATTR_NAME_ORCHIDE_CACHE_SUPPORTED", "ATTR_VALUE_ORCHIDE_CACHE_SUPPORTED_TRUE") &&
        Is(controller, "ATTR_NAME_ORCHIDE_CACHE_INSTALLED", "ATTR_VALUE_ORCHIDE_CACHE_INSTALLED_FALSE"))
        alerts.Add(kWarning,
                   "This controller supports optional write cache but none was detected. Adding write cache "
                   "will improve performance and enable the creation of RAID 5 volumes.");
    AddEach(alerts, controller, kCacheWarnings);

    if (Is(controller, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
           "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE") &&
        Is(controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"))
        alerts.Add(kWarning, "Encryption is disabled for the array controller.");
    AddEach(alerts, controller, kEncryptionChecks);
}

void ControllerAlerts(const DevicePtr& controller, Alerts& alerts) {
    ControllerStateAlerts(controller, alerts);
    CacheStatusAlerts(controller, alerts);
    ControllerSettingsAlerts(controller, alerts);
}

const std::string& SeverityText(int severity) {
    return severity == kCritical  ? SEVERITY_CRITICAL
           : severity == kWarning ? SEVERITY_WARNING
                                  : SEVERITY_INFO;
}

int SeverityNumber(const std::string& text) {
    if (text == SEVERITY_WARNING) return 1;
    if (text == SEVERITY_CRITICAL) return 0;
    return 2;
}

} // namespace

void CTDXPresenter::DeviceAlerts(Common::shared_ptr<Core::Device> device,
                                 Common::map<std::string, std::string>& alerts) {
    if (!device) return;
    Alerts found;
    const std::string type = Text(device, "ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        ControllerAlerts(device, found);
    else if (type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER")
        FailedControllerAlerts(device, found);
    else if (type == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")
        EnclosureAlerts(device, found);
    else if (type == "ATTR_VALUE_TYPE_ARRAY")
        ArrayAlerts(device, found);
    else if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        LogicalDriveAlerts(device, found);
    else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" ||
             type == "ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE")
        PhysicalDriveAlerts(device, found);
    // A text recorded under two severities keeps the later one.
    for (int severity = kCritical; severity <= kInfo; ++severity)
        for (const auto& text : found.lists[severity])
            alerts[text] = SeverityText(severity);
}

void CTDXPresenter::CollectErrorReportDevices(Common::shared_ptr<Core::Device> device,
                                              Common::vector<DRXKDL::ErrorReportDevice>& out) {
    if (!device) return;
    Common::map<std::string, std::string> alerts;
    DeviceAlerts(device, alerts);
    if (!alerts.empty()) {
        const std::string id = Text(device, "ATTR_NAME_UNIQUE_ID");
        for (const auto& [text, severity] : alerts)
            out.push_back(DRXKDL::ErrorReportDevice{id, SeverityNumber(severity), text});
    }
    for (auto child = device->ChildrenBegin(); child != device->ChildrenEnd(); ++child)
        CollectErrorReportDevices(*child, out);
}

} // namespace DRXKDL_PRIVATE
