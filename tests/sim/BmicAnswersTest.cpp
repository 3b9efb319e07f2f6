// The BMIC answers of the demo machine, read at the byte offsets of the
// controller's payload layouts. Expected values follow from the demo topology:
// drives 0-3 (1I:1:1-4, 600 GB SAS) hold the RAID 5 logical drive 0 with the
// spare 6 (1I:1:7); drives 4-5 (1I:1:5-6, 480 GB SATA SSD) the RAID 1 logical
// drive 1; drives 7-8 (2I:1:1-2) are unassigned; the enclosure processor is
// device 9.

#include "SimTestSupport.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using simtest::big;
using simtest::bmicRead;
using simtest::little;
using simtest::textAt;

class Bmic : public testing::Test {
protected:
    void SetUp() override {
        handle = platform::current().devices().open("/dev/sg0", O_RDWR);
        ASSERT_GE(handle, 0);
    }
    std::unique_ptr<sim::Machine> machine = simtest::demo();
    platform::ScopedPlatform scope{machine->platform()};
    int handle = -1;
};

struct Field {
    const char* name;
    std::size_t offset, width;
    std::uint64_t value;
};

void expectFields(const simtest::Result& r, std::initializer_list<Field> fields) {
    ASSERT_EQ(r.ioctl, 0);
    ASSERT_EQ(r.scsiStatus, 0);
    for (const auto& f : fields) EXPECT_EQ(little(r.data, f.offset, f.width), f.value) << f.name;
}

TEST_F(Bmic, IdentifyController) {
    auto r = bmicRead(handle, 0x11, 1024);
    expectFields(r, {{"bConfiguredLogicalDrives", 0, 1, 2},
                     {"dwBoardID", 26, 4, 0x1C5E103C},
                     {"pbBigDrivePresentMap", 54, 2, 0x03FF},     // drives 0-8 and the enclosure 9
                     {"pbBigNonDiskMap", 86, 2, 0x0200},          // the enclosure processor
                     {"wMaximumLogicalDevicesSupported", 152, 2, 64},
                     {"wExtendedLogicalUnitCount", 154, 2, 2},
                     {"wMaximumPhysicalDevicesSupported", 156, 2, 128},
                     {"bEnclosureCount", 160, 1, 1},
                     {"wOffsetToExtendedDrivePresentMap", 162, 2, 0},
                     {"pbFeaturesSupported[0]", 118, 1, 0x47},   // drive erase, VOD, split mirror
                     {"pbFeaturesSupported[1]", 119, 1, 0x14},   // RAID 50 and 60
                     {"dwYetMoreControllerFlags", 184, 4,
                      1u << 2 | 1u << 4 | 1u << 9 | 1u << 17 | 1u << 20 | 1u << 22 | 1u << 25 | 1u << 28},
                     {"dwEvenMoreControllerFlags", 268, 4,
                      1u << 9 | 1u << 16 | 1u << 17 | 1u << 23 | 1u << 29 | 1u << 30},
                     {"bMoreControllerFlags", 145, 1, 0x30},     // SAS, split mirrors
                     {"bProtocolChipCount", 44, 1, 2},
                     {"cMarketingRevision", 40, 1, 'B'},
                     {"wFirmwareBuildNumber", 190, 2, 39},
                     {"dwMaximumSafeFullStripeSizeMB", 192, 4, 16},
                     {"wMaximumRAID6StripeSize", 232, 2, 512},
                     {"dwFixedStructureLength", 240, 4, 1024},
                     {"dwExtraControllerFlags", 286, 4, 0x28428},
                     {"encryption feature byte", 126, 1, 0},
                     {"bPCISlot", 189, 1, 1},
                     {"bCurrentControllerMode", 292, 1, 0},
                     {"dwTotalStructureLength", 196, 4, 1024}});
    EXPECT_EQ(textAt(r.data, 5, 4), "1.04");
    EXPECT_EQ(textAt(r.data, 148, 4), "0202");   // DDFF version
}

TEST_F(Bmic, LogicalDriveConfigurationsAreTheControllersRecords) {
    struct Case {
        std::uint16_t number;
        std::uint64_t assigned, tolerance, distribution, consumed, dataMap, spareMap;
    };
    const Case cases[] = {{0, 4, 3, 2, 1, 0x0F, 0x40}, {1, 2, 2, 0, 1, 0x30, 0x00}, {2, 0, 0, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto r = bmicRead(handle, 0x50, 1024, c.number);
        expectFields(r, {{"wAssignedDrives", 10, 2, c.assigned},
                         {"wFaultToleranceMode", 12, 2, c.tolerance},
                         {"bDataDistributionMode", 6, 1, c.distribution},
                         {"wDrivesConsumedForFaultTolerance", 14, 2, c.consumed},
                         {"pbBigDriveAssignmentMap", 98, 2, c.dataMap},
                         {"pbBigSpareAssignmentMap", 114, 2, c.spareMap}});
        // The original configuration reads the same while nothing changed.
        EXPECT_EQ(bmicRead(handle, 0x55, 1024, c.number).data, r.data);
    }
    auto r = bmicRead(handle, 0x50, 1024, 0);
    expectFields(r, {{"wDistribution", 50, 2, 512},   // 256 KiB strips
                     {"bLogicalDriveProperty", 87, 1, 1},
                     {"qwBigBlocksInLogicalDrive", 16, 8, 3515625000ull},
                     {"dwTotalStructureLength", 256, 4, 1024}});
    // The drive parameter table sums to zero.
    std::uint8_t sum = 0;
    for (std::size_t i = 30; i < 46; ++i) sum = std::uint8_t(sum + r.data[i]);
    EXPECT_EQ(sum, 0);
}

TEST_F(Bmic, IdentifyLogicalDriveAndItsStatus) {
    auto r = bmicRead(handle, 0x10, 512, 0);
    expectFields(r, {{"wBlockSize", 0, 2, 512}, {"bFaultToleranceMode", 22, 1, 3}, {"qwBigBlocksInLogicalDrive", 94, 8, 3515625000ull}});
    EXPECT_EQ(textAt(r.data, 30, 5), std::string("data\0", 5));
    // The page 0x83 identifier is the one the logical drive's INQUIRY reports.
    auto vpd = simtest::ciss(handle, {0x12, 0x01, 0x83, 0x00, 0x9D, 0x00}, 157, false,
                             machine->lunAddress({sim::TargetKind::LogicalDrive, 0, 0}));
    ASSERT_EQ(vpd.scsiStatus, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(r.data.begin() + 102, r.data.begin() + 118),
              std::vector<std::uint8_t>(vpd.data.begin() + 8, vpd.data.begin() + 24));
    EXPECT_EQ(vpd.data[8] & 0xF0, 0x60);

    expectFields(bmicRead(handle, 0x12, 1536, 0), {{"bUnitStatus", 0, 1, 0}, {"dwTotalStructureLength", 1020, 4, 1536}});
    expectFields(bmicRead(handle, 0x12, 1536, 7), {{"bUnitStatus", 0, 1, 2}});   // not configured
}

TEST_F(Bmic, IdentifyPhysicalDriveByItsNumber) {
    struct Case {
        std::uint16_t number;
        const char* serialStart;
        std::uint64_t box, bay, rpm, type;
    };
    const Case cases[] = {{0, "SIMD6A", 1, 1, 15000, 2}, {4, "SIMS4B", 1, 5, 1, 1}, {8, "SIMT1D", 1, 2, 7200, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The physical drive leaves put the number's low byte into CDB byte 2.
        auto r = bmicRead(handle, 0x15, 2560, 0, std::uint32_t(c.number) << 24);
        expectFields(r, {{"wLogicalBlockSize", 2, 2, 512},
                         {"bDeviceFlags", 103, 1, 3},
                         {"bPhysicalBox", 114, 1, c.box},
                         {"bPhysicalBay", 115, 1, c.bay},
                         {"dwRPM", 116, 4, c.rpm},
                         {"bDeviceType", 120, 1, c.type}});
        EXPECT_EQ(textAt(r.data, 52, 6), c.serialStart);
        EXPECT_EQ(textAt(r.data, 112, 2), c.number < 7 ? "1I" : "2I");
    }
    // The enclosure processor answers the same page.
    auto sep = bmicRead(handle, 0x15, 2560, 0, 9u << 24);
    ASSERT_EQ(sep.scsiStatus, 0);
    EXPECT_EQ(textAt(sep.data, 12, 24), "VELAR   12G BACKPLANE   ");
    EXPECT_EQ(textAt(sep.data, 92, 4), "1.20");
    EXPECT_EQ(textAt(sep.data, 112, 2), "1I");
    EXPECT_EQ(sep.data[114], 1);
    EXPECT_EQ(sep.data[120], 6);
    EXPECT_EQ(sep.data[1220], 0);   // bBoxIndex: the enclosure's bus index
    EXPECT_EQ(bmicRead(handle, 0x15, 2560, 0, 8u << 24).data[1220], 0xFF);   // 2I: no enclosure
    auto missing = bmicRead(handle, 0x15, 2560, 0, 20u << 24);
    EXPECT_EQ(missing.scsiStatus, 2);
    EXPECT_EQ(missing.senseKey, 5);
}

TEST_F(Bmic, BusSubsystemAndCache) {
    // Bus 0 is the enclosure on 1I box 1 with drives 0-6.
    expectFields(bmicRead(handle, 0x65, 1536, 0, 0),
                 {{"bInquiryValid", 36, 1, 1}, {"pbBigBusMap", 232, 2, 0x7F}, {"bBayCount", 266, 1, 8},
                  // Fan, temperature and power supply readings valid, no alarm.
                  {"bAlarmStatus", 107, 1, 0}, {"bTempStatus", 108, 1, 0}, {"bValidAlarmBits", 109, 1, 0x0B},
                  {"dwTotalStructureLength", 412, 4, 1536}});
    expectFields(bmicRead(handle, 0x65, 1536, 0, 1), {{"bInquiryValid", 36, 1, 0}, {"bBayCount", 266, 1, 0}});

    auto sub = bmicRead(handle, 0x66, 2048);
    expectFields(sub, {{"bControllerSlotNumber", 0, 1, 1}, {"bInternalPortCount", 492, 1, 2},
                       {"bExternalPortCount", 493, 1, 0}, {"dwTotalStructureLength", 704, 4, 2048},
                       {"second port's bConnectionNumber", 708 + 32 + 8, 1, 1},
                       {"second port's bConnectionMode", 708 + 32 + 9, 1, 0}});
    EXPECT_EQ(textAt(sub.data, 44, 14), "PSIMC0010A1B2C");
    EXPECT_EQ(textAt(sub.data, 496 + 8, 2), "1I");
    EXPECT_EQ(textAt(sub.data, 496 + 12 + 8, 2), "2I");

    auto cache = bmicRead(handle, 0xC1, 512);
    // A working cache: board present, configured (dwCacheFlags bit 0), its
    // one battery charged.
    expectFields(cache, {{"wTotalMemorySize", 38, 2, 2048},
                         {"bBoardPresent", 210, 1, 1},
                         {"dwCacheFlags", 32, 4, 0x01},
                         {"wBatteryCount", 40, 2, 1},
                         {"wBatteryStatus", 42, 2, 0x0001},
                         {"wFailedBatteries", 208, 2, 0},
                         {"dwTotalStructureLength", 16, 4, 512 + 4 * 8}});
    // Sizes are read as (size << bMemorySizeShiftFactor) x 2 blocks of 512
    // bytes: the 2048 MiB module is 4194304 blocks.
    EXPECT_EQ((little(cache.data, 38, 2) << cache.data[217]) * 2, 4194304u);
    // 64 logical drives: the per-drive maps live past the fixed part.
    EXPECT_EQ(little(cache.data, 9, 2), 512u);
}

TEST_F(Bmic, MirrorPairsExpansionSurfaceAndTheSmallSenses) {
    auto pairs = bmicRead(handle, 0x5D, 1024, 1);
    expectFields(pairs, {{"drive 4", 8, 2, 5}, {"drive 5", 10, 2, 4}, {"drive 0", 0, 2, 0xFFFF},
                         {"dwTotalStructureLength", 516, 4, 1024}});
    expectFields(bmicRead(handle, 0x59, 512), {{"dwTotalStructureLength", 44, 4, 512 + 64}});
    // Past the fixed part: one status word, three counters and a percentage
    // byte per logical drive the controller supports (64).
    expectFields(bmicRead(handle, 0x70, 8192), {{"dwTotalStructureLength", 1422, 4, 8192 + 64 * 15},
                                                {"dwOffsetToExtendedSurfaceAnalysisStatus", 1394, 4, 8192},
                                                {"dwOffsetToExtendedInitializationPercentComplete", 1442, 4, 8192 + 64 * 14}});
    expectFields(bmicRead(handle, 0x72, 512), {{"wMNPDelay", 4, 2, 0}});
    // Sensors, as the identify page announces them (dwExtraControllerFlags
    // bit 17): inlet, chip (at the subsystem's controller temperature) and
    // cache, each with its valid word set.
    const std::uint8_t chip = bmicRead(handle, 0x66, 2048).data[1220];
    expectFields(bmicRead(handle, 0x78, 1024), {{"dwNumberOfSensors", 0, 4, 3},
                                                {"dwVersion", 4, 4, 1},
                                                {"sensor 0 location", 12 + 10, 1, 0},
                                                {"sensor 1 location", 12 + 47 + 10, 1, 1},
                                                {"sensor 1 reading", 12 + 47 + 4, 4, chip},
                                                {"sensor 1 valid", 12 + 47 + 13, 2, 1},
                                                {"sensor 2 location", 12 + 94 + 10, 1, 6}});
    expectFields(bmicRead(handle, 0x64, 512), {{"dwTotalStructureLength", 188, 4, 512}});
    // One 16-bit word per physical and per logical drive.
    expectFields(bmicRead(handle, 0xE5, 512), {{"wOffsetToPhysicalDriveEraseState", 0, 4, 512},
                                               {"wOffsetToLogicalDriveEraseState", 4, 4, 512 + 2 * 128},
                                               {"dwTotalStructureLength", 12, 4, 512 + 2 * 128 + 2 * 64}});
    expectFields(bmicRead(handle, 0xEE, 12), {{"dwPowerModeOperational", 0, 4, 4}, {"dwPowerModeConfigured", 4, 4, 4}});
    expectFields(bmicRead(handle, 0xED, 4), {{"dwTotalBoardPower", 0, 4, 11500}});
    auto inquiry = bmicRead(handle, 0x92, 802, 0, 4u << 24);
    expectFields(inquiry, {{"dwNumberInquiryCommands", 0, 4, 1}});
    EXPECT_EQ(textAt(inquiry.data, 14 + 16, 9), "SIM480SSD");
}

TEST_F(Bmic, UnsupportedCommandsFailAsIllegalRequests) {
    struct Case {
        const char* what;
        simtest::Result result;
        std::uint8_t asc;
    };
    const Case cases[] = {
        {"unknown sense opcode", bmicRead(handle, 0x3A, 512), 0x20},
        {"encryption sense on a controller without it", bmicRead(handle, 0x1E, 512, 0, 9), 0x24},
        {"SSD-cache sense on a controller without it", bmicRead(handle, 0xC1, 512, 0, 0x00030000), 0x24},
        {"unknown SCSI opcode", simtest::ciss(handle, {0xA3, 0x0C, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, 512), 0x20},
        {"logical drive number beyond the limit", bmicRead(handle, 0x50, 1024, 64), 0x24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.ioctl, 0);
        EXPECT_EQ(c.result.scsiStatus, 2);
        EXPECT_EQ(c.result.senseKey, 5);   // never unit attention or not ready: nothing to retry
        EXPECT_EQ(c.result.asc, c.asc);
    }
}

TEST(BmicOptional, EncryptionAndSsdCacheAnswerWhenTheTopologyEnablesThem) {
    std::string error;
    auto machine = sim::Machine::fromText("controller encryption=yes ssd-cache=yes\n", &error);
    ASSERT_TRUE(machine) << error;
    platform::ScopedPlatform scope(machine->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    EXPECT_EQ(bmicRead(handle, 0x1E, 512, 0, 9).scsiStatus, 0);
    // The RAM information counts one algorithm record: (length - 9) / 7.
    auto ram = bmicRead(handle, 0xC1, 512, 0, 0x00030000);
    EXPECT_EQ(ram.scsiStatus, 0);
    EXPECT_EQ((little(ram.data, 0, 2) - 9) / 7, 1u);
    EXPECT_NE(little(ram.data, 7, 4), 0u);   // dwMemoryAvailableForLUCacheBytes
    auto id = bmicRead(handle, 0x11, 1024);
    EXPECT_EQ(id.data[124], 0x1F);   // SSD caching supported
    EXPECT_EQ(id.data[126], 0x01);   // encryption supported
}

TEST(BmicLarge, ControllersOfMoreThan128DrivesUseTheExtendedMaps) {
    std::ifstream in(sim::bundledMachinePath("large"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto machine = sim::Machine::fromText(text, &error);
    ASSERT_TRUE(machine) << error;
    platform::ScopedPlatform scope(machine->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    auto id = bmicRead(handle, 0x11, 1024 + 3 * 32);
    ASSERT_EQ(id.scsiStatus, 0);
    EXPECT_EQ(little(id.data, 196, 4), 1024u + 3 * 32);
    const std::size_t present = little(id.data, 162, 2);
    ASSERT_EQ(present, 1024u);
    // 96 drives then 8 enclosure processors: devices 0-103.
    EXPECT_EQ(little(id.data, present, 8), ~0ull);
    EXPECT_EQ(id.data[present + 12], 0xFF);
    EXPECT_EQ(id.data[present + 13], 0x00);
    auto config = bmicRead(handle, 0x50, 1024 + 64, 1);
    const std::size_t data = little(config.data, 250, 2);
    ASSERT_GE(data, 1024u);
    EXPECT_EQ(config.data[data], 0x3F);   // drives 0-5 of array A
    EXPECT_EQ(little(config.data, 256, 4), 1024u + 64);
    // Enclosure processors and drives name the bus index under which the bus
    // parameters report their enclosure: the discovery adds a processor only
    // under the enclosure of that index.
    unsigned answered = 0;
    for (std::uint32_t bus = 0; bus < 16; ++bus) {
        auto parameters = bmicRead(handle, 0x65, 1536 + 3 * 32, 0, bus);
        if (parameters.data[36] == 0) continue;   // bInquiryValid
        ++answered;
        const auto sep = std::uint32_t(little(parameters.data, 341, 2));   // wSEPDeviceNumbers[0]
        EXPECT_EQ(bmicRead(handle, 0x15, 2560, 0, sep << 24).data[1220], bus);
        const std::size_t drives = little(parameters.data, 407, 2);       // wOffsetToExtendedBusMap
        unsigned first = 0;
        while (first < 256 && !(parameters.data[drives + first / 8] >> (first % 8) & 1)) ++first;
        ASSERT_LT(first, 256u);
        EXPECT_EQ(bmicRead(handle, 0x15, 2560, 0, first << 24).data[1220], bus);
    }
    EXPECT_EQ(answered, 8u);
}

} // namespace

namespace {

TEST(BmicFailedDrives, StatusFollowsTheFailedMembers) {
    struct Case {
        const char* statuses;   // of drives 1-4
        std::uint8_t unitStatus;
        std::uint8_t failureMap;
    };
    const Case cases[] = {{"ok ok ok ok", 0, 0x00}, {"ok failed ok ok", 3, 0x02}, {"failed ok offline ok", 1, 0x05}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statuses);
        std::istringstream words(c.statuses);
        std::string text = "controller max-physical=128\n";
        std::vector<std::string> statuses(4);
        for (int bay = 1; bay <= 4; ++bay) {
            std::string& status = statuses[bay - 1];
            words >> status;
            text += "drive port=1I bay=" + std::to_string(bay) + " size=1TB status=" + status + "\n";
        }
        text += "array name=A drives=1I:1:1-4\nld array=A raid=5\n";
        std::string error;
        auto machine = sim::Machine::fromText(text, &error);
        ASSERT_TRUE(machine) << error;
        platform::ScopedPlatform scope(machine->platform());
        const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
        auto status = bmicRead(handle, 0x12, 1536, 0);
        EXPECT_EQ(status.data[0], c.unitStatus);
        EXPECT_EQ(status.data[539], c.failureMap);   // pbBigDriveFailureMap
        auto drive = bmicRead(handle, 0x15, 2560, 0, 1u << 24);
        const bool failed = statuses[1] != "ok";
        EXPECT_EQ(drive.data[103], failed ? 0 : 3);   // bDeviceFlags: usable
        auto inquiry = simtest::ciss(handle, {0x12, 0, 0, 0, 36, 0}, 36, false,
                                     machine->lunAddress({sim::TargetKind::PhysicalDrive, 0, 1}));
        EXPECT_EQ(inquiry.senseKey, failed ? 2 : 0);
    }
}

} // namespace

namespace {

TEST(BmicModes, TheControllerModeShowsInIdentifyAndParameters) {
    struct Case {
        const char* mode;
        std::uint8_t current;
        std::uint32_t extraFlags;
        std::uint8_t nvram;
    };
    const Case cases[] = {{"raid", 0, 0x28428, 0x00}, {"hba", 1, 0x28428, 0x08}, {"mixed", 0, 0x28428 | 1u << 12, 0x04}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto machine = sim::Machine::fromText(std::string("controller mode=") + c.mode + "\n");
        ASSERT_TRUE(machine);
        platform::ScopedPlatform scope(machine->platform());
        const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
        auto id = bmicRead(handle, 0x11, 1024);
        EXPECT_EQ(id.data[292], c.current);
        EXPECT_EQ(little(id.data, 286, 4), c.extraFlags);
        EXPECT_EQ(id.data[237], c.nvram);   // bPowerUpNVRAMFlags: no change pending
        EXPECT_EQ(bmicRead(handle, 0x64, 512).data[123], c.nvram);
    }
}

} // namespace

namespace {

// Sizes of 2 TiB and more: the readers take a 32-bit count of all ones from
// the 64-bit field only when the controller's extended flags (bit 9 of
// dwEvenMoreControllerFlags, valid with bit 20 of dwYetMoreControllerFlags)
// say it supports such drives.
TEST(BmicBigDrives, SizesAbove2TiBReadThroughThe64BitFields) {
    auto machine = sim::Machine::fromText("controller\n"
                                          "drive port=1I bay=1-2 size=8TB\n"
                                          "drive port=1I bay=3 size=1TB\n"
                                          "array name=A drives=1I:1:1-2\n"
                                          "ld array=A raid=1\n");
    ASSERT_TRUE(machine);
    platform::ScopedPlatform scope(machine->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    auto id = bmicRead(handle, 0x11, 1024).data;
    const bool big = (little(id, 184, 4) >> 20 & 1) && little(id, 240, 4) > 268 && (little(id, 268, 4) >> 9 & 1);
    auto wide = [&](std::uint64_t narrow, std::uint64_t full) { return big && narrow == 0xFFFFFFFF ? full : narrow; };
    struct Case {
        std::uint16_t drive;
        std::uint64_t blocks;
    };
    const Case cases[] = {{0, 15625000000}, {2, 1953125000}};
    for (const auto& c : cases) {
        auto drive = bmicRead(handle, 0x15, 2560, 0, std::uint32_t(c.drive) << 24).data;
        EXPECT_EQ(wide(little(drive, 4, 4), little(drive, 122, 8)), c.blocks) << c.drive;
    }
    auto config = bmicRead(handle, 0x50, 1024, 0).data;
    EXPECT_EQ(wide(little(config, 78, 4), little(config, 242, 8)), 15625000000u);   // blocks per drive
}

} // namespace

namespace {

// A drive names the connector it hangs on by the connection number of its
// port; the readers find the port by that number and compare the port's
// current mode with the mode pending in the controller parameters.
TEST(BmicConnectors, DrivesNameTheirPortsConnectionAndNoModeChangeIsPending) {
    auto machine = sim::Machine::fromText("controller mode=mixed\n"
                                          "drive port=1I bay=1 size=1TB\n"
                                          "drive port=2I bay=1 size=1TB\n"
                                          "drive port=1E bay=1 size=1TB\n");
    ASSERT_TRUE(machine);
    platform::ScopedPlatform scope(machine->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    auto subsystem = bmicRead(handle, 0x66, 2048).data;
    auto parameters = bmicRead(handle, 0x64, 512).data;
    struct Case {
        std::uint16_t drive;
        const char* port;
        std::size_t record;   // of the port in the subsystem information
    };
    const Case cases[] = {{0, "1I", 0}, {1, "2I", 1}, {2, "1E", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        auto drive = bmicRead(handle, 0x15, 2560, 0, std::uint32_t(c.drive) << 24).data;
        const std::size_t info = 496 + 12 * c.record, more = 708 + 32 * c.record;
        EXPECT_EQ(textAt(subsystem, info + 8, 2), c.port);
        const std::uint8_t connection = subsystem[more + 8];
        EXPECT_EQ(drive[1947], connection);   // bConnectorInfo: this port's connector only
        EXPECT_EQ(little(drive, 1948, 3), 0xFFFFFFu);
        EXPECT_EQ(drive[1946], 2);                           // bConnectorMode: mixed
        EXPECT_EQ(subsystem[more + 9], 2);                   // bConnectionMode
        EXPECT_EQ(parameters[207 + connection], 2);          // pending bConnectorMode
    }
}

} // namespace

namespace {

// The usable blocks of a logical drive's record (dwBlocksOnVolume, or the
// 64-bit count when it is all ones) are the blocks the host sees: READ
// CAPACITY and the block device's size agree with them.
TEST(BmicVolumeSize, UsableBlocksAreWhatTheHostSees) {
    auto machine = sim::Machine::fromText("controller\n"
                                          "drive port=1I bay=1-2 size=1TB\n"
                                          "array name=A drives=1I:1:1-2\n"
                                          "ld number=0 array=A raid=1 size=100GB\n"
                                          "ld number=1 array=A raid=1 size=700GB\n");
    ASSERT_TRUE(machine);
    platform::ScopedPlatform scope(machine->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    struct Case {
        std::uint16_t number;
        std::uint64_t blocks;   // 100 GB rounds down to 23935 cylinders of 255 x 32
    };
    const Case cases[] = {{0, 195309600}, {1, 1367187500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto config = bmicRead(handle, 0x50, 1024, c.number).data;
        const std::uint64_t usable = little(config, 74, 4) == 0xFFFFFFFF ? little(config, 16, 8) : little(config, 74, 4);
        EXPECT_EQ(usable, c.blocks);
        auto capacity = simtest::ciss(handle, {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, 32, false,
                                      machine->lunAddress({sim::TargetKind::LogicalDrive, 0, c.number}));
        EXPECT_EQ(big(capacity.data, 0, 8) + 1, c.blocks);
    }
}

} // namespace

namespace {

// Rapid parity initialisation, active spares and transient drives, as a
// topology describes them.
TEST(BmicLogicalDriveStates, StatusActiveSparesAndOriginalConfigurations) {
    const std::string text = R"(machine name=states
controller slot=1 pci=0000:0b:00.0 driver=qzva max-logical=32 max-physical=128 rpi=yes
drive port=1I bay=1-6 size=1000000
array name=A drives=1I:1:1-2 spares=1I:1:3-4 active-spares=1I:1:4
array name=B drives=1I:1:5 transient=1I:1:6
ld number=0 array=A raid=1 state=rpi-queued
ld number=1 array=B raid=0 state=rpi-in-progress
)";
    std::string error;
    auto machine = sim::Machine::fromText(text, &error);
    ASSERT_TRUE(machine) << error;
    platform::ScopedPlatform scope(machine->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    ASSERT_GE(handle, 0);
    // dwEvenMoreControllerFlags bit 16.
    EXPECT_EQ(little(bmicRead(handle, 0x11, 1024).data, 268, 4) >> 16 & 1, 1u);
    auto status0 = bmicRead(handle, 0x12, 1536, 0);
    EXPECT_EQ(status0.data[0], 19);                        // queued
    EXPECT_EQ(little(status0.data, 827, 2), 0x0008u);     // pbBigActiveSpareMap: drive 3
    auto status1 = bmicRead(handle, 0x12, 1536, 1);
    EXPECT_EQ(status1.data[0], 18);                        // in progress
    EXPECT_EQ(little(status1.data, 827, 2), 0u);
    // Logical drive 1 has an original configuration (bConfigurationFlags bit
    // 1) whose data drives still hold drive 5.
    EXPECT_EQ(bmicRead(handle, 0x50, 1024, 1).data[57] & 0x02, 0x02);
    EXPECT_EQ(bmicRead(handle, 0x50, 1024, 0).data[57] & 0x02, 0);
    EXPECT_EQ(little(bmicRead(handle, 0x50, 1024, 1).data, 98, 2), 0x0010u);
    EXPECT_EQ(little(bmicRead(handle, 0x55, 1024, 1).data, 98, 2), 0x0030u);
    platform::current().devices().close(handle);
}

// Work under way on a logical drive, as the status sense reports it.
TEST(BmicLogicalDriveWork, StatusReportsRebuildAndErase) {
    auto machine = sim::Machine::fromText("controller slot=1 max-logical=32 max-physical=128\n"
                                          "drive port=1I bay=1-4 size=1GB\n"
                                          "array name=A drives=1I:1:1-4\n"
                                          "ld number=0 array=A raid=5 size=100000 state=rebuilding left=8589934592 "
                                          "rebuild=1I:1:3,1I:1:4\n"
                                          "ld number=1 array=A raid=5 size=100000 state=erasing\n");
    ASSERT_TRUE(machine);
    platform::ScopedPlatform scope(machine->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    ASSERT_GE(handle, 0);
    const auto rebuilding = bmicRead(handle, 0x12, 1536, 0);
    ASSERT_EQ(rebuilding.scsiStatus, 0);
    EXPECT_EQ(rebuilding.data[0], 5);                               // recovering
    EXPECT_EQ(little(rebuilding.data, 421, 4), 0xFFFFFFFFu);        // see the 64-bit count
    EXPECT_EQ(little(rebuilding.data, 988, 8), 8589934592u);
    EXPECT_EQ(rebuilding.data[811], 0x0C);                          // drives 2 and 3 replaced
    EXPECT_EQ(rebuilding.data[987], 2);                             // drive 2 being rebuilt
    const auto erasing = bmicRead(handle, 0x12, 1536, 1);
    EXPECT_EQ(erasing.data[0], 0);
    EXPECT_EQ(erasing.data[538] & 0x80, 0x80);
    const auto erase = bmicRead(handle, 0xE5, 1024);
    const std::size_t logical = little(erase.data, 4, 4);
    ASSERT_LT(logical + 4, erase.data.size());
    EXPECT_EQ(little(erase.data, logical + 2, 2), 0x3222u);
}

} // namespace
