#include "report/Presenter.h"

#include "support/AttributeNode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using DRXKDL_PRIVATE::CTDXPresenter;
using testnodes::Attach;

using Attributes = std::vector<std::pair<std::string, std::string>>;
// Severity, then message: in the order the report lists them, which is the
// ascending byte order of the messages.
using Expected = std::vector<std::pair<std::string, std::string>>;

Core::DevicePtr Device(const char* type, const Attributes& attributes, const std::string& id = "d") {
    Core::DevicePtr device = testnodes::Node(id, {});
    device->SetAttribute(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type)));
    for (const auto& [name, text] : attributes)
        device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(text.c_str())));
    return device;
}

Core::DevicePtr Drive(const Attributes& a) {
    return Device("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", a);
}
Core::DevicePtr LogicalDrive(const Attributes& a) {
    return Device("ATTR_VALUE_TYPE_LOGICAL_DRIVE", a);
}
Core::DevicePtr Controller(const Attributes& a) {
    return Device("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", a);
}
Core::DevicePtr Array(const Attributes& a) {
    return Device("ATTR_VALUE_TYPE_ARRAY", a);
}
Core::DevicePtr Enclosure(const Attributes& a) {
    return Device("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", a);
}
Core::DevicePtr FailedController(const Attributes& a) {
    return Device("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", a);
}

Expected AlertsOf(const Core::DevicePtr& device) {
    Common::map<std::string, std::string> map;
    CTDXPresenter::DeviceAlerts(device, map);
    Expected alerts;
    for (const auto& [text, severity] : map)
        alerts.emplace_back(severity, text);
    return alerts;
}

struct Case {
    const char* what;
    Core::DevicePtr device;
    Expected alerts;
};

void Check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AlertsOf(c.device), c.alerts);
    }
}

const char* const kLockupTail =
    ": Restart the server and run a diagnostic report.  Install the latest version of controller firmware.  "
    "If the "
    "condition persists, the controller may need to be replaced or require service.";

TEST(DeviceAlerts, FailedControllersEnclosuresAndArrays) {
    const std::string lockup = "Controller lockup error";
    Check({
        {"failed controller without a code", FailedController({}), {{"Critical", lockup + kLockupTail}}},
        {"lockup code 161",
         FailedController({{"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "161"}}),
         {{"Critical", lockup + " (code: 00A1h)" + kLockupTail}}},
        {"lockup code 65537 wraps",
         FailedController({{"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "65537"}}),
         {{"Critical", lockup + " (code: 0001h)" + kLockupTail}}},
        {"lockup code 0",
         FailedController({{"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "0"}}),
         {{"Critical", lockup + kLockupTail}}},
        {"lockup code without digits",
         FailedController({{"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "x"}}),
         {{"Critical", lockup + kLockupTail}}},

        {"enclosure with path failure",
         Enclosure({{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}}),
         {{"Warning", "Redundant Path Failure: Multi-domain path failure"}}},
        {"enclosure, critical temperature",
         Enclosure({{"ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION"}}),
         {{"Critical", "The enclosure is reporting a critical temperature status condition. Power off the "
                       "enclosure immediately."}}},
        {"enclosure, failed fans",
         Enclosure({{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_FAILURE"}}),
         {{"Critical", "One or more fans have failed."}}},
        {"enclosure, degraded fans",
         Enclosure({{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_DEGRADED"}}),
         {{"Warning", "One or more fans is in a degraded state."}}},
        {"enclosure with three warnings",
         Enclosure(
             {{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED"},
              {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED"},
              {"ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION"}}),
         {{"Warning", "Redundant Path Failure: Warning: Redundant I/0 modules of this storage box are not "
                      "cabled in a recommened configuration."},
          {"Warning", "Warning: One or more redundant power supplies in this enclosure has failed or is not "
                      "plugged in correctly."},
          {"Warning", "Warning: The enclosure is reporting a high temperature status."}}},
        {"enclosure with other texts", Enclosure({{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_OK"}}), {}},

        {"erasing array",
         Array({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"}}),
         {{"Warning", "The array currently has a drive erase operation queued, running, stopped or completed "
                      "on a logical or physical drive"}}},
        {"initializing array",
         Array({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"}}),
         {{"Info", "Array status: The array contains one logical drive that is undergoing offline rapid "
                   "parity initialization. Some operations on this array will be unavailable until the rapid "
                   "parity initialization process completes."}}},
        {"small spare",
         Array({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"}}),
         {{"Warning", "Array status: The array has a spare drive assigned which is smaller than the smallest "
                      "data drive in the array. Some operations in the array will not be available."}}},
        {"failed array with gaps",
         Array({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
                {"ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE"}}),
         {{"Warning",
           "Array status: The array contains at least one free space fragment before or between logical "
           "drives. This condition does not affect the reliability or performance of existing logical "
           "drives. However, some array and logical drive operations will be unavailable until the space is "
           "consolidate and reclaimed.  Run the Consolidate Array Free Space operation."},
          {"Critical", "Array status: The array has failed"}}},
        {"array path failure",
         Array({{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}}),
         {{"Warning", "Redundant Path Failure: Multi-domain path failure"}}},
        {"unaligned array",
         Array({{"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
                 "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"}}),
         {{"Warning", "Array status: This array contains at least one logical drive which is not aligned to "
                      "the optimal physical drive block size."}}},
        {"split mirror primary, unaligned",
         Array({{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY"},
                {"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
                 "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"}}),
         {{"Info", "Array status: This is the primary array in a split mirror backup set. Some operations on "
                   "this array are not allowed"}}},
        {"split mirror backup, unaligned",
         Array({{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"},
                {"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
                 "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"}}),
         {{"Info", "Array status: This is a split mirror backup array. Some operations on this array are not "
                   "allowed."}}},
        {"orphaned backup, unaligned",
         Array({{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"},
                {"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
                 "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"}}),
         {{"Warning", "Array status: This is a split mirror backup array with a missing primary array. The "
                      "array must be either activated or deleted."}}},
        {"array without status", Array({}), {}},
        {"device of another type",
         Device("ATTR_VALUE_TYPE_EXPANDER", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}),
         {}},
        {"device without a type",
         testnodes::Node("n", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}),
         {}},
    });
}

TEST(DeviceAlerts, PhysicalDriveStatus) {
    const auto erasing = [](const char* state) {
        return Drive(
            {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}, {"ATTR_NAME_ERASE_STATUS", state}});
    };
    const auto unsupported = [](const char* reason) {
        return Drive(
            {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_SUPPORTED"}, {"ATTR_NAME_QVM_SUPPORT", reason}});
    };
    Check({
        {"ok drive", Drive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}), {}},
        {"failed",
         Drive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}),
         {{"Critical", "The physical drive has failed."}}},
        {"4Kn drive failed",
         Device("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}),
         {{"Critical", "The physical drive has failed."}}},
        {"predictive failure",
         Drive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"}}),
         {{"Warning",
           "Physical drive status: Predictive failure. This physical drive is predicted to fail soon."}}},
        {"rebuilding",
         Drive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_REBUILDING"}}),
         {{"Warning", "Physical drive status: The data on the physical drive is being rebuilt."}}},
        {"size not valid",
         Drive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SIZE_NOT_VALID"}}),
         {{"Warning", "Physical drive status: This drive is not supported for configuration by this version "
                      "of controller firmware."}}},
        {"unlisted status", Drive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SPARE"}}), {}},
        {"erasing",
         erasing("ATTR_VALUE_ERASE_STATUS_ERASING"),
         {{"Warning", "Drive Offline due to Erase Operation: The physical drive is offline and currently "
                      "being erased."}}},
        {"queued for erase",
         erasing("ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"),
         {{"Warning",
           "Drive Offline due to Erase Operation: The physical drive is currently queued for erase."}}},
        {"erase completed",
         erasing("ATTR_VALUE_ERASE_STATUS_COMPLETED"),
         {{"Warning", "Drive Offline due to Erase Operation: The physical drive is offline and the erase "
                      "process has completed. The drive may now be brought online through the re-enable "
                      "erased drive command in QZR Velar Storage Administrator."}}},
        {"erase aborted",
         erasing("ATTR_VALUE_ERASE_STATUS_ABORTED"),
         {{"Warning", "Drive Offline due to Erase Operation: The physical drive is offline and the erase "
                      "process has been aborted. The drive may now be brought online through the re-enable "
                      "erased drive command in QZR Velar Storage Administrator."}}},
        {"erase failed",
         erasing("ATTR_VALUE_ERASE_STATUS_FAILED"),
         {{"Warning", "Drive Offline due to Erase Operation: The physical drive is offline and the erase "
                      "process has been failed. The drive may now be brought online through the re-enable "
                      "erased drive command in QZR Velar Storage Administrator."}}},
        {"sanitize failed",
         erasing("ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED"),
         {{"Warning", "Drive Offline due to Erase Operation: The physical drive is offline. The requested "
                      "sanitize operation has failed, and some of the original data may still be present on "
                      "the drive. The drive may now be brought online through the re-enable erased drive "
                      "command in QZR Velar Storage Administrator."}}},
        {"restricted sanitize failed",
         erasing("ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED"),
         {{"Warning", "Drive Offline due to Erase Operation: The physical drive is offline and the sanitize "
                      "erase process has been failed."}}},
        {"unlisted erase state",
         erasing("ATTR_VALUE_ERASE_STATUS_IDLE"),
         {{"Warning", "Drive Offline due to Erase Operation: The physical drive is offline from having an "
                      "erase in progress."}}},
        {"erasing without erase state",
         Drive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}}),
         {{"Warning", "Drive Offline due to Erase Operation: The physical drive is offline from having an "
                      "erase in progress."}}},
        {"SATA not supported",
         unsupported("ATTR_VALUE_QVM_SUPPORT_SATA_DRIVE_NOT_SUPPORTED"),
         {{"Critical", "Physical drive status: SATA drives are not supported for configuration and should be "
                       "disconnected from this controller."}}},
        {"single-ported",
         unsupported("ATTR_VALUE_QVM_SUPPORT_SINGLE_PORTED_DRIVE_NOT_SUPPORTED"),
         {{"Critical", "Physical drive status: Single-ported drives are not supported for configuration and "
                       "should be disconnected from this controller."}}},
        {"smaller capacity",
         unsupported("ATTR_VALUE_QVM_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED"),
         {{"Critical",
           "Physical drive status: This drive is smaller in size than the drive it is replacing.  It is not "
           "supported for configuration and should be disconnected from this controller."}}},
        {"unrecognized",
         unsupported("ATTR_VALUE_QVM_SUPPORT_UNRECOGNIZED_DRIVE"),
         {{"Critical", "Physical drive status: This drive is unrecognizable. It is not supported for "
                       "configuration and should be disconnected from this controller."}}},
        {"unsupported configuration data",
         unsupported("ATTR_VALUE_QVM_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE"),
         {{"Critical", "Physical drive status: This drive contains unsupported configuration data. It cannot "
                       "be used for configuration and should be disconnected from this controller."}}},
        {"not supported, other reason",
         unsupported("ATTR_VALUE_QVM_SUPPORT_DRIVE_SUPPORTED"),
         {{"Critical", "Physical drive status: This drive is not supported for configuration and should be "
                       "disconnected from this controller."}}},
        {"not supported, no reason",
         Drive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_SUPPORTED"}}),
         {{"Critical", "Physical drive status: This drive is not supported for configuration and should be "
                       "disconnected from this controller."}}},
    });
}

TEST(DeviceAlerts, PhysicalDriveChecks) {
    const auto flag = [](const char* name, const char* value) { return Drive({{name, value}}); };
    Check({
        {"path failure",
         flag("ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"),
         {{"Warning",
           "Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path."}}},
        {"unsupported member",
         flag("ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE"),
         {{"Warning", "This physical drive is part of a logical drive that is not supported by the current "
                      "configuration. Any configuration command (e.g. logical drive creation, array "
                      "expansion, etc.) or modification to the controller will result in the loss of all "
                      "existing data on the disabled logical drive(s)."}}},
        {"wearout trip beats the 56-day warning",
         Drive({{"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
                 "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
                {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"}}),
         {{"Warning", "SSD has reached the maximum rated usage limit for writes (wearout) and should be "
                      "replaced immediately."}}},
        {"56 days and 5%",
         Drive({{"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
                {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
                 "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"}}),
         {{"Info",
           "SSD has less than 5% of usage remaining before wearout. It has less than an estimated 56 days "
           "before it reaches the maximum usage limit and should be replaced as soon as possible."}}},
        {"56 days and 2%",
         Drive({{"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
                {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
                 "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"}}),
         {{"Info",
           "SSD has less than 2% of usage remaining before wearout. It has less than an estimated 56 days "
           "before it reaches the maximum usage limit and should be replaced as soon as possible."}}},
        {"56 days alone",
         flag("ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"),
         {{"Info", "SSD has less than an estimated 56 days before it reaches the maximum usage limit for "
                   "writes (wearout) and should be replaced as soon as possible."}}},
        {"5% alone",
         flag("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
              "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"),
         {{"Info", "SSD has less than 5% usage remaining before wearout."}}},
        {"2% alone",
         flag("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
              "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"),
         {{"Info", "SSD has less than 2% usage remaining before wearout."}}},
        {"other utilisation",
         flag("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE"),
         {}},
        {"log full",
         flag("ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"),
         {{"Warning", "The VelarSSD Wear Gauge log is full. Wear Gauge parameters are not available."}}},
        {"drive outside a controller, spare space",
         Device("ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE",
                {{"ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD",
                  "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE"}}),
         {{"Warning", "Available spare space below threshold."}}},
        {"four health warnings",
         Drive({{"ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
                 "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE"},
                {"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED",
                 "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE"},
                {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE",
                 "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE"},
                {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
                 "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE"}}),
         {{"Warning", "Device reliability has been degraded due to significant media related errors or any "
                      "internal error that degrades the device's reliabiity."},
          {"Warning", "Media in read only mode."},
          {"Warning", "Temperature exceeded critical threshold."},
          {"Warning", "Volatile memory backup device failed."}}},
        {"authentication failed",
         flag("ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL"),
         {{"Warning", "Drive authentication failed. The device failed at least one test and cannot be "
                      "authenticated as a genuine QZR device. I/O operations to the device will not be "
                      "affected, but the Velar Array controller will not control the LEDs to this device."}}},
        {"first test failed",
         flag("ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0"),
         {{"Warning", "Drive authentication failed. The device failed the first test and cannot be "
                      "authenticated as a genuine QZR device. I/O operations to the device will not be "
                      "affected, but the Velar Array controller will not control the LEDs to this device."}}},
        {"second test failed",
         flag("ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1"),
         {{"Warning", "Drive authentication failed. The device failed the second test and cannot be "
                      "authenticated as a genuine QZR device. I/O operations to the device will not be "
                      "affected but the Velar Array controller will not control the LEDs to this device."}}},
        {"carrier unreachable",
         flag("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS",
              "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION"),
         {{"Warning", "Authentication on this drive carrier failed due to a communication error. This may "
                      "not be an authentic QZR carrier. I/O operations to the device will not be affected, "
                      "but the Velar Array controller will not control the LEDs to this device."}}},
        {"carrier not authentic",
         flag("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL"),
         {{"Warning", "Device carrier authentication failed. This is not an authentic QZR carrier. I/O "
                      "operations to the device will not be affected, but the Velar Array controller will "
                      "not control the LEDs to this device."}}},
        {"firmware update with model and minimum",
         Drive({{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
                {"ATTR_NAME_DRIVE_MODEL", "SIM600SAS"},
                {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "VQA9"}}),
         {{"Warning",
           "Firmware update recommended. Drive model: SIM600SAS. Minimum required firmware version: VQA9"}}},
        {"firmware update with model only",
         Drive({{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
                {"ATTR_NAME_DRIVE_MODEL", "X"}}),
         {{"Warning", "Firmware update recommended. Drive model: X"}}},
        {"firmware update without model",
         flag("ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"),
         {{"Warning", "Firmware update recommended. Drive model: "}}},
        {"masked for its configuration data",
         flag("ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"),
         {{"Warning",
           "The drive contains Velar Array or Velar HBA configuration data and has been disabled in order to "
           "protect the configuration data. Please run the \"Clear configuration data\" command on the drive "
           "to re-enable it."}}},
        {"every key problem",
         Drive({{"ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY",
                 "ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE"},
                {"ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK",
                 "ATTR_VALUE_ENCRYPTION_UNABLE_TO_DECRYPT_KEK_TRUE"},
                {"ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND", "ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE"},
                {"ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_ZANT_CONNECTION_ISSUE",
                 "ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_ZANT_CONNECTION_ISSUE_TRUE"}}),
         {{"Critical", "The Drive Key received from Morvo could not be decrypted using the Drive Key that "
                       "corresponds to this drive."},
          {"Critical",
           "The Drive Key received from Morvo or found in CSP NVRAM was the wrong value and did not decrypt "
           "the encryption-related parameters stored in the controller for this drive."},
          {"Critical", "The Drive Key was not found on the remote key manager for this drive."},
          {"Critical", "The Drive Key was not retrieved from the remote key manager due to connection issues "
                       "for for this drive."}}},
        {"failed drive with a path failure and a full log",
         Drive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
                {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"},
                {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"}}),
         {{"Warning",
           "Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path."},
          {"Warning", "The VelarSSD Wear Gauge log is full. Wear Gauge parameters are not available."},
          {"Critical", "The physical drive has failed."}}},
    });
}

TEST(DeviceAlerts, LogicalDrives) {
    const auto status = [](const char* value) { return LogicalDrive({{"ATTR_NAME_STATUS", value}}); };
    Check({
        {"healthy", status("ATTR_VALUE_STATUS_OK"), {}},
        {"RPI without parity status", status("ATTR_VALUE_STATUS_RPI_IN_PROGRESS"), {}},
        {"RPI in progress",
         LogicalDrive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
                       {"ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                        "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}}),
         {{"Warning", "Logical drive status: Offline rapid parity initialization is currently in progress on "
                      "this logical drive. The logical drive will not be available to the operating system "
                      "until the initialization process completes. Most operations on the logical drive will "
                      "not be available while the initialization process is in progress."}}},
        {"RPI queued",
         LogicalDrive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED"},
                       {"ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                        "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED"}}),
         {{"Warning",
           "Logical drive status: Queued for offline parity initialization. The logical drive will not be "
           "available to the operating system until the initialization process completes. Most operations on "
           "the logical drive will not be available while the initialization is queued or in progress."}}},
        {"background parity running",
         LogicalDrive({{"ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                        "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}}),
         {{"Info", "Logical drive status: Background parity initialization is currently in progress on this "
                   "logical drive. When background parity initialization completes, the performance of the "
                   "logical drive will improve."}}},
        {"background parity queued",
         LogicalDrive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                       {"ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                        "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED"}}),
         {{"Info", "Logical drive status: Background parity initialization is currently queued on this "
                   "logical drive. Background parity initialization will start when I/O is performed on the "
                   "drive. When background parity initialization completes, the performance of the logical "
                   "drive will improve."}}},
        {"parity failed",
         LogicalDrive(
             {{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED"}}),
         {}},
        {"SCSI ID conflict",
         status("ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT"),
         {{"Critical", "Logical drive status: The logical drive is disabled from a SCSI ID conflict."}}},
        {"improperly connected",
         status("ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED"),
         {{"Critical", "Logical drive status: A physical drive is improperly connected. To correct this "
                       "problem, check the data and power connections to the physical drive."}}},
        {"expanding",
         status("ATTR_VALUE_STATUS_EXPANDING"),
         {{"Warning", "Logical drive status: The current array controller is performing capacity expansion, "
                      "extension, or migration on this logical drive."}}},
        {"failed",
         status("ATTR_VALUE_STATUS_FAILED"),
         {{"Critical", "Logical drive status: This logical drive has failed and cannot be used. All data on "
                       "this logical drive has been lost."}}},
        {"unsupported",
         status("ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER"),
         {{"Critical",
           "Logical drive status: This logical drive is unsupported on this controller. Host access to this "
           "volume is denied. Volume may still be deleted/reconfigured with data loss."}}},
        {"overheated",
         status("ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED"),
         {{"Critical", "Logical drive status: A hardware device has overheated."}}},
        {"overheating",
         status("ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING"),
         {{"Warning", "Logical drive status: A hardware device is overheating."}}},
        {"interim recovery",
         status("ATTR_VALUE_STATUS_INTERIM_RECOVERY"),
         {{"Warning",
           "Logical drive status: The current array controller has a bad or missing drive. This logical "
           "drive is operating in interim recovery mode with reduced performance and a further physical "
           "drive failure may result in data loss depending on the fault tolerance."}}},
        {"not configured",
         status("ATTR_VALUE_STATUS_NOT_CONFIGURED"),
         {{"Warning", "Logical drive status: The logical drive is not configured."}}},
        {"not yet available",
         status("ATTR_VALUE_STATUS_NOT_YET_AVAILABLE"),
         {{"Warning", "Logical drive status: The logical drive is not yet available."}}},
        {"ejected",
         status("ATTR_VALUE_STATUS_EJECTED"),
         {{"Warning", "Logical drive status: The logical drive is offline from being ejected."}}},
        {"erasing",
         LogicalDrive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
                       {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}}),
         {{"Warning", "Drive Offline due to Erase Operation: The logical drive is offline from having an "
                      "erase in progress."}}},
        {"queued for erase",
         LogicalDrive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
                       {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}}),
         {{"Warning", "Logical drive status: The logical drive is queued for erase."}}},
        {"erasing without erase state",
         status("ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"),
         {{"Warning",
           "Logical drive status: The logical drive is offline from having an erase in progress."}}},
        {"queued for expansion",
         status("ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION"),
         {{"Warning", "Logical drive status: The logial drive is queued for expansion"}}},
        {"ready for recovery",
         status("ATTR_VALUE_STATUS_READY_FOR_RECOVERY"),
         {{"Warning", "Logical drive status: The logical drive is queued for rebuilding"}}},
        {"recovering",
         status("ATTR_VALUE_STATUS_RECOVERING"),
         {{"Warning", "Logical drive status: The array controller is rebuilding this logical drive"}}},
        {"wrong drive replaced",
         status("ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED"),
         {{"Critical", "Logical drive status: A physical drive has been incorrectly replaced. Return the "
                       "original drive to its slot and replace the drive that failed."}}},
        {"encryption off",
         status("ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF"),
         {{"Critical", "Logical drive status: This logical drive is offline. Encryption is turned off for "
                       "the encrypted volume."}}},
        {"plaintext rejected",
         status("ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE"),
         {{"Critical", "Logical drive status: Plaintext logical drive rejected in encryption mode."}}},
        {"migrating",
         status("ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION"),
         {{"Info",
           "Logical drive status: Performing encryption migration from plaintext to encrypted text."}}},
        {"rekeying",
         status("ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING"),
         {{"Info", "Logical drive status: Performing encryption rekey."}}},
        {"encode requested",
         status("ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED"),
         {{"Info", "Logical drive status: Converting plaintext to encrypted text requested."}}},
        {"rekey requested",
         status("ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED"),
         {{"Info", "Logical drive status: Encryption rekey requested."}}},
        {"no key",
         status("ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"),
         {{"Info", "Logical drive status: Offline because it is encrypted and has no key."}}},
        {"unknown status", status("ATTR_VALUE_STATUS_UNKNOWN"), {}},
        {"stripe-size lock-up gives two",
         LogicalDrive({{"ATTR_NAME_STATE", "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP"}}),
         {{"Warning", "Logical drive status: This logical drive has a high physical drive count as well as a "
                      "high strip size value such that a controller lock up could occur. It is recommended "
                      "that the stripe size be migrated to a lower value."},
          {"Warning", "This logical drive has a high physical drive count as well as a high strip size value "
                      "such that a controller lock up could occur. It is recommended that the stripe size be "
                      "migrated to a lower value."}}},
        {"path failure",
         LogicalDrive({{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}}),
         {{"Warning",
           "Redundant Path Failure: The logical drive is degraded due to the loss of a redundant path."}}},
        {"hidden",
         LogicalDrive({{"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"}}),
         {{"Info", "This logical drive is hidden and not accessible from the operating system."}}},
        {"hidden data drive",
         LogicalDrive({{"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"},
                       {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"}}),
         {{"Info", "This logical drive is hidden and not accessible from the operating system."}}},
        {"hidden cache drive",
         LogicalDrive({{"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"},
                       {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}}),
         {}},
        {"orphaned backup",
         LogicalDrive({{"ATTR_NAME_LOGICAL_DRIVE_TYPE",
                        "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"}}),
         {{"Warning", "This logical drive is a backup drive whose primary drive cannot be matched. This may "
                      "happen after settings are changed on the primary drive."}}},
        {"waiting for a key",
         LogicalDrive({{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT",
                        "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE"}}),
         {{"Warning",
           "The controller is waiting for an encryption key to unlock this encrypted logical drive."}}},
        {"volatile key",
         LogicalDrive({{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                        "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"}}),
         {{"Warning", "This logical drive is using a volatile key."}}},
        {"parity, status and path together",
         LogicalDrive({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"},
                       {"ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                        "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"},
                       {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}}),
         {{"Info", "Logical drive status: Background parity initialization is currently in progress on this "
                   "logical drive. When background parity initialization completes, the performance of the "
                   "logical drive will improve."},
          {"Warning", "Logical drive status: The array controller is rebuilding this logical drive"},
          {"Warning",
           "Redundant Path Failure: The logical drive is degraded due to the loss of a redundant path."}}},
    });
}

TEST(DeviceAlerts, LogicalDriveAlignmentReadsTheArray) {
    struct Case {
        const char* alignment;
        const char* offset;
        bool misaligned;
    };
    const Case cases[] = {{"4096", "2048", false}, {"4096", "2049", true}, {"511", "3", false},
                          {"x", "3", false},       {"1024", "3", true},    {nullptr, "3", false},
                          {"4096", nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.alignment ? c.alignment : "-") << " " << (c.offset ? c.offset : "-"));
        // A device answers for its parent only below a root, as in the tree.
        auto root = testnodes::Node("root", {});
        auto array = Attach(
            root,
            Device("ATTR_VALUE_TYPE_ARRAY",
                   c.alignment ? Attributes{{"ATTR_NAME_ALIGNMENT_SIZE", c.alignment}} : Attributes{}, "a"));
        auto drive = Attach(
            array, Device("ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                          c.offset ? Attributes{{"ATTR_NAME_DATA_OFFSET", c.offset}} : Attributes{}, "l"));
        const Expected misaligned = {
            {"Warning", "Logical drive status: This logical drive is not aligned to the array's optimal "
                        "physical drive block size. Performance of this logical drive will be degraded until "
                        "it is re-aligned using the QZR Velar Storage Administrator."}};
        EXPECT_EQ(AlertsOf(drive), c.misaligned ? misaligned : Expected());
    }
    // A drive without a parent has no alignment to compare with.
    EXPECT_EQ(AlertsOf(LogicalDrive({{"ATTR_NAME_DATA_OFFSET", "3"}, {"ATTR_NAME_ALIGNMENT_SIZE", "1024"}})),
              Expected{});
}

TEST(DeviceAlerts, ControllerStates) {
    const auto state = [](const char* status, const char* value) {
        return Controller({{"ATTR_NAME_STATUS", status}, {"ATTR_NAME_CONTROLLER_STATE", value}});
    };
    const char* notOk = "ATTR_VALUE_STATUS_NOT_OK";
    Check({
        {"ok controller with a bad state",
         state("ATTR_VALUE_STATUS_OK", "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR"),
         {}},
        {"no status",
         Controller({{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_QMR_MODE"}}),
         {}},
        {"not ok without state", Controller({{"ATTR_NAME_STATUS", notOk}}), {}},
        {"no cache module",
         state(notOk, "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_QMR_MODE"),
         {{"Critical", "The controller is disabled because the cache module is not attached. Please "
                       "re-attach the cache module to re-enable the controller."}}},
        {"newer tools needed",
         state(notOk, "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION"),
         {{"Critical", "Controller State: A logical drive was configured with a newer version of the Array "
                       "Configuration tools than is currently running. Please obtain a newer version of the "
                       "Array Configuration tools to configure or diagnose this controller."}}},
        {"communication error",
         state(notOk, "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR"),
         {{"Critical", "The controller did not respond correctly to configuration commands. A hardware "
                       "failure may have occurred."}}},
        {"no access id",
         state(notOk, "ATTR_VALUE_CONTROLLER_STATE_HBA_HAS_NO_ACCESS_ID"),
         {{"Critical", "Controller State: The HBA does not have an access ID. External SCSI array "
                       "controllers that support SSP require HBAs to have an access ID."}}},
        {"firmware upgrade",
         state(notOk, "ATTR_VALUE_CONTROLLER_STATE_SKYWARDEN_204_FIRMWARE_NEEDS_UPGRADE"),
         {{"Critical", "The controller cannot be configured. FIRMWARE UPGRADE REQUIRED: The firmware running "
                       "on this controller has a known potential for data loss that can occur while "
                       "executing a surface analysis scan. This controller cannot be configured until the "
                       "firmware is upgraded to version 2.08 or later."}}},
        {"incompatible cache module",
         state(notOk, "ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED"),
         {{"Critical",
           "Incompatible Cache Module attached to this controller. Access to all storage connected to this "
           "controller has been disabled. Replace the Cache Module to re-enable all storage."}}},
        {"unsupported mode",
         state(notOk, "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE"),
         {{"Critical",
           "The controller cannot be configured. The controller is operating in an unsupported mode."}}},
        {"not recognized", state(notOk, "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED"), {}},
        {"cache problem without a cache state",
         state(notOk, "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"),
         {}},
        {"cache problem, dirty cache, cache disabled for good",
         Controller({{"ATTR_NAME_STATUS", notOk},
                     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
                     {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_ORCHIDE_CACHE"},
                     {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED"}}),
         {{"Critical", "The cache is permanently disabled."},
          {"Critical", "The write cache is currently disabled. Please restart the system and follow the "
                       "boot-time prompts to re-enable the write cache on this controller."}}},
        {"ok controller keeps its cache state to itself",
         Controller({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
                     {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES"},
                     {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"}}),
         {{"Warning", "The cache is temporarily disabled."}}},
    });
}

TEST(DeviceAlerts, CacheStateReasons) {
    const struct {
        const char* state;
        Expected alerts;
    } cases[] = {
        {"ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED",
         {{"Warning", "Caching: The batteries were hot-removed."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH",
         {{"Warning",
           "Caching: This controller has been set up to be a part of a redundant pair of controllers but the "
           "caching sizes are different on the two controllers. Make certain that both controllers are using "
           "cache modules with the same amount of cache memory installed."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS",
         {{"Warning", "The cache for this controller is temporarily disabled since array expansion, logical "
                      "drive migration, logical drive extension or any encryption-related transformation is "
                      "currently in progress. Once this process completes, the cache will be re-enabled."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_ORCHIDE_CACHE",
         {{"Critical", "The write cache is currently disabled. Please restart the system and follow the "
                       "boot-time prompts to re-enable the write cache on this controller."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES",
         {{"Warning", "Caching: The cache is disabled because the batteries are low."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER",
         {{"Warning",
           "Caching: The cache is disabled because the batteries are low on the redundant controller."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES",
         {{"Warning", "This controller does not currently have sufficient resources to perform caching "
                      "operations. Caching operations are temporarily suspended."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR",
         {{"Warning",
           "The cache for this controller is disabled. There was an error reading data from the cache. "
           "Caching operations such as Expansion, Extension, and Migration are disabled."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT",
         {{"Warning", "The cache for this controller is temporarily disabled. The controller requires a "
                      "reboot to enable the cache. Until the reboot happens, caching operations such as "
                      "Expansion, Extension, and Migration are disabled."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_RUN_TDX",
         {{"Warning", "The cache is disabled for an unknown reason."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS",
         {{"Warning",
           "Caching: The cache for this controller is temporarily disabled since a snapshot is in progress. "
           "The controller requires a reboot to enable the cache. Until the reboot occurs, caching "
           "operations such as Expansion, Extension, and Migration are disabled."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR",
         {{"Warning", "The cache for this controller is disabled. There was an error writing to the cache. "
                      "Caching operations such as Expansion, Extension, and Migration are disabled."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD",
         {{"Warning",
           "The cache on this controller contains data that does not correspond to this controller. Use of "
           "caching on this controller will result in data loss. To preserve this information, remove the "
           "cache module from this controller and reinstall it on the correct controller. To continue with "
           "data loss, perform one of the following: - For PCI and EISA controllers, reboot the system and "
           "follow the controller initialization instructions. - For RAID Array controllers, verify the "
           "caching settings and save the configuration. At least one logical drive must exist on the "
           "controller."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_CAPACITOR_CHARGE_IS_LOW",
         {{"Warning", "The cache is disabled because the charge on the battery/capacitor is too low."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_CAPACITOR_NOT_ATTACHED",
         {{"Warning",
           "The cache is disabled because there are no batteries/capacitors attached to the cache module."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_BACKUP_OPERATION_FAILED",
         {{"Warning", "The cache is disabled because the backup operation to flash memory failed."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_RESTORE_OPERATION_FAILED",
         {{"Warning", "The cache is disabled because the restore operation from flash memory failed."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_HARDWARE_FAILURE",
         {{"Warning",
           "The cache is disabled because a flash memory or capacitor hardware failure has been detected."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_CAPACITOR_CHARGE_FAILED",
         {{"Warning", "The cache is disabled because the battery/capacitor has failed to charge to an "
                      "acceptable level."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE",
         {{"Warning", "The cache is disabled because an incompatible cache module is being used."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_CHARGER_FAILED",
         {{"Warning", "The cache is disabled because the charger circuit on the flash-backed write cache "
                      "module has failed."}}},
        {"ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT",
         {{"Warning", "The cache detected a possible data loss from low batteries."}}},
        {"ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_TDX",
         {{"Warning", "An unknown cache error was detected."}}},
        {"ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE",
         {{"Warning", "This controller had valid data stored in its battery backed write cache the last time "
                      "it was reset or was powered up.  This indicates that the system may not have been "
                      "shut down gracefully.  The array controller has automatically written, or has "
                      "attempted to write, this data to the drives.  This message will continue to be "
                      "displayed until the next reset or power-cycle of the array controller."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_MODULE_NOT_SUPPORTED_BY_FIRMWARE",
         {{"Warning",
           "This controller's firmware is not backward compatible with the cache module revision."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS",
         {{"Warning", "The cache has been disabled due to a large number of ECC errors detected."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST",
         {{"Warning", "The cache has been disabled due to a large number of ECC errors detected while "
                      "testing the cache during POST."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED",
         {{"Warning", "The cache is disabled because the cache module is not attached."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES",
         {{"Warning", "The cache is disabled because one or more attached batteries are not supported by the "
                      "currently running firmware."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES",
         {{"Warning",
           "The cache is disabled because there are not enough batteries attached to the controller to "
           "ensure write-cache will be held without power for the required time period."}}},
        {"ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED",
         {{"Warning", "The cache module is degraded and operating at failsafe speed."}}},
        {"ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR",
         {{"Warning", "The cache module is disabled due to a cable error from the Velar Storage Battery."}}},
        {"ATTR_VALUE_CACHE_STATE_OK", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(
            AlertsOf(Controller({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
                                 {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
                                 {"ATTR_NAME_CACHE_STATE", c.state}})),
            c.alerts);
    }
}

// A controller with its cache not configured, and logical drives below it.
Core::DevicePtr UnconfiguredCache(const Attributes& more, const std::vector<Attributes>& drives) {
    Attributes attributes = {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    auto controller = Controller(attributes);
    auto array = Attach(controller, Device("ATTR_VALUE_TYPE_ARRAY", {}, "a"));
    int n = 0;
    for (const auto& drive : drives)
        Attach(array, Device("ATTR_VALUE_TYPE_LOGICAL_DRIVE", drive, "ld" + std::to_string(n++)));
    return controller;
}

TEST(DeviceAlerts, CacheNotEnabledForEligibleLogicalDrives) {
    const Expected warn = {
        {"Warning", "The cache for this controller is not enabled for any eligible logical drive."}};
    const Attributes data = {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"}};
    const Attributes dataBypass = {
        {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"},
        {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS"}};
    const Attributes primaryBypass = {
        {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY"},
        {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS"}};
    Check({
        {"nothing known", UnconfiguredCache({}, {}), warn},
        {"HBA mode",
         UnconfiguredCache({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, {}),
         {}},
        {"HBA mode enabled, no mode",
         UnconfiguredCache({{"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}}, {}),
         {}},
        {"mode wins over the enabled flag",
         UnconfiguredCache({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED"},
                            {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
                           {}),
         warn},
        {"no drives", UnconfiguredCache({{"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "0"}}, {}), {}},
        {"no data logical drives", UnconfiguredCache({{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "0"}}, {}), {}},
        {"two data drives, one bypassing",
         UnconfiguredCache({{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2"}}, {data, dataBypass}), warn},
        {"two data drives, both bypassing",
         UnconfiguredCache({{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2"}}, {dataBypass, dataBypass}),
         {}},
        {"one data drive and a primary, both bypassing",
         UnconfiguredCache({{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "1"}}, {dataBypass, primaryBypass}),
         {}},
        {"only a primary, not counted as data",
         UnconfiguredCache({{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", " +0"}}, {primaryBypass}),
         {}},
        {"cache status OK", Controller({{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK"}}), {}},
        {"temporarily disabled",
         Controller({{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"}}),
         {{"Warning", "The cache is temporarily disabled."}}},
        {"other cache status",
         Controller({{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_UNKNOWN"}}),
         {}},
    });
}

TEST(DeviceAlerts, ControllerPowerModeAndNvram) {
    const auto flag = [](const char* name, const char* value) { return Controller({{name, value}}); };
    Check({
        {"nothing to say", Controller({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}), {}},
        {"three power notes",
         Controller({{"ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE",
                      "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE"},
                     {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE",
                      "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE"},
                     {"ATTR_NAME_POWER_MODE_WARNING_REBOOT",
                      "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS"}}),
         {{"Info", "A new power mode was configured."},
          {"Info", "A reboot will enable additional power savings."},
          {"Info", "Drive configuration has changed while using configuration based power settings."}}},
        {"and the temperature",
         Controller({{"ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE",
                      "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE"},
                     {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE",
                      "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE"},
                     {"ATTR_NAME_POWER_MODE_WARNING_REBOOT",
                      "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS"},
                     {"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE",
                      "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE"}}),
         {{"Info", "A new power mode was configured."},
          {"Info", "A reboot will enable additional power savings."},
          {"Info", "Drive configuration has changed while using configuration based power settings."},
          {"Warning", "The controller has crossed a critical temperature threshold and performance has been "
                      "reduced to prevent damaging components."}}},
        {"reboot, no reason",
         flag("ATTR_NAME_POWER_MODE_WARNING_REBOOT",
              "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON"),
         {{"Info", "The controller's configured power mode requires a reboot."}}},
        {"reboot for performance",
         flag("ATTR_NAME_POWER_MODE_WARNING_REBOOT",
              "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE"),
         {{"Info", "A reboot will enhance the controller's performance."}}},
        {"reboot, other text",
         flag("ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED"),
         {}},
        {"reboot, empty text", flag("ATTR_NAME_POWER_MODE_WARNING_REBOOT", ""), {}},
        {"HBA mode, RAID next",
         Controller({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
                     {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"}}),
         {{"Warning", "The controller is in HBA Mode. Rebooting will enable RAID Mode."}}},
        {"HBA mode, no enabled flag",
         flag("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"),
         {}},
        {"RAID mode, HBA next",
         Controller({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"},
                     {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}}),
         {{"Warning", "The controller is in RAID Mode. Rebooting will enable HBA Mode."}}},
        {"enabled flag without a mode",
         flag("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"),
         {}},
        {"mixed mode",
         Controller({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED"},
                     {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}}),
         {}},
        {"flash memory detached",
         flag("ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE"),
         {{"Warning",
           "Cache Module flash memory is not installed. Unsupported Configuration: Cache Module "
           "functionality is limited. Action: Install the flash memory to remove these limitations."}}},
        {"NVRAM ok", flag("ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK"), {}},
        {"NVRAM without board id",
         flag("ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID"),
         {{"Warning", "NVRAM Error: Board ID could not be read (Read-Only Table failed checksum test). "
                      "Unrecoverable error."}}},
        {"NVRAM from backup",
         flag("ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP"),
         {{"Warning", "NVRAM Error: Bootstrap NVRAM image failed checksum test, but a backup image was found "
                      "and successfully restored. A system restart is needed."}}},
        {"NVRAM failed",
         flag("ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED"),
         {{"Critical",
           "NVRAM Error: Bootstrap NVRAM image failed checksum test and could not be restored. This error "
           "may or may not be recoverable. A firmware update might be able to correct the error."}}},
        {"NVRAM unlisted",
         flag("ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_UNKNOWN"),
         {}},
    });
}

TEST(DeviceAlerts, DisabledConfiguration) {
    const struct {
        const char* status;
        Expected alerts;
    } cases[] = {
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK", {}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG",
         {{"Warning", "The array controller "
                      "has an unsupported configuration. You may reconfigure the controller, but the "
                      "existing configuration and data will be overwritten and potentially lost."}}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED",
         {{"Warning",
           "The array controller "
           "contains more logical drives than are supported in the current configuration. Any configuration "
           "command (e.g. logical drive creation, array expansion, etc.) or modification to the controller "
           "will result in the loss of all existing data on the disabled volume(s)."}}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED",
         {{"Warning", "The array controller "
                      "has a configuration that requires more physical drives than are currently supported. "
                      "You may reconfigure the controller, but the existing configuration and data will be "
                      "overwritten and potentially lost."}}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE",
         {{"Warning",
           "The array controller "
           "contains a volume that was created with a different version of controller firmware and is not "
           "backward-compatible with the current version of firmware. You may reconfigure the controller, "
           "but the existing configuration and data will be overwritten and potentially lost."}}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID",
         {{"Warning", "The array controller "
                      "contains one or more logical drives with a RAID level that is not supported in the "
                      "current configuration. Any configuration command (e.g. logical drive creation, array "
                      "expansion, etc.) or modification to the controller will result in the loss of all "
                      "existing data on the disabled volume(s)."}}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_QMR",
         {{"Warning", "The array controller "
                      "is connected to a SAS expander which is not supported due to a missing cache module, "
                      "out of date firmware, or unsupported configuration. Access to the storage may be "
                      "disabled. If access to the storage is available, making any configuration change will "
                      "lead to potential data loss on those logical drives."}}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_QMR_MAX_VOLUMES",
         {{"Warning", "The array controller "
                      "is operating without a cache module and contains more logical drives than are "
                      "supported in the current configuration. Any configuration command (e.g. logical drive "
                      "creation, array expansion, etc.) or modification to the controller will result in the "
                      "loss of all existing data on the disabled volume(s)."}}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_QMR",
         {{"Warning", "The array controller "
                      "is operating without a cache module and has a bad volume position. Any configuration "
                      "command (e.g. logical drive creation, array expansion, etc.) or modification to the "
                      "controller will result in the loss of all existing data on the disabled volume(s)."}}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_QMR_RAID",
         {{"Warning", "The array controller "
                      "is operating without a cache module and contains one or more logical drives with a "
                      "RAID level that is not supported in the current configuration. Any configuration "
                      "command (e.g. logical drive creation, array expansion, etc.) or modification to the "
                      "controller will result in the loss of all existing data on the disabled volume(s)."}}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_QMR",
         {{"Warning",
           "The array controller "
           "is operating without a cache module and has an invalid physical drive connection. Any "
           "configuration command (e.g. logical drive creation, array expansion, etc.) or modification to "
           "the controller will result in the loss of all existing data on the disabled volume(s)."}}},
        {"ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_SOMETHING_ELSE",
         {{"Warning", "The array controller "
                      "has an unknown disabled configuration status message. Any configuration command (e.g. "
                      "logical drive creation, array expansion, etc.) or modification to the controller will "
                      "result in the loss of all existing data on the disabled volume(s)."}}},
        {"",
         {{"Warning", "The array controller "
                      "has an unknown disabled configuration status message. Any configuration command (e.g. "
                      "logical drive creation, array expansion, etc.) or modification to the controller will "
                      "result in the loss of all existing data on the disabled volume(s)."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(AlertsOf(Controller({{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", c.status}})),
                  c.alerts);
    }
    EXPECT_EQ(AlertsOf(Controller({})), Expected{});
}

TEST(DeviceAlerts, OptionalCacheAndEncryption) {
    const auto flag = [](const char* name, const char* value) { return Controller({{name, value}}); };
    Check({
        {"optional cache missing",
         Controller({{"ATTR_NAME_ORCHIDE_CACHE_SUPPORTED", "ATTR_VALUE_ORCHIDE_CACHE_SUPPORTED_TRUE"},
                     {"ATTR_NAME_ORCHIDE_CACHE_INSTALLED", "ATTR_VALUE_ORCHIDE_CACHE_INSTALLED_FALSE"}}),
         {{"Warning", "This controller supports optional write cache but none was detected. Adding write "
                      "cache will improve performance and enable the creation of RAID 5 volumes."}}},
        {"supported, installed unknown",
         flag("ATTR_NAME_ORCHIDE_CACHE_SUPPORTED", "ATTR_VALUE_ORCHIDE_CACHE_SUPPORTED_TRUE"),
         {}},
        {"not installed, support unknown",
         flag("ATTR_NAME_ORCHIDE_CACHE_INSTALLED", "ATTR_VALUE_ORCHIDE_CACHE_INSTALLED_FALSE"),
         {}},
        {"cache warnings",
         Controller(
             {{"ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE",
               "ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE"},
              {"ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR",
               "ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE"},
              {"ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE"}}),
         {{"Warning", "Array Controller read cache was configured for this controller, but the system was "
                      "unable to allocate the requested system memory. The read cache memory is set to 0MB."},
          {"Warning", "RAID 5 Logical Volume detected without a cache module. Performance will be degraded."},
          {"Warning", "Warning: Missing or failed battery/capacitor. A VelarCache with write-back cache "
                      "write policy has been detected with No Battery Write Cache enabled. To prevent data "
                      "loss caused by a power outage, connect a battery/capacitor as soon as possible."}}},
        {"encryption disabled",
         Controller({{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                      "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
                     {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}}),
         {{"Warning", "Encryption is disabled for the array controller."}}},
        {"encryption off without a password",
         flag("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"),
         {}},
        {"three failed self checks",
         Controller(
             {{"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED"},
              {"ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS", "ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED"},
              {"ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS", "ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_FAILED"}}),
         {{"Critical", "The array controller failed ASIC encryption self tests."},
          {"Critical", "The array controller failed to detect CSP NVRAM"},
          {"Critical", "The array controller failed to detect RTC SRAM."}}},
        {"corrupt CSP NVRAM",
         flag("ATTR_NAME_ENCRYPTION_REASON_RTF", "ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM"),
         {{"Critical", "The array controller has corrupted CSP NVRAM."}}},
        {"bad boot password",
         flag("ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD",
              "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD_TRUE"),
         {{"Critical",
           "Encrypted logical drives are disabled because the controller password did not match."}}},
        {"master key mismatch",
         flag("ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH",
              "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH_TRUE"),
         {{"Critical", "Encrypted logical drives are disabled due to master key mismatch."}}},
        {"key manager not found",
         flag("ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
              "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND"),
         {{"Critical", "The remote key manager indicated that the key manager was not found."}}},
        {"key manager unreachable",
         flag("ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
              "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR"),
         {{"Critical",
           "The key was not obtained from the remotes key manager because of a connection error."}}},
        {"suspended password",
         flag("ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD",
              "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE"),
         {{"Warning", "The controller password is suspended."}}},
        {"suspended, locked, key not requested",
         Controller(
             {{"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD",
               "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE"},
              {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"},
              {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
               "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED"}}),
         {{"Warning", "The controller is locked because a valid password has not been entered."},
          {"Warning", "The controller password is suspended."},
          {"Warning", "The key is needed but has not been requested from the remote key manager."}}},
    });
}

TEST(DeviceAlerts, CollectedDepthFirstWithDeviceIds) {
    // Below a root, as every controller of the tree is: a child carries its id.
    auto root = testnodes::Node("root", {});
    auto controller =
        Attach(root, Device("ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                            {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED"},
                             {"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE"}},
                            "ctrl"));
    auto expander = Attach(controller, Device("ATTR_VALUE_TYPE_EXPANDER", {}, "exp"));
    auto arrayA = Attach(
        controller, Device("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}, "A"));
    Attach(arrayA, Device("ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                          {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_REBUILDING"}}, "pd"));
    Attach(expander, Device("ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                            {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}, "below-expander"));
    Attach(controller,
           Device("ATTR_VALUE_TYPE_ARRAY",
                  {{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}}, "B"));

    Common::vector<DRXKDL::ErrorReportDevice> out;
    out.push_back(DRXKDL::ErrorReportDevice{"earlier", 2, "kept"});
    CTDXPresenter::CollectErrorReportDevices(root, out);
    std::vector<std::tuple<std::string, int, std::string>> got;
    for (const auto& e : out)
        got.emplace_back(e.deviceId, e.severity, e.message);
    const std::vector<std::tuple<std::string, int, std::string>> expected = {
        {"earlier", 2, "kept"},
        {"ctrl", 1,
         "Cache Module flash memory is not installed. Unsupported Configuration: Cache Module functionality "
         "is limited. Action: Install the flash memory to remove these limitations."},
        {"ctrl", 0,
         "NVRAM Error: Bootstrap NVRAM image failed checksum test and could not be restored. This error may "
         "or may not be recoverable. A firmware update might be able to correct the error."},
        {"below-expander", 0, "The physical drive has failed."},
        {"A", 0, "Array status: The array has failed"},
        {"pd", 1, "Physical drive status: The data on the physical drive is being rebuilt."},
        {"B", 1, "Redundant Path Failure: Multi-domain path failure"},
    };
    EXPECT_EQ(got, expected);
}

} // namespace
