// The geometry model of a layout plan: data drives per level, blocks per
// drive, alignment units, validity of one planned logical drive, and the
// transforms that resize, re-level, expand and shrink a plan.

#include "core/ModRoot.h"
#include "operations/VirtualArray.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Attrs = std::vector<std::pair<const char*, std::string>>;

Core::DevicePtr add(const Core::DevicePtr& parent, Core::Device* device) {
    Core::DevicePtr held(device);
    parent->OnDeviceAdded(held);
    return held;
}

void set(const Core::DevicePtr& device, const Attrs& attributes) {
    for (const auto& [name, value] : attributes) device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
}

PhysicalDriveMap drives(std::initializer_list<unsigned> numbers) {
    PhysicalDriveMap map;
    map.SetRepresentation(0, 16, true, 0);
    for (unsigned n : numbers) map.SetDrive(std::uint16_t(n));
    return map;
}

// A controller (128 physical drives) with one array on the given drives; the
// logical drives are added by the test.
struct Plan {
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr controller, array;

    explicit Plan(std::initializer_list<unsigned> data, const Attrs& arrayAttributes = {}) {
        controller = add(root, new Schema::ArrayController("ctl", false, 32, 128, "SN"));
        LogicalDriveMap lds;
        lds.SetRepresentation(0, 4, true, 0);
        PhysicalDriveMap none = drives({});
        array = add(controller, new Schema::Array(0, lds, drives(data), none, none, none, none, {}, 0, false));
        set(array, {{"ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE", "10000000"}, {"ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE", "2048"}});
        set(array, arrayAttributes);
    }
    Core::DevicePtr logicalDrive(unsigned number, const Attrs& attributes) {
        Core::DevicePtr drive = add(array, new Schema::LogicalDrive(std::uint16_t(number), ""));
        set(drive, attributes);
        return drive;
    }
    const VirtualLogicalDrive& find(VirtualArray& plan, int number) {
        for (auto it = plan.LogicalDrivesBegin(); it != plan.LogicalDrivesEnd(); ++it)
            if (it->number == number) return *it;
        throw std::runtime_error("no such logical drive");
    }
};

Attrs raid(const char* level, const char* usable, const char* blocksPerDrive, const char* offset,
           const char* stripe = "128") {
    return {{"ATTR_NAME_RAID", level}, {"ATTR_NAME_USEABLE_BLOCKS", usable}, {"ATTR_NAME_BLOCKS_PER_DRIVE", blocksPerDrive},
            {"ATTR_NAME_DATA_OFFSET", offset}, {"ATTR_NAME_STRIPE_SIZE", stripe}, {"ATTR_NAME_BLOCK_SIZE", "512"}};
}

TEST(Geometry, DataDrivesPerLevel) {
    struct Case {
        const char* level;
        unsigned drives, groups, data;
    };
    const Case cases[] = {
        {"ATTR_VALUE_RAID_0", 3, 0, 3},      {"ATTR_VALUE_RAID_1", 2, 0, 1},      {"ATTR_VALUE_RAID_1YDM", 3, 0, 1},
        {"ATTR_VALUE_RAID_10", 4, 0, 2},     {"ATTR_VALUE_RAID_10YDM", 9, 0, 3},  {"ATTR_VALUE_RAID_5", 4, 0, 3},
        {"ATTR_VALUE_RAID_6", 6, 0, 4},      {"ATTR_VALUE_RAID_50", 6, 2, 4},     {"ATTR_VALUE_RAID_60", 8, 2, 4},
        {"ATTR_VALUE_RAID_60", 12, 3, 6},
        // Rejected combinations: the grouped levels give 0, the others their formula.
        {"ATTR_VALUE_RAID_50", 9, 2, 0},     {"ATTR_VALUE_RAID_60", 8, 0, 0},     {"ATTR_VALUE_RAID_1", 4, 0, 2},
        {"ATTR_VALUE_RAID_1E", 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " on " << c.drives << " in " << c.groups);
        EXPECT_EQ(geometry::DataDriveCount(c.level, std::uint16_t(c.drives), std::uint8_t(c.groups)), c.data);
    }
}

TEST(Geometry, BlocksPerDriveRoundsPartialRowsToWholeStrips) {
    struct Case {
        std::uint64_t usable;
        unsigned stripe, data;
        std::uint64_t perDrive;
    };
    const Case cases[] = {
        {1000, 128, 3, 384},           // 7 strips do not divide by 3: 128 x (2 + 1)
        {800, 128, 3, 288},            // 6 strips divide: 128 x 2 + 32
        {1000000, 512, 2, 500224},     // 1953 strips, odd: 977 strips per drive
        {768, 128, 3, 256},            // exactly two rows
        {0, 128, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usable << "/" << c.stripe << "/" << c.data);
        auto perDrive = geometry::BlocksPerDrive(c.usable, std::uint16_t(c.stripe), std::uint16_t(c.data));
        ASSERT_TRUE(perDrive.has_value());
        EXPECT_EQ(*perDrive, c.perDrive);
    }
    // Nothing to divide by: no answer rather than a division by zero.
    EXPECT_FALSE(geometry::BlocksPerDrive(1000, 0, 3).has_value());
    EXPECT_FALSE(geometry::BlocksPerDrive(1000, 128, 0).has_value());
}

TEST(Geometry, LeastCommonMultipleAndAlignmentUnit) {
    EXPECT_EQ(geometry::LeastCommonMultiple(0, 6), 6u);
    EXPECT_EQ(geometry::LeastCommonMultiple(4, 6), 12u);
    EXPECT_EQ(geometry::LeastCommonMultiple(384, 768), 768u);
    // Beyond 32 bits the multiple is reported as the largest value, never wrapped.
    EXPECT_EQ(geometry::LeastCommonMultiple(0xFFFFFFFBu, 0xFFFFFFFDu), 0xFFFFFFFFu);
    EXPECT_EQ(geometry::AlignmentUnit(1048576, 512), 2048u);
    EXPECT_EQ(geometry::AlignmentUnit(0, 512), 1u);
    EXPECT_EQ(geometry::AlignmentUnit(256, 512), 1u);
}

TEST(Geometry, AlignOffsetUsesTheLargerAlignment) {
    struct Case {
        const char* current;
        std::uint32_t array;
        std::uint64_t offset, aligned, plannedAlignment;
    };
    const Case cases[] = {
        {"1048576", 4096, 1000, 2048, 1048576},   // the drive's own unit, alignment kept
        {"4096", 1048576, 1000, 2048, 1048576},   // the array's unit becomes the drive's
        {"1048576", 4096, 4096, 4096, 1048576},   // already a multiple
        {"0", 0, 1001, 1001, 0},                  // no alignment at all: one block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << "/" << c.array << "/" << c.offset);
        Plan tree({0, 1, 2, 3});
        VirtualLogicalDrive record(tree.logicalDrive(0, {{"ATTR_NAME_ALIGNMENT_SIZE", c.current}}));
        std::uint64_t offset = c.offset;
        record.AlignOffset(offset, c.array, 512);
        EXPECT_EQ(offset, c.aligned);
        EXPECT_EQ(record.m_planned.alignmentSize, c.plannedAlignment);
    }
}

TEST(Geometry, RecordReadsTheDriveAndStartsUnchanged) {
    Plan tree({0, 1, 2, 3});
    set(tree.controller, {{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}});
    Attrs attributes = raid("ATTR_VALUE_RAID_5", "3000", "1024", "2048");
    attributes.push_back({"ATTR_NAME_SECTORS", "32"});
    attributes.push_back({"ATTR_NAME_PARITY_GROUP_COUNT", "2"});
    VirtualLogicalDrive record(tree.logicalDrive(7, attributes));
    EXPECT_EQ(record.number, 7);
    EXPECT_EQ(record.heads, 255);
    EXPECT_EQ(record.sectorsPerTrack, 32);
    EXPECT_TRUE(record.predictiveSpareRebuild);
    EXPECT_EQ(record.m_current.blocksPerDrive, 1024u);
    EXPECT_EQ(record.m_current.dataOffset, 2048u);
    EXPECT_EQ(record.m_current.parityGroupCount, 2);
    EXPECT_EQ(record.m_current.dataDriveMap.GetLength(), 16u);
    EXPECT_FALSE(record.HasChanged());
    record.m_planned.dataOffset = 4096;
    EXPECT_TRUE(record.HasChanged());
}

TEST(Geometry, ValidityOfOnePlannedDrive) {
    struct Case {
        const char* what;
        const char* plannedLevel;
        std::uint64_t plannedOffset;
        std::uint16_t plannedStripe;
        const char* cacheSize;
        bool valid;
    };
    const Case cases[] = {
        {"more data drives, moved up over its old place", "ATTR_VALUE_RAID_0", 1500, 128, "0", false},
        {"more data drives, moved down", "ATTR_VALUE_RAID_0", 500, 128, "0", true},
        {"fewer data drives, moved up", "ATTR_VALUE_RAID_6", 1500, 128, "0", true},
        {"stripe doubled, cache just large enough", "ATTR_VALUE_RAID_5", 1000, 256, "768", true},
        {"stripe doubled, cache one block short", "ATTR_VALUE_RAID_5", 1000, 256, "767", false},
        {"RAID 50 without parity groups", "ATTR_VALUE_RAID_50", 1000, 128, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plan tree({0, 1, 2, 3});
        set(tree.controller, {{"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", c.cacheSize}});
        VirtualLogicalDrive record(tree.logicalDrive(0, raid("ATTR_VALUE_RAID_5", "3000", "1000", "1000")));
        record.m_current.dataDriveMap.AssignBits(drives({0, 1, 2, 3}));
        record.m_planned.dataDriveMap.AssignBits(drives({0, 1, 2, 3}));
        record.m_planned.raidLevel = c.plannedLevel;
        record.m_planned.dataOffset = c.plannedOffset;
        record.m_planned.stripeSize = c.plannedStripe;
        EXPECT_EQ(record.IsValid(), c.valid);
    }
}

TEST(Geometry, PlanOrdersByOffsetAndMeasuresUsedBlocks) {
    Plan tree({0, 1});
    tree.logicalDrive(1, raid("ATTR_VALUE_RAID_1", "500", "500", "1000"));
    tree.logicalDrive(0, raid("ATTR_VALUE_RAID_1", "1000", "1000", "0"));
    auto plan = VirtualArrayFactory::GetVirtualArray(tree.array);
    std::vector<int> order;
    for (auto it = plan->LogicalDrivesBegin(); it != plan->LogicalDrivesEnd(); ++it) order.push_back(it->number);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    EXPECT_EQ(plan->GetUsedBlocks(1048576), 2548u);
    // A second request within the operation sees the same plan.
    EXPECT_EQ(VirtualArrayFactory::GetVirtualArray(tree.array), plan);
    VirtualArrayFactory::RemoveVirtualArray(plan);
    EXPECT_NE(VirtualArrayFactory::GetVirtualArray(tree.array), plan);
    VirtualArrayFactory::RemoveVirtualArray(VirtualArrayFactory::GetVirtualArray(tree.array));
    EXPECT_EQ(VirtualArrayFactory::RegisteredCount(), 0u);
}

TEST(Geometry, RemovingTheFirstDriveMovesTheOthersDown) {
    Plan tree({0, 1}, {{"ATTR_NAME_ALIGNMENT_SIZE", "1048576"}});
    tree.logicalDrive(0, raid("ATTR_VALUE_RAID_1", "1000", "1000", "0"));
    tree.logicalDrive(1, raid("ATTR_VALUE_RAID_1", "3000", "3000", "1000"));
    tree.logicalDrive(2, raid("ATTR_VALUE_RAID_1", "500", "500", "4000"));
    VirtualArray plan(tree.array);
    plan.RemoveLogicalDrive(0);
    EXPECT_EQ(tree.find(plan, 1).m_planned.dataOffset, 0u);
    EXPECT_EQ(tree.find(plan, 2).m_planned.dataOffset, 4096u);   // 3000 raised to the 2048-block unit
    EXPECT_TRUE(plan.Validate(false));
}

TEST(Geometry, ValidateChecksTheFit) {
    Plan tree({0, 1});
    tree.logicalDrive(0, raid("ATTR_VALUE_RAID_1", "9999000", "9999000", "0"));
    VirtualArray plan(tree.array);
    EXPECT_FALSE(plan.Validate(false));   // ends beyond 10,000,000 - 2,048
    EXPECT_TRUE(plan.Validate(true));
}

TEST(Geometry, ExtendingRoundsBelowTheBootBoundaryToCylinders) {
    struct Case {
        const char* sectors;
        std::uint64_t size, stored;
    };
    const Case cases[] = {
        {"32", 1000000, 995520},                // 122 cylinders of 8160 blocks
        {"32", 600000000, 600000000},           // above the 32-sector boundary
        {"32", 534765599, 534757440},           // one block short of the boundary: 65534 cylinders
        {"32", 534765600, 534765600},           // the boundary itself is kept
        {"63", 1000000, 996030},                // 62 cylinders of 16065 blocks
        {"63", 32130, 32130},                   // two whole cylinders
        {"63", 32129, 16065},
        {"63", 1052819774, 1052803710},         // below the 63-sector boundary
        {"63", 1052819775, 1052819775},
        {"0", 1000001, 1000001},                // no geometry: no rounding
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sectors << " sectors, " << c.size);
        Plan tree({0, 1});
        Attrs attributes = raid("ATTR_VALUE_RAID_1", "1000", "1000", "0");
        attributes.push_back({"ATTR_NAME_SECTORS", c.sectors});
        tree.logicalDrive(0, attributes);
        VirtualArray plan(tree.array);
        EXPECT_TRUE(plan.ResizeLogicalDrive(0, c.size).IsSuccess());
        const auto& drive = tree.find(plan, 0);
        EXPECT_EQ(drive.m_planned.usableBlocks, c.stored);
        // One data drive: whole strips of 128 blocks, the remainder added.
        EXPECT_EQ(drive.m_planned.blocksPerDrive, c.stored);
    }
}

TEST(Geometry, MigratingRecomputesDrivesAndSize) {
    Plan tree({0, 1, 2, 3});
    tree.logicalDrive(0, raid("ATTR_VALUE_RAID_5", "1000000", "333440", "0"));
    VirtualArray plan(tree.array);
    ASSERT_TRUE(plan.UpdateLogicalDrive(0, "ATTR_VALUE_RAID_6", 0, 512, "", "").IsSuccess());
    const auto& drive = tree.find(plan, 0);
    EXPECT_EQ(drive.m_planned.raidLevel, "ATTR_VALUE_RAID_6");
    EXPECT_EQ(drive.m_planned.faultToleranceDriveCount, 2);
    EXPECT_EQ(drive.m_planned.blocksPerDrive, 500224u);
    EXPECT_EQ(drive.m_planned.stripeSize, 512);
}

TEST(Geometry, TransformsWithNothingToDivideByAreRefused) {
    struct Case {
        const char* what;
        Attrs attributes;
        int transform;   // 0 resize, 1 re-level, 2 expand with groups, 3 shrink with groups
    };
    Attrs raid50 = raid("ATTR_VALUE_RAID_50", "1000", "250", "0");   // no parity group count published
    const Case cases[] = {
        {"stripe of 0", raid("ATTR_VALUE_RAID_5", "1000", "334", "0", "0"), 0},
        {"a level without data drives", raid("ATTR_VALUE_RAID_5", "1000", "334", "0"), 1},
        {"expanding groups of a drive without groups", raid50, 2},
        {"shrinking groups of a drive without groups", raid50, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plan tree({0, 1, 2, 3, 4, 5});
        tree.logicalDrive(0, c.attributes);
        VirtualArray plan(tree.array);
        const auto before = tree.find(plan, 0).m_planned;
        Core::OperationReturn result;
        switch (c.transform) {
        case 0: result = plan.ResizeLogicalDrive(0, 2000); break;
        case 1: result = plan.UpdateLogicalDrive(0, "ATTR_VALUE_RAID_1E", 0, 128, "", ""); break;
        case 2: result = plan.AddDataDrives(drives({6, 7, 8}), true, 0); break;
        default: result = plan.RemoveDataDrives(drives({4, 5}), true, 0); break;
        }
        EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
        EXPECT_TRUE(tree.find(plan, 0).m_planned == before);
        EXPECT_EQ(plan.GetDataDriveMap().CountDrives(), 6u);
    }
}

TEST(Geometry, ParityGroupsFollowTheDriveChange) {
    struct Case {
        const char* what;
        const char* level;
        std::initializer_list<unsigned> drives;
        const char* groups;
        bool add, changeGroups;
        std::initializer_list<unsigned> changed;
        unsigned groupsAfter, dataDrives;
    };
    const Case cases[] = {
        {"RAID 50 gains a group", "ATTR_VALUE_RAID_50", {0, 1, 2, 3, 4, 5}, "2", true, true, {6, 7, 8}, 3, 6},
        {"RAID 50 spreads two drives", "ATTR_VALUE_RAID_50", {0, 1, 2, 3, 4, 5}, "2", true, false, {6, 7}, 2, 6},
        {"RAID 60 loses a group", "ATTR_VALUE_RAID_60", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "3", false, true,
         {8, 9, 10, 11}, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plan tree(c.drives);
        Attrs attributes = raid(c.level, "100000", "25000", "0");
        attributes.push_back({"ATTR_NAME_PARITY_GROUP_COUNT", c.groups});
        tree.logicalDrive(0, attributes);
        VirtualArray plan(tree.array);
        const auto result = c.add ? plan.AddDataDrives(drives(c.changed), c.changeGroups, 0)
                                  : plan.RemoveDataDrives(drives(c.changed), c.changeGroups, 0);
        ASSERT_TRUE(result.IsSuccess());
        const auto& drive = tree.find(plan, 0);
        EXPECT_EQ(drive.m_planned.parityGroupCount, c.groupsAfter);
        const auto count = std::uint16_t(drive.m_planned.dataDriveMap.CountDrives());
        EXPECT_EQ(geometry::DataDriveCount(c.level, count, drive.m_planned.parityGroupCount), c.dataDrives);
        EXPECT_EQ(drive.m_planned.blocksPerDrive, *geometry::BlocksPerDrive(100000, 128, std::uint16_t(c.dataDrives)));
    }
}

TEST(Geometry, ShrinkingKeepsFaultToleranceExceptForTripleMirrors) {
    struct Case {
        const char* level;
        std::initializer_list<unsigned> drives;
        const char* faultTolerance;
        unsigned after;
    };
    const Case cases[] = {
        {"ATTR_VALUE_RAID_10YDM", {0, 1, 2, 3, 4, 5, 6, 7, 8}, "6", 6},   // 8 - 8 / 3
        {"ATTR_VALUE_RAID_5", {0, 1, 2, 3, 4}, "1", 1},
        {"ATTR_VALUE_RAID_10", {0, 1, 2, 3, 4, 5, 6, 7, 8}, "4", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Plan tree(c.drives);
        Attrs attributes = raid(c.level, "100000", "50000", "0");
        attributes.push_back({"ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE", c.faultTolerance});
        tree.logicalDrive(0, attributes);
        VirtualArray plan(tree.array);
        ASSERT_TRUE(plan.RemoveDataDrives(drives({0}), false, 0).IsSuccess());
        EXPECT_EQ(tree.find(plan, 0).m_planned.faultToleranceDriveCount, c.after);
    }
}

} // namespace
