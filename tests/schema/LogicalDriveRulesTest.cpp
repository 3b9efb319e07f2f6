#include "schema/LogicalDriveRules.h"
#include "schema/RizededAraNames.h"
#include "support/FakeBmicLimits.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using Schema::LogicalDriveRules;
namespace LD = Interface::RizededAra::LogicalDrive;

struct DataDriveCase {
    const char* level;
    std::uint16_t drives;
    std::uint8_t groups;
    bool valid;
    std::uint16_t dataDrives;   // expected when valid
};

TEST(LogicalDriveRules, DataDriveCountFollowsTheLevel) {
    const DataDriveCase cases[] = {
        {LD::ATTR_VALUE_RAID_0, 1, 0, true, 1},     {LD::ATTR_VALUE_RAID_0, 0, 0, false, 0},
        {LD::ATTR_VALUE_RAID_1, 2, 0, true, 1},     {LD::ATTR_VALUE_RAID_1, 3, 0, false, 0},
        {LD::ATTR_VALUE_RAID_1YDM, 3, 0, true, 1},  {LD::ATTR_VALUE_RAID_1YDM, 6, 0, false, 0},
        {LD::ATTR_VALUE_RAID_10, 4, 0, true, 2},    {LD::ATTR_VALUE_RAID_10, 5, 0, false, 0},
        {LD::ATTR_VALUE_RAID_10YDM, 6, 0, true, 2}, {LD::ATTR_VALUE_RAID_10YDM, 7, 0, false, 0},
        {LD::ATTR_VALUE_RAID_4, 3, 0, true, 2},     {LD::ATTR_VALUE_RAID_5, 4, 0, true, 3},
        {LD::ATTR_VALUE_RAID_5, 2, 0, false, 0},    {LD::ATTR_VALUE_RAID_6, 4, 0, true, 2},
        {LD::ATTR_VALUE_RAID_6, 3, 0, false, 0},    {LD::ATTR_VALUE_RAID_50, 6, 2, true, 4},
        {LD::ATTR_VALUE_RAID_50, 6, 3, false, 0},   {LD::ATTR_VALUE_RAID_50, 7, 2, false, 0},
        {LD::ATTR_VALUE_RAID_60, 8, 2, true, 4},    {LD::ATTR_VALUE_RAID_60, 8, 1, false, 0},
        {LD::ATTR_VALUE_RAID_60, 12, 3, true, 6},   {LD::ATTR_VALUE_RAID_51, 6, 0, true, 2},
        {LD::ATTR_VALUE_RAID_51, 7, 0, false, 0},   {LD::ATTR_VALUE_RAID_61, 8, 0, true, 2},
        {LD::ATTR_VALUE_RAID_1E, 4, 0, false, 0},   {"", 4, 0, false, 0},
        {"ATTR_VALUE_RAID_7", 4, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " on " << c.drives << " in " << int(c.groups));
        std::uint16_t data = 0xBEEF;
        EXPECT_EQ(LogicalDriveRules::GetDataDriveCount(c.level, c.drives, c.groups, data), c.valid);
        if (c.valid) {
            EXPECT_EQ(data, c.dataDrives);
        }
    }
}

TEST(LogicalDriveRules, InvalidParityGroupCountsLeaveTheCountAlone) {
    std::uint16_t data = 77;
    EXPECT_FALSE(LogicalDriveRules::GetDataDriveCount(LD::ATTR_VALUE_RAID_50, 6, 3, data));
    EXPECT_EQ(data, 77);
    EXPECT_FALSE(LogicalDriveRules::GetDataDriveCount(LD::ATTR_VALUE_RAID_1E, 4, 0, data));
    EXPECT_EQ(data, 77);
    // Other levels store the formula's value even when invalid.
    EXPECT_FALSE(LogicalDriveRules::GetDataDriveCount(LD::ATTR_VALUE_RAID_10, 5, 0, data));
    EXPECT_EQ(data, 2);
}

TEST(LogicalDriveRules, RaidLevelTextFromTheConfiguration) {
    struct Case {
        std::uint8_t faultTolerance, distribution;
        std::uint16_t consumed;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, LD::ATTR_VALUE_RAID_0},  {1, 0, 0, LD::ATTR_VALUE_RAID_4},  {2, 0, 1, LD::ATTR_VALUE_RAID_1},
        {2, 0, 2, LD::ATTR_VALUE_RAID_10}, {3, 2, 1, LD::ATTR_VALUE_RAID_5},  {3, 7, 2, LD::ATTR_VALUE_RAID_50},
        {4, 0, 0, LD::ATTR_VALUE_RAID_51}, {5, 2, 2, LD::ATTR_VALUE_RAID_6},  {5, 10, 4, LD::ATTR_VALUE_RAID_60},
        {6, 2, 2, LD::ATTR_VALUE_RAID_1YDM}, {6, 2, 3, LD::ATTR_VALUE_RAID_10YDM}, {6, 7, 2, ""}, {7, 2, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.faultTolerance) << "/" << int(c.distribution) << "/" << c.consumed);
        EXPECT_EQ(LogicalDriveRules::RaidLevelText(c.faultTolerance, c.distribution, c.consumed), c.text);
    }
}

TEST(LogicalDriveRules, SizeToGeometry) {
    struct Case {
        bool large, cap;
        std::uint64_t available;
        std::uint8_t sectors;
        std::uint16_t stripe, drives, dataDrives;
        std::uint64_t size;
    };
    const Case cases[] = {
        // 250,000 per drive, 16 left over: 749,968, then 46 whole 16,065-block cylinders.
        {true, false, 1000000, 63, 128, 4, 3, 738990},
        {true, false, 1000000, 32, 128, 4, 3, 742560},            // 91 x 8,160
        {true, false, 1000000, 17, 128, 4, 3, 749968},            // no rounding for other geometries
        {true, false, 600000000, 32, 128, 1, 1, 600000000},       // above the 32-sector boot boundary
        {true, false, 1100000000, 63, 128, 1, 1, 1100000000},     // above the 63-sector boot boundary
        {false, false, 8000000000, 63, 128, 1, 1, 4294967295},
        {true, true, 8000000000, 63, 128, 1, 1, 2147483648},
        {true, false, 1000000, 63, 128, 0, 0, 0},                 // no drives: refused
        {true, false, 1000000, 63, 0, 4, 3, 0},                   // no stripe: refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " over " << c.drives << " sectors " << int(c.sectors));
        EXPECT_EQ(LogicalDriveRules::AdjustSizeToGeometry(c.large, c.cap, c.available, c.sectors, c.stripe, c.drives,
                                                          c.dataDrives),
                  c.size);
    }
}

TEST(LogicalDriveRules, DriveParameterTableSumsToZero) {
    struct Case {
        std::uint8_t heads, sectors;
        std::uint16_t cylinders;
        std::uint8_t control;
    };
    const Case cases[] = {{255, 63, 46, 8}, {8, 32, 65535, 0}, {9, 32, 1, 8}};
    for (const auto& c : cases) {
        DRIVE_PARAM_TABLE table;
        std::memset(&table, 0x5A, sizeof table);
        LogicalDriveRules::BuildDriveParameterTable(table, c.heads, c.sectors, c.cylinders);
        EXPECT_EQ(+table.wMaxCylinders, c.cylinders);
        EXPECT_EQ(+table.wLandingZone, c.cylinders);
        EXPECT_EQ(+table.wPreCompCylinder, 0xFFFF);
        EXPECT_EQ(table.bDriveControl, c.control);
        EXPECT_EQ(table.bTranslationSignature, 0x5A);   // left as it was
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&table);
        unsigned sum = 0;
        for (int i = 0; i < 16; ++i) sum += bytes[i];
        EXPECT_EQ(sum % 256, 0u);
    }
}

TEST(LogicalDriveRules, TimeStampsPackTheLocalTime) {
    setenv("TZ", "UTC", 1);
    tzset();
    testsupport::FakeClock clock;
    clock.setWallTime(1767225599);   // 2025-12-31 23:59:59 UTC
    Common::ScopedClock scoped(clock);
    const std::uint32_t stamp = LogicalDriveRules::PackTimeStamp(65);
    EXPECT_EQ(stamp & 0x3F, 59u);
    EXPECT_EQ((stamp >> 6) & 0x3F, 59u);
    EXPECT_EQ((stamp >> 12) & 0x1F, 23u);
    EXPECT_EQ((stamp >> 17) & 0x1F, 31u);
    EXPECT_EQ((stamp >> 22) & 0x0F, 11u);
    EXPECT_EQ(stamp >> 26, 1u);
    std::uint32_t backup = 0;
    LogicalDriveRules::PackBackupTimeStamp(backup);
    EXPECT_EQ(backup, 59u | (23u << 6) | (31u << 11) | (12u << 16) | (2025u << 20));
}

Common::copy_ptr<LOGICAL_DRIVE_CONFIG> plainConfig() {
    Common::copy_ptr<LOGICAL_DRIVE_CONFIG> config;
    std::memset(config.get(), 0, sizeof(LOGICAL_DRIVE_CONFIG));
    config->wFaultToleranceMode = 3;   // RAID 5 on drives 0-3
    config->bDataDistributionMode = 2;
    config->wDrivesConsumedForFaultTolerance = 1;
    config->pbBigDriveAssignmentMap[0] = 0x0F;
    config->wDistribution = 128;
    config->logicalDriveParamTable.bMaxHeads = 255;
    config->logicalDriveParamTable.bSectorsPerTrack = 63;
    config->logicalDriveParamTable.wMaxCylinders = 100;
    return config;
}

TEST(LogicalDriveRules, ExtendedFieldsAreNeededBeyond32BitCounts) {
    testsupport::FakeBmicLimits controller(32, 128);
    auto config = plainConfig();
    EXPECT_FALSE(LogicalDriveRules::NeedsExtendedFields(controller, config));
    config->logicalDriveParamTable.wMaxCylinders = 0xFFFF;
    config->qwBigBlocksInLogicalDrive = 3ull * 0x100000000ull;   // 2^32 blocks per data drive
    EXPECT_TRUE(LogicalDriveRules::NeedsExtendedFields(controller, config));
    config->qwBigBlocksInLogicalDrive = 1000;
    config->qwExtendedOffsetToData = 0x100000000ull;
    EXPECT_TRUE(LogicalDriveRules::NeedsExtendedFields(controller, config));
}

TEST(LogicalDriveRules, ExtendedFieldsTestRefusesZeroCountsFromTheController) {
    testsupport::FakeBmicLimits controller(32, 128);
    auto noDistribution = plainConfig();
    noDistribution->wDistribution = 0;
    noDistribution->qwExtendedOffsetToData = 0x100000000ull;
    EXPECT_FALSE(LogicalDriveRules::NeedsExtendedFields(controller, noDistribution));
    auto noDrives = plainConfig();
    noDrives->pbBigDriveAssignmentMap[0] = 0;
    EXPECT_FALSE(LogicalDriveRules::NeedsExtendedFields(controller, noDrives));
    auto noLevel = plainConfig();
    noLevel->wFaultToleranceMode = 6;
    noLevel->bDataDistributionMode = 7;
    EXPECT_FALSE(LogicalDriveRules::NeedsExtendedFields(controller, noLevel));
    auto noGroups = plainConfig();
    noGroups->bDataDistributionMode = 7;   // RAID 50 with no parity group count
    noGroups->pbBigDriveAssignmentMap[0] = 0x3F;
    EXPECT_FALSE(LogicalDriveRules::NeedsExtendedFields(controller, noGroups));
}

TEST(LogicalDriveRules, ConfigVersionTakesTheFirstRuleThatHolds) {
    testsupport::FakeBmicLimits controller(32, 128);
    struct Case {
        const char* name;
        void (*change)(LOGICAL_DRIVE_CONFIG&);
        bool encryption;
        std::uint8_t version;
    };
    const Case cases[] = {
        {"plain", [](LOGICAL_DRIVE_CONFIG&) {}, false, 4},
        {"write policy 3", [](LOGICAL_DRIVE_CONFIG& c) { c.bLUCacheWritePolicy = 3; c.bMoreUnitFlags = 8; }, true, 16},
        {"alignment", [](LOGICAL_DRIVE_CONFIG& c) { c.bLogicalDriveAlignment = 1; }, false, 15},
        {"encryption", [](LOGICAL_DRIVE_CONFIG&) {}, true, 15},
        {"unit flag 3", [](LOGICAL_DRIVE_CONFIG& c) { c.bMoreUnitFlags = 0x08; }, false, 14},
        {"unit flag 0", [](LOGICAL_DRIVE_CONFIG& c) { c.bMoreUnitFlags = 0x01; }, false, 13},
        {"property 2", [](LOGICAL_DRIVE_CONFIG& c) { c.bLogicalDriveProperty = 0x04; }, false, 13},
        {"fast parity", [](LOGICAL_DRIVE_CONFIG& c) { c.bFastParityInitialization = 1; }, false, 11},
        {"extended offset", [](LOGICAL_DRIVE_CONFIG& c) { c.qwExtendedOffsetToData = 0x100000000ull; }, false, 10},
        {"32-sector big", [](LOGICAL_DRIVE_CONFIG& c) {
             c.logicalDriveParamTable.bSectorsPerTrack = 32;
             c.logicalDriveParamTable.wMaxCylinders = 65535;
             c.qwBigBlocksInLogicalDrive = 1000; }, false, 8},
        {"two spares", [](LOGICAL_DRIVE_CONFIG& c) { c.pbBigSpareAssignmentMap[1] = 0x03; }, false, 7},
        {"one spare", [](LOGICAL_DRIVE_CONFIG& c) { c.pbBigSpareAssignmentMap[1] = 0x01; }, false, 4},
        {"big blocks", [](LOGICAL_DRIVE_CONFIG& c) { c.qwBigBlocksInLogicalDrive = 1000; }, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = plainConfig();
        c.change(*config);
        EXPECT_EQ(LogicalDriveRules::ConfigVersionFor(controller, config, c.encryption), c.version);
    }
}

TEST(LogicalDriveRules, ControllersBeyond128DrivesUseTheExtendedMaps) {
    testsupport::FakeBmicLimits classic(32, 128), large(64, 256);
    auto bytesOf = [](Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& c) { return reinterpret_cast<std::uint8_t*>(c.get()); };
    // Two spares in the 16-byte map only, and two others in the extended map.
    auto config = plainConfig();
    config->pbBigSpareAssignmentMap[0] = 0x30;
    config->wOffsetToExtendedSpareAssignmentMap = 600;
    EXPECT_EQ(LogicalDriveRules::ConfigVersionFor(classic, config, false), 7);
    EXPECT_EQ(LogicalDriveRules::ConfigVersionFor(large, config, false), 4);
    bytesOf(config)[600 + 20] = 0x81;   // drives 160 and 167
    EXPECT_EQ(LogicalDriveRules::ConfigVersionFor(large, config, false), 7);

    // RAID 5 whose four data drives sit in the extended map: 2^32 blocks on each.
    auto big = plainConfig();
    big->pbBigDriveAssignmentMap[0] = 0;
    big->wOffsetToExtendedDriveAssignmentMap = 700;
    bytesOf(big)[700 + 16] = 0x0F;   // drives 128 to 131
    big->logicalDriveParamTable.wMaxCylinders = 0xFFFF;
    big->qwBigBlocksInLogicalDrive = 3ull * 0x100000000ull;
    EXPECT_TRUE(LogicalDriveRules::NeedsExtendedFields(large, big));
    EXPECT_FALSE(LogicalDriveRules::NeedsExtendedFields(classic, big));   // no drives in its map
}

TEST(LogicalDriveRules, StatusAndReasonTexts) {
    Common::copy_ptr<LOGICAL_DRIVE_STATUS> status;
    auto* bytes = reinterpret_cast<std::uint8_t*>(status.get());
    struct Case {
        std::uint8_t code, flags;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, LD::ATTR_VALUE_STATUS_OK},           {0, 0x80, LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
        {1, 0x80, LD::ATTR_VALUE_STATUS_FAILED},    {16, 0, LD::ATTR_VALUE_STATUS_UNKNOWN},
        {17, 0, LD::ATTR_VALUE_STATUS_UNKNOWN},     {18, 0, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS},
        {27, 0, LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER}, {28, 0, LD::ATTR_VALUE_STATUS_UNKNOWN},
    };
    for (const auto& c : cases) {
        bytes[0] = c.code;
        bytes[538] = c.flags;
        EXPECT_EQ(LogicalDriveRules::StatusText(status), c.text) << int(c.code);
    }
    EXPECT_EQ(LogicalDriveRules::ExpandFailureReasonText(2), LD::ATTR_VALUE_EXPAND_FAILURE_REASON_ANY);
    EXPECT_EQ(LogicalDriveRules::ExpandFailureReasonText(0x85), LD::ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_CACHE_ERROR);
    EXPECT_EQ(LogicalDriveRules::DataDistributionModeText(9), LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN);
    EXPECT_EQ(LogicalDriveRules::DataDistributionModeText(10),
              LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_GROUP_INTERLEAVE_MAPPING);
    EXPECT_EQ(LogicalDriveRules::TransformationCapabilityStatusText(3),
              LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_NO_RESERVED_SECTORS);
    EXPECT_EQ(LogicalDriveRules::TransformationCapabilityStatusText(4),
              LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK);
}

} // namespace
