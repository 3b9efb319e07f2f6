// The logical drive reader's status step and the progress reader, on the
// simulated machine: status and progress decisions, the physical drives of a
// rebuild, erase progress and what a failing sense leaves behind.

#include "support/LogicalDriveTree.h"

#include "core/KeelMod.h"
#include "readers/ReadExpandRebuildInfo.h"
#include "sim/MachineState.h"
#include "common/Convert.h"

#include <algorithm>

namespace {

using namespace readertest;

const std::string kBase =
    "controller slot=1 serial=PSIMLD01 max-logical=64 max-physical=128 cache=1024\n"
    "drive port=1I box=1 bay=1-8 size=600GB interface=sas rpm=15000\n"
    "drive port=2I box=1 bay=1-2 size=600GB interface=sas rpm=15000\n"
    "array name=A drives=1I:1:1-4 spares=1I:1:8\n"
    "array name=B drives=1I:1:5-6\n"
    "array name=C drives=2I:1:1-2\n";

const char* const kProgress[] = {
    LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE,
    LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND,
    LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED};

// Expected progress attributes, in the order of kProgress; "" = absent.
using Progress = std::array<std::string, 6>;

Progress progressOf(const Core::AttributeSource& source) {
    Progress p;
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = source.GetValueAsString(kProgress[i]);
    return p;
}

TEST(LogicalDriveStatus, StatusAndProgressDecisions) {
    struct Case {
        const char* what;
        std::string ld;
        const char* status;
        Progress reader;      // after the logical drive reader
        bool offered;         // the progress reader's filter
        Progress progress;    // after the progress reader
    };
    // RAID 5 over four drives of 8160000 blocks: 2720000 per drive; RAID 6: 4080000.
    const Case cases[] = {
        {"nothing under way", "raid=5", LD::ATTR_VALUE_STATUS_OK, {}, false, {}},
        {"rebuild, one replacement of two tolerated", "raid=6 state=rebuilding left=1020000 rebuild=1I:1:2",
         LD::ATTR_VALUE_STATUS_RECOVERING, {"1020000", "75.000000", "87.500000", "", "", ""}, true,
         {"1020000", "75.000000", "87.500000", "", "", ""}},
        {"rebuild, two replacements", "raid=6 state=rebuilding left=1020000 rebuild=1I:1:2,1I:1:3",
         LD::ATTR_VALUE_STATUS_RECOVERING, {"1020000", "75.000000", "37.500000", "", "", ""}, true,
         {"1020000", "75.000000", "37.500000", "", "", ""}},
        {"rebuild, more replacements than tolerated", "raid=6 state=rebuilding left=1020000 rebuild=1I:1:2-4",
         LD::ATTR_VALUE_STATUS_RECOVERING, {"1020000", "75.000000", "", "", "", ""}, true,
         {"1020000", "75.000000", "", "", "", ""}},
        {"64-bit blocks left beyond the total", "raid=5 state=rebuilding left=8589934592 rebuild=1I:1:2",
         LD::ATTR_VALUE_STATUS_RECOVERING, {"8589934592", "0.000000", "0.000000", "", "", ""}, true,
         {"8589934592", "0.000000", "0.000000", "", "", ""}},
        {"ready for rebuild", "raid=5 state=ready-for-rebuild left=2720000", LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY,
         {"2720000", "0.000000", "", "", "", ""}, true, {"", "0.000000", "", "", "", ""}},
        {"expanding", "raid=5 state=expanding left=2040000", LD::ATTR_VALUE_STATUS_EXPANDING,
         {"", "", "", "2040000", "75.000000", ""}, true, {"", "", "", "2040000", "75.000000", ""}},
        {"queued for expansion", "raid=5 state=queued-expansion left=8160000", LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION,
         {"", "", "", "8160000", "0.000000", ""}, true, {"", "", "", "", "0.000000", ""}},
        {"parity initialisation", "raid=5 state=parity-init left=680000", LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS,
         {"", "", "", "", "", "75.000000"}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree(kBase + "ld number=0 array=A size=8160000 " + c.ld + "\n");
        ASSERT_TRUE(tree.controller);
        EXPECT_TRUE(tree.read(0).IsSuccess());
        const Core::DevicePtr drive = tree.drives.at(0);
        EXPECT_EQ(text(drive, LD::ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(progressOf(*drive), c.reader);

        Operations::ReadExpandRebuildInfo progress;
        EXPECT_EQ(progress.GetPhaseFlags(), 0);
        const Core::FilterReturn verdict = progress.pFilter()->Apply(drive);
        EXPECT_EQ(verdict.IsAvailable(), c.offered);
        if (!c.offered) {
            EXPECT_EQ(verdict.GetValueAsString(Interface::KeelMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
                      Interface::KeelMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            continue;
        }
        tree.machine->clearLog();
        const Core::OperationReturn result = progress.visit(tree.ld(0));
        EXPECT_TRUE(result.IsSuccess());
        EXPECT_EQ(tree.opcodes(), std::vector<int>{0x12});
        Progress onDrive = progressOf(*drive), inResult = progressOf(result);
        onDrive[5] = inResult[5] = "";   // not the progress reader's
        EXPECT_EQ(onDrive, c.progress);
        EXPECT_EQ(inResult, c.progress);
    }
}

TEST(LogicalDriveStatus, ProgressWithoutATotalHasNoPercentage) {
    Tree tree(kBase + "ld number=0 array=A raid=6 size=8160000 state=rebuilding left=1020000 rebuild=1I:1:2\n"
                      "ld number=1 array=B raid=1 size=8160000 state=expanding left=100\n");
    ASSERT_TRUE(tree.controller);
    tree.readAll();
    tree.drives.at(0)->SetAttribute(Core::AttributePair(LD::ATTR_NAME_BLOCKS_PER_DRIVE, Core::AttributeValue("0")));
    tree.drives.at(1)->SetAttribute(Core::AttributePair(LD::ATTR_NAME_USEABLE_BLOCKS, Core::AttributeValue("")));
    Operations::ReadExpandRebuildInfo progress;
    EXPECT_EQ(progressOf(progress.visit(tree.ld(0))), (Progress{"1020000", "", "", "", "", ""}));
    EXPECT_EQ(progressOf(*tree.drives.at(0)), (Progress{"1020000", "", "", "", "", ""}));
    EXPECT_EQ(progressOf(progress.visit(tree.ld(1))), (Progress{"", "", "", "100", "", ""}));
}

TEST(LogicalDriveStatus, ARebuildMarksItsPhysicalDrives) {
    // The replacement map in place (128 devices) and past the fixed part (256).
    for (const char* limits : {"max-physical=128", "max-physical=256"}) {
        SCOPED_TRACE(limits);
        std::string topology = kBase;
        topology.replace(topology.find("max-physical=128"), 16, limits);
        Tree tree(topology + "ld number=0 array=A raid=6 size=8160000 state=rebuilding left=1020000 rebuild=1I:1:2-4\n");
        ASSERT_TRUE(tree.controller);
        const auto& spec = tree.machine->topology().controllers.front();
        auto pd = [&](const char* location) { return tree.physical.at(spec.findDrive(location)->index); };
        pd("1I:1:4")->SetAttribute(Core::AttributePair(PD::ATTR_NAME_STATUS, Core::AttributeValue("ATTR_VALUE_STATUS_FAILED")));
        tree.read(0);
        EXPECT_EQ(text(pd("1I:1:2"), PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_REBUILDING);
        EXPECT_EQ(text(pd("1I:1:3"), PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_REBUILD_WAIT);
        EXPECT_EQ(text(pd("1I:1:4"), PD::ATTR_NAME_STATUS), "ATTR_VALUE_STATUS_FAILED");
        EXPECT_EQ(text(pd("1I:1:1"), PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);
        // Three replacements, two tolerated: no fault-tolerance figure.
        EXPECT_FALSE(tree.drives.at(0)->HasAttribute(LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE));
    }
}

TEST(LogicalDriveStatus, EraseProgressOnlyWhileErasing) {
    Tree tree(kBase + "ld number=0 array=A raid=5 size=8160000 state=erasing\n"
                      "ld number=1 array=B raid=1 size=8160000\n");
    ASSERT_TRUE(tree.controller);
    tree.read(0);
    const Core::DevicePtr erasing = tree.drives.at(0);
    EXPECT_EQ(text(erasing, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
    EXPECT_EQ(text(erasing, LD::ATTR_NAME_ERASE_STATUS), LD::ATTR_VALUE_ERASE_STATUS_ERASING);
    EXPECT_EQ(text(erasing, LD::ATTR_NAME_ERASE_PATTERN), LD::ATTR_VALUE_ERASE_PATTERN_2);
    EXPECT_EQ(text(erasing, LD::ATTR_NAME_ERASE_PERCENT_COMPLETE), "50");
    tree.machine->clearLog();
    tree.read(1);
    const auto sent = tree.opcodes();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0xE5), 0);
    EXPECT_FALSE(tree.drives.at(1)->HasAttribute(LD::ATTR_NAME_ERASE_STATUS));
}

TEST(LogicalDriveStatus, AFailingSenseEndsTheRead) {
    struct Case {
        std::uint8_t opcode;
        bool success;
        bool configuration;   // RAID level published
        bool status;          // status published
        bool surface;         // parity initialisation published
        std::vector<int> notSent;
    };
    const Case cases[] = {
        {0x50, false, false, false, false, {0x12, 0xE5, 0x70}},
        {0x12, false, true, false, false, {0xE5, 0x70}},
        {0x70, true, true, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.opcode));
        Tree tree(kBase + "ld number=0 array=A raid=5 size=8160000 label=data\n");
        ASSERT_TRUE(tree.controller);
        // A boot volume the drive is: the check runs only after a read that did not fail.
        const auto id = sim::answers::volumeIdentifier(tree.machine->topology().controllers.front(), 0);
        tree.setController(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, ToHexString(id.data(), id.size(), ""));
        sim::FaultSpec fault;
        fault.bmicOpcode = c.opcode;
        tree.machine->injectFault(fault);
        const Core::OperationReturn result = tree.read(0);
        const Core::DevicePtr drive = tree.drives.at(0);
        EXPECT_EQ(result.IsSuccess(), c.success);
        if (!c.success) {
            EXPECT_EQ(result.GetValueAsString(Interface::KeelMod::OperationReturn::ATTR_NAME_STATUS),
                      Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
            EXPECT_EQ(result.GetValueAsString(Interface::KeelMod::OperationReturn::ATTR_NAME_SCSI_SENSE_KEY), "4");
        }
        EXPECT_EQ(drive->HasAttribute(LD::ATTR_NAME_RAID), c.configuration);
        EXPECT_EQ(drive->HasAttribute(LD::ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(drive->HasAttribute(LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS), c.surface);
        EXPECT_EQ(drive->HasAttribute(LD::ATTR_NAME_BOOT_TARGET), c.success);
        const auto sent = tree.opcodes();
        for (int opcode : c.notSent) EXPECT_EQ(std::count(sent.begin(), sent.end(), opcode), 0) << opcode;
    }
}

} // namespace
