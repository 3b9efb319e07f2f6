// Every slot of the controller and logical drive code tables, the codes past
// their ends included. The expected texts are written out in full so that a
// shifted row or a misspelt value text shows.

#include "schema/CodeTexts.h"
#include "schema/LogicalDriveRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using Schema::ArrayControllerCodes;
using Schema::LogicalDriveRules;

struct Table {
    const char* what;
    std::function<std::string(unsigned)> text;
    std::string prefix;
    std::map<unsigned, std::string> rows;   // code -> text after the prefix
    std::string fallback;                   // for every code without a row
    unsigned lastCode;                      // codes firstCode..lastCode are checked
    unsigned firstCode = 0;
};

void expectTable(const Table& table) {
    SCOPED_TRACE(table.what);
    for (unsigned code = table.firstCode; code <= table.lastCode; ++code) {
        const auto row = table.rows.find(code);
        const std::string expected =
            row != table.rows.end() ? table.prefix + row->second : table.fallback;
        EXPECT_EQ(table.text(code), expected) << "code " << code;
    }
}

TEST(CodeTableRows, ArrayControllerTables) {
    const std::string cache = "ATTR_VALUE_CACHE_DISABLE_CODE_";
    const std::string redundancy = "ATTR_VALUE_REDUNDANCY_STATE_FAIL_";
    const Table tables[] = {
        {"modular-array support", [](unsigned c) { return ArrayControllerCodes::QVMSupportText(std::uint8_t(c)); },
         "ATTR_VALUE_QVM_SUPPORT_",
         {{0, "DRIVE_SUPPORTED"}, {1, "SINGLE_PORTED_DRIVE_NOT_SUPPORTED"}, {2, "SATA_DRIVE_NOT_SUPPORTED"},
          {3, "SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED"}, {4, "UNRECOGNIZED_DRIVE"},
          {5, "UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE"}},
         "ATTR_VALUE_QVM_SUPPORT_UNKNOWN", 255},
        {"device path selection",
         [](unsigned c) { return ArrayControllerCodes::DevicePathSelectionMethodText(std::uint8_t(c)); },
         "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_",
         {{0, "AUTOMATIC"}, {1, "ACTIVE_STANDBY_SHORTEST_PATH"}, {2, "ACTIVE_STANDBY_LOAD_BALANCED"},
          {3, "ACTIVE_STANDBY_LONGEST_PATH"}, {4, "ACTIVE_ACTIVE_LOAD_BALANCED"}},
         "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN", 255},
        {"forced transfer width", [](unsigned c) { return ArrayControllerCodes::ForcedTransferWidthText(std::uint8_t(c)); },
         "ATTR_VALUE_FORCED_TRANSFER_WIDTH_", {{1, "NARROW"}},
         "ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION", 255},
        {"forced transfer mode", [](unsigned c) { return ArrayControllerCodes::ForcedTransferModeText(std::uint8_t(c)); },
         "ATTR_VALUE_FORCED_TRANSFER_MODE_",
         {{1, "ASYNCHRONOUS"}, {3, "ULTRA_SCSI_DISABLE"}, {4, "ULTRA_SCSI_ENABLE"}, {5, "ULTRA_2_DISABLE"},
          {6, "ULTRA_2_ENABLE"}, {7, "ULTRA_3_DISABLE"}, {8, "ULTRA_3_ENABLE"}, {9, "ULTRA_320_DISABLE"},
          {10, "ULTRA_320_ENABLE"}},
         "ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION", 255},
        {"cache disable code", [](unsigned c) { return ArrayControllerCodes::CacheDisableCodeText(std::uint16_t(c)); },
         cache,
         {{0, "TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH"},
          {1, "TEMPORARY_DISABLE_BATTERY_LOW_VOLTAGE"},
          {2, "TEMPORARY_DISABLE_FLUSH_DISABLE_COMMAND"},
          {3, "TEMPORARY_DISABLE_LOW_RESOURCES"},
          {4, "TEMPORARY_DISABLE_ACCELERATOR_NOT_ATTACHED"},
          {5, "TEMPORARY_DISABLE_EXPAND_OPERATION"},
          {6, "TEMPORARY_DISABLE_SNAPSHOT_OPERATION"},
          {7, "TEMPORARY_DISABLE_REDUNDANT_BATTERY_LOW_VOLTAGE"},
          {8, "TEMPORARY_DISABLE_REDUNDANT_CACHE_SIZE_MISMATCH"},
          {9, "TEMPORARY_DISABLE_REDUNDANT_CONTROLLER_CACHE_FAILURE"},
          {10, "TEMPORARY_DISABLE_PENALIZE_RAID_6_WITHOUT_ENABLER"},
          {11, "TEMPORARY_DISABLE_PENALIZE_CONFIGURED_AS_BOOT_CONTROLLER"},
          {12, "TEMPORARY_DISABLE_GLOWWORM_CAPACITOR_LOW_CHARGE"},
          {13, "TEMPORARY_DISABLE_GLOWWORM_FLASH_MEMORY_ERASING"},
          {16, "PERMANENT_DISABLE_MIRROR_COMPARE_TEST_FAILURE"},
          {17, "PERMANENT_DISABLE_CACHE_READ_ERROR"},
          {18, "PERMANENT_DISABLE_CACHE_WRITE_ERROR"},
          {19, "PERMANENT_DISABLE_DISABLED_UNTIL_NEXT_SET_CONFIG"},
          {20, "PERMANENT_DISABLE_ECC_ERROR_MAX_REACHED"},
          {21, "PERMANENT_DISABLE_ECC_ERRORS_DETECTED_AT_POST"},
          {22, "PERMANENT_DISABLE_BATTERY_HOT_REMOVED"},
          {23, "PERMANENT_DISABLE_NOT_ENOUGH_BATTERIES"},
          {24, "PERMANENT_DISABLE_CACHE_MODULE_NOT_SUPPORTED"},
          {25, "PERMANENT_DISABLE_BATTERY_NOT_SUPPORTED"},
          {26, "PERMANENT_DISABLE_GLOWWORM_CAPACITOR_NOT_ATTACHED"},
          {27, "PERMANENT_DISABLE_GLOWWORM_BACKUP_OPERATION_FAILED"},
          {28, "PERMANENT_DISABLE_GLOWWORM_RESTORE_OPERATION_FAILED"},
          {29, "PERMANENT_DISABLE_GLOWWORM_HARDWARE_FAILURE"},
          {30, "PERMANENT_DISABLE_GLOWWORM_CAPACITOR_CHARGE_FAILED"},
          {31, "PERMANENT_DISABLE_INCOMPATIBLE_CACHE_MODULE"}},
         cache + "UNKNOWN", 0xFFFF},
        {"redundancy failure", [](unsigned c) { return ArrayControllerCodes::RedundancyFailureText(std::uint8_t(c)); },
         redundancy,
         {{1, "NOT_INSTALLED"}, {2, "MODEL_MISMATCH"}, {3, "ICL_NOT_ESTABLISHED"}, {4, "FIRMWARE_MISMATCH"},
          {5, "CACHE_SIZE_MISMATCH"}, {6, "CACHE_FAILURE"}, {7, "DRIVE_DISPARITY"}, {8, "DRIVE_DISPARITY"},
          {9, "INVALID_DRIVE_FOR_REDUNDANCY"}, {10, "EXPANSION_IN_PROGRESS"}},
         redundancy + "UNKNOWN_REASON", 255, 1},
    };
    for (const auto& table : tables) expectTable(table);
    EXPECT_EQ(ArrayControllerCodes::RedundancyFailureText(0), "");
}

TEST(CodeTableRows, LogicalDriveTables) {
    const std::string status = "ATTR_VALUE_STATUS_";
    auto statusText = [](unsigned code) {
        Common::copy_ptr<LOGICAL_DRIVE_STATUS> data;
        auto* bytes = reinterpret_cast<std::uint8_t*>(data.get());
        bytes[0] = std::uint8_t(code);
        bytes[538] = 0x7F;   // every unit flag but the erase bit
        return LogicalDriveRules::StatusText(data);
    };
    const Table tables[] = {
        {"logical drive status", statusText, status,
         {{0, "OK"}, {1, "FAILED"}, {2, "NOT_CONFIGURED"}, {3, "INTERIM_RECOVERY"}, {4, "READY_FOR_RECOVERY"},
          {5, "RECOVERING"}, {6, "WRONG_DRIVE_REPLACED"}, {7, "DRIVE_IMPROPERLY_CONNECTED"},
          {8, "HARDWARE_IS_OVERHEATING"}, {9, "HARDWARE_HAS_OVERHEATED"}, {10, "EXPANDING"},
          {11, "NOT_YET_AVAILABLE"}, {12, "QUEUED_FOR_EXPANSION"}, {13, "DISABLED_FROM_SCSI_ID_CONFLICT"},
          {14, "EJECTED"}, {15, "ERASE_IN_PROGRESS"}, {18, "RPI_IN_PROGRESS"}, {19, "RPI_QUEUED"},
          {20, "ENCRYPTED_VOLUME_WITHOUT_KEY"}, {21, "PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE"},
          {22, "ENCRYPTION_MIGRATION"}, {23, "ENCRYPTED_VOLUME_REKEYING"}, {24, "ENCRYPTED_VOLUME_ENCRYPTION_OFF"},
          {25, "VOLUME_ENCODE_REQUESTED"}, {26, "ENCRYPTED_VOLUME_REKEY_REQUESTED"},
          {27, "UNSUPPORTED_ON_THIS_CONTROLLER"}},
         status + "UNKNOWN", 255},
        {"expand failure", [](unsigned c) { return LogicalDriveRules::ExpandFailureReasonText(std::uint8_t(c)); },
         "ATTR_VALUE_EXPAND_FAILURE_REASON_",
         {{0, "SUCCESS"}, {0x81, "CACHE_BOARD_MISSING"}, {0x82, "PROGRESS_DATA_INVALID"}, {0x83, "FATAL_ERROR"},
          {0x84, "SET_CONFIG_ISSUED"}, {0x85, "FATAL_CACHE_ERROR"}},
         "ATTR_VALUE_EXPAND_FAILURE_REASON_ANY", 255},
        {"data distribution", [](unsigned c) { return LogicalDriveRules::DataDistributionModeText(std::uint8_t(c)); },
         "ATTR_VALUE_DATA_DISTRIBUTION_MODE_",
         {{0, "OS_MAPPING"}, {1, "DIRECT_MAPPING"}, {2, "MULTIPLE_BLOCK_INTERLEAVE_MAPPING"},
          {3, "BLOCK_INTERLEAVE_MAPPING"}, {4, "DUAL_PARITY_BLOCK_INTERLEAVE_MAPPING"},
          {5, "DUAL_PARITY_MULTI_BLOCK_INTERLEAVE_MAPPING"}, {6, "MIXED_DRIVE_CAPACITY_MAPPING"},
          {7, "MULTIPLE_PARITY_GROUP_MAPPING"}, {10, "DUAL_PARITY_GROUP_INTERLEAVE_MAPPING"}},
         "ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN", 255},
        {"transformation capability",
         [](unsigned c) { return LogicalDriveRules::TransformationCapabilityStatusText(std::uint8_t(c)); },
         "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_",
         {{1, "DRIVE_NOT_CONFIGURED"}, {2, "DRIVE_FAILED"}, {3, "NO_RESERVED_SECTORS"}},
         "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK", 255},
    };
    for (const auto& table : tables) expectTable(table);
}

} // namespace
