// The array information reader on the simulated machine: what it publishes
// on arrays that array discovery found, the status it decides, the commands
// it sends, and the array type of the bottom-up pass.

#include "readers/ReadArrayInfo.h"

#include "support/ArraySimRig.h"

#include "sim/MachineState.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace arraytest;
using Numbers = std::vector<unsigned>;

std::string topology(const std::string& driveLines, const std::string& arrayLine, const std::string& controllerExtra = "") {
    return "machine name=reader\n"
           "controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMRD01 "
           "max-logical=32 max-physical=128 ports=1I " + controllerExtra + "\n" + driveLines + "\n" + arrayLine + R"(
logicaldrive number=0 array=A raid=5 size=816000
logicaldrive number=1 array=A raid=5 size=408000
)";
}

const std::string kDrives =
    "drive port=1I box=1 bay=1-4 model=SIM1T serial=SIMR size=1000000 interface=sas rpm=7200 physical-block=1024";
const std::string kArray = "array name=A drives=1I:1:1-3 spares=1I:1:4";

struct Reader : Rig {
    using Rig::Rig;
    Operations::ReadArrayInfo reader;

    Schema::Array& array() {
        auto found = arrays();
        EXPECT_EQ(found.size(), 1u);
        return *found.front();
    }
    Core::OperationReturn read() {
        machine->clearLog();
        return reader.visit(array());
    }
    std::string operator[](const char* name) { return array().GetValueAsString(name); }
};

TEST(ReadArrayInfo, PublishesTheMemberDrivesTheLayoutAndTheFreeSpace) {
    Reader rig(topology(kDrives, kArray));
    ASSERT_TRUE(rig.discover().IsSuccess());
    ASSERT_TRUE(rig.read().IsSuccess());
    // Three drives of 1,000,000 blocks of 512 bytes, two blocks per physical
    // block, the controller keeping the first 96 blocks of each (the reserved
    // information sector at 32, 64 blocks long); logical drive 0 takes 408,000
    // blocks per drive from 0, logical drive 1 204,000 from 408,000 (lowest
    // set bit 6: 32 KiB). Free: 3 x (1,000,000 - 96 - 612,000).
    const std::map<std::string, std::string> expected = {
        {AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, "1000000"},
        {AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, "96"},
        {AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, "512"},
        {AR::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS},
        {AR::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE},
        {AR::ATTR_NAME_ALIGNMENT_SIZE, "1024"},
        {AR::ATTR_NAME_ACCELERATION_MODE, ""},
        {AR::ATTR_NAME_ARRAY_LABEL, "A"},
        {AR::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, AR::ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE},
        {AR::ATTR_NAME_IS_ARRAY_TRANSFORMING, ""},
        {AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, "1"},
        {AR::ATTR_NAME_ARRAY_HAS_GAPS, ""},
        {AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES, AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE},
        {AR::ATTR_NAME_NEXT_DATA_OFFSET, "612000"},
        {AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, "32768"},
        {AR::ATTR_NAME_FREE_BLOCKS, "1163712"},
        {AR::ATTR_NAME_MULTI_DOMAIN_STATUS, ""},
        {AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_OK},
        {AR::ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD, ""},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(rig[name.c_str()], value) << name;
    // One identify per data drive, then status and configuration per logical drive.
    EXPECT_EQ(rig.reads(0x15, true), (Numbers{0, 1, 2}));
    EXPECT_EQ(rig.reads(0x12), (Numbers{0, 1}));
    EXPECT_EQ(rig.reads(0x50), (Numbers{0, 1}));
    EXPECT_EQ(rig.writes(), Numbers{});

    // Logical drive 0 is deleted: the array keeps its drives and now starts
    // with a hole.
    rig.machine->state(0).config.erase(0);
    rig.machine->configurationChanged(0);
    ASSERT_TRUE(rig.discover().IsSuccess());
    ASSERT_TRUE(rig.read().IsSuccess());
    EXPECT_EQ(rig[AR::ATTR_NAME_ARRAY_HAS_GAPS], AR::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE);
    EXPECT_EQ(rig[AR::ATTR_NAME_STATUS], AR::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS);
    EXPECT_EQ(rig[AR::ATTR_NAME_NEXT_DATA_OFFSET], "612000");
    EXPECT_EQ(rig[AR::ATTR_NAME_FREE_BLOCKS], "1163712");
    EXPECT_EQ(rig[AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE], "1");
}

TEST(ReadArrayInfo, AnUnusableDriveZeroesTheSummaryAndFailsTheArray) {
    const std::string drives = R"(drive port=1I box=1 bay=1 model=SIM1T serial=SIMR size=2000000 interface=sata rpm=7200
drive port=1I box=1 bay=2 model=SIM1T serial=SIMS size=1000000 interface=sas rpm=7200 status=failed
drive port=1I box=1 bay=3-4 model=SIM1T serial=SIMT size=1000000 interface=sas rpm=7200)";
    Reader rig(topology(drives, kArray));
    ASSERT_TRUE(rig.discover().IsSuccess());
    ASSERT_TRUE(rig.read().IsSuccess());
    EXPECT_EQ(rig[AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE], "0");
    EXPECT_EQ(rig[AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE], "0");
    EXPECT_EQ(rig[AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE], "0");
    EXPECT_EQ(rig[AR::ATTR_NAME_ALIGNMENT_SIZE], "512");
    // The texts come from the lowest-numbered usable drive, identified again.
    EXPECT_EQ(rig[AR::ATTR_NAME_INTERFACE], PD::ATTR_VALUE_INTERFACE_SATA);
    EXPECT_EQ(rig.reads(0x15, true), (Numbers{0, 1, 0}));
    EXPECT_EQ(rig[AR::ATTR_NAME_FREE_BLOCKS], "0");
    // The failed-drive map ranks above the unusable drive.
    EXPECT_EQ(rig[AR::ATTR_NAME_STATUS], AR::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE);
}

TEST(ReadArrayInfo, TheSmallestUsableDriveGivesTheSizeAndBlockSize) {
    const std::string drives = R"(drive port=1I box=1 bay=1 model=SIM2T serial=SIMA size=2000000 interface=sas rpm=7200
drive port=1I box=1 bay=2-3 model=SIM1T serial=SIMB size=1500000 interface=sas rpm=0
drive port=1I box=1 bay=4 model=SIM1T serial=SIMC size=1500000 interface=sas rpm=7200)";
    Reader rig(topology(drives, kArray));
    ASSERT_TRUE(rig.discover().IsSuccess());
    ASSERT_TRUE(rig.read().IsSuccess());
    EXPECT_EQ(rig[AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE], "1500000");
    // The texts are the last data drive's.
    EXPECT_EQ(rig[AR::ATTR_NAME_INTERFACE], PD::ATTR_VALUE_INTERFACE_SAS_SSD);
    // 3 x (1,500,000 - 96 reserved - 612,000).
    EXPECT_EQ(rig[AR::ATTR_NAME_FREE_BLOCKS], "2663712");
}

TEST(ReadArrayInfo, StatusRanksSparesInitialisationAndPredictiveSpareRebuild) {
    Reader rig(topology(kDrives, kArray, "rpi=yes"));
    ASSERT_TRUE(rig.discover().IsSuccess());
    ASSERT_TRUE(rig.read().IsSuccess());
    ASSERT_EQ(rig[AR::ATTR_NAME_STATUS], AR::ATTR_VALUE_STATUS_OK);

    // The array's spare (drive 3) one block smaller than its data drives;
    // a smaller spare of no array (drive 9) does not count.
    Core::DevicePtr spare = rig.addDrive(3, 1);
    Core::DevicePtr foreign = rig.addDrive(9, 1);
    set(foreign, PD::ATTR_NAME_TOTAL_BLOCKS, "10");
    set(spare, PD::ATTR_NAME_TOTAL_BLOCKS, "1000000");
    rig.read();
    EXPECT_EQ(rig[AR::ATTR_NAME_STATUS], AR::ATTR_VALUE_STATUS_OK);
    set(spare, PD::ATTR_NAME_TOTAL_BLOCKS, "999999");
    rig.read();
    EXPECT_EQ(rig[AR::ATTR_NAME_STATUS], AR::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL);

    // Predictive spare rebuild: only a data drive of this array counts.
    set(rig.controller, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
    Core::DevicePtr other = rig.addDrive(7, 0);
    set(other, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA);
    rig.read();
    EXPECT_EQ(rig[AR::ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD],
              AR::ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_FALSE);
    Core::DevicePtr member = rig.addDrive(1, 0);
    set(member, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA);
    rig.read();
    EXPECT_EQ(rig[AR::ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD],
              AR::ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_TRUE);
}

TEST(ReadArrayInfo, AnInitialisingLogicalDriveShowsOnAnArrayWithoutOtherTrouble) {
    std::string text = topology(kDrives, kArray, "rpi=yes");
    text.replace(text.find("size=408000"), 11, "size=408000 state=rpi-queued");
    Reader rig(text);
    ASSERT_TRUE(rig.discover().IsSuccess());
    ASSERT_TRUE(rig.read().IsSuccess());
    EXPECT_EQ(rig[AR::ATTR_NAME_STATUS], AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE);
    // With multi-path support the path state is published as well.
    set(rig.controller, AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    set(rig.controller, AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE);
    rig.read();
    EXPECT_EQ(rig[AR::ATTR_NAME_MULTI_DOMAIN_STATUS], AR::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
    EXPECT_EQ(rig[AR::ATTR_NAME_ACCELERATION_MODE], AR::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
}

TEST(ReadArrayInfo, AFailedLogicalDriveCommandFailsTheVisitAndLeavesTheStatus) {
    Reader rig(topology(kDrives, kArray));
    ASSERT_TRUE(rig.discover().IsSuccess());
    ASSERT_TRUE(rig.read().IsSuccess());
    sim::FaultSpec fault;
    fault.bmicOpcode = 0x50;
    fault.target = "ld:0";
    rig.machine->injectFault(fault);
    set(rig.array().SharedFromThis(), AR::ATTR_NAME_ARRAY_LABEL, "stale");
    Core::OperationReturn result = rig.read();
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(rig.reads(0x12), (Numbers{0}));
    EXPECT_EQ(rig[AR::ATTR_NAME_STATUS], AR::ATTR_VALUE_STATUS_OK);
    EXPECT_EQ(rig[AR::ATTR_NAME_ARRAY_LABEL], "A");
    // Removed first and not published again.
    EXPECT_EQ(rig[AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE], "");
    EXPECT_EQ(rig[AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES], "");
    EXPECT_EQ(rig[AR::ATTR_NAME_FREE_BLOCKS], "1163712");
}

TEST(ReadArrayInfo, TheBottomUpPassOnlyDecidesTheType) {
    Reader rig(topology(kDrives, kArray));
    ASSERT_TRUE(rig.discover().IsSuccess());
    rig.reader.SetOperationContext(Core::OperationContextPtr(new Core::OperationContext(2)));
    ASSERT_TRUE(rig.read().IsSuccess());
    EXPECT_TRUE(rig.machine->log().empty());
    EXPECT_EQ(rig[AR::ATTR_NAME_ARRAY_TYPE], AR::ATTR_VALUE_ARRAY_TYPE_DATA);
    EXPECT_EQ(rig[AR::ATTR_NAME_STATUS], "");
    EXPECT_EQ(rig[AR::ATTR_NAME_ARRAY_LABEL], "");
}

// --- Array type ----------------------------------------------------------------

TEST(ArrayType, SplitMirrorRolesStandOnlyWithAPartnerOfTheSameSize) {
    constexpr const char* DATA = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
    constexpr const char* CACHE = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE;
    constexpr const char* PRIMARY = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY;
    constexpr const char* BACKUP = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP;
    constexpr const char* ORPHAN = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
    struct Case {
        const char* name;
        std::vector<const char*> types;   // null: no type
        unsigned partnerDrives;           // 0: no partner
        const char* arrayType;
        const char* retyped;              // null: the logical drives keep their types
    };
    const Case cases[] = {
        {"no logical drive", {}, 0, AR::ATTR_VALUE_ARRAY_TYPE_DATA, nullptr},
        {"primaries, partner of two", {PRIMARY, PRIMARY}, 2, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY, nullptr},
        {"primaries, partner of three", {PRIMARY, PRIMARY}, 3, AR::ATTR_VALUE_ARRAY_TYPE_DATA, DATA},
        {"backups, no partner", {BACKUP, BACKUP}, 0, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN, ORPHAN},
        {"data then primary", {DATA, PRIMARY}, 2, AR::ATTR_VALUE_ARRAY_TYPE_DATA, DATA},
        {"primary then data", {PRIMARY, DATA}, 2, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY, nullptr},
        {"primary then backup, no partner", {PRIMARY, BACKUP}, 0, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
         ORPHAN},
        {"cache first", {CACHE, DATA}, 0, AR::ATTR_VALUE_ARRAY_TYPE_CACHE, nullptr},
        {"primary then untyped", {PRIMARY, nullptr}, 2, AR::ATTR_VALUE_ARRAY_TYPE_DATA, DATA},
        {"orphan later", {DATA, ORPHAN}, 0, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
        Core::DevicePtr controller(new Schema::ArrayController("c", false, 32, 128, "T"));
        root->OnDeviceAdded(controller);
        auto makeArray = [&](std::uint16_t number, unsigned drives, std::uint16_t firstDrive) {
            LogicalDriveMap logical;
            logical.SetRepresentation(0, 4, true, 0);
            PhysicalDriveMap data;
            data.SetRepresentation(0, 16, false, 0);
            data.SetDrive(number);
            Core::DevicePtr array(new Schema::Array(number, logical, data, data, data, data, data, {}, 0, false));
            controller->OnDeviceAdded(array);
            std::vector<Core::DevicePtr> logicalDrives;
            for (unsigned i = 0; i < drives; ++i) {
                Core::DevicePtr ld(new Schema::LogicalDrive(std::uint16_t(firstDrive + i), ""));
                array->OnDeviceAdded(ld);
                logicalDrives.push_back(ld);
            }
            return std::make_pair(array, logicalDrives);
        };
        auto [array, drives] = makeArray(0, unsigned(c.types.size()), 0);
        for (std::size_t i = 0; i < drives.size(); ++i)
            if (c.types[i]) set(drives[i], LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, c.types[i]);
        if (!drives.empty()) {
            set(drives[0], LD::ATTR_NAME_SIGNATURE, "S1");
            set(drives[0], LD::ATTR_NAME_SIGNATURE_OTHER, "P1");
        }
        if (c.partnerDrives) {
            auto partner = makeArray(1, c.partnerDrives, 10);
            set(partner.second[0], LD::ATTR_NAME_SIGNATURE, "P1");
        }
        Operations::ReadArrayInfo reader;
        reader.PublishArrayType(dynamic_cast<Schema::Array&>(*array));
        EXPECT_EQ(array->GetValueAsString(AR::ATTR_NAME_ARRAY_TYPE), c.arrayType);
        for (std::size_t i = 0; i < drives.size(); ++i) {
            const std::string expected = c.retyped ? c.retyped : (c.types[i] ? c.types[i] : "");
            EXPECT_EQ(drives[i]->GetValueAsString(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE), expected) << i;
        }
        // A caching array keeps its type whatever its logical drives say later.
        if (std::string(c.arrayType) == AR::ATTR_VALUE_ARRAY_TYPE_CACHE) {
            set(drives[0], LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, DATA);
            reader.PublishArrayType(dynamic_cast<Schema::Array&>(*array));
            EXPECT_EQ(array->GetValueAsString(AR::ATTR_NAME_ARRAY_TYPE), AR::ATTR_VALUE_ARRAY_TYPE_CACHE);
        }
    }
}

} // namespace
