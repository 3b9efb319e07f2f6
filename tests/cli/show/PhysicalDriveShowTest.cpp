// Physical drives as "show" prints them: the one-line form under the tree
// headings and the detailed block, on the demo machine and on a machine with
// a failed drive, a rebuilding spare and an unassigned drive; the rarer lines
// on drives given the attribute after discovery.

#include "DriveShowRig.h"

#include "cli/shell/CommandLayer.h"
#include "support/SentWrites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using drvshow::Form;
using drvshow::kRebuildMachine;
using drvshow::setText;
using drvshow::show;
using drvshow::ShowRig;

const std::string kDemoHeader = "Velar Array C310 in Slot 1\n";

// The detailed block of demo drive 1I:1:1 as the attributes discovery gives
// it: a 600 GB SAS drive of array A with one attached and one idle PHY.
const std::vector<std::string> kDemoDriveDetail = {
    "      physicaldrive 1I:1:1",
    "         Port: 1I",
    "         Box: 1",
    "         Bay: 1",
    "         Status: OK",
    "         Drive Type: Data Drive",
    "         Interface Type: SAS",
    "         Size: 600 GB",
    "         Drive exposed to OS: False",
    "         Native Block Size: 512",
    "         Rotational Speed: 15000",
    "         Firmware Revision: VQA4",
    "         Serial Number: SIMD6A11000",
    "         Model: VELAR   SIM600SAS",
    "         Current Temperature (C): 32",
    "         Maximum Temperature (C): 40",
    "         PHY Count: 2",
    "         PHY Transfer Rate: 12.0Gbps, Not Attached",
    "         Sanitize Erase Supported: False",
    "",
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The block with lines replaced ("old" -> "new"; "new" empty removes it) or
// inserted after a line ("+after" -> "new").
std::string edited(std::vector<std::string> lines, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [from, to] : edits) {
        const bool insert = !from.empty() && from[0] == '+';
        const std::string key = insert ? from.substr(1) : from;
        auto it = std::find(lines.begin(), lines.end(), key);
        if (it == lines.end()) {
            ADD_FAILURE() << "no line \"" << key << "\"";
            continue;
        }
        if (insert) lines.insert(it + 1, to);
        else if (to.empty()) lines.erase(it);
        else *it = to;
    }
    return joined(lines);
}

// The demo machine read, with one drive's detailed block shown on its own.
class DemoDrive : public ::testing::Test {
protected:
    ShowRig rig{drvshow::demoTopology()};
    void SetUp() override { rig.discover(); }

    std::string detail(const Core::DevicePtr& drive) { return show({drive}, Form{.detail = true}); }
    std::string summary(const Core::DevicePtr& drive) { return show({drive}, Form{}); }
    // What the operation prints before a drive of array A.
    std::string arrayA() const { return kDemoHeader + "\n   array A\n\n"; }
};

TEST(PhysicalDriveShow, DemoListsEveryDriveUnderItsArrayOrGroup) {
    ShowRig rig(drvshow::demoTopology());
    EXPECT_EQ(rig.run("controller slot=1 physicaldrive all show"),
              "\n"
              "Velar Array C310 in Slot 1\n"
              "\n"
              "   array A\n"
              "\n"
              "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 600 GB, OK)\n"
              "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 600 GB, OK)\n"
              "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 600 GB, OK)\n"
              "      physicaldrive 1I:1:4 (port 1I:box 1:bay 4, SAS, 600 GB, OK)\n"
              "      physicaldrive 1I:1:7 (port 1I:box 1:bay 7, SAS, 600 GB, OK, spare)\n"
              "\n"
              "   array B\n"
              "\n"
              "      physicaldrive 1I:1:5 (port 1I:box 1:bay 5, Solid State SATA, 480 GB, OK)\n"
              "      physicaldrive 1I:1:6 (port 1I:box 1:bay 6, Solid State SATA, 480 GB, OK)\n"
              "\n"
              "   unassigned\n"
              "\n"
              "      physicaldrive 2I:1:1 (port 2I:box 1:bay 1, SATA, 1 TB, OK)\n"
              "      physicaldrive 2I:1:2 (port 2I:box 1:bay 2, SATA, 1 TB, OK)\n"
              "\n");
    EXPECT_EQ(rig.code(), 0);
}

TEST(PhysicalDriveShow, ShowingDrivesSendsNothingThatWrites) {
    ShowRig rig(drvshow::demoTopology());
    // Discovery, the first command's, is checked with the rest.
    rig.run("controller slot=1 physicaldrive all show");
    rig.run("controller slot=1 physicaldrive all show detail");
    rig.run("controller slot=1 logicaldrive all show detail");
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

TEST(PhysicalDriveShow, DemoDriveInDetail) {
    ShowRig rig(drvshow::demoTopology());
    EXPECT_EQ(rig.run("controller slot=1 physicaldrive 1I:1:1 show detail"),
              "\n" + kDemoHeader + "\n   array A\n\n" + joined(kDemoDriveDetail) + "\n");
}

TEST(PhysicalDriveShow, DemoSolidStateDriveInDetailHasNoWearReport) {
    ShowRig rig(drvshow::demoTopology());
    EXPECT_EQ(rig.run("controller slot=1 physicaldrive 1I:1:5 show detail"),
              "\n"
              "Velar Array C310 in Slot 1\n"
              "\n"
              "   array B\n"
              "\n"
              "      physicaldrive 1I:1:5\n"
              "         Port: 1I\n"
              "         Box: 1\n"
              "         Bay: 5\n"
              "         Status: OK\n"
              "         Drive Type: Data Drive\n"
              "         Interface Type: Solid State SATA\n"
              "         Size: 480 GB\n"
              "         Drive exposed to OS: False\n"
              "         Native Block Size: 512\n"
              "         Firmware Revision: SSD2\n"
              "         Serial Number: SIMS4B11004\n"
              "         Model: VELAR   SIM480SSD\n"
              "         SATA NCQ Capable: True\n"
              "         SATA NCQ Enabled: True\n"
              "         Current Temperature (C): 32\n"
              "         Maximum Temperature (C): 40\n"
              "         SSD Smart Trip Wearout: Not Supported\n"
              "         PHY Count: 1\n"
              "         PHY Transfer Rate: 6.0Gbps\n"
              "         Sanitize Erase Supported: False\n"
              "\n"
              "\n");
}

TEST(PhysicalDriveShow, FailedDriveAndRebuildingSpare) {
    ShowRig rig(kRebuildMachine);
    EXPECT_EQ(rig.run("controller slot=3 physicaldrive all show"),
              "\n"
              "Velar Array C310 in Slot 3\n"
              "\n"
              "   array A\n"
              "\n"
              "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 600 GB, OK)\n"
              "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 600 GB, Failed)\n"
              "      physicaldrive 1I:1:4 (port 1I:box 1:bay 4, SAS, 600 GB, Rebuilding, active spare for 1I:1:3)\n"
              "\n"
              "   array B\n"
              "\n"
              "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 600 GB, OK)\n"
              "\n"
              "   unassigned\n"
              "\n"
              "      physicaldrive 1I:1:5 (port 1I:box 1:bay 5, SAS, 600 GB, OK)\n"
              "\n");

    // The reason follows the status of a failed drive.
    EXPECT_EQ(rig.run("controller slot=3 physicaldrive 1I:1:3 show detail"),
              "\n"
              "Velar Array C310 in Slot 3\n"
              "\n"
              "   array A\n"
              "\n"
              "      physicaldrive 1I:1:3\n"
              "         Port: 1I\n"
              "         Box: 1\n"
              "         Bay: 3\n"
              "         Status: Failed\n"
              "         Last Failure Reason: Init replacement too small\n"
              "         Drive Type: Data Drive\n"
              "         Interface Type: SAS\n"
              "         Size: 600 GB\n"
              "         Drive exposed to OS: False\n"
              "         Native Block Size: 512\n"
              "         Rotational Speed: 15000\n"
              "         Firmware Revision: VQA4\n"
              "         Serial Number: SIMF\n"
              "         Model: VELAR   SIM600SAS\n"
              "         Current Temperature (C): 32\n"
              "         Maximum Temperature (C): 40\n"
              "         PHY Count: 2\n"
              "         PHY Transfer Rate: 12.0Gbps, Not Attached\n"
              "         Sanitize Erase Supported: False\n"
              "\n"
              "\n");
}

TEST(PhysicalDriveShow, UnassignedDriveInDetail) {
    ShowRig rig(kRebuildMachine);
    const std::string out = rig.run("controller slot=3 physicaldrive 1I:1:5 show");
    EXPECT_EQ(out, "\n"
                   "Velar Array C310 in Slot 3\n"
                   "\n"
                   "   unassigned\n"
                   "\n"
                   "      physicaldrive 1I:1:5\n"
                   "         Port: 1I\n"
                   "         Box: 1\n"
                   "         Bay: 5\n"
                   "         Status: OK\n"
                   "         Drive Type: Unassigned Drive\n"
                   "         Interface Type: SAS\n"
                   "         Size: 600 GB\n"
                   "         Drive exposed to OS: False\n"
                   "         Native Block Size: 512\n"
                   "         Rotational Speed: 15000\n"
                   "         Firmware Revision: VQA4\n"
                   "         Serial Number: SIMS31004\n"
                   "         Model: VELAR   SIM600SAS\n"
                   "         Current Temperature (C): 32\n"
                   "         Maximum Temperature (C): 40\n"
                   "         PHY Count: 2\n"
                   "         PHY Transfer Rate: 12.0Gbps, Not Attached\n"
                   "         Sanitize Erase Supported: False\n"
                   "\n"
                   "\n");
}

TEST(PhysicalDriveShow, DrivesOfAControllerInHbaModeWithTheirHostDisks) {
    // The host sees each drive as a disk; the second one has a mounted
    // partition of 2^21 sectors.
    ShowRig rig(R"(
machine name=hbamode
controller slot=6 pci=0000:0e:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMSHOWC06 firmware=1.04 build=39 model="C310" cache=2048 mode=hba ports=1I
enclosure port=1I box=1 bays=8 vendor=VELAR model="12G BACKPLANE" serial=SIMBP06001 firmware=1.20
drive port=1I box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMHB1 firmware=VQA4 size=600GB interface=sas rpm=15000
drive port=1I box=1 bay=2 vendor=VELAR model=SIM600SAS serial=SIMHB2 firmware=VQA4 size=600GB interface=sas rpm=15000 mounts=1:/data
)");
    EXPECT_EQ(rig.run("controller slot=6 physicaldrive all show"),
              "\n"
              "Velar Array C310 in Slot 6 (HBA Mode)\n"
              "\n"
              "   HBA Drives\n"
              "\n"
              "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 600 GB, OK)\n"
              "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 600 GB, OK)\n"
              "\n");
    const std::string out = rig.run("controller slot=6 physicaldrive 1I:1:2 show");
    EXPECT_EQ(out, "\n"
                   "Velar Array C310 in Slot 6 (HBA Mode)\n"
                   "\n"
                   "   HBA Drives\n"
                   "\n"
                   "      physicaldrive 1I:1:2\n"
                   "         Port: 1I\n"
                   "         Box: 1\n"
                   "         Bay: 2\n"
                   "         Status: OK\n"
                   "         Drive Type: HBA Mode Drive\n"
                   "         Interface Type: SAS\n"
                   "         Size: 600 GB\n"
                   "         Drive exposed to OS: True\n"
                   "         Native Block Size: 512\n"
                   "         Rotational Speed: 15000\n"
                   "         Firmware Revision: VQA4\n"
                   "         Serial Number: SIMHB2\n"
                   "         Model: VELAR   SIM600SAS\n"
                   "         Current Temperature (C): 32\n"
                   "         Maximum Temperature (C): 40\n"
                   "         PHY Count: 2\n"
                   "         PHY Transfer Rate: 12.0Gbps, Not Attached\n"
                   "         Disk Name: /dev/sdb \n"
                   "         Mount Points: /data 1024 MB Partition Number 2\n"
                   "         Sanitize Erase Supported: False\n"
                   "\n"
                   "\n");
}

// --- One-line form ---------------------------------------------------------

TEST_F(DemoDrive, BusAndIdAddressingPadsTheIdentifier) {
    auto drive = rig.drive("1I", "1", "1");
    for (const char* name : {"ATTR_NAME_PORT", "ATTR_NAME_BOX", "ATTR_NAME_BAY"}) drive->RemoveAttribute(name);
    setText(drive, "ATTR_NAME_SCSI_BUS", "1");
    setText(drive, "ATTR_NAME_SCSI_ID", "5");
    EXPECT_EQ(summary(drive), arrayA() + "      physicaldrive 1:5   (port 1:id 5 , SAS, 600 GB, OK)\n");
    EXPECT_EQ(detail(drive), arrayA() + edited(kDemoDriveDetail, {{"      physicaldrive 1I:1:1", "      physicaldrive 1:5"},
                                                                    {"         Port: 1I", "         SCSI Bus: 1"},
                                                                    {"         Box: 1", "         SCSI ID: 5"},
                                                                    {"         Bay: 1", ""}}));
}

TEST_F(DemoDrive, BoxAndBayWithoutPort) {
    auto drive = rig.drive("1I", "1", "1");
    drive->RemoveAttribute("ATTR_NAME_PORT");
    EXPECT_EQ(summary(drive), arrayA() + "      physicaldrive 1:1 (box 1:bay 1, SAS, 600 GB, OK)\n");
    EXPECT_EQ(detail(drive), arrayA() + edited(kDemoDriveDetail, {{"      physicaldrive 1I:1:1", "      physicaldrive 1:1"},
                                                                    {"         Port: 1I", ""}}));
}

TEST_F(DemoDrive, SummaryRemarks) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> drive;
        const char* controllerPrimary;
        const char* controllerSecondary;
        const char* line;
        bool removeSize = false;
    };
    const Case cases[] = {
        {"no size", {}, nullptr, nullptr, "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, ??? GB, OK)\n", true},
        {"primary boot volume",
         {{"ATTR_NAME_DRIVE_UNIQUE_ID", "5001C5E000000003"}},
         "5001C5E000000003",
         nullptr,
         "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 600 GB, OK, primary bootvolume)\n"},
        {"secondary boot volume",
         {{"ATTR_NAME_DRIVE_UNIQUE_ID", "5001C5E000000003"}},
         "5001C5E000000009",
         "5001C5E000000003",
         "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 600 GB, OK, secondary bootvolume)\n"},
        // The controller reports zeros when it has no boot volume.
        {"all-zero id",
         {{"ATTR_NAME_DRIVE_UNIQUE_ID", "00000000000000000000000000000000"}},
         nullptr,
         nullptr,
         "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 600 GB, OK)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowRig fresh(drvshow::demoTopology());
        fresh.discover();
        auto drive = fresh.drive("1I", "1", "3");
        auto ctrl = fresh.all("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").front();
        if (c.removeSize) drive->RemoveAttribute("ATTR_NAME_TOTAL_BLOCKS");
        for (const auto& [name, value] : c.drive) setText(drive, name, value);
        if (c.controllerPrimary) setText(ctrl, "ATTR_NAME_BOOT_VOLUME_PRIMARY", c.controllerPrimary);
        if (c.controllerSecondary) setText(ctrl, "ATTR_NAME_BOOT_VOLUME_SECONDARY", c.controllerSecondary);
        EXPECT_EQ(show({drive}, Form{}), arrayA() + c.line);
    }
}

TEST_F(DemoDrive, ASpareIsListedWithoutItsArrayOutsideACommand) {
    // Outside a command no array is handed out for a spare, so it gets no
    // heading; the controller heading stands once for both drives.
    EXPECT_EQ(show({rig.drive("1I", "1", "7"), rig.drive("1I", "1", "1")}, Form{}),
              kDemoHeader + "      physicaldrive 1I:1:7 (port 1I:box 1:bay 7, SAS, 600 GB, OK, spare)\n" +
                  "\n   array A\n\n" + "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 600 GB, OK)\n");
}

// --- Groupings of the views --------------------------------------------------

TEST_F(DemoDrive, PhysicalViewPutsEnclosureHeadingsAndUnassignedDrivesApart) {
    // The drives on port 2I sit in no enclosure: once "Unassigned" has
    // emptied the remembered enclosure their empty heading is no change.
    EXPECT_EQ(show({rig.drive("1I", "1", "1"), rig.drive("1I", "1", "2"), rig.drive("2I", "1", "1"),
                    rig.drive("2I", "1", "2")},
                   Form{.physicalView = true}),
              kDemoHeader +
                  "\n   12G SAS Drive Backplane at Port 1I, Box 1, OK\n\n"
                  "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 600 GB, OK)\n"
                  "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 600 GB, OK)\n"
                  "\n\n   Unassigned\n"
                  "      physicaldrive 2I:1:1 (port 2I:box 1:bay 1, SATA, 1 TB, OK)\n"
                  "      physicaldrive 2I:1:2 (port 2I:box 1:bay 2, SATA, 1 TB, OK)\n");
}

TEST(PhysicalDriveShow, PhysicalViewRepeatsTheEnclosureBeforeUnassignedDrives) {
    ShowRig rig(kRebuildMachine);
    rig.discover();
    const std::string enclosure = "\n   12G SAS Drive Backplane at Port 1I, Box 1, OK\n\n";
    EXPECT_EQ(show({rig.drive("1I", "1", "1"), rig.drive("1I", "1", "5")}, Form{.physicalView = true}),
              "Velar Array C310 in Slot 3\n" + enclosure +
                  "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 600 GB, OK)\n"
                  "\n\n   Unassigned\n" +
                  enclosure + "      physicaldrive 1I:1:5 (port 1I:box 1:bay 5, SAS, 600 GB, OK)\n");
}

TEST_F(DemoDrive, ConfigurationListingSetsTheFirstDriveOfAGroupApart) {
    // No controller or group heading; one empty line before the first drive.
    EXPECT_EQ(show({rig.drive("1I", "1", "1"), rig.drive("1I", "1", "2")}, Form{.configListing = true}),
              "\n"
              "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 600 GB, OK)\n"
              "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 600 GB, OK)\n");
}

TEST_F(DemoDrive, SsdInformationLeavesOutTheControllerHeading) {
    EXPECT_EQ(show({rig.drive("2I", "1", "1")}, Form{.ssdInfo = true}),
              "\n   unassigned\n\n      physicaldrive 2I:1:1 (port 2I:box 1:bay 1, SATA, 1 TB, OK)\n");
}

// --- Detailed block: the lines of rarer attributes ---------------------------

TEST_F(DemoDrive, DetailLinesOfRarerAttributes) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> attributes;
        std::vector<std::pair<std::string, std::string>> edits;
    };
    const Case cases[] = {
        {"drive refused by the controller",
         {{"ATTR_NAME_QVM_SUPPORT", "ATTR_VALUE_QVM_SUPPORT_UNRECOGNIZED_DRIVE"}},
         {{"         Status: OK", "         Status: Not supported: Unrecognized drive"}}},
        {"failure reason only when failed",
         {{"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE"}},
         {}},
        {"firmware update without minimum",
         {{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"}},
         {{"         Firmware Revision: VQA4", "         Firmware Revision: VQA4 (FW update is recommended)"}}},
        {"firmware update with minimum",
         {{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
          {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "VQA7"}},
         {{"         Firmware Revision: VQA4",
           "         Firmware Revision: VQA4 (FW update is recommended to minimum version: VQA7)"}}},
        {"masked from the adapter, location hint",
         {{"ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"},
          {"ATTR_NAME_LOCATION_HINT", "Rear"}},
         {{"+      physicaldrive 1I:1:1",
           "         Masked from HBA: The drive contains Velar Array or Velar HBA configuration data and has been "
           "disabled in order to protect the configuration data. Please run the \"modify clearconfigdata\" command "
           "on the drive to re-enable it."},
          {"+         Bay: 1", "         Location Hint: Rear"}}},
        {"sanitize running without a pattern",
         {{"ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE"}},
         {{"+         Model: VELAR   SIM600SAS", "         Erase Pattern: Sanitize"}}},
        {"sanitize time of a rotating drive in minutes",
         {{"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "150"}},
         {{"+         Sanitize Erase Supported: False", "         Sanitize Estimated Max Erase Time: 2 hour(s) 30 minute(s)"}}},
        {"unsupported configuration member",
         {{"ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE"}},
         {{"+         PHY Transfer Rate: 12.0Gbps, Not Attached",
           "      This physical drive is part of a logical drive that is not supported by the current "
           "configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) or "
           "modification to the controller will result in the loss of all existing data on the disabled logical "
           "drive(s)."}}},
        {"encryption lines",
         {{"ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"},
          {"ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME", "key-7"}},
         {{"+         PHY Transfer Rate: 12.0Gbps, Not Attached", "         Physical Drive Encryption: On"},
          {"+         Physical Drive Encryption: On", "         Drive Key: key-7"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowRig fresh(drvshow::demoTopology());
        fresh.discover();
        auto drive = fresh.drive("1I", "1", "1");
        for (const auto& [name, value] : c.attributes) setText(drive, name, value);
        EXPECT_EQ(show({drive}, Form{.detail = true}), arrayA() + edited(kDemoDriveDetail, c.edits));
    }
}

TEST_F(DemoDrive, BootVolumeLineEndsTheBlockEvenForTheAllZeroId) {
    // The controller reports zeros when it has no boot volume; in the detailed
    // block every id takes part in the comparison.
    auto drive = rig.drive("1I", "1", "1");
    setText(drive, "ATTR_NAME_DRIVE_UNIQUE_ID", "00000000000000000000000000000000");
    std::vector<std::string> lines = kDemoDriveDetail;
    lines.pop_back();
    EXPECT_EQ(detail(drive), arrayA() + joined(lines) + "         bootvolume: primary\n");

    auto controller = rig.all("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").front();
    setText(controller, "ATTR_NAME_BOOT_VOLUME_SECONDARY", "5001C5E000000001");
    setText(drive, "ATTR_NAME_DRIVE_UNIQUE_ID", "5001C5E000000001");
    EXPECT_EQ(detail(drive), arrayA() + joined(lines) + "         bootvolume: secondary\n");
}

TEST_F(DemoDrive, SanitizeTimeFollowsTheInterface) {
    const std::pair<const char*, const char*> cases[] = {
        {"ATTR_VALUE_INTERFACE_SATA_SSD", "2 minute(s) 30 second(s)"},
        {"ATTR_VALUE_INTERFACE_SAS_SSD", "2 minute(s) 30 second(s)"},
        {"ATTR_VALUE_INTERFACE_SAS", "2 hour(s) 30 minute(s)"},
        {"ATTR_VALUE_INTERFACE_SATA", "2 hour(s) 30 minute(s)"},
        {"ATTR_VALUE_INTERFACE_PARALLEL_SCSI", ""},
    };
    auto drive = rig.drive("2I", "1", "2");
    setText(drive, "ATTR_NAME_SANITIZE_ESTIMATED_TIME", "150");
    for (const auto& [interface, text] : cases) {
        SCOPED_TRACE(interface);
        setText(drive, "ATTR_NAME_INTERFACE", interface);
        const std::string out = show({drive}, Form{.detail = true});
        EXPECT_NE(out.find("         Sanitize Erase Supported: False\n"
                           "         Sanitize Estimated Max Erase Time: " +
                           std::string(text) + "\n\n"),
                  std::string::npos)
            << out;
    }
}

TEST_F(DemoDrive, DriveAuthenticationFollowsTheController) {
    auto controller = rig.all("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").front();
    setText(controller, "ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT",
            "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE");
    auto drive = rig.drive("1I", "1", "1");
    const std::string after = "+         PHY Transfer Rate: 12.0Gbps, Not Attached";

    // Without a verdict the drive counts as not authenticated.
    EXPECT_EQ(show({drive}, Form{.detail = true}),
              arrayA() + edited(kDemoDriveDetail, {{after, "         Drive Authentication Status: Not Authenticated. "
                                                           "Velar Array will not control drive LEDs."}}));

    setText(drive, "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK");
    setText(drive, "ATTR_NAME_CARRIER_APPLICATION_VERSION", "12");
    setText(drive, "ATTR_NAME_CARRIER_BOOTLOADER_VERSION", "3");
    EXPECT_EQ(show({drive}, Form{.detail = true}),
              arrayA() + edited(kDemoDriveDetail, {{after, "         Drive Authentication Status: OK"},
                                                   {"+         Drive Authentication Status: OK",
                                                    "         Carrier Application Version: 12"},
                                                   {"+         Carrier Application Version: 12",
                                                    "         Carrier Bootloader Version: 3"}}));

    setText(drive, "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS",
            "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK");
    EXPECT_EQ(show({drive}, Form{.detail = true}),
              arrayA() + edited(kDemoDriveDetail, {{after, "         Drive Authentication Status: Not Applicable"}}));
}

TEST_F(DemoDrive, MissingSizeAndFirmwareStillLeaveTheirLines) {
    auto drive = rig.drive("1I", "1", "1");
    drive->RemoveAttribute("ATTR_NAME_TOTAL_BLOCKS");
    drive->RemoveAttribute("ATTR_NAME_FIRMWARE_REVISION");
    std::vector<std::string> lines = kDemoDriveDetail;
    *std::find(lines.begin(), lines.end(), "         Size: 600 GB") = "         Size: ??? GB";
    *std::find(lines.begin(), lines.end(), "         Firmware Revision: VQA4") = "";
    EXPECT_EQ(detail(drive), arrayA() + joined(lines));
}

TEST_F(DemoDrive, OfflineModeLeavesOutTheOperatingSystemLine) {
    // Offline, printers write into the shared buffer that the pager releases.
    CLIPrinter::m_pSS->clear();
    DRXKCL_PRIVATE::_gIsOfflineCLI = true;
    detail(rig.drive("1I", "1", "1"));
    DRXKCL_PRIVATE::_gIsOfflineCLI = false;
    const std::string out = CLIPrinter::m_pSS->getString();
    CLIPrinter::m_pSS->clear();
    EXPECT_EQ(out, arrayA() + edited(kDemoDriveDetail, {{"         Drive exposed to OS: False", ""}}));
}

} // namespace
