// Physical and logical drives as targets: by list, number, wildcard and
// property, on the demo machine and the mixed fixture (see TargetMachine.h).

#include "TargetMachine.h"

#include <gtest/gtest.h>

namespace {

using namespace targettest;

// The refusal of a drive word that found nothing.
std::string noDrives(const std::string& word) {
    return error("The specified controller does not have any physical drives identified by\n       '" + word + "'");
}

TEST(PhysicalDriveTargets, ListsRangesAndWildcardsOnTheDemoMachine) {
    expectResolutions("", {
        // Spares, then unassigned drives, then data drives.
        {"controller slot=1 physicaldrive all show",
         {"PD 1I:1:7", "PD 2I:1:1", "PD 2I:1:2", "PD 1I:1:1", "PD 1I:1:2", "PD 1I:1:3", "PD 1I:1:4", "PD 1I:1:5",
          "PD 1I:1:6"},
         "", 0},
        {"controller slot=1 physicaldrive allunassigned show", {"PD 2I:1:1", "PD 2I:1:2"}, "", 0},
        {"controller slot=1 ssdphysicaldrive all show", {"PD 1I:1:5", "PD 1I:1:6"}, "", 0},
        // The order of the list, not of the tree.
        {"controller slot=1 physicaldrive 2i:1:2,1i:1:1-1i:1:3 show",
         {"PD 2I:1:2", "PD 1I:1:1", "PD 1I:1:2", "PD 1I:1:3"}, "", 0},
        // A range passes over empty bays.
        {"controller slot=1 physicaldrive 1i:1:6-1i:1:9 show", {"PD 1I:1:6", "PD 1I:1:7"}, "", 0},
        {"controller slot=1 ssdphysicaldrive 1i:1:4-1i:1:6 show", {"PD 1I:1:5", "PD 1I:1:6"}, "", 0},
        {"controller slot=1 physicaldrive port=2i show", {"PD 2I:1:1", "PD 2I:1:2"}, "", 0},
        {"controller slot=1 physicaldrive status=ok show",
         {"PD 1I:1:1", "PD 1I:1:2", "PD 1I:1:3", "PD 1I:1:4", "PD 1I:1:5", "PD 1I:1:6", "PD 1I:1:7", "PD 2I:1:1",
          "PD 2I:1:2"},
         "", 0},
    });
}

TEST(PhysicalDriveTargets, RefusesWhatNamesNoDrive) {
    expectResolutions("", {
        {"controller slot=1 ssdphysicaldrive allunassigned show", {},
         error("The specified controller does not have any SSD physical drives\n"
               "       identified by 'allunassigned'"),
         1},
        {"controller slot=1 array A ssdphysicaldrive all show", {},
         error("The specified controller does not have any SSD physical drives on it."), 1},
        // Only "all" climbs from the array to its controller.
        {"controller slot=1 array A physicaldrive allunassigned show", {}, noDrives("allunassigned"), 1},
        {"controller slot=1 physicaldrive 1i:1:9 show", {},
         error("Cannot create array. Cannot add physical drive 1I:1:9") + noDrives("1i:1:9"), 1},
        {"controller slot=1 physicaldrive 1i:1:5-1i:1:3 show", {},
         error("The following drive range must be specified in ascending order:\n       1I:1:5-1I:1:3") +
             noDrives("1i:1:5-1i:1:3"),
         1},
        {"controller slot=1 physicaldrive 1i:1:1-1i:1:2-1i:1:3 show", {},
         error("Invalid physical drive syntax: 1I:1:1-1I:1:2-1I:1:3") + noDrives("1i:1:1-1i:1:2-1i:1:3"), 1},
        // The drives before the repeated one stay; the error code stops the command.
        {"controller slot=1 physicaldrive 1i:1:1,1i:1:2,1i:1:1 show", {"PD 1I:1:1", "PD 1I:1:2"},
         error("There cannot be duplicate drives specified."), 1},
        {"controller slot=1 physicaldrive status=failed show", {}, noDrives("status=failed"), 1},
        {"controller slot=1 physicaldrive speed=6 show", {},
         error("Invalid parameters. speed=6") + noDrives("speed=6"), 1},
        {"controller slot=1 physicaldrive port= show", {}, error("Invalid parameters. port=") + noDrives("port="), 1},
        // A secret given where a drive was expected is not shown back.
        {"controller slot=1 physicaldrive password=Sec show", {},
         error("Invalid parameters. password=********") + noDrives("password=********"), 1},
        // A question for the status values is answered, not refused.
        {"controller slot=1 physicaldrive status=? show", {},
         "\nAvailable options are:\nfailed\nok\npredictivefailure\n\n" + noDrives("status=?"), 1},
        {"controller slot=1 physicaldrive osname=/dev/sda show", {}, noDrives("osname=/dev/sda"), 1},
    });
    expectResolutions(kBareMachine, {
        {"controller slot=4 physicaldrive all show", {},
         error("The specified controller does not have any physical drives on it."), 1},
    });
}

TEST(PhysicalDriveTargets, SparesOfTwoArraysAndSolidStateFilters) {
    expectResolutions(kMixedMachine, {
        // The shared spare once for each array it serves.
        {"controller slot=2 physicaldrive all show",
         {"PD 1I:1:3", "PD 1I:1:3", "PD 1I:1:4", "PD 1I:1:5", "PD 1E:2:2", "PD 2I:1:1", "PD 1I:1:1", "PD 1I:1:2",
          "PD 1E:2:1"},
         "", 0},
        {"controller slot=2 ssdphysicaldrive allunassigned show", {"PD 1I:1:5"}, "", 0},
        {"controller slot=2 ssdphysicaldrive 1i:1:4,1i:1:5 show", {"PD 1I:1:5"}, "", 0},
        {"controller slot=2 physicaldrive status=failed show", {"PD 1I:1:4"}, "", 0},
        {"controller slot=2 physicaldrive status=Failed show", {"PD 1I:1:4"}, "", 0},
        // The property ignores the solid-state word.
        {"controller slot=2 ssdphysicaldrive status=FAILED show", {"PD 1I:1:4"}, "", 0},
        {"controller slot=2 physicaldrive port=1e show", {"PD 1E:2:1", "PD 1E:2:2"}, "", 0},
    });
}

TEST(LogicalDriveTargets, NumbersCountFromOne) {
    expectResolutions("", {
        {"controller slot=1 logicaldrive 1 show", {"LD 1"}, "", 0},
        {"controller slot=1 logicaldrive 01 show", {"LD 1"}, "", 0},
        {"controller slot=1 logicaldrive 2 show", {"LD 2"}, "", 0},
        {"controller slot=1 logicaldrive all show", {"LD 1", "LD 2"}, "", 0},
        {"controller slot=1 logicaldrive osname=/dev/sdb show", {"LD 2"}, "", 0},
        {"controller slot=1 logicaldrive status=ok show", {"LD 1", "LD 2"}, "", 0},
        {"controller slot=1 logicaldrive 3 show", {},
         error("The specified device does not have a logicaldrive identified by \"3\""), 1},
        // A word that is no number keeps what the level before found.
        {"controller slot=1 logicaldrive 1x show", {"Controller 1"}, error("Invalid parameters. \"logicaldrive 1x\""),
         1},
        {"controller slot=1 logicaldrive status=? show", {},
         "\nAvailable options are:\nfailed\nok\npredictivefailure\n\n" +
             error("The specified device does not have a logicaldrive identified by\n       \"status=?\""),
         1},
        {"controller slot=1 logicaldrive masterkey=K3y show", {},
         error("Invalid parameters. masterkey=********") +
             error("The specified device does not have a logicaldrive identified by\n       \"masterkey=********\""),
         1},
        {"controller slot=1 logicaldrive size=5 show", {},
         error("Invalid parameters. size=5") +
             error("The specified device does not have a logicaldrive identified by \"size=5\""),
         1},
    });
    expectResolutions(kBareMachine, {
        {"controller slot=4 logicaldrive all show", {},
         error("The specified device does not have any logical drives."), 1},
    });
}

TEST(LogicalDriveTargets, RemoteVolumesByTheirOwnNumber) {
    expectResolutions(kMixedMachine, {
        // Logical drive 1 exists, so 1 names it; no logical drive counts to 0.
        {"controller slot=2 logicaldrive 1 show", {"LD 1"}, "", 0},
        {"controller slot=2 logicaldrive 0 show", {"Remote 0"}, "", 0},
        {"controller slot=2 logicaldrive all show", {"LD 1", "LD 2"}, "", 0},
    });

    TargetMachine machine(kMixedMachine);
    DRXKCL_PRIVATE::_gIsOfflineCLI = true;
    Resolution r;
    r.resolve("controller slot=2 logicaldrive all show");
    EXPECT_EQ(r.devices(), (Names{"LD 1", "LD 2", "Remote 0", "Remote 1"}));
    EXPECT_EQ(r.output(), "");
}

TEST(LogicalDriveTargets, LockedVolumesExplainAnEmptyController) {
    TargetMachine machine(kBareMachine);
    Core::DevicePtr controller = machine.controller();
    controller->SetAttribute(Core::AttributePair("ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
                                                 "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE"));
    Resolution r;
    r.startAt(controller);
    EXPECT_FALSE(r.resolver.ResolveLogicalDrives("all"));
    EXPECT_EQ(r.devices(), Names{});
    EXPECT_EQ(r.output(), error("One or more drives are locked due to a missing controller password."));
    EXPECT_EQ(r.code(), 1);
}

TEST(PropertySelection, MatchesNamesExactlyAndSearchesBelowTheFirstEntry) {
    TargetMachine machine;
    Resolution r;
    r.startAt(machine.controller());
    EXPECT_TRUE(r.resolver.ResolveByProperty("osname=/DEV/SDB", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    EXPECT_EQ(r.devices(), Names{});

    r.resolve("controller slot=1 array B show");
    EXPECT_TRUE(r.resolver.ResolveByProperty("status=ok", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    EXPECT_EQ(r.devices(), Names{"LD 2"});
    EXPECT_EQ(r.output(), "");
    EXPECT_EQ(r.code(), 0);
}

} // namespace
