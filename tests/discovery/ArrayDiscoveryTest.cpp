// Array discovery on the simulated machine: arrays assembled from the logical
// drive configurations with their drive maps, their identity across runs,
// the rapid-parity-initialisation write and its guard, command failures and
// maps that a controller gets wrong.

#include "support/ArraySimRig.h"

#include "core/DeviceFinder.h"
#include "registry/OperationRegistration.h"
#include "registry/service/ReenumeratePredicates.h"
#include "schema/DriveMap.h"
#include "sim/MachineState.h"
#include "transport/scan/DeviceDescriptor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace arraytest;
using Drives = std::vector<unsigned>;

constexpr const char* kControllerLine =
    "controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMARR01 "
    "max-logical=32 max-physical=128 ports=1I";

// Drives 0-10 are bays 1-11; bay 3 (drive 2) has failed.
std::string fixture(const std::string& controllerExtra = "", const std::string& ldExtra = "") {
    return std::string("machine name=arrays\n") + kControllerLine + " " + controllerExtra + R"(
drive port=1I box=1 bay=1-2 model=SIM1T serial=SIMA size=1000000 interface=sas rpm=7200
drive port=1I box=1 bay=3 model=SIM1T serial=SIMB size=1000000 interface=sas rpm=7200 status=failed
drive port=1I box=1 bay=4-11 model=SIM1T serial=SIMC size=1000000 interface=sas rpm=7200
array name=A drives=1I:1:1-3 spares=1I:1:4-5 active-spares=1I:1:4
array name=B drives=1I:1:6-7 transient=1I:1:8-9
array name=C drives=1I:1:9-10
logicaldrive number=0 array=A raid=5 size=816000
logicaldrive number=1 array=C raid=1 size=408000 )" + ldExtra + R"(
logicaldrive number=2 array=B raid=1 size=408000
logicaldrive number=3 array=A raid=5 size=408000
)";
}

TEST(ArrayDiscovery, TheDemoMachineHasTwoArraysAndDiscoveryWritesNothing) {
    Rig rig(sim::defaultMachineText());
    Core::OperationReturn result = rig.discover();
    EXPECT_TRUE(result.IsSuccess());
    auto arrays = rig.arrays();
    ASSERT_EQ(arrays.size(), 2u);
    EXPECT_EQ(arrays[0]->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID), "AC:SIM,A:0");
    EXPECT_EQ(arrays[1]->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID), "AC:SIM,A:1");
    EXPECT_EQ(drivesOf(arrays[0]->GetDataDriveMap()), (Drives{0, 1, 2, 3}));
    EXPECT_EQ(drivesOf(arrays[0]->GetSpareDriveMap()), (Drives{6}));
    EXPECT_EQ(drivesOf(arrays[1]->GetDataDriveMap()), (Drives{4, 5}));
    EXPECT_EQ(drivesOf(arrays[1]->GetSpareDriveMap()), Drives{});
    EXPECT_EQ(arrays[1]->GetValueAsString(AR::ATTR_NAME_ARRAY_NUMBER), "1");
    EXPECT_EQ(arrays[0]->GetValueAsString(AR::ATTR_NAME_SPARE_REBUILD_MODE), AR::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);
    // Each array lists its logical drive with the block device the system gave it.
    for (unsigned i = 0; i < 2; ++i) {
        auto& entries = arrays[i]->GetLogicalDriveEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries.begin()->number, i);
        DescriptorFields fields;
        ParseDeviceDescriptor(entries.begin()->descriptor, fields);
        EXPECT_EQ(fields[23], "LOCAL_LOGICAL_DEVICE");
    }
    // The scan stops at the configured count of two. With 64 logical drives
    // the first command of each kind reads the reply's length first.
    EXPECT_EQ(rig.reads(0x50), (Drives{0, 0, 1}));
    EXPECT_EQ(rig.reads(0x12), (Drives{0, 0, 1}));
    EXPECT_EQ(rig.writes(), Drives{});
}

TEST(ArrayDiscovery, ArraysCarryTheirDataSpareActiveSpareFailedAndTransientDrives) {
    Rig rig(fixture());
    ASSERT_TRUE(rig.discover().IsSuccess());
    struct Expected {
        const char* id;
        Drives logicalDrives, data, spares, activeSpares, failed, transient;
    };
    // Numbered by their lowest logical drive; drive 8 is taken out of B's
    // logical drive but is a data drive of C, so it is not transient.
    const Expected expected[] = {
        {"AC:SIM,A:0", {0, 3}, {0, 1, 2}, {3, 4}, {3}, {2}, {}},
        {"AC:SIM,A:1", {1}, {8, 9}, {}, {}, {}, {}},
        {"AC:SIM,A:2", {2}, {5, 6}, {}, {}, {}, {7}},
    };
    auto arrays = rig.arrays();
    ASSERT_EQ(arrays.size(), std::size(expected));
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        const Expected& e = expected[i];
        Schema::Array& a = *arrays[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(a.GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID), e.id);
        EXPECT_EQ(drivesOf(a.GetLogicalDriveMap()), e.logicalDrives);
        EXPECT_EQ(drivesOf(a.GetDataDriveMap()), e.data);
        EXPECT_EQ(drivesOf(a.GetSpareDriveMap()), e.spares);
        EXPECT_EQ(drivesOf(a.GetActiveSpareDriveMap()), e.activeSpares);
        EXPECT_EQ(drivesOf(a.GetFailedDriveMap()), e.failed);
        EXPECT_EQ(drivesOf(a.GetTransientDataDriveMap()), e.transient);
        EXPECT_EQ(a.GetLogicalDriveEntries().size(), e.logicalDrives.size());
    }
    // Only the logical drive with an original configuration was asked for it.
    EXPECT_EQ(rig.reads(0x55), (Drives{2}));
    EXPECT_EQ(rig.writes(), Drives{});
}

TEST(ArrayDiscovery, ArraysKeepTheirIdentityByTheirDrivesAcrossReenumerations) {
    registerDiscoveryOperationCreators();
    Rig rig(fixture());
    DRXCOMMON::ReenumeratePredicateWithCallback predicate(nullptr);
    rig.controller->Reenumerate(predicate);
    auto before = rig.arrays();
    ASSERT_EQ(before.size(), 3u);
    Core::DevicePtr vanishing = before[1]->SharedFromThis();

    // Logical drive 1 goes away: its array vanishes, and B, found through
    // logical drive 2 only, moves up to number 1 but stays the same device.
    rig.machine->state(0).config.erase(1);
    rig.machine->configurationChanged(0);
    rig.controller->Reenumerate(predicate);
    auto after = rig.arrays();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_EQ(after[1]->GetValueAsString(AR::ATTR_NAME_ARRAY_NUMBER), "1");
    EXPECT_EQ(after[1]->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID), "AC:SIM,A:1");
    EXPECT_FALSE(rig.controller->HasChild(vanishing));
    // The passes read each array: its label top-down, its type bottom-up.
    EXPECT_EQ(after[1]->GetValueAsString(AR::ATTR_NAME_ARRAY_LABEL), "B");
    EXPECT_EQ(after[1]->GetValueAsString(AR::ATTR_NAME_ARRAY_TYPE), AR::ATTR_VALUE_ARRAY_TYPE_DATA);
}

TEST(ArrayDiscovery, AnArrayWithoutLogicalDrivesStaysUnlessItsDrivesAreTaken) {
    Rig rig(fixture());
    ASSERT_TRUE(rig.discover().IsSuccess());
    // Arrays made in the model before their first logical drive, with
    // roaming spares but no spare.
    auto makeArray = [&](std::initializer_list<std::uint16_t> data, std::initializer_list<std::uint16_t> spares) {
        PhysicalDriveMap d(rig.ctl()), s(rig.ctl());
        for (auto n : data) d.SetDrive(n);
        for (auto n : spares) s.SetDrive(n);
        LogicalDriveMap l(rig.ctl());
        PhysicalDriveMap none(rig.ctl());
        Core::DevicePtr array(new Schema::Array(9, l, d, none, s, none, none, {}, 1, false));
        rig.controller->OnDeviceAdded(array);
        return array;
    };
    Core::DevicePtr kept = makeArray({10}, {});
    Core::DevicePtr taken = makeArray({5, 7}, {});
    ASSERT_TRUE(rig.discover().IsSuccess());
    auto arrays = rig.arrays();
    ASSERT_EQ(arrays.size(), 5u);
    // The kept one follows the arrays found through logical drives, with its
    // rebuild mode back to dedicated as it has no spare; the one sharing
    // drive 5 with B is not reported again (it keeps the number it had).
    EXPECT_EQ(kept->GetValueAsString(AR::ATTR_NAME_ARRAY_NUMBER), "3");
    EXPECT_EQ(kept->GetValueAsString(AR::ATTR_NAME_SPARE_REBUILD_MODE), AR::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);
    EXPECT_EQ(taken->GetValueAsString(AR::ATTR_NAME_ARRAY_NUMBER), "9");
}

// Rapid parity initialisation that the controller does not offer: the
// logical drive's configuration is written back without drives, but only on
// the evidence of a successful read in this pass.
TEST(ArrayDiscovery, ARapidParityDriveIsDroppedOnlyOnFreshEvidence) {
    struct Case {
        const char* name;
        const char* controllerKeys;
        const char* state;
        const char* status;        // controller status the information reader left; null: none
        bool supportAttribute;     // whether the support attribute is there
        bool written;
        bool staleFalse = false;   // the attribute says "not offered" whatever the controller says
    };
    const Case cases[] = {
        {"queued, not offered", "rpi=no", "rpi-queued", AC::ATTR_VALUE_STATUS_OK, true, true},
        {"in progress, not offered", "rpi=no", "rpi-in-progress", AC::ATTR_VALUE_STATUS_OK, true, true},
        {"queued, offered", "rpi=yes", "rpi-queued", AC::ATTR_VALUE_STATUS_OK, true, false},
        {"queued, controller read failed", "rpi=no", "rpi-queued", AC::ATTR_VALUE_STATUS_NOT_OK, true, false},
        {"queued, controller never read", "rpi=no", "rpi-queued", nullptr, true, false},
        {"queued, support unknown", "rpi=no", "rpi-queued", AC::ATTR_VALUE_STATUS_OK, false, false},
        {"healthy, not offered", "rpi=no", "ok", AC::ATTR_VALUE_STATUS_OK, true, false},
        {"queued, this identify says offered", "rpi=yes", "rpi-queued", AC::ATTR_VALUE_STATUS_OK, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(fixture(c.controllerKeys, std::string("state=") + c.state));
        if (c.status) set(rig.controller, AC::ATTR_NAME_STATUS, c.status);
        else rig.controller->RemoveAttribute(AC::ATTR_NAME_STATUS);
        if (!c.supportAttribute) rig.controller->RemoveAttribute(AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED);
        if (c.staleFalse)
            set(rig.controller, AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_FALSE);

        EXPECT_TRUE(rig.discover().IsSuccess());
        EXPECT_EQ(rig.writes(), c.written ? Drives{0x51} : Drives{});
        // The write deletes logical drive 1 and joins it to no array; the
        // scan still finds the three others.
        EXPECT_EQ(rig.machine->configRecord(0, 1) == nullptr, c.written);
        auto arrays = rig.arrays();
        ASSERT_EQ(arrays.size(), c.written ? 2u : 3u);
        EXPECT_EQ(drivesOf(arrays[1]->GetLogicalDriveMap()), c.written ? Drives{2} : Drives{1});
        // A dropped logical drive is not counted, so the scan runs on to the
        // controller's last logical drive number.
        EXPECT_EQ(rig.reads(0x50).size(), c.written ? 32u : 4u);
    }
}

TEST(ArrayDiscovery, AFailingIdentifyNeverLeadsToAConfigurationWrite) {
    // Every identify fails: the information reader could not read the
    // controller, and discovery stops at its own identify.
    {
        Rig rig(fixture("rpi=no", "state=rpi-queued"));
        sim::FaultSpec fault;
        fault.bmicOpcode = 0x11;
        fault.target = "controller";
        rig.machine->injectFault(fault);
        set(rig.controller, AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_NOT_OK);
        Core::OperationReturn result = rig.discover();
        EXPECT_EQ(result.GetValueAsString(Interface::KeelMod::OperationReturn::ATTR_NAME_STATUS),
                  Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
        EXPECT_EQ(result.GetValueAsString(Interface::KeelMod::OperationReturn::ATTR_NAME_SCSI_SENSE_KEY), "4");
        EXPECT_EQ(rig.reads(0x50), Drives{});
        EXPECT_TRUE(rig.arrays().empty());
        EXPECT_EQ(rig.writes(), Drives{});
    }
    // Only the information reader's identify failed (its attributes are
    // stale and say "not offered"); discovery's own identify succeeds.
    {
        Rig rig(fixture("rpi=no", "state=rpi-queued"));
        set(rig.controller, AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_NOT_OK);
        EXPECT_TRUE(rig.discover().IsSuccess());
        EXPECT_EQ(rig.writes(), Drives{});
        EXPECT_NE(rig.machine->configRecord(0, 1), nullptr);
    }
}

TEST(ArrayDiscovery, AFailedLogicalDriveCommandReportsItAndHandsOverNoArray) {
    for (unsigned opcode : {0x50u, 0x12u, 0x55u}) {
        SCOPED_TRACE(opcode);
        Rig rig(fixture());
        sim::FaultSpec fault;
        fault.bmicOpcode = std::uint8_t(opcode);
        fault.target = "ld:2";
        rig.machine->injectFault(fault);
        Core::OperationReturn result = rig.discover();
        EXPECT_FALSE(result.IsSuccess());
        EXPECT_EQ(result.GetValueAsString(Interface::KeelMod::OperationReturn::ATTR_NAME_SCSI_ASC), "68");
        EXPECT_TRUE(rig.arrays().empty());
        // Nothing is sent after the failure.
        EXPECT_EQ(rig.reads(0x50).back(), 2u);
    }
}

TEST(ArrayDiscovery, MapsAreReadWithinTheReplyAndBelowTheControllersMaximum) {
    const std::string topology = R"(machine name=wide
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMW max-logical=40 max-physical=130 ports=1I
drive port=1I box=1 bay=1-4 model=SIM1T serial=SIMW size=1000000 interface=sas rpm=7200
array name=A drives=1I:1:1-2
array name=B drives=1I:1:3-4
logicaldrive number=0 array=A raid=1 size=408000
logicaldrive number=1 array=B raid=1 size=408000
)";
    Rig rig(topology);
    auto& config = rig.machine->state(0).config;
    auto offsetField = [&](unsigned ld) -> std::size_t { return config[ld][250] | std::size_t(config[ld][251]) << 8; };
    // Logical drive 1's extended map also names drive 129 (the last the
    // controller has) and 135 (in the map's last byte, beyond the maximum).
    const std::size_t at = offsetField(1);
    ASSERT_GT(at, 0u);
    config[1][at + 16] |= 0x82;
    // Logical drive 0's map lies beyond its reply.
    config[0][250] = 0xF0;
    config[0][251] = 0xFF;
    rig.machine->configurationChanged(0);

    ASSERT_TRUE(rig.discover().IsSuccess());
    auto arrays = rig.arrays();
    ASSERT_EQ(arrays.size(), 2u);
    EXPECT_EQ(arrays[0]->GetDataDriveMap().GetLength(), 17u);
    EXPECT_EQ(drivesOf(arrays[0]->GetDataDriveMap()), Drives{});
    EXPECT_EQ(drivesOf(arrays[1]->GetDataDriveMap()), (Drives{2, 3, 129}));
    // More than 32 logical drives: five bytes of logical drive map.
    EXPECT_EQ(arrays[1]->GetLogicalDriveMap().GetLength(), 5u);
}

TEST(ArrayDiscovery, TheFilterKeepsDiscoveryOffControllersThatCannotTakeIt) {
    namespace Reason = Interface::RizededAra::UnavailableOperationReason;
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> attributes;
        bool mismatchedDrive;
        const char* reason;   // null: available
        const char* comment;
    };
    const Case cases[] = {
        {"ok", {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK}}, false, nullptr, ""},
        {"no status", {}, false, Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
         "Controller attr ATTR_NAME_STATUS is not OK"},
        {"not ok and in HBA mode", {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_NOT_OK}, {AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE}},
         false, Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK, "Controller attr ATTR_NAME_STATUS is not OK"},
        {"HBA mode", {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK}, {AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA}},
         false, Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE,
         "Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot"},
        {"mixed mode, mismatched drive", {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK}, {AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE}},
         true, Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS,
         "The controller has connected physical drives with mismatched port modes."},
        {"no mixed mode, mismatched drive", {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK}}, true, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
        Core::DevicePtr controller(new Schema::ArrayController("c", false, 32, 128, "F"));
        root->OnDeviceAdded(controller);
        for (const auto& [name, value] : c.attributes) set(controller, name, value);
        if (c.mismatchedDrive) {
            Core::DevicePtr drive(new Schema::PhysicalDrive("", 3, 0));
            controller->OnDeviceAdded(drive);
            set(drive, PD::ATTR_NAME_DRIVE_PORTS_MATCH, PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE);
        }
        Operations::DiscoverArray discovery;
        Core::FilterReturn verdict = discovery.pFilter()->Apply(controller);
        EXPECT_EQ(verdict.IsAvailable(), c.reason == nullptr);
        EXPECT_EQ(verdict.GetValueAsString(Interface::KeelMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
                  c.reason ? c.reason : "");
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment);
    }
}

} // namespace

namespace {

TEST(ArrayDiscovery, TheLargeMachineUsesTheExtendedMaps) {
    std::ifstream file(sim::bundledMachinePath("large"));
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    arraytest::Rig rig(text);
    ASSERT_TRUE(rig.discover().IsSuccess());
    auto arrays = rig.arrays();
    ASSERT_EQ(arrays.size(), 12u);
    // Array k holds bays 6k+1 to 6k+6 of its ports (drives 6k to 6k+5) and
    // logical drives 2k and 2k+1; 256 drives and 64 logical drives make maps
    // of 32 and 8 bytes.
    for (unsigned k = 0; k < arrays.size(); ++k) {
        SCOPED_TRACE(k);
        Schema::Array& a = *arrays[k];
        EXPECT_EQ(a.GetDataDriveMap().GetLength(), 32u);
        EXPECT_EQ(a.GetLogicalDriveMap().GetLength(), 8u);
        std::vector<unsigned> drives;
        for (unsigned d = 6 * k; d < 6 * k + 6; ++d) drives.push_back(d);
        EXPECT_EQ(arraytest::drivesOf(a.GetDataDriveMap()), drives);
        EXPECT_EQ(arraytest::drivesOf(a.GetLogicalDriveMap()), (std::vector<unsigned>{2 * k, 2 * k + 1}));
    }
}

} // namespace
