// Deleting logical drives and arrays, clearing a controller and committing
// layout plans on the simulated machine, with the library set up as the
// command-line program sets it up: what the controller holds afterwards is
// read from its configuration records, and no test may leave a damaged
// logical drive behind.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "operations/ClearConfiguration.h"
#include "operations/VirtualArray.h"
#include "operations/WriteDeleteArray.h"
#include "operations/WriteSetSpareMode.h"
#include "schema/Schema.h"
#include "sim/MachineState.h"
#include "support/ProgramModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Array A holds two RAID 5 drives, 0 first and 1 behind it; array B one mirror.
std::string machineText(const std::string& controllerExtra = "", const std::string& driveExtra = "") {
    return "machine name=config\n"
           "controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 "
           "serial=PSIMC0010A1B2C firmware=1.04 build=39 model=\"C310\" max-logical=64 max-physical=128 mode=raid "
           "cache=2048 ports=1I " + controllerExtra + "\n"
           "enclosure port=1I box=1 bays=8 vendor=VELAR model=\"12G BACKPLANE\" serial=SIMBP01001 firmware=1.20\n"
           "drive port=1I box=1 bay=1-4 vendor=VELAR model=SIM600SAS serial=SIMD6A firmware=VQA4 size=600GB "
           "interface=sas rpm=15000\n"
           "drive port=1I box=1 bay=5-6 vendor=VELAR model=SIM480SSD serial=SIMS4B firmware=SSD2 size=480GB "
           "interface=sata rpm=0\n"
           "array name=A drives=1I:1:1-4\n"
           "array name=B drives=1I:1:5-6\n"
           "logicaldrive number=0 array=A raid=5 strip=256 size=100GB label=first " + driveExtra + "\n"
           "logicaldrive number=1 array=A raid=5 strip=256 size=200GB label=second\n"
           "logicaldrive number=2 array=B raid=1 strip=256 label=system\n";
}

using Writes = std::vector<std::pair<unsigned, unsigned>>;   // (opcode, logical drive)

struct Machine {
    testsupport::ProgramModel model;
    Core::DevicePtr controller;

    explicit Machine(const std::string& text = machineText()) : model(text) {
        controller = *model.root->ChildrenBegin();
        model.machine().clearLog();
    }
    Core::DevicePtr find(const char* type, const char* name, const std::string& value) {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type)));
        finder.AddCriterion(Core::AttributePair(name, Core::AttributeValue(value)));
        return finder.Find(Core::DeviceFinder::DOWN);
    }
    Core::DevicePtr logicalDrive(unsigned number) {
        return find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", std::to_string(number));
    }
    Core::DevicePtr arrayHolding(unsigned number) { return logicalDrive(number)->GetParent(); }
    Core::OperationReturn perform(const Core::DevicePtr& device, const char* operation,
                                  std::initializer_list<std::pair<const char*, const char*>> arguments = {}) {
        EXPECT_TRUE(device->HasOperation(operation)) << operation;
        if (!device->HasOperation(operation)) return Core::OperationReturn("not offered");
        Core::OperationPtr op = device->GetOperation(operation);
        op->ClearArguments();
        for (const auto& [name, value] : arguments)
            op->SetArgument(Core::DeviceOperation::Argument(Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                                                            Core::AttributePair(name, Core::AttributeValue(value))));
        return device->PerformOperation(op);
    }
    // The configuration writes sent, in order.
    Writes writes() {
        Writes sent;
        for (const auto& entry : model.machine().log())
            if (entry.cdb.size() > 6 && entry.cdb[0] == 0x27 &&
                (entry.cdb[6] == 0x51 || entry.cdb[6] == 0x54 || entry.cdb[6] == 0x6E))
                sent.emplace_back(entry.cdb[6], entry.cdb[6] == 0x6E ? 0u : unsigned(entry.cdb[1]));
        return sent;
    }
    bool holds(unsigned number) { return model.machine().configRecord(0, number) != nullptr; }
    std::uint32_t dataOffset(unsigned number) {
        const auto* record = model.machine().configRecord(0, number);
        if (record == nullptr || record->size() < 70) return ~0u;
        std::uint32_t offset = 0;
        std::memcpy(&offset, record->data() + 66, 4);
        return offset;
    }
    void expectUndamaged() {
        for (const auto& damage : model.machine().damaged())
            ADD_FAILURE() << "logical drive " << damage.logicalDrive << " damaged: " << damage.reason;
    }
};

std::string status(const Core::OperationReturn& result) { return result.GetValueAsString("ATTR_NAME_STATUS"); }

TEST(DeleteLogicalDrive, TheLastDriveOfItsArrayGoesAloneAndAnEarlierOneMovesTheLaterDown) {
    {
        Machine m;
        EXPECT_EQ(status(m.perform(m.logicalDrive(1), "OPERATION_WRITE_DELETE_LOGICAL_DRIVE")), "ATTR_VALUE_STATUS_SUCCESS");
        EXPECT_EQ(m.writes(), (Writes{{0x51, 1}}));
        EXPECT_FALSE(m.holds(1));
        EXPECT_EQ(m.dataOffset(0), 0u);
        m.expectUndamaged();
    }
    {
        Machine m;
        ASSERT_NE(m.dataOffset(1), 0u);
        EXPECT_EQ(status(m.perform(m.logicalDrive(0), "OPERATION_WRITE_DELETE_LOGICAL_DRIVE")), "ATTR_VALUE_STATUS_SUCCESS");
        EXPECT_EQ(m.writes(), (Writes{{0x51, 0}, {0x54, 1}}));
        EXPECT_FALSE(m.holds(0));
        EXPECT_TRUE(m.holds(1));
        EXPECT_EQ(m.dataOffset(1), 0u);
        EXPECT_TRUE(m.holds(2));
        m.expectUndamaged();
    }
}

TEST(DeleteLogicalDrive, AnUnknownCacheDestroyTypeSendsNothing) {
    Machine m;
    const auto result = m.perform(m.logicalDrive(1), "OPERATION_WRITE_DELETE_LOGICAL_DRIVE",
                                  {{"ATTR_NAME_CACHE_DESTROY_TYPE", "ATTR_VALUE_CACHE_DESTROY_TYPE_LATER"}});
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_CACHE_DESTROY_TYPE");
    EXPECT_EQ(m.writes(), Writes{});
}

// Plans whose drives cannot be ordered, or would run into a neighbour's
// first or last block, are refused without a command.
TEST(CommitLayoutPlan, NoMoveRunsIntoANeighbourStillInPlace) {
    struct Case {
        const char* name;
        std::int64_t firstShift;    // planned offset of drive 0 against its current one
        std::int64_t secondShift;   // and of drive 1
        bool succeeds;
        Writes writes;
    };
    Machine probe;
    const std::uint64_t secondStart = probe.dataOffset(1);
    const std::int64_t gap = std::int64_t(secondStart);   // drive 0 ends right below drive 1
    const Case cases[] = {
        {"nothing changed", 0, 0, true, {}},
        {"the second up by a stripe", 0, 512, true, {{0x54, 1}}},
        // Drive 1 would take drive 0's last block while drive 0 stays.
        {"onto the neighbour's last block", 0, -1, false, {}},
        // Drive 0 would take drive 1's first block while drive 1 stays.
        {"onto the neighbour's first block", 1, 0, false, {}},
        // The two change places: neither can go first.
        {"exchanged", gap, -gap, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        auto plan = VirtualArrayFactory::GetVirtualArray(m.arrayHolding(0));
        auto drive = plan->LogicalDrivesBegin();
        drive->m_planned.dataOffset = std::uint64_t(std::int64_t(drive->m_planned.dataOffset) + c.firstShift);
        ++drive;
        drive->m_planned.dataOffset = std::uint64_t(std::int64_t(drive->m_planned.dataOffset) + c.secondShift);
        const auto result = plan->Commit(false);
        VirtualArrayFactory::RemoveVirtualArray(plan);
        EXPECT_EQ(result.IsSuccess(), c.succeeds) << status(result);
        EXPECT_EQ(m.writes(), c.writes);
        m.expectUndamaged();
    }
}

TEST(DeleteArray, DeletesItsDrivesAndMarksItDeleted) {
    Machine m;
    const Core::DevicePtr arrayA = m.arrayHolding(0);
    EXPECT_EQ(status(m.perform(arrayA, "OPERATION_WRITE_DELETE_ARRAY")), "ATTR_VALUE_STATUS_SUCCESS");
    // The highest data offset first.
    EXPECT_EQ(m.writes(), (Writes{{0x51, 1}, {0x51, 0}}));
    EXPECT_TRUE(dynamic_cast<Schema::Array&>(*arrayA).IsDeleted());
    EXPECT_TRUE(m.holds(2));
    m.expectUndamaged();
}

TEST(DeleteArray, ARefusedDeletionLeavesTheArrayUnmarked) {
    Machine m;
    sim::FaultSpec refuse;
    refuse.bmicOpcode = 0x51;
    refuse.target = "ld:0";
    refuse.senseKey = 5;
    refuse.asc = 0x24;
    m.model.machine().injectFault(refuse);
    const Core::DevicePtr arrayA = m.arrayHolding(0);
    EXPECT_EQ(status(m.perform(arrayA, "OPERATION_WRITE_DELETE_ARRAY")), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_FALSE(dynamic_cast<Schema::Array&>(*arrayA).IsDeleted());
    EXPECT_TRUE(m.holds(0));
    m.expectUndamaged();
}

// A data array beside a cache array whose logical drive caches the data
// array's: the cache array goes first, and when it cannot go the data array
// stays as it is.
TEST(DeleteArray, TheCacheArrayGoesFirstAndItsRefusalStopsTheDeletion) {
    const std::string text =
        "machine name=caching\n"
        "controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMDELC01 firmware=1.04 "
        "build=39 model=\"C310\" max-logical=64 max-physical=128 cache=1024 ssd-cache=yes ports=1I\n"
        "drive port=1I box=1 bay=1-4 vendor=VELAR model=SIM600SAS serial=SIMC firmware=VQA4 size=600GB interface=sas "
        "rpm=15000\n"
        "drive port=1I box=2 bay=1-2 vendor=VELAR model=SIM480SSD serial=SIMCS firmware=SSD2 size=480GB "
        "interface=sata rpm=0\n"
        "array name=A drives=1I:1:1-4\n"
        "array name=C drives=1I:2:1-2\n"
        "logicaldrive number=0 array=A raid=5 size=8160000\n"
        "logicaldrive number=1 array=C raid=1 size=4080000 cache-for=0\n";
    for (bool refuseCache : {false, true}) {
        SCOPED_TRACE(refuseCache ? "cache drive refused" : "all deleted");
        Machine m(text);
        if (refuseCache) {
            sim::FaultSpec refuse;
            refuse.bmicOpcode = 0x51;
            refuse.target = "ld:1";
            refuse.senseKey = 5;
            refuse.asc = 0x24;
            m.model.machine().injectFault(refuse);
        }
        const Core::DevicePtr dataArray = m.arrayHolding(0);
        const Core::DevicePtr cacheArray = m.arrayHolding(1);
        Operations::WriteDeleteArray deletion;
        EXPECT_EQ(deletion.visit(dynamic_cast<Schema::Array&>(*dataArray)).IsSuccess(), !refuseCache);
        const Writes deletions = [&] {
            Writes only51;
            for (const auto& w : m.writes())
                if (w.first == 0x51) only51.push_back(w);
            return only51;
        }();
        // The data array's own deletion ends the pairing of its volume once
        // more, which names the cache drive again (the model still shows it).
        const Writes expected = refuseCache ? Writes{{0x51, 1}} : Writes{{0x51, 1}, {0x51, 1}, {0x51, 0}};
        EXPECT_EQ(deletions, expected);
        EXPECT_EQ(m.holds(0), refuseCache);
        EXPECT_EQ(dynamic_cast<Schema::Array&>(*dataArray).IsDeleted(), !refuseCache);
        EXPECT_EQ(dynamic_cast<Schema::Array&>(*cacheArray).IsDeleted(), !refuseCache);
        m.expectUndamaged();
    }
}

TEST(FindStringInList, MatchesWholeTextsOnly) {
    std::list<std::string> texts = {"10", "1", "2"};
    auto at = texts.begin();
    EXPECT_EQ(*FindStringInList(at, texts.end(), "1"), "1");
    EXPECT_EQ(at, std::next(texts.begin()));
    std::list<std::string> empty;
    auto none = empty.begin();
    EXPECT_EQ(FindStringInList(none, empty.end(), "1"), empty.end());
}

TEST(ClearConfiguration, OneCommandWhereOfferedDriveByDriveOtherwise) {
    struct Case {
        const char* name;
        std::string controllerExtra;
        Writes writes;
    };
    const Case cases[] = {
        {"one command", "", {{0x6E, 0}}},
        {"drive by drive", "clear-config=no", {{0x51, 1}, {0x51, 0}, {0x51, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m(machineText(c.controllerExtra));
        EXPECT_EQ(status(m.perform(m.controller, "OPERATION_WRITE_CLEAR_CONFIGURATION")), "ATTR_VALUE_STATUS_SUCCESS");
        EXPECT_EQ(m.writes(), c.writes);
        for (unsigned number : {0u, 1u, 2u}) EXPECT_FALSE(m.holds(number)) << number;
        Core::DeviceList arrays;
        Core::DeviceFinder finder(m.controller);
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_ARRAY")));
        finder.FindAll(arrays, Core::DeviceFinder::DOWN);
        for (const auto& array : arrays) EXPECT_TRUE(dynamic_cast<Schema::Array&>(*array).IsDeleted());
        m.expectUndamaged();
    }
}

TEST(ClearConfiguration, AMountedVolumeStopsItUnlessForced) {
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "not forced");
        Machine m(machineText("", "mounts=1:/srv"));
        const auto result = forced ? m.perform(m.controller, "OPERATION_WRITE_CLEAR_CONFIGURATION",
                                               {{"ATTR_NAME_CLEAR_CONFIGURATION_FORCED", "true"}})
                                   : m.perform(m.controller, "OPERATION_WRITE_CLEAR_CONFIGURATION");
        EXPECT_EQ(result.IsSuccess(), forced);
        if (!forced) {
            EXPECT_EQ(result.GetValueAsString("ATTR_NAME_OPERATION_FAILURE_REASON"),
                      "ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES");
            EXPECT_EQ(m.writes(), Writes{});
        }
        EXPECT_EQ(m.holds(0), !forced);
        m.expectUndamaged();
    }
}

TEST(ClearConfiguration, ARefusedClearLeavesTheVolumesBootable) {
    Machine m;
    auto& blocks = m.model.machine().state(0).blocks;
    std::vector<std::uint8_t> mbr(512, 0);
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    blocks[{0, 0}] = mbr;
    sim::FaultSpec refuse;
    refuse.bmicOpcode = 0x6E;
    refuse.target = "controller";
    refuse.senseKey = 5;
    refuse.asc = 0x20;
    m.model.machine().injectFault(refuse);
    EXPECT_FALSE(m.perform(m.controller, "OPERATION_WRITE_CLEAR_CONFIGURATION").IsSuccess());
    EXPECT_TRUE(m.holds(0));
    const auto first = blocks.find({0, 0});
    ASSERT_NE(first, blocks.end());
    EXPECT_EQ(first->second[510], 0x55);
    EXPECT_EQ(first->second[511], 0xAA);
    m.expectUndamaged();
}

TEST(ConfiguredController, NeedsLogicalDrivesAndAGoodDrive) {
    Machine m;
    EXPECT_TRUE(FilterConfiguredController().Apply(m.controller).IsAvailable());
    m.controller->SetAttribute(Core::AttributePair("ATTR_NAME_LOGICAL_DRIVE_COUNT", Core::AttributeValue(" 0x")));
    const auto verdict = FilterConfiguredController().Apply(m.controller);
    EXPECT_FALSE(verdict.IsAvailable());
    EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");
    EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "There are no logical drives on this controller");
}

TEST(SpareMode, OnlyAChangeOfModeWritesTheParameters) {
    struct Case {
        const char* mode;   // null: no argument
        const char* status;
        bool written;
    };
    const Case cases[] = {
        {nullptr, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", false},
        {"ATTR_VALUE_SPARE_MODE_SOMETIMES", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", false},
        {"ATTR_VALUE_SPARE_MODE_LEGACY", "ATTR_VALUE_STATUS_SUCCESS", false},
        {"ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_STATUS_SUCCESS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "no argument");
        Machine m;
        Operations::WriteSetSpareMode operation;
        if (c.mode)
            operation.SetArgument(Core::DeviceOperation::Argument(
                Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                Core::AttributePair("ATTR_NAME_SPARE_MODE", Core::AttributeValue(c.mode))));
        const auto result = operation.visit(dynamic_cast<Schema::ArrayController&>(*m.controller));
        EXPECT_EQ(status(result), c.status);
        const sim::LogEntry* parameters = nullptr;
        for (const auto& entry : m.model.machine().log())
            if (entry.cdb.size() > 6 && entry.cdb[0] == 0x27 && entry.cdb[6] == 0x63) parameters = &entry;
        EXPECT_EQ(parameters != nullptr, c.written);
        SenseControllerCommand<SenseControllerParametersTrait> sense;
        sense.SetSkipCacheLookup(true);
        ASSERT_TRUE(sense.Send(dynamic_cast<BMICDevice&>(*m.controller)));
        EXPECT_EQ((sense.GetBuffer()[125] & 0x80) != 0, c.written);
        m.expectUndamaged();
    }
}

} // namespace
