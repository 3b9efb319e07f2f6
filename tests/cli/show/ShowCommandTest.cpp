// Whole outputs of the show command on the simulated demo machine (one
// controller in slot 1: RAID 5 array A on four 600 GB SAS drives with a spare
// in bay 7, RAID 1 array B on two 480 GB SATA SSDs, two unassigned 1 TB SATA
// drives on port 2I) and on small variations of it.

#include "ShowRig.h"

#include "core/GlobalCapabilityMask.h"
#include "schema/Controllers.h"
#include "sim/Machine.h"
#include "sim/MachineState.h"
#include "support/SentWrites.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using showtest::error;
using showtest::Rig;

const std::string kController = "Velar Array C310 in Slot 1";
// The summary line of the demo controller: description in 40 columns, then
// the serial number in an 18-column field.
const std::string kSummary = kController + std::string(14, ' ') + "  (sn: PSIMC0010A1B2C)\n";

TEST(ShowCommand, ControllerSummaries) {
    Rig rig(sim::defaultMachineText());
    EXPECT_EQ(rig.run("controller all show").output, "\n" + kSummary + "\n");

    Rig two(sim::defaultMachineText() +
            "controller slot=3 pci=0000:0c:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMC0030X "
            "firmware=1.04 build=39 model=\"C310\" cache=2048 ports=1I\n"
            "drive port=1I box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMX1 firmware=VQA4 size=600GB "
            "interface=sas rpm=15000\n");
    EXPECT_EQ(two.run("controller all show").output,
              "\n" + kSummary + "Velar Array C310 in Slot 3" + std::string(14, ' ') + "  (sn: PSIMC0030X    )\n\n");
    EXPECT_TRUE(simtest::sentNothingThatWrites(two.machine()));
}

TEST(ShowCommand, ANamedControllerShowsItsDetailForm) {
    Rig rig(sim::defaultMachineText());
    const std::string shown = rig.run("controller slot=1 show").output;
    // The header alone, then the identity lines, down to the boot volumes.
    EXPECT_EQ(shown.rfind("\n" + kController + "\n   Bus Interface: PCI\n   Slot: 1\n   Serial Number: PSIMC0010A1B2C\n", 0),
              0u)
        << shown;
    const std::string end = "   Primary Boot Volume: None\n   Secondary Boot Volume: None\n\n";
    ASSERT_GE(shown.size(), end.size());
    EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << shown;
    // "detail" asks for the same form on every controller.
    EXPECT_EQ(rig.run("controller all show detail").output, shown);
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

TEST(ShowCommand, Arrays) {
    Rig rig(sim::defaultMachineText());
    EXPECT_EQ(rig.run("controller slot=1 array all show").output,
              "\n" + kController + "\n\n"
              "   array A (SAS, Unused Space: 0  MB)\n\n"
              "   array B (Solid State SATA, Unused Space: 0  MB)\n\n"
              "\n");
    const std::string detail = "\n" + kController + "\n"
                               "\n"
                               "   Array: A\n"
                               "      Interface Type: SAS\n"
                               "      Unused Space: 0  MB (0.0%)\n"
                               "      Used Space: 2.2 TB (100.0%)\n"
                               "      Status: OK\n"
                               "      MultiDomain Status: OK\n"
                               "      Array Type: Data \n"
                               "      Spare Type: dedicated\n"
                               "      QZR SSD Velar Path: disable\n"
                               "\n"
                               "\n"
                               "\n";
    EXPECT_EQ(rig.run("controller slot=1 array A show detail").output, detail);
    // One named array shows in detail without asking.
    EXPECT_EQ(rig.run("controller slot=1 array A show").output, detail);
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

// The configuration listing of the demo controller.
std::string demoConfiguration() {
    auto drive = [](const std::string& place, const std::string& what) {
        const std::string port = place.substr(0, 2);
        const std::string bay = place.substr(5);
        return "      physicaldrive " + place + " (port " + port + ":box 1:bay " + bay + ", " + what + ")\n";
    };
    // The backplane's processor takes its world wide name from the
    // backplane's serial number.
    char wwid[17];
    std::snprintf(wwid, sizeof wwid, "50014C50%08X", unsigned(sim::answers::hashOf("SIMBP01001")));
    // The enclosure sorts first by its name, then the ports by their ids, the
    // arrays, the unassigned drives and the enclosure processor last. The
    // first array follows the ports without a blank line: only a group of
    // drives owes one to the next array.
    return "\n" + kSummary + "\n" +
                                 "\n"
                                 "   12G SAS Drive Backplane at Port 1I, Box 1, OK\n"
                                 "\n"
                                 "   Port Name: 1I\n"
                                 "\n"
                                 "   Port Name: 2I\n"
                                 "   array A (SAS, Unused Space: 0  MB)\n"
                                 "\n"
                                 "\n"
                                 "      logicaldrive 1 (1.6 TB, RAID 5, OK)\n"
                                 "\n" +
                                 drive("1I:1:1", "SAS, 600 GB, OK") + drive("1I:1:2", "SAS, 600 GB, OK") +
                                 drive("1I:1:3", "SAS, 600 GB, OK") + drive("1I:1:4", "SAS, 600 GB, OK") +
                                 drive("1I:1:7", "SAS, 600 GB, OK, spare") +
                                 "\n"
                                 "   array B (Solid State SATA, Unused Space: 0  MB)\n"
                                 "\n"
                                 "\n"
                                 "      logicaldrive 2 (447.0 GB, RAID 1, OK)\n"
                                 "\n" +
                                 drive("1I:1:5", "Solid State SATA, 480 GB, OK") +
                                 drive("1I:1:6", "Solid State SATA, 480 GB, OK") +
                                 "\n"
                                 "   unassigned\n"
                                 "\n" +
                                 drive("2I:1:1", "SATA, 1 TB, OK") + drive("2I:1:2", "SATA, 1 TB, OK") +
                                 "\n"
                                 "   12G Backplane Processor  (WWID: " + wwid + ", Port: 1I, Box: 1)\n"
                                 "\n";
}

TEST(ShowCommand, ThePhysicalViewGroupsDrivesByEnclosureInsteadOfArray) {
    Rig rig(sim::defaultMachineText());
    const std::string logical = rig.run("controller slot=1 physicaldrive all show").output;
    EXPECT_NE(logical.find("\n   array A\n\n"), std::string::npos) << logical;
    const std::string physical = rig.run("controller slot=1 physicaldrive all show", true).output;
    EXPECT_EQ(physical.find("   array A"), std::string::npos) << physical;
    EXPECT_NE(physical.find("\n   12G SAS Drive Backplane at Port 1I, Box 1, OK\n\n"), std::string::npos) << physical;
}

TEST(ShowCommand, ConfigurationListing) {
    Rig rig(sim::defaultMachineText());
    const std::string expected = demoConfiguration();
    EXPECT_EQ(rig.run("controller slot=1 show config").output, expected);
    // "detail" before "config" is the detailed listing, as after it.
    const std::string detailed = rig.run("controller slot=1 show config detail").output;
    EXPECT_EQ(rig.run("controller slot=1 show detail config").output, detailed);
    EXPECT_EQ(detailed.rfind("\n" + kController + "\n   Bus Interface: PCI\n", 0), 0u) << detailed;
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

// The configuration listing keeps its array order in the physical view, but
// each array's drives stand under their enclosure's heading: a logical drive
// forgets the enclosure given last, so the second array gives it again. The
// unassigned drives, outside any enclosure, get the "Unassigned" line alone.
TEST(ShowCommand, ThePhysicalViewConfigurationHeadsEachArraysDrivesWithTheirEnclosure) {
    Rig rig(sim::defaultMachineText());
    const std::string listing = rig.run("controller slot=1 show config", true).output;
    const std::string backplane = "   12G SAS Drive Backplane at Port 1I, Box 1, OK\n";
    auto drive = [](const std::string& port, const std::string& bay, const std::string& what) {
        return "      physicaldrive " + port + ":1:" + bay + " (port " + port + ":box 1:bay " + bay + ", " +
               what + ")\n";
    };
    const std::string sas = "SAS, 600 GB, OK";
    const std::string ssd = "Solid State SATA, 480 GB, OK";
    const std::string from = "   array A";
    ASSERT_NE(listing.find(from), std::string::npos) << listing;
    // Up to the enclosure processor's world wide name.
    const std::string expected = "   array A (SAS, Unused Space: 0  MB)\n\n"
                                 "\n      logicaldrive 1 (1.6 TB, RAID 5, OK)\n"
                                 "\n"
                                 "\n" +
                                 backplane + "\n" + drive("1I", "1", sas) + drive("1I", "2", sas) +
                                 drive("1I", "3", sas) + drive("1I", "4", sas) +
                                 drive("1I", "7", sas + ", spare") +
                                 "\n   array B (Solid State SATA, Unused Space: 0  MB)\n\n"
                                 "\n      logicaldrive 2 (447.0 GB, RAID 1, OK)\n"
                                 "\n"
                                 "\n" +
                                 backplane + "\n" + drive("1I", "5", ssd) + drive("1I", "6", ssd) +
                                 "\n\n   Unassigned\n" + drive("2I", "1", "SATA, 1 TB, OK") +
                                 drive("2I", "2", "SATA, 1 TB, OK") + "\n   12G Backplane Processor  (WWID: ";
    EXPECT_EQ(listing.substr(listing.find(from), expected.size()), expected);
}

TEST(ShowCommand, ASpareServingTwoArraysStandsUnderEach) {
    std::string topology = sim::defaultMachineText();
    const std::string arrayB = "array name=B drives=1I:1:5-6";
    topology.replace(topology.find(arrayB), arrayB.size(), arrayB + " spares=1I:1:7");
    Rig rig(topology);
    auto drive = [](const std::string& bay, const std::string& what) {
        return "      physicaldrive 1I:1:" + bay + " (port 1I:box 1:bay " + bay + ", " + what + ")\n";
    };
    const std::string sas = "SAS, 600 GB, OK";
    const std::string ssd = "Solid State SATA, 480 GB, OK";
    const std::string spare = drive("7", "SAS, 600 GB, OK, spare");
    const std::string unassigned = "\n   unassigned\n\n"
                                   "      physicaldrive 2I:1:1 (port 2I:box 1:bay 1, SATA, 1 TB, OK)\n"
                                   "      physicaldrive 2I:1:2 (port 2I:box 1:bay 2, SATA, 1 TB, OK)\n";
    EXPECT_EQ(rig.run("controller slot=1 physicaldrive all show").output,
              "\n" + kController + "\n" + "\n   array A\n\n" + drive("1", sas) + drive("2", sas) + drive("3", sas) +
                  drive("4", sas) + spare + "\n   array B\n\n" + drive("5", ssd) + drive("6", ssd) + spare +
                  unassigned + "\n");
    // Named by its array, the spare stands under that array alone; it is
    // ordered under the first of its arrays.
    EXPECT_EQ(rig.run("controller slot=1 array B physicaldrive all show").output,
              "\n" + kController + "\n" + "\n   array B\n\n" + spare + drive("5", ssd) + drive("6", ssd) + "\n");
}

TEST(ShowCommand, FailedControllerAmongTheControllers) {
    Rig rig(sim::defaultMachineText());
    Core::DevicePtr failed(new Schema::FailedArrayController("SHOWFAILED5"));
    showtest::setText(failed, "ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310");
    showtest::setText(failed, "ATTR_NAME_MARKETING_NAME", "Velar Array C310");
    showtest::setText(failed, "ATTR_NAME_SLOT", "5");
    showtest::setText(failed, "ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "4660");
    rig.root->AddChild(failed);
    const std::string lockup = "\nVelar Array C310 in Slot 5 (Controller lockup error code: 1234h)\n\n";
    // A failed controller is ordered by its unique id ("FAC:..."), which
    // sorts before the working controller's description.
    EXPECT_EQ(rig.run("controller all show").output, "\n" + lockup + kSummary + "\n");
    const std::string detail = rig.run("controller all show detail").output;
    EXPECT_EQ(detail.rfind("\n" + lockup + kController + "\n   Bus Interface: PCI\n", 0), 0u) << detail;
    // In the configuration listing it is the line alone.
    EXPECT_EQ(rig.run("controller all show config").output, "\n" + lockup + "\n\n" + demoConfiguration());
}

TEST(ShowCommand, Refusals) {
    Rig rig(sim::defaultMachineText());
    struct Case {
        const char* line;
        std::string output;
        int code;
    } cases[] = {
        {"controller slot=1 show status=x", error("Invalid parameters. status "), 1},
        {"controller slot=1 array A show config", error("The target must be a controller when using the \"config\" parameter."), 1},
        {"controller slot=1 show ssdinfo summary detail", error("Invalid parameters."), 1},
        {"controller slot=1 array A show ssdinfo", error("The specified target must be a controller."), 1},
        {"controller slot=1 array A show pdctrlinfo", error("The specified target must be a controller."), 1},
        {"controller slot=1 show erasepattern=?",
         "Available options are:\n   overwrite\n   block\n   crypto\n   random_random_zero\n   random_zero\n   zero\n", 0},
        {"controller slot=1 show erasepattern=sideways",
         "Error:  Invalid parameters. erasepattern \n"
         "Available options are:\n   overwrite\n   block\n   crypto\n   random_random_zero\n   random_zero\n   zero\n",
         0},
        // No erase operation is offered yet, so no drive supports any pattern.
        {"controller slot=1 physicaldrive all show erasepattern=zero",
         error("The specified device does not have any supported physical drives."), 1},
        // After "detail" only "config" and "erasepattern" may follow.
        {"controller slot=1 show detail status", "", 0},
    };
    for (const Case& c : cases) {
        const showtest::Run run = rig.run(c.line);
        EXPECT_EQ(run.output, c.output) << c.line;
        EXPECT_EQ(run.code, c.code) << c.line;
    }
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

TEST(ShowCommand, SSDInformationStartsWithTheControllerLine) {
    Rig rig(sim::defaultMachineText());
    const showtest::Run run = rig.run("controller slot=1 show ssdinfo");
    EXPECT_EQ(run.output.rfind("\n" + kController + "\n", 0), 0u) << run.output;
    EXPECT_EQ(run.code, 0);
}

TEST(ShowCommand, DriveControllerInformationSwitchesTheReadingOnAroundOneReRead) {
    Rig rig(sim::defaultMachineText());
    // Every drive of the demo machine was configured by this controller.
    std::string expected = kController + " Controller Serial Number: PSIMC0010A1B2C\n";
    for (const char* drive : {"1I:1:1", "1I:1:2", "1I:1:3", "1I:1:4", "1I:1:5", "1I:1:6", "1I:1:7", "2I:1:1", "2I:1:2"})
        expected += std::string("   physicaldrive ") + drive + " Creating Controller Serial Number: PSIMC0010A1B2C\n";
    expected += "\n";
    const showtest::Run run = rig.run("controller slot=1 show pdctrlinfo");
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(Interface::RizededAra::GlobalCapabilityMaskClass::m_PDriveControllerInfo);
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));

    // A left-over word ends the view before anything is switched.
    const showtest::Run leftover = rig.run("controller slot=1 show pdctrlinfo detail");
    EXPECT_EQ(leftover.output, "\nCommand Line Entered: \n   controller slot=1 show pdctrlinfo detail\n" +
                                   error("\"detail\"  See help for usage."));
    EXPECT_EQ(leftover.code, 1);
}

TEST(ShowCommand, CapabilityMaskSwitch) {
    Rig rig(sim::defaultMachineText());
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    StorageCLI cli(printer, nullptr);
    cli.SetCapabilityMask("ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO", "on");
    EXPECT_TRUE(Interface::RizededAra::GlobalCapabilityMaskClass::m_PDriveControllerInfo);
    cli.SetCapabilityMask("ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO", "off");
    EXPECT_FALSE(Interface::RizededAra::GlobalCapabilityMaskClass::m_PDriveControllerInfo);
    EXPECT_EQ(out.getString(), "");
}

// The demo controller's two SATA SSDs (bays 5 and 6) are counted; the
// controller itself prints nothing.
TEST(ShowCommand, SSDInformationSummaryCountsTheControllersSSDs) {
    Rig rig(sim::defaultMachineText());
    const showtest::Run run = rig.run("controller slot=1 show ssdinfo summary");
    EXPECT_EQ(run.output, "\n\n"
                          "   Total Solid State Drives with Wearout Status: 0\n"
                          "   Total Velar Array Solid State Drives: 2\n"
                          "   Total Solid State SATA Drives: 2\n"
                          "   Total Solid State SAS Drives: 0\n"
                          "   Total Solid State Drives: 2\n"
                          "\n");
    EXPECT_EQ(run.code, 0);
}

} // namespace
