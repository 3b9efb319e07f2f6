// Controller selectors and the refusals of a malformed target, run as command
// lines. The verb "target" resolves and locks its target and does nothing else,
// so what a line leaves is exactly the controller step's result.

#include "InterpreterRig.h"

#include "schema/Controllers.h"

#include <cctype>

namespace {

using interp::error;
using interp::labels;

// Discovery lists the three array controllers from the highest PCI bus down,
// so tree order is slot 3, slot 2, slot 1; the failed controller in slot 5 is
// added last.
class ControllerTargets : public ::testing::Test {
protected:
    ControllerTargets() : rig(interp::threeControllers()) {
        Core::DevicePtr failed(new Schema::FailedArrayController("IAFAILED5"));
        interp::setText(failed, "ATTR_NAME_SLOT", "5");
        rig.root->AddChild(failed);
    }
    interp::Rig rig;
};

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(ControllerTargets, EachSelectorResolvesItsControllersInTreeOrder) {
    struct Case {
        std::string target;
        std::string devices;
    };
    const Case cases[] = {
        {"controller all", "s3 s2 s1 f5"},
        {"controller slot=2", "s2"},
        {"controller serialnumber=" + lower(interp::serial(1)), "s1"},
        {"controller serialnumber=" + interp::serial(3), "s3"},
        {"controller first", "s3"},
        {"controller first=7", "s3"},
        {"controller index=1", "s3"},
        {"controller index=3", "s1"},
        {"controller nonva", "hba"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto run = rig.run(c.target + " target");
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(labels(run.targets), c.devices);
    }
}

TEST_F(ControllerTargets, ASelectorThatFindsNothingNamesItself) {
    const char* const selectors[] = {"slot=02", "slot=4", "index=0", "index=-1", "index=x", "index=4", "first=x",
                                     "serialnumber=nosuch"};
    for (const char* selector : selectors) {
        SCOPED_TRACE(selector);
        const auto run = rig.run(std::string("controller ") + selector + " target");
        EXPECT_EQ(run.output, error(std::string("The controller identified by \"") + selector + "\" was not detected."));
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.targets.empty());
    }
}

TEST_F(ControllerTargets, ASlotHoldingAFailedControllerSaysSo) {
    const auto run = rig.run("controller slot=5 target");
    EXPECT_EQ(run.output, "\nError: The controller identified by \"slot=5\" is in a failed state and no\n"
                          "       further information can be obtained.\n\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.targets.empty());
}

TEST_F(ControllerTargets, MalformedTargetsAreRefusedBeforeAnyDeviceIsLookedFor) {
    const std::string wildcard = "\nError: After specifying a wildcard, you cannot specify any further devices in\n"
                                 "       the target.\n\n";
    struct Case {
        const char* target;
        std::string output;
    };
    const Case cases[] = {
        {"controller all allunassigned", wildcard},
        {"controller all logicaldrive 1", wildcard},
        {"controller slot=1 array all logicaldrive all", wildcard},
        {"controller serialnumber=small", error("Invalid command. Type \"help\" for a list of valid commands.")},
        {"controller", error("Expecting parameters to identify controller")},
        {"logicaldrive 1", error("Expecting \"controller\" in target. Type \"help\" for more information.")},
        {"controller slot=", error("Expecting \"slot=#\"")},
        {"controller serialnumber=", error("Expecting \"serialnumber=#\"")},
        {"controller index=", error("Expecting \"<target> index=#\"")},
        {"controller name=x", "\nError: The controller must be identified by slot, serialnumber, index, first,\n"
                              "       or IPF information.\n\n"},
        {"controller name=x disk 1", "\nError: The controller must be identified by slot, serialnumber, index, "
                                     "first,\n       or IPF information.\n\n"},
        {"controller slot=1 disk 1", "\nError: Invalid target syntax. \"disk\" is not a valid target. Type \"help\" "
                                     "for\n       more details.\n\n"},
        {"controller slot= slot=2", "\nError: Invalid target syntax. \"slot=2\" is not a valid target. Type \"help\" "
                                    "for\n       more details.\n\n"},
        {"controller slot=1 array", error("Expecting parameters to identify array")},
        {"controller slot=1 array logicaldrive 1", error("Expecting parameters to identify array")},
        {"controller slot=1 array A port 1I", "\nError: Invalid target syntax. \"port\" is not a valid target. Type "
                                              "\"help\" for\n       more details.\n\n"},
        {"controller slot=1 logicaldrive", error("Expecting parameters to identify logicaldrive")},
        {"controller iocabinet=1", error("Expecting \"iobay=#\"") + error("Expecting \"iochassis=#\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto run = rig.run(std::string(c.target) + " target");
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.targets.empty());
    }
}

TEST_F(ControllerTargets, ASerialNumberPaddedWithBlanksIsFoundWithoutThem) {
    const auto slot1 = rig.controllers()[2];
    interp::setText(slot1, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "PADDED01  ");
    const auto run = rig.run("controller serialnumber=padded01 target");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(labels(run.targets), "s1");
}

// The start-up discovery ends at the controllers; a selector that takes a
// controller by its place must still reach the drives below it.
TEST_F(ControllerTargets, ControllersTakenByTheirPlaceShowTheDevicesBelowThem) {
    const char* const selectors[] = {"first", "index=2"};
    for (const char* selector : selectors) {
        SCOPED_TRACE(selector);
        const auto run = rig.run(std::string("controller ") + selector + " physicaldrive all target");
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.code, 0);
        ASSERT_EQ(run.targets.size(), 1u);
        // The drive reports its serial number padded with blanks.
        EXPECT_EQ(run.targets[0]->GetValueAsString("ATTR_NAME_SERIAL_NUMBER").substr(0, 6),
                  std::string(selector) == "first" ? "SIMD3 " : "SIMD2 ");
    }
}

TEST_F(ControllerTargets, TheIpfSelectorMatchesCabinetBayAndChassis) {
    const auto slot2 = rig.controllers()[1];
    interp::setText(slot2, "ATTR_NAME_IO_CABINET", "1");
    interp::setText(slot2, "ATTR_NAME_IO_BAY", "2");
    interp::setText(slot2, "ATTR_NAME_IO_CHASSIS", "3");
    auto run = rig.run("controller iocabinet=1 iobay=2 iochassis=3 target");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(labels(run.targets), "s2");
    run = rig.run("controller iocabinet=1 iobay=2 iochassis=4 target");
    EXPECT_EQ(run.output, error("The controller identified by \"iocabinet=1\" was not detected."));
}

TEST(ControllerTargetsOnAnEmptyMachine, AllReportsThatNoControllerWasDetected) {
    interp::Rig rig("machine name=empty\n");
    auto run = rig.run("controller all target");
    EXPECT_EQ(run.output, "\nError: No controllers detected. Possible causes:\n"
                          "       \t- The driver for the installed controller(s) is not loaded.\n"
                          "       \t- On LINUX, the scsi_generic (sg) driver module is not loaded.\n"
                          "       \tSee the README file for more details.\n\n");
    EXPECT_EQ(run.code, 1);
    run = rig.run("controller nonva target");
    EXPECT_EQ(run.output, error("The controller identified by \"nonva\" was not detected."));
}

TEST(ControllerTargetsOnAnEmptyMachine, TheDiagnosticReportLooksForControllersSilently) {
    interp::Rig rig("machine name=empty\n");
    Common::OutputStreamToBuffer out;
    CError::m_nErrorCode = 0;
    CTargetResolver resolver{CLIPrinter(&out)};
    const ResolvedList none;
    resolver.Resolve("controller all diag", none.begin(), none.end(), false, false, "diag");
    EXPECT_EQ(out.getString(), "");
    EXPECT_EQ(CError::m_nErrorCode, 0);
    EXPECT_TRUE(resolver.GetResolved().empty());
}

} // namespace
