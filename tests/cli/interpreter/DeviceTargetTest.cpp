// Ports, tape drives, SEPs and storage enclosures as targets, on the demo
// machine (ports 1I and 2I, one backplane 1I:1 with SEP 9) and the mixed
// fixture (a second enclosure 1E:2 with SEP 9 and a tape drive, SEP 8 on the
// backplane, port 1E).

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

TEST(PortTargets, WholeNamesInAnyCase) {
    expectResolutions("", {
        {"controller slot=1 port all show", {"Port 1I", "Port 2I"}, ""},
        {"controller slot=1 port 2i show", {"Port 2I"}, ""},
        {"controller slot=1 port 1 show", {},
         error("The specified controller does not have any ports identified by '1'")},
        {"controller slot=1 port 1e show", {},
         error("The specified controller does not have any ports identified by '1e'")},
    });
    expectResolutions(kMixedMachine, {
        {"controller slot=2 port all show", {"Port 1I", "Port 2I", "Port 1E"}, ""},
        {"controller slot=2 port 1e show", {"Port 1E"}, ""},
    });
}

TEST(TapeDriveTargets, OnlyAllNamesThem) {
    expectResolutions(kMixedMachine, {
        {"controller slot=2 tapedrive all show", {"Tape 1E:2:4"}, ""},
        {"controller slot=2 tapedrive 1 show", {"Controller 2"},
         error("<controller> td all show [detail] is currently the only syntax supported\n"
               "       for targeting tape drives.")},
    });
    expectResolutions("", {
        {"controller slot=1 tapedrive all show", {},
         error("The specified controller does not have any tape drives identified by\n       'all'")},
    });
}

TEST(SepTargets, DiscoveredThenMatchedByNumber) {
    expectResolutions("", {
        {"controller slot=1 sep all show", {"SEP 9"}, ""},
        {"controller slot=1 sep 9 show", {"SEP 9"}, ""},
        {"controller slot=1 zoningsep 9 show", {"SEP 9"}, ""},
        // Dashes are dropped before matching, but kept in the message.
        {"controller slot=1 sep 1-0 show", {},
         error("The specified device does not have a SEP identified by \"1-0\"")},
        {"controller slot=1 sep x9 show", {}, error("The specified device does not have a SEP identified by \"X9\"")},
    });
    expectResolutions(kMixedMachine, {
        {"controller slot=2 sep all show", {"SEP 8", "SEP 9"}, ""},
        {"controller slot=2 zoningsep all show", {"SEP 8", "SEP 9"}, ""},
        {"controller slot=2 sep 8 show", {"SEP 8"}, ""},
    });
    expectResolutions(kBareMachine, {
        {"controller slot=4 sep all show", {},
         error("The specified device does not have any configurable SEPs.")},
    });
}

TEST(EnclosureTargets, ByLocationOrSerialNumber) {
    expectResolutions(kMixedMachine, {
        {"controller slot=2 enclosure all show", {"Enclosure 1I:1", "Enclosure 1E:2"}, ""},
        {"controller slot=2 enclosure 1e:2 show", {"Enclosure 1E:2"}, ""},
        // A run of colons cuts once.
        {"controller slot=2 enclosure 1e::2 show", {"Enclosure 1E:2"}, ""},
        // A piece of a serial number is enough; the first enclosure holding it wins.
        {"controller slot=2 enclosure serialnumber=abc show", {"Enclosure 1E:2"}, ""},
        {"controller slot=2 enclosure serialnumber=sim show", {"Enclosure 1I:1"}, ""},
        {"controller slot=2 enclosure serialnumber show", {"Enclosure 1I:1"}, ""},
        // A box number alone names only enclosures reached without a port.
        {"controller slot=2 enclosure 2 show", {},
         error("The specified device does not have a Storage Enclosure identified by \"2\"")},
        {"controller slot=2 enclosure 1e: show", {},
         error("The specified device does not have a Storage Enclosure identified by\n       \"1E:\"")},
        {"controller slot=2 enclosure :2 show", {},
         error("The specified device does not have a Storage Enclosure identified by\n       \":2\"")},
        {"controller slot=2 enclosure 1:2:3 show", {},
         error("The specified device does not have a Storage Enclosure identified by\n       \"1:2:3\"")},
        {"controller slot=2 enclosure serialnumber=zz show", {},
         error("The specified device does not have a Storage Enclosure identified by\n       \"SERIALNUMBER=ZZ\"")},
    });
    expectResolutions(kBareMachine, {
        {"controller slot=4 enclosure all show", {},
         error("The specified device does not have any storage enclosures.")},
    });
}

TEST(DeviceTargets, NothingToSearchBelowIsNoTarget) {
    TargetMachine machine;
    Resolution r;
    EXPECT_FALSE(r.resolver.ResolvePorts("all"));
    EXPECT_FALSE(r.resolver.ResolveTapeDrives("all"));
    EXPECT_FALSE(r.resolver.ResolveSEPs("all"));
    EXPECT_FALSE(r.resolver.ResolveEnclosures("all"));
    EXPECT_FALSE(r.resolver.ResolvePhysicalDrives("all", "", false));
    EXPECT_FALSE(r.resolver.ResolveLogicalDrives("all"));
    EXPECT_EQ(r.output(), "");
    EXPECT_EQ(r.code(), 0);
}

} // namespace
