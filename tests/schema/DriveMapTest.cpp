#include "schema/ControllerDriveMaps.h"
#include "support/FakeBmicLimits.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::FakeBmicLimits;

std::uint8_t* raw(Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& p) { return reinterpret_cast<std::uint8_t*>(p.get()); }

TEST(DriveMap, BitsOutsideTheMapAreIgnored) {
    DriveMap map;
    map.SetRepresentation(0, 4, true, 0);
    EXPECT_EQ(map.GetEntryCount(), 32u);
    map.SetDrive(32);
    map.SetDrive(31);
    EXPECT_FALSE(map.HasDrive(32));
    EXPECT_TRUE(map.HasDrive(31));
    EXPECT_EQ(map.GetBytes()[3], 0x80);
    EXPECT_EQ(map.CountDrives(), 1u);
    map.ClearDrive(40);
    map.ClearDrive(31);
    EXPECT_EQ(map.CountDrives(), 0u);
}

TEST(DriveMap, CountsInvertsAndCombinesOverTheShorterLength) {
    DriveMap small;
    small.SetRepresentation(0, 2, false, 0);
    small.GetBytes()[0] = 0x0F;
    small.GetBytes()[1] = 0x01;
    EXPECT_EQ(small.CountDrives(), 5u);
    small.Invert();
    EXPECT_EQ(small.CountDrives(), 11u);

    FakeBmicLimits wide(32, 256), narrow(32, 128);
    PhysicalDriveMap big(wide), little(narrow);
    ASSERT_EQ(big.GetLength(), 32u);
    ASSERT_EQ(little.GetLength(), 16u);
    big.SetDrive(5);
    big.SetDrive(127);
    big.SetDrive(200);
    little.SetDrive(9);
    little.AssignBits(big);
    EXPECT_TRUE(little.HasDrive(5));
    EXPECT_TRUE(little.HasDrive(127));
    EXPECT_FALSE(little.HasDrive(9));
    EXPECT_EQ(little.CountDrives(), 2u);
    big.OrWith(little);
    EXPECT_EQ(big.CountDrives(), 3u);
    PhysicalDriveMap copy(big);
    copy.Intersect(little);
    EXPECT_EQ(copy.CountDrives(), 3u);
    EXPECT_TRUE(copy.HasDrive(200));   // beyond the shorter map: untouched
}

struct FormCase {
    std::uint16_t maxPhysical;
    std::uint64_t offset;
    std::uint64_t length;
    std::uint8_t width;
};

TEST(DriveMap, ConfigurationViewsPickTheirFormAtTheBoundary) {
    const FormCase cases[] = {{1, 98, 16, 0}, {128, 98, 16, 0}, {129, 250, 17, 2}, {256, 250, 32, 2}, {1024, 250, 128, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxPhysical);
        FakeBmicLimits controller(32, c.maxPhysical);
        LogicalDriveConfigDataDriveMap view(controller);
        EXPECT_EQ(view.GetOffsetInStructure(), c.offset);
        EXPECT_EQ(view.GetLength(), c.length);
        EXPECT_EQ(view.GetOffsetWidth(), c.width);
        EXPECT_FALSE(view.IsByteSwapped());
        EXPECT_EQ(PhysicalDriveMap(controller).GetLength(), c.length);
    }
}

struct LogicalFormCase {
    std::uint16_t maxLogical;
    std::uint64_t offset;
    std::uint64_t length;
    std::uint8_t width;
    bool swapped;
};

TEST(DriveMap, CacheMapViewPicksItsFormAtTheBoundary) {
    const LogicalFormCase cases[] = {{32, 0, 4, 0, true}, {33, 9, 5, 2, false}, {64, 9, 8, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxLogical);
        FakeBmicLimits controller(c.maxLogical, 128);
        CacheDisabledLogicalDriveMap view(controller);
        EXPECT_EQ(view.GetOffsetInStructure(), c.offset);
        EXPECT_EQ(view.GetLength(), c.length);
        EXPECT_EQ(view.GetOffsetWidth(), c.width);
        EXPECT_EQ(view.IsByteSwapped(), c.swapped);
        EXPECT_EQ(LogicalDriveMap(controller).GetLength(), c.length);
    }
}

TEST(DriveMap, ReadsTheDirectAndTheExtendedMap) {
    Common::copy_ptr<LOGICAL_DRIVE_CONFIG> config;
    auto* bytes = raw(config);
    bytes[98] = 0x21;     // drives 0 and 5 in the 16-byte map
    bytes[250] = 0x2C;    // extended map at 300 (0x012C)
    bytes[251] = 0x01;
    bytes[300] = 0x02;    // drive 1
    bytes[316] = 0x01;    // drive 128

    FakeBmicLimits direct(32, 128), extended(32, 129);
    LogicalDriveConfigDataDriveMap small(config, direct);
    EXPECT_TRUE(small.HasDrive(0));
    EXPECT_TRUE(small.HasDrive(5));
    EXPECT_EQ(small.CountDrives(), 2u);
    LogicalDriveConfigDataDriveMap large(config, extended);
    EXPECT_TRUE(large.HasDrive(1));
    EXPECT_TRUE(large.HasDrive(128));
    EXPECT_EQ(large.CountDrives(), 2u);
}

TEST(DriveMap, OffsetFieldsFromTheControllerAreBounded) {
    struct Case {
        std::uint16_t field;
        bool readable;
    };
    // The configuration is 1024 bytes; the extended map of 512 drives is 64.
    // An offset of 0 means there is no extended map: the header is not a map.
    const Case cases[] = {{960, true}, {961, false}, {1024, false}, {0xFFFF, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Common::copy_ptr<LOGICAL_DRIVE_CONFIG> config;
        std::memset(raw(config), 0xFF, 1024);
        raw(config)[250] = static_cast<std::uint8_t>(c.field);
        raw(config)[251] = static_cast<std::uint8_t>(c.field >> 8);
        FakeBmicLimits controller(32, 512);
        LogicalDriveConfigDataDriveMap view(controller);
        EXPECT_EQ(view.ReadFromStructure(config), c.readable);
        EXPECT_EQ(view.CountDrives(), c.readable ? 512u : 0u);
        EXPECT_EQ(view.WriteToStructure(config), c.readable);
        // A map with no place is not written, and the other forms are not cleared for it.
        if (!c.readable) {
            for (int i : {0, 46, 98, 113, 252}) EXPECT_EQ(raw(config)[i], 0xFF) << i;
        }
    }
}

TEST(DriveMap, DirectCacheMapReplacesTheExtendedOne) {
    Common::copy_ptr<CACHE_CONFIG_STATUS> status;
    auto* bytes = reinterpret_cast<std::uint8_t*>(status.get());
    bytes[9] = 0x40;   // an extended map at 64
    FakeBmicLimits controller(32, 128);
    CacheDisabledLogicalDriveMap view(controller);
    view.SetDrive(0);
    view.SetDrive(31);
    // Written through the base every view shares.
    DriveMapTemplateBase<Common::copy_ptr<CACHE_CONFIG_STATUS>>& asView = view;
    ASSERT_TRUE(asView.WriteToStructure(status));
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[10], 0);
    const std::uint8_t expected[4] = {0x01, 0x00, 0x00, 0x80};
    EXPECT_EQ(std::memcmp(bytes, expected, 4), 0);
}

TEST(DriveMap, WritingClearsTheFormsNotUsed) {
    Common::copy_ptr<LOGICAL_DRIVE_CONFIG> config;
    auto* bytes = raw(config);
    std::memset(bytes + 46, 0xAA, 4);
    std::memset(bytes + 98, 0xBB, 16);
    bytes[250] = 0x2C;
    bytes[251] = 0x01;

    FakeBmicLimits extended(32, 256);
    LogicalDriveConfigDataDriveMap large(extended);
    large.SetDrive(200);
    ASSERT_TRUE(large.WriteToStructure(config));
    for (int i = 46; i < 50; ++i) EXPECT_EQ(bytes[i], 0) << i;
    for (int i = 98; i < 114; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[300 + 25], 0x01);

    FakeBmicLimits direct(32, 128);
    LogicalDriveConfigDataDriveMap small(direct);
    small.SetDrive(3);
    std::memset(bytes + 46, 0xAA, 4);
    ASSERT_TRUE(small.WriteToStructure(config));
    EXPECT_EQ(bytes[98], 0x08);
    EXPECT_EQ(bytes[250], 0);   // the controller must find no extended map
    EXPECT_EQ(bytes[251], 0);
    EXPECT_EQ(bytes[252], 0);   // the spare map's field is not this view's
    for (int i = 46; i < 50; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

} // namespace
