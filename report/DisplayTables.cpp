#include "report/Presenter.h"

#include <iterator>
#include <span>

namespace DRXKDL_PRIVATE {
namespace {

struct Row {
    const char* key;
    const char* text;
};

// Attribute or node name to report key.
constexpr Row kDisplayNames[] = {
    {"ATTR_NAME_ACCESS_ID", "accessID"},
    {"ATTR_NAME_BOX", "boxNumber"},
    {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "serialNumber"},
    {"ATTR_NAME_DEVICE_NUMBER", "deviceNumber"},
    {"ATTR_NAME_DIAGNOSTIC_DATA", "Device"},
    {"ATTR_NAME_ERROR", "MetaProperty"},
    {"ATTR_NAME_MEMBER", "MetaProperty"},
    {"ATTR_NAME_MEMBER_STRUCTURE", "MetaPropertyStructure"},
    {"ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", "MetaStructure"},
    {"ATTR_NAME_NAME", "id"},
    {"ATTR_NAME_PORT", "port"},
    {"ATTR_NAME_SIZE", "size"},
    {"ATTR_NAME_STATUS", "statusLevel"},
    {"ATTR_NAME_STRUCTURE", "MetaStructure"},
    {"ATTR_NAME_SUBSYSTEM_ID", "subSystemID"},
    {"ATTR_NAME_TYPE", "type"},
    {"ATTR_NAME_VALUE", "value"},
    {"ATTR_NAME_VARIATION", "variation"},
    {"ATTR_NAME_WWN_PORT", "wwnPort"},
};

constexpr Row kNvramLoad[] = {
    {"NVRAM_FAILURE", "NVRAM Failure"},
};
constexpr Row kStatuses[] = {
    {"CRITICAL", "Critical"},
    {"INFORMATIONAL", "Informational"},
    {"WARNING", "Warning"},
};
constexpr Row kTypes[] = {
    {"ARRAY", "Array"},
    {"ARRAY_CONTROLLER", "ArrayController"},
    {"DISK_EXTENT", "DiskExtent"},
    {"DRIVE_CAGE", "DriveCage"},
    {"EVENT_LOG", "EventLog"},
    {"EVENT_LOG_ENTRY", "LogEntry"},
    {"HBA", "HBA"},
    {"INITIATOR", "Initiator"},
    {"LOGICAL_DRIVE", "LogicalDrive"},
    {"MOD_ROOT", "ModRoot"},
    {"PHY", "PHY"},
    {"PHYSICAL_DRIVE", "PhysicalDrive"},
    {"PHYSICAL_DRIVE4KN", "PhysicalDrive4Kn"},
    {"NON_VELARARRAY_PHYSICAL_DRIVE", "NonVelarArrayPhysicalDrive"},
    {"SEP", "SEP"},
    {"STORAGE_ENCLOSURE", "StorageEnclosure"},
    {"STORAGE_SYSTEM", "StorageSystem"},
    {"TAPE_DRIVE", "TapeDrive"},
    {"EXPANDER", "Expander"},
};
constexpr Row kInterfaces[] = {
    {"SATA", "SATA"},         {"SAS", "SAS"},       {"SAS_SSD", "SAS SSD"},
    {"SATA_SSD", "SATA SSD"}, {"NVME", "NVMe SSD"}, {"SEP", "SEP"},
};
constexpr Row kMetaInterfaces[] = {
    {"PARALLEL", "Parallel SCSI"},
    {"SAS", "SAS"},
    {"SAS_LOGICAL", "SAS Logical"},
    {"SAS_SSD", "SAS Solid State"},
    {"SATA", "SATA"},
    {"SATA_LOGICAL", "SATA Logical"},
    {"SATA_SSD", "SATA Solid State"},
    {"NVME", "NVMe Solid State"},
    {"UNKNOWN", "Unknown"},
};
constexpr Row kAdapterTypes[] = {
    {"CSMI_HBA", "Velar Smart Host Bus Adapter"},
    {"GENERIC_HBA", "Generic or chipset Host Bus Adapter"},
    {"NVME", "NVMe"},
};
constexpr Row kVariations[] = {
    {"MNP_SINCE_FACTORY", "Since Factory"},
    {"MNP_SINCE_RESET", "Since Reset"},
    {"MNP_SINCE_FACTORY_CACHED", "Since Factory - Cached Values"},
    {"MNP_SINCE_RESET_CACHED", "Since Reset - Cached Values"},
    {"MNP_PARAMETER_CONTROL_CACHED", "Cached Values"},
    {"SERIAL_SCSI_DRIVE_LOG_CACHED", "Cached Values"},
};
constexpr Row kStamped[] = {
    {"NO", "Not Stamped For Monitoring"},
    {"YES", "Stamped For Monitoring"},
};
constexpr Row kFailureReasons[] = {
    {"CHIM_HUNG_BUS", "CHIM Bus Is Hung"},        {"CHIM_SCAN_FAILED", "CHIM Bus Scan Failed"},
    {"ERROR_ERASING_RIS", "Error Erasing RIS"},   {"ERROR_SAVING_RIS", "Error Saving RIS"},
    {"INVALID_TARGET_TSH", "Invalid Target TSH"},
};
constexpr Row kExpandDisableCodes[] = {
    {"RAM_ALLOCATION_FAILED", "RAM allocation failed"},
    {"VODE_FATAL_CACHE_BITS", "VODE fatal cache bits"},
};
constexpr Row kCacheDisableCodes[] = {
    {"PERMANENT_DISABLE_CACHE_READ_ERROR", "Cache is disabled because data could not be read from the cache"},
    {"PERMANENT_DISABLE_CACHE_WRITE_ERROR",
     "Cache is disabled because data could not be written to the cache"},
    {"PERMANENT_DISABLE_DISABLED_UNTIL_NEXT_SET_CONFIG",
     "Cache is disabled due to a Set Configuration command that was issued"},
    {"PERMANENT_DISABLE_ECC_ERRORS_DETECTED_AT_POST",
     "Cache is disabled because a large number of ECC errors were detected while testing the cache during "
     "POST"},
    {"PERMANENT_DISABLE_ECC_ERROR_MAX_REACHED",
     "Cache is disabled because the number of cache lines experiencing excessive ECC errors has reached a "
     "preset limit"},
    {"PERMANENT_DISABLE_MIRROR_COMPARE_TEST_FAILURE",
     "Cache is disabled due to a failed mirror data compare test"},
    {"TEMPORARY_DISABLE_ACCELERATOR_NOT_ATTACHED",
     "Cache is temporarily disabled because the cache module is not attached"},
    {"TEMPORARY_DISABLE_BATTERY_LOW_VOLTAGE", "Cache is temporarily disabled due to low battery voltage"},
    {"TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH",
     "Cache is temporarily disabled due to the configuration signature in the posted write memory not "
     "matching the one stored in the configuration data stored on the drives"},
    {"TEMPORARY_DISABLE_EXPAND_OPERATION",
     "Cache is temporarily disabled due to an expand operation occurring"},
    {"TEMPORARY_DISABLE_FLUSH_DISABLE_COMMAND",
     "Cache is temporarily disabled by the Flush/Disable Posted-Write Cache command"},
    {"TEMPORARY_DISABLE_LOW_RESOURCES", "Cache is temporarily disabled due to low resources"},
    {"TEMPORARY_DISABLE_PENALIZE_CONFIGURED_AS_BOOT_CONTROLLER",
     "Cache is temporarily disabled because the Velar Array Z7M0 EM is configured as a boot controller, "
     "which is not a recommended configuration"},
    {"TEMPORARY_DISABLE_REDUNDANT_BATTERY_LOW_VOLTAGE",
     "Cache is temporarily disabled due to low battery voltage on the redundant controller"},
    {"TEMPORARY_DISABLE_REDUNDANT_CACHE_SIZE_MISMATCH",
     "Cache is temporarily disabled due to a cache size mismatch between the two controllers"},
    {"TEMPORARY_DISABLE_REDUNDANT_CONTROLLER_CACHE_FAILURE",
     "Cache is temporarily disabled due to a failure in the redundant controller's cache"},
    {"TEMPORARY_DISABLE_SNAPSHOT_OPERATION",
     "Cache is temporarily disabled due to a snapshot operation occurring"},
};
constexpr Row kControllerFlags[] = {
    {"BIG_MAPS_SUPPORTED", "Firmware supports the new big drive assignment maps (128 bits) as well as the "
                           "big physical drive numbering (0x80+)"},
    {"BOOT_BLOCK_INSTALLED", "Boot block flash ROM installed"},
    {"CONTROLLER_LOCKUP_OCCURED", "A controller lockup has occurred"},
    {"DAISY_CHAIN_SUPPORTED", "Firmware supports having more than one SCSI enclosure backplane on the same "
                              "SCSI bus (i.e. daisy chaining supported)"},
    {"DEFERRED_DRIVE_FW_UPDATES_SUPPORTED", "Firmware supports deferred code load drive firmware updates"},
    {"DIAGNOSTIC_MODE", "The controller is in Diagnostic Mode and will therefore reject most commands"},
    {"EXPAND_32MB_FIX", "Firmware has been upgraded to support capacity expansion operations that require "
                        "more than 65535 sectors (32 MiB) to be relocated per expand iteration"},
    {"EXTENDED_PHYSICAL_DRIVE_MAPS_SUPPORTED",
     "Controller supports variable-length extended physical drive map and drive numbering"},
    {"GREATER_THAN_2TB_VOLUMES_SUPPORTED", "Firmware supports greater than 2TB logical volumes"},
    {"INTELLIGENT_DAUGHTER_BOARD_ATTACHED", "Intelligent SCSI daughter board is attached"},
    {"INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH",
     "Firmware upgrade required on either Velar Array Z7M0 or Velar Array Z7M0 EM in Velar Array Z7M0 "
     "4-channel configuration"},
    {"INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH_2", "Velar Array Z7M0 firmware upgrade required"},
    {"MDC_SUPPORTED", "Firmware supports mixed drive capacities"},
    {"MMR_CONTROLLER", "Controller is operating in minimum-memory mode"},
    {"MORE_THAN_7_SUPPORTED", "Firmware supports 15 drives per SCSI bus"},
    {"PHY_TO_PHY_MAP_IS_SUPPORTED", "PHY-to-PHY map is supported"},
    {"RAID_WITH_PARITY_NOT_SUPPORTED", "RAID with parity not supported"},
    {"SAS_QTDR_SUPPORTED", "This is a SAS controller that supports QTDR"},
    {"SAS_REORDER_LUNS_SUPPORTED", "Reorder logical drive operation is supported"},
    {"SAS_SUPPORTED", "Controller implements SAS changes documented in the firmware spec"},
    {"SNAPSHOTS_SUPPORTED", "Firmware supports Snapshot commands"},
    {"SPLIT_MIRRORS_SUPPORTED", "Firmware supports basic splitting and resyncing of mirrored volumes"},
};
constexpr Row kDeviceFlags[] = {
    {"DISK_DRIVE_PRESENT", "Drive Present And Operational"},
    {"DT_CLOCKING_MODE", "DT Clocking Mode"},
    {"MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES",
     "SMART Predictive Failure Errors Are Recorded In The Factory MP Data For This Drive"},
    {"MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES",
     "SMART Predictive Failure Errors Are Recorded In The Since Power MP Data For This Drive"},
    {"PHY_TO_PHY_MAP_IS_SUPPORTED", "PHY To PHY Map Is Supported"},
    {"QAS_IS_ENABLED", "QAS Is Enabled"},
    {"QAS_IS_SUPPORTED", "QAS Is Supported"},
    {"SMART_PREDICTIVE_FAILURE_DISABLED", "SMART Predictive Failure Is Disabled"},
    {"SMART_PREDICTIVE_FAILURE_ENABLED", "SMART Predictive Failure Is Enabled"},
    {"SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED", "SMART Predictive Failure Not Supported"},
    {"SMART_PREDICTIVE_FAILURE_SUPPORTED", "SMART Predictive Failure Supported"},
    {"SMART_REPORTS_OVERHEAT", "Overheat Notification in SMART Log"},
    {"ST_CLOCKING_MODE", "ST Clocking Mode"},
    {"SUPPORTS_DT_AND_ST_CLOCKING", "DT And ST Clocking Supported"},
    {"SUPPORTS_ONLY_DT_CLOCKING", "Only DT Clocking Supported"},
    {"SUPPORTS_PACKETIZED_SCSI", "Supports Packetized SCSI"},
    {"SUPPORTS_SCSI_ARBITRATION_FAIRNESS", "SCSI Arbitration Fairness"},
    {"ULTRA2_SCSI_TRANSFERS_ENABLED", "Ultra2 SCSI Transfers Enabled"},
    {"ULTRA_SCSI_TRANSFERS_ENABLED", "Ultra SCSI Transfers Enabled"},
    {"WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI", "Wide SCSI Down Shifted to Narrow SCSI"},
    {"WIDE_SCSI_TRANSFERS_ENABLED", "Wide SCSI Transfers Enabled"},
};
constexpr Row kSwappedCableFlags[] = {
    {"ACL_DATA_LUN_CONFLICT", "LUN conflict while trying to migrate ACL data"},
    {"CABLES_INTERCHANGED", "Cables appear to be interchanged"},
    {"DEVICE_TABLE_OVERFLOWED", "The controller firmware device table is overflowed"},
    {"DRIVE_MOVEMENT_DETECTED", "Drives appear to have been rearranged"},
    {"DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_CONFIGURATION_INFORMATION_FORMAT",
     "Configuration information read from the attached drives is not backward-compatible with the current "
     "controller's firmware"},
    {"DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_SUPPORTED",
     "A configured array of drives has been moved from a controller that supports more drives than the "
     "current controller supports"},
    {"INSUFFICIENT_ACL_RESOURCES", "Insufficient ACL resources while trying to migrate ACL data"},
    {"LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT",
     "Logical volumes have been added from a configured array of drives that were attached"},
    {"MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_MOVEMENT",
     "The maximum logical volume count has been exceeded during logical volume addition (some logical "
     "volumes couldn't be added)"},
    {"PHYSICAL_DRIVE_WITH_UNSUPPORTED_WVP_DRIVE_DETECTED",
     "A drive array which had an WVP volume on it was moved to a controller that does not support WVP"},
    {"SPARE_DRIVE_SETTINGS_CLEARED", "Spare movement caused the spare configuration map to be cleared"},
    {"UNSUPPORTED_WVP_DRIVE_DETECTED",
     "WVP drive array configuration is detected but is not supported on this controller"},
    {"UNSUPPORTED_DRIVE_MOVEMENT", "An unsupported drive rearrangement has been attempted"},
    {"UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING",
     "Drive rearrangement is attempted while expand is running (an unsupported operation)"},
};
constexpr Row kPowerModes[] = {
    {"INVALID", "Invalid"},
    {"LOW", "Min Power"},
    {"LOW_AUTOMATED", "Balanced"},
    {"PERFORMANT", "Max Performance"},
};
constexpr Row kStructureNames[] = {
    {"TARNWICK_LOCAL_NVRAM", "Controller NVRAM"},
    {"CONFIGURATION_DATA", "VelarArray Configuration Metadata"},
    {"ANDROMAT_LOCAL_NVRAM", "Controller NVRAM"},
    {"ERASE_STATE", "Sense Erase Progress"},
    {"IDENTIFY_LOGICAL_DRIVE", "Logical Drive Identification"},
    {"LOGICAL_DRIVE_CONFIG", "Logical Drive Configuration"},
    {"BRAMBLE_LOCAL_NVRAM", "Controller NVRAM"},
    {"MNP_PARAMETER_CONTROL", "Monitor and Performance Parameter Control"},
    {"MNP_STATUS", "MNP Status"},
    {"DUSKWARD_LOCAL_NVRAM", "Controller NVRAM"},
    {"SENSE_MNP_STATISTICS", "Monitor and Performance Statistics"},
    {"SENSE_MNP_VIOLATIONS", "Monitor and Performance Violations"},
    {"SUBSYSTEM_PARAMETERS", "SubSystem Parameters"},
    {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "Serial SCSI Physical Drive Error Log"},
    {"VELAR_SSD_WEAR_GAUGE", "VelarSSD Wear Gauge"},
    {"MIRROR_DRIVE_PAIR_INFO", "Mirror/Parity Group Information"},
    {"VPD_PAGE_80", "VPD Page 80 - Serial Number"},
    {"VPD_PAGE_83", "VPD Page 83 - Array Information"},
    {"SENSOR_INFO", "Sensor Information"},
};
constexpr Row kMemberNames[] = {
    {"bBatteryPICRev", "Battery PIC Revision"},
    {"bBuffer", "RIS Hex Dump"},
    {"bCPURev", "CPU Revision"},
    {"bCmdListVerification", "Command List Verification"},
    {"bCurrentRedMode", "Current Redundancy Mode"},
    {"bEPICRev", "EPIC Revision"},
    {"bPDPIRev", "PDPI Revision"},
    {"bPPCtoPCI", "PPC to PCI"},
    {"bPPCtoPCIBridgeStatus", "PPC to PCI Bridge Status"},
    {"bRedCtlrModesSupported", "Redundant Controller Modes Supported"},
    {"bRedCtlrStatus", "Redundant Controller Status"},
    {"bRedOperationFailureReason", "Redundancy Operation Failure Reason"},
    {"bScsiStatus", "SCSI Status"},
    {"bVODERev", "VODE Revision"},
    {"bXBoardHostI2CAutorev", "XBoard Host I2C Autorev"},
    {"dwCurrentLunOwnership", "Current LUN Ownership"},
    {"dwPreferredLunOwnership", "Preferred LUN Ownership"},
    {"internalPortInfo", "Internal Port Info"},
    {"externalPortInfo", "External Port Info"},
    {"additionalInternalPortInfo", "Additional Internal Port Info"},
    {"additionalExternalPortInfo", "Additional External Port Info"},
    {"qwBIGTotalBlockCount", "Big Total Block Count"},
    {"sRAMFirmwareRev", "RAM Firmware Revision"},
    {"sROMFirmwareRev", "ROM Firmware Revision"},
    {"sROMInactiveRev", "ROM Inactive Revision"},
    {"wDaughterboardSizeInMB", "Cache Size In MiB"},
    {"dwMaximumSafeFullStripeSizeMB", "Maximum Safe Full Stripe Size MiB"},
    {"wTotalMemorySize", "Total Cache Memory Size"},
    {"wTotalAvailableMemorySize", "Total Controller Memory Size"},
    {"sOptionRomFWRev", "Option ROM Version"},
    {"wOptionRomFWBuild", "Option ROM Build"},
    {"sHBAFirmwareRev", "HBA Firmware Version"},
    {"sHBAModeOptionROMRev", "HBA Mode Option ROM Version"},
    {"bSenseCode", "ASC"},
    {"bQualifier", "ASCQ"},
    {"dwPowerModeOperational", "Pending Power Mode"},
    {"dwPowerModeConfigured", "Current Power Mode"},
};

// Display texts by attribute name: the key of each row is the attribute name,
// the value prefix and the row's suffix, with nothing between them.
struct ValueGroup {
    const char* attribute;
    const char* valuePrefix;
    std::span<const Row> rows;
};

constexpr ValueGroup kDisplayValueGroups[] = {
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_", kStatuses},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_", kTypes},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_", kInterfaces},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_", kMetaInterfaces},
    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_", kAdapterTypes},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_", kVariations},
    {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_", kStamped},
    {"ATTR_NAME_NVRAM_LOAD_STATUS", "ATTR_VALUE_NVRAM_LOAD_STATUS_", kNvramLoad},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_", kFailureReasons},
    {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_", kExpandDisableCodes},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_", kCacheDisableCodes},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_", kControllerFlags},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_", kDeviceFlags},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_", kSwappedCableFlags},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_", kPowerModes},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_", kPowerModes},
    {"ATTR_NAME_NAME", "", kStructureNames},
    {"ATTR_NAME_NAME", "", kMemberNames},
};

} // namespace

Common::map<std::string, std::string> CTDXPresenter::sm_displayNames;
Common::map<std::string, std::string> CTDXPresenter::sm_displayValues;

// Both tables hang on the value table's count, as one fill stores them both.
void CTDXPresenter::FillTablesOnFirstUse() {
    if (sm_displayValues.size() != 0) return;
    for (const auto& row : kDisplayNames)
        sm_displayNames[row.key] = row.text;
    for (const auto& group : kDisplayValueGroups)
        for (const auto& row : group.rows)
            sm_displayValues[std::string(group.attribute) + group.valuePrefix + row.key] = row.text;
}

std::string CTDXPresenter::DisplayValue(const std::string& name) {
    FillTablesOnFirstUse();
    auto found = sm_displayNames.find(name);
    return found != sm_displayNames.end() ? found->second : name;
}

bool CTDXPresenter::FindDisplayValue(const std::string& name, const std::string& value, std::string& text) {
    FillTablesOnFirstUse();
    auto found = sm_displayValues.find(name + value);
    if (found == sm_displayValues.end()) return false;
    text = found->second;
    return true;
}

} // namespace DRXKDL_PRIVATE
