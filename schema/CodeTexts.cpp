#include "schema/CodeTexts.h"

#include "schema/RizededAraNames.h"

namespace Schema {

namespace AC = Interface::RizededAra::ArrayController;
namespace PD = Interface::RizededAra::PhysicalDrive;
namespace PY = Interface::RizededAra::Phy;

namespace {

template <std::size_t N>
std::string lookup(const char* const (&table)[N], std::size_t code, const char* fallback) {
    return code < N && table[code] != nullptr ? table[code] : fallback;
}

std::uint64_t fieldAt(const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& data, std::uint64_t offset, unsigned width) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.get());
    if (bytes == nullptr || offset + width > data.byteLength()) return 0;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    return value;
}

std::string priorityText(std::uint8_t priority, const char* low, const char* medium, const char* high) {
    if (priority == 0) return low;
    return priority > 0x75 ? high : medium;
}

} // namespace

std::string ArrayControllerCodes::QVMSupportText(const std::uint8_t& code) {
    static const char* const kTexts[] = {
        AC::ATTR_VALUE_QVM_SUPPORT_DRIVE_SUPPORTED,
        AC::ATTR_VALUE_QVM_SUPPORT_SINGLE_PORTED_DRIVE_NOT_SUPPORTED,
        AC::ATTR_VALUE_QVM_SUPPORT_SATA_DRIVE_NOT_SUPPORTED,
        AC::ATTR_VALUE_QVM_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED,
        AC::ATTR_VALUE_QVM_SUPPORT_UNRECOGNIZED_DRIVE,
        AC::ATTR_VALUE_QVM_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE,
    };
    return lookup(kTexts, code, AC::ATTR_VALUE_QVM_SUPPORT_UNKNOWN);
}

std::string ArrayControllerCodes::ExpandPriorityText(const std::uint16_t& logicalDriveCount,
                                                     const std::uint8_t& priority) {
    if (logicalDriveCount == 0) return AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM;
    return priorityText(priority, AC::ATTR_VALUE_EXPAND_PRIORITY_LOW, AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM,
                        AC::ATTR_VALUE_EXPAND_PRIORITY_HIGH);
}

std::string ArrayControllerCodes::RebuildPriorityText(const bool& rapidRebuild, const std::uint16_t& logicalDriveCount,
                                                      const std::uint8_t& priority) {
    if (!rapidRebuild) {
        if (logicalDriveCount == 0) return AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM;
        return priorityText(priority, AC::ATTR_VALUE_REBUILD_PRIORITY_LOW, AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM,
                            AC::ATTR_VALUE_REBUILD_PRIORITY_HIGH);
    }
    if (logicalDriveCount == 0) return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH;
    if (priority <= 0x40) return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW;
    if (priority > 0x75) return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH;
    if (priority == 0x44 || priority == 0x48) return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM;
    if (priority == 0x4C) return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH;
    return AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH;
}

std::string ArrayControllerCodes::DevicePathSelectionMethodText(const std::uint8_t& code) {
    static const char* const kTexts[] = {
        AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_AUTOMATIC,
        AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_SHORTEST_PATH,
        AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_LOAD_BALANCED,
        AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_LONGEST_PATH,
        AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_ACTIVE_LOAD_BALANCED,
    };
    return lookup(kTexts, code, AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN);
}

std::string ArrayControllerCodes::ForcedTransferWidthText(const std::uint8_t& code) {
    return code == 1 ? AC::ATTR_VALUE_FORCED_TRANSFER_WIDTH_NARROW
                     : AC::ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION;
}

std::string ArrayControllerCodes::ForcedTransferModeText(const std::uint8_t& code) {
    static const char* const kTexts[] = {
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION, AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ASYNCHRONOUS,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION, AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_SCSI_DISABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_SCSI_ENABLE,   AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_2_DISABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_2_ENABLE,      AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_3_DISABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_3_ENABLE,      AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_DISABLE,
        AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_ENABLE,
    };
    return lookup(kTexts, code, AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION);
}

std::string ArrayControllerCodes::CacheDisableCodeText(const std::uint16_t& code) {
    static const char* const kTexts[] = {
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_BATTERY_LOW_VOLTAGE,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_FLUSH_DISABLE_COMMAND,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_LOW_RESOURCES,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_ACCELERATOR_NOT_ATTACHED,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_EXPAND_OPERATION,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_SNAPSHOT_OPERATION,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_REDUNDANT_BATTERY_LOW_VOLTAGE,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_REDUNDANT_CACHE_SIZE_MISMATCH,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_REDUNDANT_CONTROLLER_CACHE_FAILURE,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_PENALIZE_RAID_6_WITHOUT_ENABLER,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_PENALIZE_CONFIGURED_AS_BOOT_CONTROLLER,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_GLOWWORM_CAPACITOR_LOW_CHARGE,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_GLOWWORM_FLASH_MEMORY_ERASING,
        nullptr,
        nullptr,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_MIRROR_COMPARE_TEST_FAILURE,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_CACHE_READ_ERROR,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_CACHE_WRITE_ERROR,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_DISABLED_UNTIL_NEXT_SET_CONFIG,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_ECC_ERROR_MAX_REACHED,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_ECC_ERRORS_DETECTED_AT_POST,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_BATTERY_HOT_REMOVED,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_NOT_ENOUGH_BATTERIES,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_CACHE_MODULE_NOT_SUPPORTED,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_BATTERY_NOT_SUPPORTED,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_GLOWWORM_CAPACITOR_NOT_ATTACHED,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_GLOWWORM_BACKUP_OPERATION_FAILED,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_GLOWWORM_RESTORE_OPERATION_FAILED,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_GLOWWORM_HARDWARE_FAILURE,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_GLOWWORM_CAPACITOR_CHARGE_FAILED,
        AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_INCOMPATIBLE_CACHE_MODULE,
    };
    return lookup(kTexts, code, AC::ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN);
}

std::string ArrayControllerCodes::RedundancyFailureText(const std::uint8_t& code) {
    static const char* const kTexts[] = {
        "",
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_NOT_INSTALLED,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_MODEL_MISMATCH,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_ICL_NOT_ESTABLISHED,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_FIRMWARE_MISMATCH,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_SIZE_MISMATCH,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_FAILURE,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_INVALID_DRIVE_FOR_REDUNDANCY,
        AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_EXPANSION_IN_PROGRESS,
    };
    return lookup(kTexts, code, AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON);
}

void ArrayControllerFlags::UpdateIdentifyFlags(const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(identify.get());
    if (bytes == nullptr || identify.byteLength() < 188) return;
    const std::uint32_t yetMore = static_cast<std::uint32_t>(bytes[184]) | (static_cast<std::uint32_t>(bytes[185]) << 8) |
                                  (static_cast<std::uint32_t>(bytes[186]) << 16) |
                                  (static_cast<std::uint32_t>(bytes[187]) << 24);
    const std::uint8_t more = bytes[145];
    m_parityRaid = (yetMore & 0x01) == 0;
    m_ydmRaid = (bytes[123] & 0x02) != 0;
    m_extendedDriveMap = (more & 0x40) != 0;
    m_largeVolume = (more & 0x80) != 0;
    m_sas = (more & 0x20) != 0;
    m_splitMirror = (more & 0x10) != 0;
}

std::string PhysicalDriveCodes::MaximumLinkRateText(std::uint8_t code) {
    static const char* const kTexts[] = {
        PY::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_PHY_DISABLED,
        PY::ATTR_VALUE_MAXIMUM_LINK_RATE_NEGOTIATION_FAILED, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_SATA_SPIN_UP_HOLD,
        nullptr, nullptr, nullptr, nullptr,
        PY::ATTR_VALUE_MAXIMUM_LINK_RATE_1_5_GBPS, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_3_0_GBPS,
        PY::ATTR_VALUE_MAXIMUM_LINK_RATE_6_0_GBPS, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS,
    };
    return lookup(kTexts, code, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN);
}

std::string PhysicalDriveCodes::NegotiatedLinkRateText(std::uint8_t code) {
    static const char* const kTexts[] = {
        PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_PHY_DISABLED,
        PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_NEGOTIATION_FAILED, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_SATA_SPIN_UP_HOLD,
        nullptr, nullptr, nullptr, nullptr,
        PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_1_5_GBPS, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_3_0_GBPS,
        PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS,
    };
    return lookup(kTexts, code, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN);
}

std::string PhysicalDriveCodes::InterfaceCodeText(std::uint8_t code) {
    static const char* const kTexts[] = {
        PD::ATTR_VALUE_INTERFACE_PARALLEL,      PD::ATTR_VALUE_INTERFACE_SATA,     PD::ATTR_VALUE_INTERFACE_SAS,
        PD::ATTR_VALUE_INTERFACE_SATA_LOGICAL,  PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL, PD::ATTR_VALUE_INTERFACE_EXPANDER,
        PD::ATTR_VALUE_INTERFACE_SEP,           PD::ATTR_VALUE_INTERFACE_CONTROLLER, PD::ATTR_VALUE_INTERFACE_SMP,
    };
    if (code == 0xFF) return PD::ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED;
    return lookup(kTexts, code, PD::ATTR_VALUE_INTERFACE_UNKNOWN);
}

std::string PhysicalDriveCodes::InterfaceTypeText(const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identifyData) {
    std::string text = InterfaceCodeText(static_cast<std::uint8_t>(fieldAt(identifyData, 120, 1)));
    const bool solidState = fieldAt(identifyData, 116, 4) == 1 || (fieldAt(identifyData, 1222, 2) & 0x20) != 0;
    if (!solidState) return text;
    if (text == PD::ATTR_VALUE_INTERFACE_SATA || text == PD::ATTR_VALUE_INTERFACE_SATA_LOGICAL)
        return PD::ATTR_VALUE_INTERFACE_SATA_SSD;
    if (text == PD::ATTR_VALUE_INTERFACE_SAS || text == PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL)
        return PD::ATTR_VALUE_INTERFACE_SAS_SSD;
    return text;
}

std::string PhysicalDriveCodes::ShingledRecordingText(const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identifyData) {
    const auto flags = fieldAt(identifyData, 1932, 4);
    if (flags & 0x800) return PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA;
    if (flags & 0x1000) return PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HM;
    if (flags & 0x2000) return PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM;
    return PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE;
}

std::string PhysicalDriveCodes::LastFailureReasonText(std::uint8_t code) {
#define R(name) PD::ATTR_VALUE_LAST_FAILURE_REASON_##name
    static const char* const kTexts[] = {
        R(NO_FAILURE), R(INIT_REPLACEMENT_TOO_SMALL), R(ERROR_ERASING_RIS), R(ERROR_SAVING_RIS),
        R(FAIL_DRIVE_COMMAND), R(MARK_BAD_FAILED), R(MARK_BAD_FAILED_IN_FINISH_REMAP), R(TIMEOUT),
        R(AUTOSENSE_FAILED), R(MEDIUM_ERROR_1), R(MEDIUM_ERROR_2), R(NOT_READY_BAD_SENSE), R(NOT_READY),
        R(HARDWARE_ERROR), R(ABORTED_COMMAND), R(WRITE_PROTECTED), R(SPIN_UP_FAILURE_IN_RECOVER),
        R(REBUILD_WRITE_ERROR), R(HOT_PLUG_REPLACEMENT_TOO_SMALL), R(BUS_RESET_RECOVERY_ABORTED), R(HOT_REMOVED),
        R(INIT_REQUEST_SENSE_FAILED), R(INIT_START_UNIT_FAILED), R(INQUIRY_FAILED), R(NON_DISK_DEVICE),
        R(READ_CAPACITY_FAILED), R(INVALID_BLOCK_SIZE), R(HOT_PLUG_REQUEST_SENSE_FAILED),
        R(HOT_PLUG_START_UNIT_FAILED), R(WRITE_ERROR_AFTER_REMAP), R(INIT_RESET_RECOVERY_ABORTED),
        R(DEFERRED_WRITE_ERROR), R(MISSING_IN_SAVE_RIS), R(WRONG_REPLACE), R(GDP_VPD_INQUIRY_FAILED),
        R(GDP_MODE_SENSE_FAILED), R(DRIVE_NOT_IN_48BIT_MODE), R(HOT_PLUG_DRIVE_TYPE_MIX), R(INIT_DRIVE_TYPE_MIX),
        R(PROTOCOL_ADAPTER_FAILED), R(FAULTY_ID_BAY_EMPTY), R(FAULTY_ID_BAY_OCCUPIED), R(FAULTY_ID_INVALID_BAY),
        R(WRITE_RETRIES_FAILED), nullptr, nullptr, nullptr, nullptr,
        R(INVALID_TARGET_TSH), R(CHIM_HUNG_BUS), R(HOT_PLUG_DOMAIN_VALIDATION_FAILED),
        R(INIT_DOMAIN_VALIDATION_FAILED), R(INIT_HOT_PLUG_PROBE_FAILED), R(CHIM_SCAN_FAILED), R(QUEUE_FULL_ON_ZERO),
        R(SMART_ERROR_REPORTED), R(PHY_RESET_FAILED), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        R(ONLY_ONE_CTLR_CAN_SEE_DRIVE), R(KC_VOLUME_FAILED), R(UNEXPECTED_REPLACEMENT),
    };
    static const char* const kOffline[] = {R(OFFLINE_ERASE), R(OFFLINE_TOO_SMALL), R(OFFLINE_DRIVE_TYPE_MIX),
                                           R(OFFLINE_ERASE_COMPLETE)};
#undef R
    if (code >= 128) return lookup(kOffline, code - 128u, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN);
    return lookup(kTexts, code, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN);
}

std::string SEPCodes::SEPTypeText(const std::uint8_t& code) {
    namespace SEP = Interface::RizededAra::SEP;
    static const char* const kTexts[] = {SEP::ATTR_VALUE_SEP_TYPE_SIMPLE, SEP::ATTR_VALUE_SEP_TYPE_DIRECT_SGPIO,
                                         SEP::ATTR_VALUE_SEP_TYPE_SGPIO_OVER_SMP, SEP::ATTR_VALUE_SEP_TYPE_SSP,
                                         SEP::ATTR_VALUE_SEP_TYPE_DIRECT_I2C};
    return lookup(kTexts, code, SEP::ATTR_VALUE_SEP_TYPE_SIMPLE);
}

std::string ArrayCodes::DriveTypeMixingText(const std::uint8_t* code) {
    namespace A = Interface::RizededAra::Array;
    static const char* const kTexts[] = {A::ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED,
                                         A::ATTR_VALUE_DRIVE_TYPE_MIXING_NO_RESTRICTION,
                                         A::ATTR_VALUE_DRIVE_TYPE_MIXING_SAS_ONLY,
                                         A::ATTR_VALUE_DRIVE_TYPE_MIXING_SATA_ONLY};
    return lookup(kTexts, code == nullptr ? 0xFF : *code, A::ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED);
}

} // namespace Schema
