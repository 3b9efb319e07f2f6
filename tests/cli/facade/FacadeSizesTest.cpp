// Size texts, full stripes, the used and unused shares of an array, and the
// lines of drives that a capability offers.

#include "FacadeTree.h"

#include "cli/strings/AttributeFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace facadetree;

TEST(FacadeSizeText, TotalSizesInDecimalGigabytesOrTerabytes) {
    struct Case {
        const char* blocks;
        const char* blockSize; // nullptr: the drive reports none
        const char* expected;
    };
    const Case cases[] = {
        {"1172123568", nullptr, "600 GB"}, {"2344225968", nullptr, "1.2 TB"},
        {"7814037168", nullptr, "4 TB"},   {"143374738", nullptr, "72 GB"}, // exactly 73,407,865,856 bytes
        {"146515435", "4096", "600 GB"},   {"146515435", "512", "75 GB"},
    };
    DevicePtr top = root();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocks);
        DevicePtr d =
            add(top, "d",
                {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_TOTAL_BLOCKS", c.blocks}});
        if (c.blockSize) set(d, {{"ATTR_NAME_BLOCK_SIZE", c.blockSize}});
        EXPECT_EQ(CMFacade::GetSizeText(d, "ATTR_NAME_TOTAL_BLOCKS"), c.expected);
        EXPECT_EQ(CMFacade::GetSizeText(d, "ATTR_NAME_NOT_THERE"), "");
    }
}

TEST(FacadeFullStripe, FollowsTheLevelAndKeepsTheGivenCountForOtherLevels) {
    struct Case {
        const char* level;
        std::uint64_t given, strip, drives;
        std::int32_t groups;
        std::uint64_t blocks;
        const char* kb;
    };
    const Case cases[] = {
        {"ATTR_VALUE_RAID_50", 0, 512, 6, 2, 1024, "512"},
        {"ATTR_VALUE_RAID_60", 0, 512, 8, 2, 1024, "512"},
        {"ATTR_VALUE_RAID_1", 0, 128, 2, 1, 128, "64"},
        {"ATTR_VALUE_RAID_1YDM", 0, 128, 3, 1, 128, "64"},
        {"ATTR_VALUE_RAID_10", 0, 128, 4, 1, 256, "128"},
        {"ATTR_VALUE_RAID_10YDM", 0, 128, 6, 1, 256, "128"},
        {"ATTR_VALUE_RAID_5", 0, 512, 4, 1, 1536, "768"},
        {"ATTR_VALUE_RAID_6", 0, 128, 6, 1, 512, "256"},
        {"ATTR_VALUE_RAID_0", 0, 128, 3, 1, 384, "192"},
        {"ATTR_VALUE_RAID_4", 1000, 128, 3, 1, 1000, "500"},
        {"ATTR_VALUE_RAID_1E", 999, 128, 3, 1, 999, "499"},
        {"ATTR_VALUE_RAID_51", 1000, 128, 3, 1, 1000, "500"},
        {"ATTR_VALUE_RAID_61", 1000, 128, 3, 1, 1000, "500"},
        // Without a parity-group count there is no group to divide by.
        {"ATTR_VALUE_RAID_50", 3072, 512, 6, 0, 3072, "1536"},
        {"ATTR_VALUE_RAID_60", 4096, 512, 8, 0, 4096, "2048"},
    };
    Printed p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        std::uint64_t blocks = c.given;
        EXPECT_EQ(p.facade.CalculateFullStripeSize(c.level, blocks, c.strip, c.drives, c.groups), c.kb);
        EXPECT_EQ(blocks, c.blocks);
    }
}

namespace {

// An array with the given number of data drives, blocks used on each and
// free blocks; an empty text leaves the attribute out.
DevicePtr arrayOf(const DevicePtr& top, int drives, const std::string& offset, const std::string& free) {
    DevicePtr array = add(top, "array", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    if (!offset.empty()) set(array, {{"ATTR_NAME_NEXT_DATA_OFFSET", offset}});
    if (!free.empty()) set(array, {{"ATTR_NAME_FREE_BLOCKS", free}});
    Core::AssociationPtr data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    for (int i = 0; i < drives; ++i)
        data->OnDeviceAdded(drive(top, "pd" + std::to_string(i), "1I", "1", std::to_string(i + 1)));
    array->OnAssociationAdded(data);
    return array;
}

} // namespace

TEST(FacadeArraySpace, UsedAndUnusedSharesWithOneDecimal) {
    struct Case {
        int drives;
        const char *offset, *free, *used, *unused;
    };
    const Case cases[] = {
        {2, "225", "550", "45.0", "55.0"},
        {1, "1", "2", "33.3", "66.7"},
        {1, "2", "1", "66.7", "33.3"},
        {1, "999", "1", "99.9", "0.1"},
        {1, "20000", "1", "100.0", "0.0"},
        {3, "0", "100", "0.0", "100.0"},
        {3, "", "100", "0.0", "100.0"},
        {2, "50", "0", "100.0", "0.0"},
        {2, "50", "", "100.0", "0.0"},
        // Nothing used and nothing free: no share to show, and no "nan".
        {2, "0", "0", "0.0", "0.0"},
        {0, "", "", "0.0", "0.0"},
    };
    Printed p;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.drives) + " x " + c.offset + " + " + c.free);
        DevicePtr array = arrayOf(root(), c.drives, c.offset, c.free);
        EXPECT_EQ(p.facade.GetUsedSpacePercentText(array), c.used);
        EXPECT_EQ(p.facade.GetArrayUnusedSpacePercentText(array), c.unused);
    }
}

TEST(FacadeArraySpace, UsedSpaceIsTheSizeTextOfTheWholeUsedBlocks) {
    Printed p;
    // 2 x 225.7 = 451.4 blocks: the whole blocks are sized.
    DevicePtr array = arrayOf(root(), 2, "225.7", "550");
    EXPECT_EQ(p.facade.GetArrayUsedSpaceText(array),
              FormatAttributeValue("ATTR_NAME_FREE_BLOCKS", "451", ""));
    DevicePtr unused = arrayOf(root(), 2, "", "550");
    EXPECT_EQ(p.facade.GetArrayUsedSpaceText(unused), FormatAttributeValue("ATTR_NAME_FREE_BLOCKS", "0", ""));
}

TEST(FacadeCapabilityDrives, OfferedDrivesOfTheControllerInCapabilityOrder) {
    DevicePtr top = root();
    DevicePtr controller =
        add(top, "ctrl",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_CONTROLLER_NAME", "V100"}});
    DevicePtr array = add(controller, "array", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    drive(controller, "pd3", "1I", "1", "3");
    drive(controller, "u1", "2I", "1", "1");
    add(controller, "nobay",
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "2I"}});
    drive(controller, "native", "1I", "1", "8", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"}});
    DevicePtr other =
        add(top, "ctrl2",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_CONTROLLER_NAME", "V100"}});
    drive(other, "elsewhere", "1I", "1", "5");

    CapabilityPtr offered = entry("ATTR_NAME_UNIQUE_ID");
    for (const char* id : {"u1", "elsewhere", "pd3", "native", "nobay", "unknown"})
        offer(offered, id);
    Printed p;
    EXPECT_EQ(p.facade.ListCapabilityDrives(array, offered), "   physicaldrive 2I:1:1\n"
                                                             "   physicaldrive 1I:1:3\n"
                                                             "   \n");
    EXPECT_EQ(p.facade.ListCapabilityDrives(array, entry("ATTR_NAME_UNIQUE_ID")), "");
    EXPECT_EQ(p.out(), "");
}
