// The simulated controller as the owner of its configuration: logical drive
// records set, changed and deleted through BMIC, the writes it refuses, the
// damage record that catches lost data, the boot records of its volumes, SSD
// caching pairs, and the state kept between runs.

#include "SimTestSupport.h"

#include "commands/payload/PayloadLayouts.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

using simtest::bmicRead;
using simtest::bmicWrite;
using simtest::little;
using Bytes = std::vector<std::uint8_t>;

// Eight drives of 1,000,000 blocks. Array A: drives 0-2 with spare 7, holding
// a RAID 5 of 595,680 blocks (73 cylinders of 255 x 32; 297,840 per drive)
// and one of 399,840 blocks (199,920 per drive from 297,840). Array B: drives
// 3-4 with a RAID 1 of 497,760 blocks. Drives 5 and 6 are free.
const char* const kMachine = R"(
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMCFG01 max-logical=32 max-physical=128 ports=1I ssd-cache=yes
drive port=1I box=1 bay=1-8 vendor=VELAR model=SIM512 serial=SIMCF firmware=1.0 size=1000000 interface=sas rpm=15000
array name=A drives=1I:1:1-3 spares=1I:1:8
array name=B drives=1I:1:4-5
logicaldrive number=0 array=A raid=5 strip=64 size=600000 boot=gpt
logicaldrive number=1 array=A raid=5 strip=64 size=400000
logicaldrive number=2 array=B raid=1 strip=64 size=500000 boot=mbr
)";

constexpr std::uint64_t kFirstPerDrive = 297840, kSecondPerDrive = 199920, kMirrorBlocks = 497760;

LOGICAL_DRIVE_CONFIG& fields(Bytes& record) { return *reinterpret_cast<LOGICAL_DRIVE_CONFIG*>(record.data()); }

void setDrives(Bytes& record, std::initializer_list<unsigned> drives, std::size_t count) {
    auto& r = fields(record);
    std::fill(std::begin(r.pbBigDriveAssignmentMap), std::end(r.pbBigDriveAssignmentMap), std::uint8_t(0));
    for (unsigned d : drives) r.pbBigDriveAssignmentMap[d / 8] |= std::uint8_t(1u << (d % 8));
    r.wAssignedDrives = std::uint16_t(count);
}

void setLevel(Bytes& record, unsigned faultTolerance, unsigned consumed) {
    fields(record).wFaultToleranceMode = std::uint16_t(faultTolerance);
    fields(record).wDrivesConsumedForFaultTolerance = std::uint16_t(consumed);
}

void setExtent(Bytes& record, std::uint64_t offset, std::uint64_t perDrive) {
    auto& r = fields(record);
    r.dwDataOffset = std::uint32_t(offset);
    r.qwExtendedOffsetToData = offset;
    r.dwBlocksPerDrive = std::uint32_t(perDrive);
    r.qwExtendedBlocksPerDrive = perDrive;
}

// A size in the 64-bit field, the cylinder words marked unused.
void setSize(Bytes& record, std::uint64_t blocks) {
    auto& r = fields(record);
    r.bLogicalDriveProperty |= 0x01;
    r.qwBigBlocksInLogicalDrive = blocks;
    r.logicalDriveParamTable.wMaxCylinders = 0xFFFF;
}

// A RAID 1 of the mirror's size on the free drives 5 and 6.
Bytes mirrorOnFreeDrives(const Bytes& mirror) {
    Bytes record = mirror;
    setDrives(record, {5, 6}, 2);
    return record;
}

class Configuration : public testing::Test {
protected:
    void SetUp() override {
        scope.reset();
        machine.reset();
        std::string error;
        machine = sim::Machine::fromText(kMachine, &error, options);
        ASSERT_TRUE(machine) << error;
        scope = std::make_unique<platform::ScopedPlatform>(machine->platform());
        handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    }
    Bytes record(unsigned number) { return bmicRead(handle, 0x50, 1024, std::uint16_t(number)).data; }
    unsigned status(unsigned number) { return unsigned(little(bmicRead(handle, 0x12, 1536, std::uint16_t(number)).data, 0, 1)); }
    std::map<unsigned, Bytes> records() {
        std::map<unsigned, Bytes> all;
        for (unsigned n = 0; n < 6; ++n) all[n] = record(n);
        return all;
    }
    // One 512-byte block of a logical drive, through the controller.
    Bytes block(unsigned number, std::uint64_t lba) {
        return simtest::ciss(handle, simtest::bmicCdb(0x20, false, std::uint16_t(number), std::uint32_t(lba), 1), 512).data;
    }
    void writeBlock(unsigned number, std::uint64_t lba, const Bytes& data) {
        auto result = simtest::ciss(handle, simtest::bmicCdb(0x30, true, std::uint16_t(number), std::uint32_t(lba), 1),
                                    512, true, {}, data);
        EXPECT_EQ(result.scsiStatus, 0);
    }
    std::vector<std::string> damage() {
        std::vector<std::string> reasons;
        for (const auto& d : machine->damaged()) reasons.push_back(std::to_string(d.logicalDrive) + ": " + d.reason);
        return reasons;
    }

    sim::MachineOptions options;
    std::unique_ptr<sim::Machine> machine;
    std::unique_ptr<platform::ScopedPlatform> scope;
    int handle = -1;
};

TEST_F(Configuration, RefusedWritesChangeNothing) {
    struct Case {
        const char* name;
        std::uint8_t opcode;
        unsigned number;
        void (*change)(Bytes&);   // applied to a copy of logical drive 2's record
        std::uint8_t asc, ascq;
    };
    const Case cases[] = {
        {"number beyond the limit", 0x51, 32, [](Bytes& r) { r = mirrorOnFreeDrives(r); }, 0x24, 0x00},
        {"change of a free number", 0x54, 3, [](Bytes& r) { r = mirrorOnFreeDrives(r); }, 0x25, 0x00},
        {"shorter than the sensed record", 0x51, 3, [](Bytes& r) { r = mirrorOnFreeDrives(r); r.resize(1000); }, 0x1A, 0x00},
        {"longer than the sensed record", 0x54, 2, [](Bytes& r) { r.resize(2048); }, 0x1A, 0x00},
        {"assigned count differs from the map", 0x51, 3, [](Bytes& r) { setDrives(r, {5, 6}, 3); }, 0x26, 0x86},
        {"drive that does not exist", 0x51, 3, [](Bytes& r) { setDrives(r, {5, 40}, 2); }, 0x26, 0x80},
        {"spare that does not exist", 0x51, 3,
         [](Bytes& r) { r = mirrorOnFreeDrives(r); fields(r).pbBigSpareAssignmentMap[5] = 0x01; }, 0x26, 0x80},
        {"data drive of another array", 0x51, 3, [](Bytes& r) { setDrives(r, {4, 5}, 2); }, 0x26, 0x81},
        {"spare of another array as data", 0x51, 3, [](Bytes& r) { setDrives(r, {5, 7}, 2); }, 0x26, 0x81},
        {"data drive as spare", 0x51, 3,
         [](Bytes& r) { r = mirrorOnFreeDrives(r); fields(r).pbBigSpareAssignmentMap[0] = 0x01; }, 0x26, 0x81},
        {"change onto another array's drive", 0x54, 2,
         [](Bytes& r) { setDrives(r, {0, 3, 4, 5}, 4); setLevel(r, 2, 2); }, 0x26, 0x81},
        {"RAID 5 on two drives", 0x51, 3, [](Bytes& r) { r = mirrorOnFreeDrives(r); setLevel(r, 3, 1); }, 0x26, 0x84},
        {"mirror of three drives", 0x54, 2, [](Bytes& r) { setDrives(r, {3, 4, 5}, 3); }, 0x26, 0x84},
        {"redundancy that does not match the level", 0x51, 3,
         [](Bytes& r) { r = mirrorOnFreeDrives(r); setLevel(r, 2, 2); }, 0x26, 0x84},
        {"level the controller does not know", 0x51, 3,
         [](Bytes& r) { r = mirrorOnFreeDrives(r); setLevel(r, 4, 0); }, 0x26, 0x84},
        {"no size", 0x51, 3, [](Bytes& r) { r = mirrorOnFreeDrives(r); setSize(r, 0); }, 0x26, 0x85},
        {"extent past the end of a drive", 0x51, 3,
         [](Bytes& r) { r = mirrorOnFreeDrives(r); setExtent(r, 600000, kMirrorBlocks); }, 0x26, 0x83},
        {"offset that wraps past the end", 0x51, 3,
         [](Bytes& r) { r = mirrorOnFreeDrives(r); setExtent(r, ~std::uint64_t(0) - 100, 0); }, 0x26, 0x83},
        {"new record over another logical drive", 0x51, 3,
         [](Bytes& r) { setExtent(r, kMirrorBlocks - 1, 1000); setSize(r, 1000); }, 0x26, 0x82},
    };
    const auto before = records();
    const Bytes mirror = record(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes written = mirror;
        c.change(written);
        auto result = bmicWrite(handle, c.opcode, written, std::uint16_t(c.number));
        EXPECT_EQ(result.scsiStatus, 2);
        EXPECT_EQ(result.senseKey, 5);
        EXPECT_EQ(result.asc, c.asc);
        EXPECT_EQ(result.ascq, c.ascq);
        EXPECT_EQ(records(), before);
    }
    EXPECT_EQ(damage(), std::vector<std::string>{});
}

TEST_F(Configuration, AcceptedWritesShowInTheSenses) {
    // A mirror on the free drives: read back byte for byte, reported healthy.
    // The blocks it takes on each drive and the drives its level consumes
    // are the controller's own: a record without them gets them.
    const Bytes created = mirrorOnFreeDrives(record(2));
    Bytes bare = created;
    setExtent(bare, 0, 0);
    fields(bare).dwBlocksOnVolume = 0;
    setLevel(bare, 2, 0);
    ASSERT_EQ(bmicWrite(handle, 0x51, bare, 3).scsiStatus, 0);
    EXPECT_EQ(record(3), created);
    Bytes gone = record(3);
    fields(gone).wAssignedDrives = 0;
    ASSERT_EQ(bmicWrite(handle, 0x51, gone, 3).scsiStatus, 0);
    ASSERT_EQ(bmicWrite(handle, 0x51, created, 3).scsiStatus, 0);
    EXPECT_EQ(record(3), created);
    EXPECT_EQ(status(3), 0u);
    EXPECT_EQ(little(bmicRead(handle, 0x11, 1024).data, 0, 1), 4u);

    // A third logical drive on array A after the other two.
    Bytes third = record(1);
    setExtent(third, kFirstPerDrive + kSecondPerDrive, 100000);
    setSize(third, 200000);
    ASSERT_EQ(bmicWrite(handle, 0x51, third, 4).scsiStatus, 0);
    EXPECT_EQ(little(record(4), 234, 8), kFirstPerDrive + kSecondPerDrive);

    // The new mirror is deleted again, and array B's mirror grows in place
    // onto the freed drives: a RAID 10 of the same size.
    gone = record(3);
    fields(gone).wAssignedDrives = 0;
    ASSERT_EQ(bmicWrite(handle, 0x51, gone, 3).scsiStatus, 0);
    EXPECT_EQ(status(3), 2u);   // not configured
    Bytes grown = record(2);
    setDrives(grown, {3, 4, 5, 6}, 4);
    setLevel(grown, 2, 2);
    ASSERT_EQ(bmicWrite(handle, 0x54, grown, 2).scsiStatus, 0);
    // The controller lays it out: half the size on each drive.
    setExtent(grown, 0, kMirrorBlocks / 2);
    EXPECT_EQ(record(2), grown);

    // The label and a clear of the whole configuration.
    Bytes label(512, 0);
    std::memcpy(&label[4], "grown", 5);
    ASSERT_EQ(bmicWrite(handle, 0x57, label, 2).scsiStatus, 0);
    EXPECT_EQ(simtest::textAt(bmicRead(handle, 0x10, 512, 2).data, 30, 6), std::string("grown\0", 6));
    ASSERT_EQ(bmicWrite(handle, 0x6E, Bytes(512, 0)).scsiStatus, 0);
    for (unsigned n = 0; n < 6; ++n) EXPECT_EQ(status(n), 2u) << n;
    EXPECT_EQ(damage(), std::vector<std::string>{});
}

TEST_F(Configuration, ClosingTheGapAfterADeletionKeepsTheData) {
    // The second logical drive holds data; the first is deleted and the
    // second moved down to block 0 of the array's drives.
    Bytes data(512, 0x5A);
    writeBlock(1, 7, data);
    Bytes gone = record(0);
    fields(gone).wAssignedDrives = 0;
    ASSERT_EQ(bmicWrite(handle, 0x51, gone, 0).scsiStatus, 0);
    Bytes moved = record(1);
    setExtent(moved, 0, kSecondPerDrive);
    ASSERT_EQ(bmicWrite(handle, 0x54, moved, 1).scsiStatus, 0);
    EXPECT_EQ(little(record(1), 234, 8), 0u);
    EXPECT_EQ(block(1, 7), data);
    EXPECT_EQ(damage(), std::vector<std::string>{});
}

TEST_F(Configuration, TheDamageRecordCatchesLostData) {
    struct Case {
        const char* name;
        std::uint8_t opcode;
        unsigned number;
        void (*change)(Bytes&);   // applied to the logical drive's own record
        std::vector<std::string> damage;
    };
    const Case cases[] = {
        {"a change that runs over the logical drive below", 0x54, 1,
         [](Bytes& r) { setExtent(r, kFirstPerDrive - 1, kSecondPerDrive); },
         {"0: logical drive 0 was overwritten by the change of logical drive 1 to blocks 297839-497758 of its drives"}},
        {"a move that leaves the logical drive smaller", 0x54, 2,
         [](Bytes& r) { setExtent(r, 1000, 400000); setSize(r, 400000); },
         {"2: logical drive 2 was cut from 497760 to 400000 blocks by a change that moved or restriped it"}},
        {"a new geometry without a transformation", 0x51, 2, [](Bytes& r) { setExtent(r, 1000, kMirrorBlocks); },
         {"2: logical drive 2 was given a new geometry without a transformation: its data is lost"}},
        {"a requested shrink", 0x54, 2, [](Bytes& r) { setExtent(r, 0, 400000); setSize(r, 400000); }, {}},
        {"a deletion", 0x51, 2, [](Bytes& r) { fields(r).wAssignedDrives = 0; }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bytes written = record(c.number);
        c.change(written);
        ASSERT_EQ(bmicWrite(handle, c.opcode, written, std::uint16_t(c.number)).scsiStatus, 0);
        EXPECT_EQ(damage(), c.damage);
        for (const auto& d : machine->damaged()) EXPECT_EQ(d.controller, 0u);
    }
}

// A repair sets the configuration of a logical drive that has failed: its
// data is lost already, so a new geometry costs nothing more.
TEST(ConfigurationRepair, ANewGeometryForAFailedLogicalDriveIsNoDamage) {
    std::string error;
    auto machine = sim::Machine::fromText(
        "controller slot=1 max-logical=32 max-physical=128\n"
        "drive port=1I box=1 bay=1 vendor=VELAR model=SIM512 serial=SIMRP1 firmware=1.0 size=1000000 status=failed\n"
        "drive port=1I box=1 bay=2 vendor=VELAR model=SIM512 serial=SIMRP2 firmware=1.0 size=1000000\n"
        "array name=A drives=1I:1:1-2\n"
        "logicaldrive number=0 array=A raid=0 size=400000\n",
        &error);
    ASSERT_TRUE(machine) << error;
    platform::ScopedPlatform scope(machine->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    EXPECT_EQ(little(bmicRead(handle, 0x12, 1536, 0).data, 0, 1), 1u);   // failed
    Bytes record = bmicRead(handle, 0x50, 1024, 0).data;
    setExtent(record, 1000, 0);
    ASSERT_EQ(bmicWrite(handle, 0x51, record, 0).scsiStatus, 0);
    EXPECT_EQ(little(bmicRead(handle, 0x50, 1024, 0).data, 234, 8), 1000u);
    EXPECT_TRUE(machine->damaged().empty());
}

TEST_F(Configuration, VolumesCarryBootRecordsThatADeletionLeavesOnTheDrives) {
    // Logical drive 0: a protective MBR and GPT headers in block 1 and in its
    // last block (595,679), also as the host reads them from its disk;
    // logical drive 2: an MBR.
    auto first = block(0, 0);
    {
        auto& devices = platform::current().devices();
        const int fd = devices.open("/dev/sda", O_RDONLY);
        Bytes host(512, 0xEE);
        EXPECT_EQ(devices.readAt(fd, host.data(), 512, 512), 512);
        EXPECT_EQ(simtest::textAt(host, 0, 8), "EFI PART");
        devices.close(fd);
    }
    EXPECT_EQ(first[510], 0x55);
    EXPECT_EQ(first[511], 0xAA);
    EXPECT_EQ(first[446 + 4], 0xEE);
    auto header = block(0, 1);
    EXPECT_EQ(simtest::textAt(header, 0, 8), "EFI PART");
    EXPECT_EQ(little(header, 32, 8), 595679u);
    EXPECT_EQ(simtest::textAt(block(0, 595679), 0, 8), "EFI PART");
    EXPECT_EQ(block(2, 0)[510], 0x55);
    EXPECT_EQ(simtest::textAt(block(2, 1), 0, 8), std::string(8, '\0'));

    // Spoiled and deleted, then created again on the same geometry: the
    // spoiled signature is there again; on another geometry it is gone.
    first[510] = 0xDE;
    first[511] = 0xAD;
    writeBlock(0, 0, first);
    const Bytes kept = record(0);
    Bytes gone = kept;
    fields(gone).wAssignedDrives = 0;
    ASSERT_EQ(bmicWrite(handle, 0x51, gone, 0).scsiStatus, 0);
    ASSERT_EQ(bmicWrite(handle, 0x51, kept, 0).scsiStatus, 0);
    EXPECT_EQ(block(0, 0), first);
    ASSERT_EQ(bmicWrite(handle, 0x51, gone, 0).scsiStatus, 0);
    Bytes smaller = kept;
    setExtent(smaller, 0, 100000);
    setSize(smaller, 200000);
    ASSERT_EQ(bmicWrite(handle, 0x51, smaller, 0).scsiStatus, 0);
    EXPECT_EQ(block(0, 0), Bytes(512, 0));
    ASSERT_EQ(bmicWrite(handle, 0x51, gone, 0).scsiStatus, 0);
    ASSERT_EQ(bmicWrite(handle, 0x51, kept, 0).scsiStatus, 0);
    EXPECT_EQ(block(0, 0), Bytes(512, 0));
}

TEST_F(Configuration, SsdCachingRequestsPairAndPartTwoLogicalDrives) {
    const Bytes created = mirrorOnFreeDrives(record(2));
    ASSERT_EQ(bmicWrite(handle, 0x51, created, 3).scsiStatus, 0);
    auto request = [&](unsigned sub, unsigned unit, unsigned primary, std::uint8_t policy) {
        Bytes payload(512, 0);
        auto& r = *reinterpret_cast<LU_CACHE_CREATE*>(payload.data());
        r.bCachingAlgorithm = 1;
        r.bWritePolicy = policy;
        r.wPrimaryLUN = std::uint16_t(primary);
        r.dwCacheLineSizeBlocks = 128;
        r.bMaxWriteCommands = 16;
        return bmicWrite(handle, 0xC0, payload, 1, sub << 16 | unit);
    };
    auto cacheFields = [&](unsigned number) {
        const Bytes r = record(number);
        return std::vector<std::uint64_t>{little(r, 268, 1), little(r, 271, 2), little(r, 274, 1), little(r, 279, 1)};
    };
    struct Step {
        const char* name;
        unsigned sub, unit, primary;
        std::uint8_t policy;
        std::uint8_t asc, ascq;                      // 0: accepted
        std::vector<std::uint64_t> cache, primaryOf;   // bits, other unit, write policy, write commands
    };
    const Step steps[] = {
        {"create on a free number", 1, 5, 2, 2, 0x25, 0x00, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"create caching itself", 1, 3, 3, 2, 0x26, 0x87, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"create", 1, 3, 2, 2, 0, 0, {1, 2, 2, 16}, {2, 3, 2, 16}},
        {"create on a paired volume", 1, 0, 2, 2, 0x26, 0x87, {1, 2, 2, 16}, {2, 3, 2, 16}},
        {"change to write-back", 5, 3, 0, 3, 0, 0, {1, 2, 3, 16}, {2, 3, 3, 16}},
        {"destroy forced", 2, 3, 0, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"destroy without a pair", 3, 3, 0, 0, 0x25, 0x00, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        auto result = request(s.sub, s.unit, s.primary, s.policy);
        EXPECT_EQ(result.asc, s.asc);
        EXPECT_EQ(result.ascq, s.ascq);
        EXPECT_EQ(result.scsiStatus, s.asc ? 2 : 0);
        EXPECT_EQ(cacheFields(3), s.cache);
        EXPECT_EQ(cacheFields(2), s.primaryOf);
    }
}

TEST_F(Configuration, ParameterWritesOfAnotherLengthAreRefused) {
    const auto cache = bmicRead(handle, 0xC1, 512).data;
    const auto parameters = bmicRead(handle, 0x64, 512).data;
    for (const auto& [opcode, bytes] : std::vector<std::pair<std::uint8_t, Bytes>>{
             {0xC0, Bytes(cache.begin(), cache.end() - 12)}, {0x63, Bytes(parameters.begin(), parameters.end() - 12)}}) {
        SCOPED_TRACE(int(opcode));
        auto result = bmicWrite(handle, opcode, bytes);
        EXPECT_EQ(result.scsiStatus, 2);
        EXPECT_EQ(result.asc, 0x1A);
    }
    EXPECT_EQ(bmicRead(handle, 0xC1, 512).data, cache);
    EXPECT_EQ(bmicRead(handle, 0x64, 512).data, parameters);
}

TEST_F(Configuration, DamageAndDeletedDataOutliveTheRun) {
    char pattern[] = "/tmp/qzdrx-cfgsim-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    options.stateFile = dir + "/state";
    SetUp();
    Bytes gone = record(0);
    const Bytes kept = gone;
    fields(gone).wAssignedDrives = 0;
    ASSERT_EQ(bmicWrite(handle, 0x51, gone, 0).scsiStatus, 0);
    Bytes over = record(2);
    setExtent(over, 1000, kMirrorBlocks);
    ASSERT_EQ(bmicWrite(handle, 0x51, over, 2).scsiStatus, 0);
    const auto found = damage();
    ASSERT_EQ(found.size(), 1u);

    SetUp();   // a second run on the same state
    EXPECT_EQ(damage(), found);
    EXPECT_EQ(status(0), 2u);
    ASSERT_EQ(bmicWrite(handle, 0x51, kept, 0).scsiStatus, 0);
    EXPECT_EQ(simtest::textAt(block(0, 1), 0, 8), "EFI PART");
    std::remove(options.stateFile.c_str());
    rmdir(dir.c_str());
}

// Every record the bundled machines start with is one their controllers
// take back unchanged.
TEST(ConfigurationOfBundledMachines, EveryRecordIsOneTheControllerAccepts) {
    const std::string bundled = sim::bundledMachinePath("demo");
    const std::string sources = bundled.substr(0, bundled.size() - std::string("sim/machines/demo.topology").size());
    for (const std::string path : {"sim/machines/demo.topology", "sim/machines/large.topology",
                                   "sim/machines/max.topology", "tests/cli/e2e/machines/mixed.topology",
                                   "tests/cli/e2e/machines/failures.topology"}) {
        SCOPED_TRACE(path);
        std::string error;
        std::ifstream in(sources + path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto machine = sim::Machine::fromText(text, &error);
        ASSERT_TRUE(machine) << error;
        platform::ScopedPlatform scope(machine->platform());
        for (unsigned c = 0; c < machine->topology().controllers.size(); ++c) {
            const int handle = platform::current().devices().open("/dev/sg" + std::to_string(c), O_RDWR);
            for (const auto& ld : machine->topology().controllers[c].logicalDrives) {
                const Bytes record = *machine->configRecord(c, ld.number);
                auto result = bmicWrite(handle, 0x54, record, std::uint16_t(ld.number));
                EXPECT_EQ(result.scsiStatus, 0) << "controller " << c << " logical drive " << ld.number << " refused "
                                                << std::hex << int(result.asc) << "/" << int(result.ascq);
            }
        }
        EXPECT_TRUE(machine->damaged().empty());
    }
}

} // namespace

namespace {

// Above 128 physical devices the record carries its drive maps past the
// fixed part: a free number's template says where, and a record of any other
// length is refused.
TEST(ConfigurationOfLargeControllers, RecordsCarryTheExtendedMapsTheTemplateLaysOut) {
    std::string error;
    auto machine = sim::Machine::fromText(
        "controller slot=1 max-logical=64 max-physical=256\n"
        "drive port=1I box=1 bay=1-2 vendor=VELAR model=SIM512 serial=SIMLG firmware=1.0 size=1000000\n",
        &error);
    ASSERT_TRUE(machine) << error;
    platform::ScopedPlatform scope(machine->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    // 1024 bytes, then the data and the spare drive maps of 32 bytes each.
    Bytes record = bmicRead(handle, 0x50, 1088, 0).data;
    EXPECT_EQ(little(record, 250, 2), 1024u);
    EXPECT_EQ(little(record, 252, 2), 1056u);
    EXPECT_EQ(little(record, 256, 4), 1088u);
    auto& r = *reinterpret_cast<LOGICAL_DRIVE_CONFIG*>(record.data());
    record[1024] = 0x03;   // drives 0 and 1
    r.wAssignedDrives = 2;
    r.wFaultToleranceMode = 2;
    r.wDrivesConsumedForFaultTolerance = 1;
    r.qwExtendedBlocksPerDrive = 8160;
    r.dwBlocksPerDrive = 8160;
    r.dwBlocksOnVolume = 8160;
    r.logicalDriveParamTable.wMaxCylinders = 1;
    r.logicalDriveParamTable.bMaxHeads = 255;
    r.logicalDriveParamTable.bSectorsPerTrack = 32;
    const Bytes fixedPart(record.begin(), record.begin() + 1024);
    EXPECT_EQ(bmicWrite(handle, 0x51, fixedPart, 0).asc, 0x1A);
    ASSERT_EQ(bmicWrite(handle, 0x51, record, 0).scsiStatus, 0);
    EXPECT_EQ(bmicRead(handle, 0x50, 1088, 0).data, record);
    EXPECT_EQ(little(bmicRead(handle, 0x12, 1536, 0).data, 0, 1), 0u);
    EXPECT_EQ(little(bmicRead(handle, 0x11, 1024).data, 0, 1), 1u);
}

} // namespace
