// Deleting logical drives on the simulated machine, as the library set up by
// the command-line program sees it: what the controller holds afterwards is
// read back with the configuration sense, and the boot records from the
// volume's blocks.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/DeviceFinder.h"
#include "common/Convertible.h"
#include "schema/OwningDevice.h"
#include "schema/Schema.h"
#include "sim/MachineState.h"
#include "support/ProgramModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kBackupHeader = 5000;

std::vector<std::uint8_t> block(std::initializer_list<std::pair<std::size_t, std::string>> texts) {
    std::vector<std::uint8_t> bytes(512, 0);
    for (const auto& [at, text] : texts) std::memcpy(bytes.data() + at, text.data(), text.size());
    return bytes;
}

// Block 0 ends with the boot signature; block 1 and the backup header carry
// the GPT signature, block 1 naming the backup's place.
void writeBootRecords(sim::Machine& machine, unsigned number) {
    auto& blocks = machine.state(0).blocks;
    blocks[{number, 0}] = block({{510, "\x55\xAA"}, {0, "boot code"}});
    auto primary = block({{0, "EFI PART"}});
    for (int i = 0; i < 8; ++i) primary[32 + i] = std::uint8_t(kBackupHeader >> (8 * i));
    blocks[{number, 1}] = primary;
    blocks[{number, kBackupHeader}] = block({{0, "EFI PART"}});
}

std::string textAt(sim::Machine& machine, unsigned number, std::uint64_t lba, std::size_t at, std::size_t length) {
    auto& blocks = machine.state(0).blocks;
    auto it = blocks.find({number, lba});
    if (it == blocks.end()) return "(no block)";
    return std::string(reinterpret_cast<const char*>(it->second.data() + at), length);
}

struct Demo {
    testsupport::ProgramModel model;
    Core::DevicePtr controller;

    Demo() {
        controller = *model.root->ChildrenBegin();
    }
    Core::DevicePtr logicalDrive(unsigned number) {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_LOGICAL_DRIVE")));
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_DRIVE_NUMBER", Core::AttributeValue(std::to_string(number))));
        return finder.Find(Core::DeviceFinder::DOWN);
    }
    Schema::LogicalDrive& ld(unsigned number) { return dynamic_cast<Schema::LogicalDrive&>(*logicalDrive(number)); }
    // Assigned drives of the record the controller answers for the number.
    unsigned assignedDrives(unsigned number) {
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense{std::uint16_t(number)};
        sense.SetSkipCacheLookup(true);
        EXPECT_TRUE(sense.Send(dynamic_cast<BMICDevice&>(*controller)));
        return unsigned(sense.GetBuffer()[10]) | unsigned(sense.GetBuffer()[11]) << 8;
    }
    std::vector<unsigned> writes() {
        std::vector<unsigned> opcodes;
        for (const auto& entry : model.machine().log())
            if (entry.cdb.size() > 6 && entry.cdb[0] == 0x27) opcodes.push_back(entry.cdb[6]);
        return opcodes;
    }
};

TEST(LogicalDriveDeletion, TheControllerForgetsTheDrive) {
    Demo demo;
    ASSERT_TRUE(demo.logicalDrive(1));
    ASSERT_EQ(demo.assignedDrives(1), 2u);
    demo.model.machine().clearLog();
    const Core::OperationReturn result = Schema::LogicalDrive::Delete(demo.logicalDrive(1), true, false);
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueAsString("ATTR_NAME_STATUS");
    EXPECT_EQ(demo.writes(), (std::vector<unsigned>{0x51}));
    EXPECT_EQ(demo.assignedDrives(1), 0u);
    EXPECT_EQ(demo.assignedDrives(0), 4u);   // the other array's drive stays
}

TEST(LogicalDriveDeletion, ARefusedDeletionLeavesTheVolumeBootable) {
    Demo demo;
    writeBootRecords(demo.model.machine(), 1);
    sim::FaultSpec refuse;
    refuse.bmicOpcode = 0x51;
    refuse.target = "ld:1";
    refuse.senseKey = 5;
    refuse.asc = 0x24;
    demo.model.machine().injectFault(refuse);

    const Core::OperationReturn result = Schema::LogicalDrive::Delete(demo.logicalDrive(1), true, false);
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    EXPECT_EQ(demo.assignedDrives(1), 2u);
    EXPECT_EQ(textAt(demo.model.machine(), 1, 0, 510, 2), "\x55\xAA");
    EXPECT_EQ(textAt(demo.model.machine(), 1, 0, 0, 9), "boot code");
    EXPECT_EQ(textAt(demo.model.machine(), 1, 1, 0, 8), "EFI PART");
    EXPECT_EQ(textAt(demo.model.machine(), 1, kBackupHeader, 0, 8), "EFI PART");
}

TEST(LogicalDriveDeletion, BootRecordHelpers) {
    Demo demo;
    sim::Machine& machine = demo.model.machine();
    writeBootRecords(machine, 0);
    Schema::LogicalDrive& drive = demo.ld(0);
    EXPECT_TRUE(Schema::LogicalDrive::HasMbrSignature(drive));

    Schema::LogicalDrive::InvalidateMbrSignature(drive);
    Schema::LogicalDrive::InvalidateGptHeaders(drive);
    EXPECT_EQ(textAt(machine, 0, 0, 510, 2), "\xDE\xAD");
    EXPECT_EQ(textAt(machine, 0, 0, 0, 9), "boot code");
    EXPECT_EQ(textAt(machine, 0, 1, 0, 8), "DEADDEAD");
    EXPECT_EQ(textAt(machine, 0, kBackupHeader, 0, 8), "DEADDEAD");
    EXPECT_FALSE(Schema::LogicalDrive::HasMbrSignature(drive));

    Schema::LogicalDrive::RestoreMbrSignature(drive);
    EXPECT_EQ(textAt(machine, 0, 0, 510, 2), "\x55\xAA");

    // Other signatures are left alone by both.
    machine.state(0).blocks[{0, 0}] = block({{510, "\x12\x34"}});
    Schema::LogicalDrive::InvalidateMbrSignature(drive);
    Schema::LogicalDrive::RestoreMbrSignature(drive);
    EXPECT_EQ(textAt(machine, 0, 0, 510, 2), "\x12\x34");

    Schema::LogicalDrive::ClearGptHeaders(demo.controller, 0);
    EXPECT_EQ(textAt(machine, 0, 1, 0, 8), std::string(8, '\0'));
    EXPECT_EQ(textAt(machine, 0, kBackupHeader, 0, 8), std::string(8, '\0'));
}

} // namespace

namespace {

// One array of four drives holding three logical drives.
const char* const kThreeDrives = R"(
machine name=three
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 serial=PSIMC0010A1B2C firmware=1.04 build=39 model="C310" max-logical=64 max-physical=128 mode=raid cache=2048 ports=1I
enclosure port=1I box=1 bays=8 vendor=VELAR model="12G BACKPLANE" serial=SIMBP01001 firmware=1.20
drive port=1I box=1 bay=1-4 vendor=VELAR model=SIM600SAS serial=SIMD6A firmware=VQA4 size=600GB interface=sas rpm=15000
array name=A drives=1I:1:1-4
logicaldrive number=0 array=A raid=5 strip=256 size=1000000
logicaldrive number=1 array=A raid=5 strip=256 size=1000000
logicaldrive number=2 array=A raid=5 strip=256 size=1000000
)";

std::vector<unsigned> deletedInOrder(sim::Machine& machine) {
    std::vector<unsigned> numbers;
    for (const auto& entry : machine.log())
        if (entry.cdb.size() > 9 && entry.cdb[0] == 0x27 && entry.cdb[6] == 0x51)
            numbers.push_back(unsigned(entry.cdb[1]) | unsigned(entry.cdb[9]) << 8);
    return numbers;
}

TEST(LogicalDriveDeletion, AnArrayLosesItsDrivesFromTheHighestOffsetDown) {
    testsupport::ProgramModel model(kThreeDrives);
    Core::DevicePtr controller = *model.root->ChildrenBegin();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_ARRAY")));
    const Core::DevicePtr array = finder.Find(Core::DeviceFinder::DOWN);
    ASSERT_TRUE(array);
    std::map<std::uint64_t, unsigned> byOffset;
    for (const auto& drive : FindLogicalDrives(array))
        byOffset[Common::Convertible::toUInt64(drive->GetValueAsString("ATTR_NAME_DATA_OFFSET"))] =
            Schema::LogicalDrive::GetDriveNumber(*drive);
    ASSERT_EQ(byOffset.size(), 3u);
    // The machine lays the drives out by number.
    ASSERT_EQ(byOffset.begin()->second, 0u);
    const std::vector<unsigned> expected{2, 1, 0};

    model.machine().clearLog();
    EXPECT_TRUE(Schema::LogicalDrive::Delete(array, true, false).IsSuccess());
    EXPECT_EQ(deletedInOrder(model.machine()), expected);
    for (unsigned number : {0u, 1u, 2u}) {
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense{std::uint16_t(number)};
        sense.SetSkipCacheLookup(true);
        ASSERT_TRUE(sense.Send(dynamic_cast<BMICDevice&>(*controller)));
        EXPECT_EQ(sense.GetBuffer()[10] | sense.GetBuffer()[11] << 8, 0) << number;   // no assigned drives
    }
}

TEST(LogicalDriveDeletion, TheDeletedDriveLeavesTheBootVolumeSettings) {
    Demo demo;
    auto* controller = dynamic_cast<Schema::ArrayController*>(demo.controller.get());
    demo.controller->SetAttribute(Core::AttributePair("ATTR_NAME_BOOT_VOLUME_SUPPORTED",
                                                      Core::AttributeValue("ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE")));
    demo.logicalDrive(1)->SetAttribute(Core::AttributePair("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER",
                                                           Core::AttributeValue("600508B1001C0123456789ABCDEF0011")));
    const std::uint8_t deleted[16] = {0x60, 0x05, 0x08, 0xB1, 0x00, 0x1C, 0x01, 0x23,
                                      0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x00, 0x11};
    const std::uint8_t other[16] = {0x60, 0x05, 0x08, 0xB1, 0x00, 0x1C, 0x99, 0x99};
    {
        SenseControllerCommand<SenseControllerParametersTrait> sense;
        ASSERT_TRUE(sense.Send(*controller));
        std::memcpy(sense.GetBuffer() + 156, deleted, 16);
        std::memcpy(sense.GetBuffer() + 172, other, 16);
        SetControllerCommand<SetControllerParametersTrait> set;
        set.SetBuffer(sense.GetBuffer(), sense.GetBufferSize());
        ASSERT_TRUE(set.Send(*controller));
    }
    EXPECT_TRUE(Schema::LogicalDrive::Delete(demo.logicalDrive(1), true, false).IsSuccess());
    SenseControllerCommand<SenseControllerParametersTrait> after;
    after.SetSkipCacheLookup(true);
    ASSERT_TRUE(after.Send(*controller));
    EXPECT_EQ(std::vector<std::uint8_t>(after.GetBuffer() + 156, after.GetBuffer() + 172), std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(after.GetBuffer() + 172, after.GetBuffer() + 188),
              std::vector<std::uint8_t>(std::begin(other), std::end(other)));
}

} // namespace

namespace {

// Data array A holds logical drives 0 and 1; cache array C holds 2 and 3.
// Which cache drive serves which data drive is the test's.
std::string cachingMachine(const char* cacheOf2, const char* cacheOf3, bool otherArray) {
    std::string text = R"(
machine name=caching
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMDELC01 firmware=1.04 build=39 model="C310" max-logical=64 max-physical=128 cache=1024 ssd-cache=yes ports=1I
drive port=1I box=1 bay=1-8 vendor=VELAR model=SIM600SAS serial=SIMC firmware=VQA4 size=600GB interface=sas rpm=15000
drive port=1I box=2 bay=1-2 vendor=VELAR model=SIM480SSD serial=SIMCS firmware=SSD2 size=480GB interface=sata rpm=0
array name=A drives=1I:1:1-4
array name=C drives=1I:2:1-2
logicaldrive number=0 array=A raid=5 size=8160000
logicaldrive number=1 array=A raid=5 size=8160000
)";
    text += std::string("logicaldrive number=2 array=C raid=1 size=4080000 cache-for=") + cacheOf2 + "\n";
    text += std::string("logicaldrive number=3 array=C raid=1 size=4080000 cache-for=") + cacheOf3 + "\n";
    if (otherArray) {
        text += "array name=B drives=1I:1:5-8\nlogicaldrive number=4 array=B raid=5 size=8160000\n";
        text += "logicaldrive number=5 array=C raid=1 size=4080000 cache-for=4\n";
    }
    return text;
}

// (opcode, logical drive) of the configuration writes and the SSD cache
// requests, the latter by the cache drive they name.
std::vector<std::pair<unsigned, unsigned>> writesOf(sim::Machine& machine) {
    std::vector<std::pair<unsigned, unsigned>> sent;
    for (const auto& entry : machine.log()) {
        if (entry.cdb.size() < 10 || entry.cdb[0] != 0x27) continue;
        if (entry.cdb[6] == 0x51) sent.push_back({0x51, unsigned(entry.cdb[1]) | unsigned(entry.cdb[9]) << 8});
        if (entry.cdb[6] == 0xC0) sent.push_back({0xC0, unsigned(entry.cdb[4]) << 8 | entry.cdb[5]});
    }
    return sent;
}

Core::DevicePtr arrayHolding(const Core::DevicePtr& controller, unsigned number) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_LOGICAL_DRIVE")));
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_DRIVE_NUMBER", Core::AttributeValue(std::to_string(number))));
    const Core::DevicePtr drive = finder.Find(Core::DeviceFinder::DOWN);
    return drive ? drive->GetParent() : Core::DevicePtr();
}

TEST(LogicalDriveDeletion, CachedDrivesGoInTheOrderOfTheirCacheDrives) {
    struct Case {
        const char* what;
        const char* cacheOf2;
        const char* cacheOf3;
        bool otherArray;
        bool succeeds;
        std::vector<std::pair<unsigned, unsigned>> writes;
    };
    const Case cases[] = {
        // The cache array from its top: 3 serves 1, 2 serves 0.
        {"caches in the data drives' order", "0", "1", false, true,
         {{0xC0, 3}, {0x51, 3}, {0xC0, 2}, {0x51, 2}, {0x51, 1}, {0x51, 0}}},
        // 3 serves 0, 2 serves 1: drive 0 goes first although it lies lower.
        {"caches against the data drives' order", "1", "0", false, true,
         {{0xC0, 3}, {0x51, 3}, {0xC0, 2}, {0x51, 2}, {0x51, 0}, {0x51, 1}}},
        // A cache drive of another array lies on top of the cache array.
        {"another array's cache on top", "0", "1", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ProgramModel model(cachingMachine(c.cacheOf2, c.cacheOf3, c.otherArray));
        const Core::DevicePtr controller = *model.root->ChildrenBegin();
        const Core::DevicePtr array = arrayHolding(controller, 0);
        ASSERT_TRUE(array);
        ASSERT_EQ(array->GetValueAsString("ATTR_NAME_ARRAY_TYPE"), "ATTR_VALUE_ARRAY_TYPE_DATA");
        model.machine().clearLog();
        const Core::OperationReturn result = Schema::LogicalDrive::Delete(array, true, false);
        EXPECT_EQ(result.IsSuccess(), c.succeeds) << result.GetValueAsString("ATTR_NAME_STATUS");
        EXPECT_EQ(writesOf(model.machine()), c.writes);
    }
}

} // namespace

namespace {

TEST(LogicalDriveDeletion, ClearingAControllerTakesTheCacheArrayFirst) {
    struct Case {
        bool refuseDrive1;
        std::vector<std::pair<unsigned, unsigned>> writes;
    };
    const Case cases[] = {
        {false, {{0xC0, 3}, {0xC0, 2}, {0x51, 3}, {0x51, 2}, {0x51, 1}, {0x51, 0}}},
        // The data array stops at the refused drive, and the refusal is the answer.
        {true, {{0xC0, 3}, {0xC0, 2}, {0x51, 3}, {0x51, 2}, {0x51, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuseDrive1 ? "drive 1 refused" : "all deleted");
        testsupport::ProgramModel model(cachingMachine("0", "1", false));
        const Core::DevicePtr controller = *model.root->ChildrenBegin();
        if (c.refuseDrive1) {
            sim::FaultSpec refuse;
            refuse.bmicOpcode = 0x51;
            refuse.target = "ld:1";
            model.machine().injectFault(refuse);
        }
        model.machine().clearLog();
        EXPECT_EQ(Schema::LogicalDrive::Delete(controller, true, false).IsSuccess(), !c.refuseDrive1);
        EXPECT_EQ(writesOf(model.machine()), c.writes);
    }
}

} // namespace
