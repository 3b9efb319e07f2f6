// The walk over the device words of a target: each level leaves the devices
// found below the first device of the level before, and words in the wrong
// place empty the list with a syntax error. Expectations follow the demo
// machine: arrays A (1I:1:1-4, spare 1I:1:7) and B (1I:1:5-6) with logical
// drives 1 and 2, two unassigned drives on 2I.

#include "TargetMachine.h"

#include <gtest/gtest.h>

namespace {

using namespace targettest;

struct Case {
    const char* line;
    Names devices;
    std::string output;
};

void expectResolutions(const std::string& topology, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TargetMachine machine(topology);
        Resolution r;
        r.resolve(c.line);
        EXPECT_EQ(r.devices(), c.devices);
        EXPECT_EQ(r.output(), c.output);
        EXPECT_EQ(r.code(), c.output.empty() ? 0 : 1);
        EXPECT_TRUE(r.allUnrefreshed());
    }
}

TEST(SubTargets, EachLevelReplacesTheListBelowItsFirstDevice) {
    expectResolutions("", {
        {"controller slot=1 show", {"Controller 1"}, ""},
        {"controller slot=1 array A show", {"Array A"}, ""},
        {"controller slot=1 array all show", {"Array A", "Array B"}, ""},
        {"controller slot=1 array B logicaldrive all show", {"LD 2"}, ""},
        {"controller slot=1 array A logicaldrive 1 show", {"LD 1"}, ""},
        // Logical drive 2 is array B's, not below array A.
        {"controller slot=1 array A logicaldrive 2 show", {},
         error("The specified device does not have a logicaldrive identified by \"2\"")},
        {"controller slot=1 array B physicaldrive all show", {"PD 1I:1:5", "PD 1I:1:6"}, ""},
        {"controller slot=1 array A physicaldrive 1i:1:1 x show", {"PD 1I:1:1"}, ""},
        {"controller slot=1 sep 9 x show", {"SEP 9"}, ""},
        {"controller slot=1 zoningsep all show", {"SEP 9"}, ""},
    });
}

TEST(SubTargets, MissingArraysAreNamedWithTheControllerWord) {
    expectResolutions("", {
        {"controller slot=1 array C show", {},
         error("Controller identified by \"slot=1\" does not have an array identified by\n       \"C\".")},
    });
    expectResolutions(kBareMachine, {
        {"controller slot=4 array all show", {},
         error("Controller identified by \"slot=4\" does not contain any arrays.")},
        {"controller slot=4 array A logicaldrive all show", {},
         error("Controller identified by \"slot=4\" does not have an array identified by\n       \"A\".")},
    });
}

TEST(SubTargets, WordsInTheWrongPlaceEmptyTheList) {
    expectResolutions("", {
        {"controller slot=1 logicaldrive 1 x show", {}, error("Syntax error at \"logicaldrive\"")},
        {"controller slot=1 physicaldrive 1i:1:1 x show", {}, error("Syntax error at \"physicaldrive\"")},
        {"controller slot=1 ssdphysicaldrive all x show", {},
         error("After specifying a wildcard, you cannot specify any further devices in\n       the target.")},
        {"controller slot=1 ssdphysicaldrive 1i:1:5 x show", {}, error("Syntax error at \"ssdphysicaldrive\"")},
        {"controller slot=1 array A logicaldrive show", {}, error("Syntax error at \"logicaldrive\"")},
        {"controller slot=1 array A logicaldrive 1 x show", {}, error("Syntax error at \"logicaldrive\"")},
        {"controller slot=1 array A physicaldrive show", {}, error("Syntax error at \"physicaldrive\"")},
        {"controller slot=1 array A ssdphysicaldrive show", {}, error("Syntax error at \"ssdphysicaldrive\"")},
        {"controller slot=1 array A tapedrive show", {}, error("Syntax error at \"tapedrive\"")},
        {"controller slot=1 sep all x show", {},
         error("After specifying a wildcard, you cannot specify any further devices in\n       the target.")},
    });
}

TEST(SubTargets, ADeviceStepFailureLeavesTheErrorCodeSet) {
    // A tape drive can only be named by "all": the array stays listed, the
    // command is stopped by the error code.
    expectResolutions("", {
        {"controller slot=1 array A tapedrive 1 show", {"Array A"},
         error("<controller> td all show [detail] is currently the only syntax supported\n"
               "       for targeting tape drives.")},
        {"controller slot=1 array A tapedrive all show", {},
         error("The specified controller does not have any tape drives identified by\n       'all'")},
    });
}

TEST(SubTargets, DeviceWordsFollowTheLocationOfAnIpfSelector) {
    TargetMachine machine;
    Core::DevicePtr controller = machine.controller();
    controller->SetAttribute(Core::AttributePair("ATTR_NAME_IO_CABINET", "1"));
    controller->SetAttribute(Core::AttributePair("ATTR_NAME_IO_BAY", "2"));
    controller->SetAttribute(Core::AttributePair("ATTR_NAME_IO_CHASSIS", "3"));
    Resolution r;
    r.resolve("controller iocabinet=1 iobay=2 iochassis=3 array B logicaldrive all show");
    EXPECT_EQ(r.devices(), Names{"LD 2"});
    EXPECT_EQ(r.output(), "");
    EXPECT_EQ(r.code(), 0);
}

TEST(FilterDrivesByArrayLabel, KeepsTheDrivesOfOneArray) {
    TargetMachine machine(kMixedMachine);
    Resolution r;
    // Everything the controller holds, in tree order.
    r.startAt(machine.controller());
    ASSERT_TRUE(r.resolver.ResolvePhysicalDrives("all", "", false));

    // Without a label nothing changes.
    const Names everything = r.devices();
    r.resolver.FilterDrivesByArrayLabel("");
    EXPECT_EQ(r.devices(), everything);

    // Array B: its data drive and the spare it shares with A; the data drives
    // of A and the drives of no array go.
    r.resolver.FilterDrivesByArrayLabel("B");
    EXPECT_EQ(r.devices(), (Names{"PD 1I:1:3", "PD 1I:1:3", "PD 1E:2:1"}));
    EXPECT_TRUE(r.allUnrefreshed());
    EXPECT_EQ(r.output(), "");
}

TEST(FilterDrivesByArrayLabel, AnArrayTargetSearchesItsWholeController) {
    expectResolutions(kMixedMachine, {
        {"controller slot=2 array A physicaldrive all show", {"PD 1I:1:1", "PD 1I:1:2", "PD 1I:1:3"}, ""},
        {"controller slot=2 array B physicaldrive all show", {"PD 1I:1:3", "PD 1E:2:1"}, ""},
    });
    TargetMachine machine(kMixedMachine);
    Resolution r;
    r.resolve("controller slot=2 array B physicaldrive all show");
    EXPECT_EQ(r.resolver.GetArrayLabelFilter(), "B");
    r.resolve("controller slot=2 physicaldrive all show");
    EXPECT_EQ(r.resolver.GetArrayLabelFilter(), "");
}

} // namespace
