#include "schema/CodeTexts.h"
#include "schema/RizededAraNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>

namespace {

using namespace Schema;
namespace AC = Interface::RizededAra::ArrayController;
namespace PD = Interface::RizededAra::PhysicalDrive;
namespace PY = Interface::RizededAra::Phy;

TEST(ArrayControllerCodes, PriorityTexts) {
    struct Case {
        bool rapid;
        std::uint16_t count;
        std::uint8_t priority;
        const char* text;
    };
    const Case cases[] = {
        {false, 0, 0, AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM},  {false, 3, 0, AC::ATTR_VALUE_REBUILD_PRIORITY_LOW},
        {false, 3, 0x75, AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM}, {false, 3, 0x76, AC::ATTR_VALUE_REBUILD_PRIORITY_HIGH},
        {true, 0, 0, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH}, {true, 3, 0x40, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW},
        {true, 3, 0x44, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM},
        {true, 3, 0x48, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM},
        {true, 3, 0x4C, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH},
        {true, 3, 0x50, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH}, {true, 3, 0x80, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArrayControllerCodes::RebuildPriorityText(c.rapid, c.count, c.priority), c.text)
            << c.rapid << " " << c.count << " " << int(c.priority);
    EXPECT_EQ(ArrayControllerCodes::ExpandPriorityText(0, 0), AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM);
    EXPECT_EQ(ArrayControllerCodes::ExpandPriorityText(0, 0xFF), AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM);
    EXPECT_EQ(ArrayControllerCodes::ExpandPriorityText(1, 0), AC::ATTR_VALUE_EXPAND_PRIORITY_LOW);
    EXPECT_EQ(ArrayControllerCodes::ExpandPriorityText(1, 0x76), AC::ATTR_VALUE_EXPAND_PRIORITY_HIGH);
}

TEST(ArrayControllerCodes, TablesAndTheirFallbacks) {
    EXPECT_EQ(ArrayControllerCodes::CacheDisableCodeText(13), AC::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_GLOWWORM_FLASH_MEMORY_ERASING);
    EXPECT_EQ(ArrayControllerCodes::CacheDisableCodeText(14), AC::ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN);
    EXPECT_EQ(ArrayControllerCodes::CacheDisableCodeText(16), AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_MIRROR_COMPARE_TEST_FAILURE);
    EXPECT_EQ(ArrayControllerCodes::CacheDisableCodeText(31), AC::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_INCOMPATIBLE_CACHE_MODULE);
    EXPECT_EQ(ArrayControllerCodes::CacheDisableCodeText(32), AC::ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN);
    EXPECT_EQ(ArrayControllerCodes::RedundancyFailureText(0), "");
    EXPECT_EQ(ArrayControllerCodes::RedundancyFailureText(8), AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY);
    EXPECT_EQ(ArrayControllerCodes::RedundancyFailureText(11), AC::ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON);
    EXPECT_EQ(ArrayControllerCodes::QVMSupportText(5), AC::ATTR_VALUE_QVM_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE);
    EXPECT_EQ(ArrayControllerCodes::QVMSupportText(6), AC::ATTR_VALUE_QVM_SUPPORT_UNKNOWN);
    EXPECT_EQ(ArrayControllerCodes::DevicePathSelectionMethodText(4), AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_ACTIVE_LOAD_BALANCED);
    EXPECT_EQ(ArrayControllerCodes::DevicePathSelectionMethodText(5), AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN);
    EXPECT_EQ(ArrayControllerCodes::ForcedTransferWidthText(1), AC::ATTR_VALUE_FORCED_TRANSFER_WIDTH_NARROW);
    EXPECT_EQ(ArrayControllerCodes::ForcedTransferWidthText(2), AC::ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION);
    EXPECT_EQ(ArrayControllerCodes::ForcedTransferModeText(2), AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION);
    EXPECT_EQ(ArrayControllerCodes::ForcedTransferModeText(10), AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_ENABLE);
    EXPECT_EQ(ArrayControllerCodes::ForcedTransferModeText(11), AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION);
}

TEST(ArrayControllerFlags, IdentifyBits) {
    ArrayControllerFlags flags;
    EXPECT_TRUE(flags.IsParityRaidSupported());
    EXPECT_FALSE(flags.IsSASSupported());
    Common::copy_ptr<IDENTIFY_CONTROLLER> identify;
    auto* bytes = reinterpret_cast<std::uint8_t*>(identify.get());
    std::memset(bytes, 0, sizeof(IDENTIFY_CONTROLLER));
    bytes[184] = 0x01;
    bytes[145] = 0xF0;
    bytes[123] = 0x02;
    flags.SetExpansionMemorySize(64);
    flags.UpdateIdentifyFlags(identify);
    EXPECT_FALSE(flags.IsParityRaidSupported());
    EXPECT_TRUE(flags.IsYDMSupported());
    EXPECT_TRUE(flags.IsExtendedDriveMapSupported());
    EXPECT_TRUE(flags.IsLargeVolumeSupported());
    EXPECT_TRUE(flags.IsSASSupported());
    EXPECT_TRUE(flags.IsSplitMirrorSupported());
    EXPECT_EQ(flags.GetExpansionMemorySize(), 64u);   // not an identify fact
    bytes[184] = 0x02;
    bytes[145] = 0x40;
    bytes[123] = 0;
    flags.UpdateIdentifyFlags(identify);
    EXPECT_TRUE(flags.IsParityRaidSupported());
    EXPECT_FALSE(flags.IsYDMSupported());
    EXPECT_TRUE(flags.IsExtendedDriveMapSupported());
    EXPECT_FALSE(flags.IsLargeVolumeSupported());
}

TEST(PhysicalDriveCodes, LinkRatesInterfacesAndFailureReasons) {
    EXPECT_EQ(PhysicalDriveCodes::MaximumLinkRateText(4), PY::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN);
    EXPECT_EQ(PhysicalDriveCodes::MaximumLinkRateText(11), PY::ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS);
    EXPECT_EQ(PhysicalDriveCodes::NegotiatedLinkRateText(12), PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN);
    EXPECT_EQ(PhysicalDriveCodes::NegotiatedLinkRateText(8), PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_1_5_GBPS);
    EXPECT_EQ(PhysicalDriveCodes::InterfaceCodeText(8), PD::ATTR_VALUE_INTERFACE_SMP);
    EXPECT_EQ(PhysicalDriveCodes::InterfaceCodeText(9), PD::ATTR_VALUE_INTERFACE_UNKNOWN);
    EXPECT_EQ(PhysicalDriveCodes::InterfaceCodeText(0xFF), PD::ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED);
    struct Reason {
        std::uint8_t code;
        std::string text;
    };
    const std::string prefix = "ATTR_VALUE_LAST_FAILURE_REASON_";
    const Reason reasons[] = {{0, prefix + "NO_FAILURE"}, {30, prefix + "INIT_RESET_RECOVERY_ABORTED"},
                              {31, prefix + "DEFERRED_WRITE_ERROR"}, {43, prefix + "WRITE_RETRIES_FAILED"},
                              {44, prefix + "UNKNOWN"}, {48, prefix + "INVALID_TARGET_TSH"},
                              {56, prefix + "PHY_RESET_FAILED"}, {63, prefix + "UNKNOWN"},
                              {64, prefix + "ONLY_ONE_CTLR_CAN_SEE_DRIVE"}, {66, prefix + "UNEXPECTED_REPLACEMENT"},
                              {67, prefix + "UNKNOWN"}, {127, prefix + "UNKNOWN"}, {128, prefix + "OFFLINE_ERASE"},
                              {131, prefix + "OFFLINE_ERASE_COMPLETE"}, {132, prefix + "UNKNOWN"}};
    for (const auto& r : reasons) EXPECT_EQ(PhysicalDriveCodes::LastFailureReasonText(r.code), r.text) << int(r.code);
}

TEST(PhysicalDriveCodes, IdentifyDataRefinements) {
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> data;
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.get());
    std::memset(bytes, 0, 2560);
    bytes[120] = 1;      // SATA
    EXPECT_EQ(PhysicalDriveCodes::InterfaceTypeText(data), PD::ATTR_VALUE_INTERFACE_SATA);
    bytes[116] = 1;      // rotational speed 1: solid state
    EXPECT_EQ(PhysicalDriveCodes::InterfaceTypeText(data), PD::ATTR_VALUE_INTERFACE_SATA_SSD);
    bytes[120] = 0;
    EXPECT_EQ(PhysicalDriveCodes::InterfaceTypeText(data), PD::ATTR_VALUE_INTERFACE_PARALLEL);
    bytes[116] = 0;
    bytes[1222] = 0x20;
    bytes[120] = 4;
    EXPECT_EQ(PhysicalDriveCodes::InterfaceTypeText(data), PD::ATTR_VALUE_INTERFACE_SAS_SSD);
    EXPECT_EQ(PhysicalDriveCodes::ShingledRecordingText(data), PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE);
    bytes[1933] = 0x30;  // 0x1000 and 0x2000
    EXPECT_EQ(PhysicalDriveCodes::ShingledRecordingText(data), PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HM);
    bytes[1933] |= 0x08;
    EXPECT_EQ(PhysicalDriveCodes::ShingledRecordingText(data), PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA);
}

TEST(OtherCodes, SepTypesAndDriveTypeMixing) {
    EXPECT_EQ(SEPCodes::SEPTypeText(4), Interface::RizededAra::SEP::ATTR_VALUE_SEP_TYPE_DIRECT_I2C);
    EXPECT_EQ(SEPCodes::SEPTypeText(5), Interface::RizededAra::SEP::ATTR_VALUE_SEP_TYPE_SIMPLE);
    const std::uint8_t sata = 3, other = 9;
    EXPECT_EQ(ArrayCodes::DriveTypeMixingText(&sata), Interface::RizededAra::Array::ATTR_VALUE_DRIVE_TYPE_MIXING_SATA_ONLY);
    EXPECT_EQ(ArrayCodes::DriveTypeMixingText(&other), Interface::RizededAra::Array::ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED);
}

// Every slot of the drive tables, written out by hand.
TEST(PhysicalDriveCodes, EverySlot) {
    const std::map<unsigned, std::string> rates = {{0, "UNKNOWN"},          {1, "PHY_DISABLED"}, {2, "NEGOTIATION_FAILED"},
                                                   {3, "SATA_SPIN_UP_HOLD"}, {8, "1_5_GBPS"},     {9, "3_0_GBPS"},
                                                   {10, "6_0_GBPS"},         {11, "12_0_GBPS"}};
    const std::map<unsigned, std::string> interfaces = {{0, "PARALLEL"},      {1, "SATA"},     {2, "SAS"},
                                                        {3, "SATA_LOGICAL"},  {4, "SAS_LOGICAL"}, {5, "EXPANDER"},
                                                        {6, "SEP"},           {7, "CONTROLLER"}, {8, "SMP"},
                                                        {0xFF, "PHY_NOT_CONNECTED"}};
    const char* const reasons[] = {
        "NO_FAILURE", "INIT_REPLACEMENT_TOO_SMALL", "ERROR_ERASING_RIS", "ERROR_SAVING_RIS", "FAIL_DRIVE_COMMAND",
        "MARK_BAD_FAILED", "MARK_BAD_FAILED_IN_FINISH_REMAP", "TIMEOUT", "AUTOSENSE_FAILED", "MEDIUM_ERROR_1",
        "MEDIUM_ERROR_2", "NOT_READY_BAD_SENSE", "NOT_READY", "HARDWARE_ERROR", "ABORTED_COMMAND", "WRITE_PROTECTED",
        "SPIN_UP_FAILURE_IN_RECOVER", "REBUILD_WRITE_ERROR", "HOT_PLUG_REPLACEMENT_TOO_SMALL",
        "BUS_RESET_RECOVERY_ABORTED", "HOT_REMOVED", "INIT_REQUEST_SENSE_FAILED", "INIT_START_UNIT_FAILED",
        "INQUIRY_FAILED", "NON_DISK_DEVICE", "READ_CAPACITY_FAILED", "INVALID_BLOCK_SIZE",
        "HOT_PLUG_REQUEST_SENSE_FAILED", "HOT_PLUG_START_UNIT_FAILED", "WRITE_ERROR_AFTER_REMAP",
        "INIT_RESET_RECOVERY_ABORTED", "DEFERRED_WRITE_ERROR", "MISSING_IN_SAVE_RIS", "WRONG_REPLACE",
        "GDP_VPD_INQUIRY_FAILED", "GDP_MODE_SENSE_FAILED", "DRIVE_NOT_IN_48BIT_MODE", "HOT_PLUG_DRIVE_TYPE_MIX",
        "INIT_DRIVE_TYPE_MIX", "PROTOCOL_ADAPTER_FAILED", "FAULTY_ID_BAY_EMPTY", "FAULTY_ID_BAY_OCCUPIED",
        "FAULTY_ID_INVALID_BAY", "WRITE_RETRIES_FAILED"};
    std::map<unsigned, std::string> failures;
    for (unsigned code = 0; code < std::size(reasons); ++code) failures[code] = reasons[code];
    const char* const later[] = {"INVALID_TARGET_TSH", "CHIM_HUNG_BUS", "HOT_PLUG_DOMAIN_VALIDATION_FAILED",
                                 "INIT_DOMAIN_VALIDATION_FAILED", "INIT_HOT_PLUG_PROBE_FAILED", "CHIM_SCAN_FAILED",
                                 "QUEUE_FULL_ON_ZERO", "SMART_ERROR_REPORTED", "PHY_RESET_FAILED"};
    for (unsigned i = 0; i < std::size(later); ++i) failures[48 + i] = later[i];
    failures[64] = "ONLY_ONE_CTLR_CAN_SEE_DRIVE";
    failures[65] = "KC_VOLUME_FAILED";
    failures[66] = "UNEXPECTED_REPLACEMENT";
    failures[128] = "OFFLINE_ERASE";
    failures[129] = "OFFLINE_TOO_SMALL";
    failures[130] = "OFFLINE_DRIVE_TYPE_MIX";
    failures[131] = "OFFLINE_ERASE_COMPLETE";
    ASSERT_EQ(failures.size(), 60u);
    const std::map<unsigned, std::string> sepTypes = {
        {0, "SIMPLE"}, {1, "DIRECT_SGPIO"}, {2, "SGPIO_OVER_SMP"}, {3, "SSP"}, {4, "DIRECT_I2C"}};
    const std::map<unsigned, std::string> mixing = {{0, "NOT_ALLOWED"}, {1, "NO_RESTRICTION"}, {2, "SAS_ONLY"}, {3, "SATA_ONLY"}};

    auto text = [](const std::map<unsigned, std::string>& table, unsigned code, const char* fallback) {
        auto it = table.find(code);
        return it == table.end() ? std::string(fallback) : it->second;
    };
    for (unsigned code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto byte = static_cast<std::uint8_t>(code);
        EXPECT_EQ(PhysicalDriveCodes::MaximumLinkRateText(byte),
                  "ATTR_VALUE_MAXIMUM_LINK_RATE_" + text(rates, code, "UNKNOWN"));
        EXPECT_EQ(PhysicalDriveCodes::NegotiatedLinkRateText(byte),
                  "ATTR_VALUE_NEGOTIATED_LINK_RATE_" + text(rates, code, "UNKNOWN"));
        EXPECT_EQ(PhysicalDriveCodes::InterfaceCodeText(byte), "ATTR_VALUE_INTERFACE_" + text(interfaces, code, "UNKNOWN"));
        EXPECT_EQ(PhysicalDriveCodes::LastFailureReasonText(byte),
                  "ATTR_VALUE_LAST_FAILURE_REASON_" + text(failures, code, "UNKNOWN"));
        EXPECT_EQ(SEPCodes::SEPTypeText(byte), "ATTR_VALUE_SEP_TYPE_" + text(sepTypes, code, "SIMPLE"));
        EXPECT_EQ(ArrayCodes::DriveTypeMixingText(&byte), "ATTR_VALUE_DRIVE_TYPE_MIXING_" + text(mixing, code, "NOT_ALLOWED"));
    }
}

} // namespace
