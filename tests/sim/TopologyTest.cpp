#include "sim/Machine.h"
#include "sim/Topology.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

TEST(Topology, TheDemoMachineHasWhatItsFileDescribes) {
    std::string error;
    auto topology = sim::parseTopology(sim::defaultMachineText(), &error);
    ASSERT_TRUE(topology) << error;
    EXPECT_EQ(topology->name, "demo");
    ASSERT_EQ(topology->controllers.size(), 1u);
    const auto& c = topology->controllers[0];
    EXPECT_EQ(c.slot, 1u);
    EXPECT_EQ(c.boardId(), 0x1C5E103Cu);
    EXPECT_EQ(c.internalPorts, (std::vector<std::string>{"1I", "2I"}));
    EXPECT_EQ(c.firmwareBuild, 39u);
    ASSERT_EQ(c.drives.size(), 9u);
    // Drives are numbered in the order of the file; the enclosure follows them.
    EXPECT_EQ(c.drives[4].location(), "1I:1:5");
    EXPECT_EQ(c.drives[4].index, 4u);
    EXPECT_EQ(c.drives[8].location(), "2I:1:2");
    EXPECT_EQ(c.drives[0].blocks, 1171875000u);   // 600 GB in 512-byte blocks
    ASSERT_EQ(c.enclosures.size(), 1u);
    EXPECT_EQ(c.enclosures[0].index, 9u);
    ASSERT_EQ(c.logicalDrives.size(), 2u);
    EXPECT_EQ(c.logicalDrives[0].raid, 5u);
    EXPECT_EQ(c.logicalDrives[0].blocks, 3u * 1171875000u);   // three data drives
    EXPECT_EQ(c.logicalDrives[1].blocks, 937500000u);         // a mirror of two 480 GB drives
    EXPECT_EQ(c.arrays[0].spares, (std::vector<std::string>{"1I:1:7"}));
}

TEST(Topology, FaultsInTheTextAreReportedWithTheirLine) {
    const std::string controller = "controller slot=1\n";
    const std::string drives = controller + "drive port=1I bay=1-2 size=1GB\n";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"drive port=1I size=1GB\n", "line 1: drive before any controller"},
        {"disk port=1I\n", "line 1: unknown line kind: disk"},
        {controller + "drive port=1I size=1GB colour=red\n", "line 2: unknown drive key: colour"},
        {controller + "drive port=1I size=many\n", "line 2: bad number for size: many"},
        {controller + "drive port=1I\n", "line 2: drive without size"},
        {controller + "drive port=1I size=1GB physical-block=768\n",
         "line 2: physical block must be the block size times a power of two: 768"},
        {controller + "drive port=1I size=1GB block=4096 physical-block=512\n",
         "line 2: physical block must be the block size times a power of two: 512"},
        {controller + "drive port=1I bay=x size=1GB\n", "line 2: bad number for bay: x"},
        {drives + "drive port=1I bay=2 size=1GB\n", "line 3: two drives at 1I:1:2"},
        {drives + "array name=A drives=1I:1:1-3\n", "line 3: array A names no drive at 1I:1:3"},
        {drives + "array name=A drives=1I:1:1-2\nld array=A raid=5\n", "line 4: RAID 5 cannot be built on array A"},
        {drives + "array name=A drives=1I:1:1-2\nld array=B raid=1\n", "line 4: logical drive on unknown array: B"},
        {drives + "array name=A drives=1I:1:1-2\nld number=64 array=A raid=1\n",
         "line 4: logical drive number beyond the controller's limit"},
        {controller + "controller slot=2\n", "line 2: two controllers at 0000:0b:00.0"},
        {"controller pci=0b:00.0\n", "line 1: pci address must read dddd:bb:dd.f: 0b:00.0"},
        {"controller model=\"open\n", "line 1: unbalanced quote"},
        {"controller mode-code=256\n", "line 1: bad number for mode-code: 256"},
        {"controller config-module=x\n", "line 1: bad number for config-module: x"},
        {"controller build=65536\n", "line 1: build numbers end at 65535: 65536"},
        {"fault times=once\n", "line 1: fault matches nothing"},
        {"fault bmic=0x11 sense=5-24\n", "line 1: sense reads KEY/ASC/ASCQ in hex"},
        {"fault bmic=0x11 errno=-5\n", "line 1: errno must be a positive error number: -5"},
        {drives + "array name=A drives=1I:1:1 spares=1I:1:2 active-spares=1I:1:1\n",
         "line 3: array A: active spare 1I:1:1 is not one of its spares"},
        {drives + "array name=A drives=1I:1:1-2 transient=1I:1:2\n",
         "line 3: array A: transient drive 1I:1:2 is no drive outside the array"},
        {drives + "array name=A drives=1I:1:1-2\nld array=A raid=1 state=busy\n", "line 4: unknown logical drive state: busy"},
        {"controller rpi=maybe\n", "line 1: bad switch for rpi: maybe"},
        {controller + "enclosure port=1I bus=16\n", "line 2: enclosure bus above 15"},
        {controller + "enclosure port=1I fan=noisy\n", "line 2: bad fan: noisy"},
        {controller + "tape bay=3\n", "line 2: tape without port"},
        {controller + "tape port=1I type=floppy\n", "line 2: bad type: floppy"},
        {drives + "array name=A drives=1I:1:1-2\nld array=A raid=1 state=resting\n",
         "line 4: unknown logical drive state: resting"},
        {drives + "array name=A drives=1I:1:1-2\nld array=A raid=1 state=rebuilding rebuild=1I:1:3\n",
         "line 4: logical drive rebuilds no drive at 1I:1:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(sim::parseTopology(c.text, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(Topology, RangesQuotesCommentsAndFaults) {
    const std::string text =
        "# a comment\n"
        "controller slot=3 model=\"BIG ONE\" # trailing comment\n"
        "drive port=2E box=2 bay=3-5 size=4TB block=4096 rpm=7200 interface=sata\n"
        "fault bmic=0x11 target=controller times=once sense=5/24/00\n"
        "fault scsi=0x12 target=drive:2E:2:4 errno=5\n";
    std::string error;
    auto t = sim::parseTopology(text, &error);
    ASSERT_TRUE(t) << error;
    const auto& c = t->controllers[0];
    EXPECT_EQ(c.model, "BIG ONE");
    ASSERT_EQ(c.drives.size(), 3u);
    EXPECT_EQ(c.drives[2].location(), "2E:2:5");
    EXPECT_EQ(c.drives[0].blocks, 4000000000000u / 4096);
    EXPECT_NE(c.drives[0].serial, c.drives[1].serial);
    EXPECT_EQ(c.externalPorts, (std::vector<std::string>{"2E"}));
    ASSERT_EQ(t->faults.size(), 2u);
    EXPECT_EQ(*t->faults[0].bmicOpcode, 0x11);
    EXPECT_TRUE(t->faults[0].once);
    EXPECT_EQ(t->faults[0].senseKey, 5);
    EXPECT_EQ(t->faults[0].asc, 0x24);
    EXPECT_EQ(t->faults[1].error, 5);
    EXPECT_EQ(t->faults[1].target, "drive:2E:2:4");
}

// A drive is found by exactly the text its location() writes.
TEST(Topology, DrivesAreFoundByTheirLocationTextOnly) {
    std::string error;
    auto t = sim::parseTopology("controller slot=1\n"
                                "drive port=1I box=1 bay=1-12 size=1TB\n"
                                "drive port=2E box=10 bay=2 size=1TB\n",
                                &error);
    ASSERT_TRUE(t) << error;
    const auto& c = t->controllers[0];
    const struct {
        const char* location;
        int bay;   // of the drive found, 0 for none
    } cases[] = {
        {"1I:1:1", 1},  {"1I:1:12", 12}, {"2E:10:2", 2}, {"1I:1:01", 0}, {"1I:01:1", 0},  {"1I:1:13", 0},
        {"1I:1:+1", 0}, {"1I:1:", 0},    {":1:1", 0},    {"1I:1", 0},    {"1I:1:1 ", 0}, {"2E:1:2", 0},
        {"1I:1:4294967297", 0},         {"", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.location);
        const sim::DriveSpec* found = c.findDrive(k.location);
        EXPECT_EQ(found ? int(found->bay) : 0, k.bay);
        if (found) {
            EXPECT_EQ(found->location(), k.location);
        }
    }
}

TEST(Topology, SizesAndRaidCapacity) {
    struct SizeCase {
        const char* text;
        std::optional<std::uint64_t> bytes;
    };
    const SizeCase sizes[] = {{"1KB", 1000},        {"2KiB", 2048},          {"600GB", 600000000000ull},
                              {"1TiB", 1ull << 40}, {"12", std::nullopt},    {"GB", std::nullopt},
                              {"1.5GB", std::nullopt}, {"99999999999TB", std::nullopt}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(sim::parseByteSize(s.text), s.bytes);
    }
    struct RaidCase {
        unsigned raid;
        std::size_t drives;
        std::uint64_t blocks;
    };
    const RaidCase raids[] = {{0, 3, 300}, {1, 2, 100}, {1, 3, 0},  {10, 4, 200}, {10, 3, 0},
                              {5, 3, 200}, {5, 2, 0},   {6, 4, 200}, {50, 6, 400}, {60, 8, 400}, {7, 4, 0}};
    for (const auto& r : raids) {
        SCOPED_TRACE(testing::Message() << "RAID " << r.raid << " on " << r.drives);
        EXPECT_EQ(sim::raidCapacityBlocks(r.raid, r.drives, 100), r.blocks);
    }
}

TEST(Topology, TheBundledMachinesParse) {
    for (const char* name : {"demo", "empty", "large", "max"}) {
        SCOPED_TRACE(name);
        std::ifstream in(sim::bundledMachinePath(name));
        ASSERT_TRUE(in);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto t = sim::parseTopology(text, &error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->name, name);
    }
}

} // namespace
