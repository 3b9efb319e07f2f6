// The show command as a user meets it: qzdrxcli-sim on the demo machine.

#include "../shell/ShellRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

shelltest::ProgramRun runDemo(const std::vector<std::string>& words) {
    shelltest::TemporaryDirectory directory;
    shelltest::ProgramSetup setup;
    setup.directory = directory.path();
    setup.arguments = words;
    return shelltest::RunSimProgram(setup);
}

// World wide names, SAS addresses and volume identifiers are numbers the
// machine makes up from its serial numbers; they stand as "#" in the
// expectations below (at least 16 hexadecimal digits after their label).
std::string maskIdentifiers(std::string text) {
    for (const std::string label : {"WWID: ", "SAS Address: ", "Unique Identifier: "}) {
        for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at)) {
            at += label.size();
            std::size_t end = at;
            while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
                ++end;
            if (end - at >= 16) text.replace(at, end - at, "#");
        }
    }
    return text;
}

const std::string kDemoController = "Velar Array C310 in Slot 1";
const std::string kDemoSummary = kDemoController + std::string(14, ' ') + "  (sn: PSIMC0010A1B2C)\n";

// The one-line form of a drive in box 1 of the demo machine.
std::string driveLine(const std::string& port, const std::string& bay, const std::string& rest) {
    return "      physicaldrive " + port + ":1:" + bay + " (port " + port + ":box 1:bay " + bay + ", " +
           rest + ")\n";
}
const std::string kSas = "SAS, 600 GB, OK";
const std::string kSsd = "Solid State SATA, 480 GB, OK";
const std::string kSata = "SATA, 1 TB, OK";
const std::string kArrayADrives = driveLine("1I", "1", kSas) + driveLine("1I", "2", kSas) +
                                  driveLine("1I", "3", kSas) + driveLine("1I", "4", kSas) +
                                  driveLine("1I", "7", kSas + ", spare");
const std::string kArrayBDrives = driveLine("1I", "5", kSsd) + driveLine("1I", "6", kSsd);
const std::string kUnassignedDrives = driveLine("2I", "1", kSata) + driveLine("2I", "2", kSata);
const std::string kBackplane = "   12G SAS Drive Backplane at Port 1I, Box 1, OK\n";

TEST(ShowProgram, ControllerAndArraySummaries) {
    shelltest::TemporaryDirectory directory;
    shelltest::ProgramSetup setup;
    setup.directory = directory.path();
    setup.arguments = {"ctrl", "all", "show"};
    shelltest::ProgramRun run = shelltest::RunSimProgram(setup);
    EXPECT_EQ(run.output, "\nVelar Array C310 in Slot 1                (sn: PSIMC0010A1B2C)\n\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitCode, 0);

    setup.arguments = {"ctrl", "slot=1", "array", "all", "show"};
    run = shelltest::RunSimProgram(setup);
    EXPECT_EQ(run.output, "\nVelar Array C310 in Slot 1\n\n"
                          "   array A (SAS, Unused Space: 0  MB)\n\n"
                          "   array B (Solid State SATA, Unused Space: 0  MB)\n\n"
                          "\n");
    EXPECT_EQ(run.exitCode, 0);

    // A refusal ends the program with the error's code.
    setup.arguments = {"ctrl", "slot=1", "show", "ssdinfo", "summary", "detail"};
    run = shelltest::RunSimProgram(setup);
    EXPECT_EQ(run.output, "\nError: Invalid parameters.\n\n");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(ShowProgram, DemoConfiguration) {
    const shelltest::ProgramRun run = runDemo({"ctrl", "slot=1", "show", "config"});
    // The controller line and an empty line; then the devices in their
    // order: the backplane (by its name), the ports (by their ids), the
    // arrays each with its logical and physical drives, the unassigned
    // drives and the backplane's processor last. The first array follows
    // the ports directly: only a group of drives owes the next array an
    // empty line.
    EXPECT_EQ(maskIdentifiers(run.output), "\n" + kDemoSummary + "\n" + "\n" + kBackplane +
                                               "\n   Port Name: 1I\n"
                                               "\n   Port Name: 2I\n"
                                               "   array A (SAS, Unused Space: 0  MB)\n\n"
                                               "\n      logicaldrive 1 (1.6 TB, RAID 5, OK)\n"
                                               "\n" +
                                               kArrayADrives +
                                               "\n   array B (Solid State SATA, Unused Space: 0  MB)\n\n"
                                               "\n      logicaldrive 2 (447.0 GB, RAID 1, OK)\n"
                                               "\n" +
                                               kArrayBDrives + "\n   unassigned\n\n" + kUnassignedDrives +
                                               "\n   12G Backplane Processor  (WWID: #, Port: 1I, Box: 1)\n"
                                               "\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitCode, 0);
}

struct DriveKind {
    const char* interface;
    const char* size;
    const char* rpm; // empty for a solid state drive
    const char* firmware;
    const char* model;
    bool sata;
};
const DriveKind kSasDisk{"SAS", "600 GB", "15000", "VQA4", "SIM600SAS", false};
const DriveKind kSataSsd{"Solid State SATA", "480 GB", "", "SSD2", "SIM480SSD", true};
const DriveKind kSataDisk{"SATA", "1 TB", "7200", "VQC2", "SIM1TSATA", true};

// The detailed form of a drive in box 1; its block ends with an empty line.
std::string driveDetail(const std::string& port, const std::string& bay, const std::string& role,
                        const DriveKind& kind, const std::string& serial) {
    const std::string in = "         ";
    std::string text = "      physicaldrive " + port + ":1:" + bay + "\n" + in + "Port: " + port + "\n" + in +
                       "Box: 1\n" + in + "Bay: " + bay + "\n" + in + "Status: OK\n" + in +
                       "Drive Type: " + role + " Drive\n" + in + "Interface Type: " + kind.interface + "\n" +
                       in + "Size: " + kind.size + "\n" + in + "Drive exposed to OS: False\n" + in +
                       "Native Block Size: 512\n";
    if (*kind.rpm) text += in + "Rotational Speed: " + kind.rpm + "\n";
    text += in + "Firmware Revision: " + kind.firmware + "\n" + in + "Serial Number: " + serial + "\n" + in +
            "Model: VELAR   " + kind.model + "\n";
    if (kind.sata) text += in + "SATA NCQ Capable: True\n" + in + "SATA NCQ Enabled: True\n";
    text += in + "Current Temperature (C): 32\n" + in + "Maximum Temperature (C): 40\n";
    if (!*kind.rpm) text += in + "SSD Smart Trip Wearout: Not Supported\n";
    // A SAS drive has two PHYs, the second one unconnected; a SATA drive one.
    text += kind.sata ? in + "PHY Count: 1\n" + in + "PHY Transfer Rate: 6.0Gbps\n"
                      : in + "PHY Count: 2\n" + in + "PHY Transfer Rate: 12.0Gbps, Not Attached\n";
    return text + in + "Sanitize Erase Supported: False\n\n";
}

TEST(ShowProgram, DemoConfigurationInDetail) {
    const shelltest::ProgramRun run = runDemo({"ctrl", "slot=1", "show", "config", "detail"});
    const std::string output = maskIdentifiers(run.output);
    // The controller's own detailed lines are those of "show" on it.
    EXPECT_EQ(output.rfind("\n" + kDemoController + "\n   Bus Interface: PCI\n", 0), 0u) << output;
    const std::string lastControllerLine = "   Secondary Boot Volume: None\n";
    const std::size_t end = output.find(lastControllerLine);
    ASSERT_NE(end, std::string::npos) << output;

    const std::string processor = "\n"
                                  "   12G Backplane Processor \n"
                                  "      Device Number: 9\n"
                                  "      Firmware Version: 1.20\n"
                                  "      WWID: #\n"
                                  "      Port: 1I\n"
                                  "      Box: 1\n"
                                  "      Vendor ID: VELAR\n"
                                  "      Model: 12G BACKPLANE\n";
    auto port = [](const std::string& name, const std::string& number) {
        return "\n   Port Name: " + name + "\n         Port ID: " + number +
               "\n         Port Connection Number: " + number +
               "\n         SAS Address: #\n         Port Location: Internal\n         Managed Cable "
               "Connected: False\n";
    };
    auto array = [](const std::string& label, const std::string& interface, const std::string& used,
                    const std::string& spare) {
        return "   Array: " + label + "\n      Interface Type: " + interface +
               "\n      Unused Space: 0  MB (0.0%)\n      Used Space: " + used +
               " (100.0%)\n      Status: OK\n      MultiDomain Status: OK\n      Array Type: Data \n" +
               spare + "      QZR SSD Velar Path: disable\n\n\n";
    };
    const std::string in = "         ";
    auto logicalDrive = [&in](const std::string& number, const std::string& size, const std::string& raid,
                              const std::string& fullStripe, const std::string& parity,
                              const std::string& disk, const std::string& label, const std::string& groups) {
        return "      Logical Drive: " + number + "\n" + in + "Size: " + size + "\n" + in +
               "Fault Tolerance: " + raid + "\n" + in + "Heads: 255\n" + in + "Sectors Per Track: 32\n" + in +
               "Cylinders: 65535\n" + in + "Strip Size: 256 KB\n" + in + "Full Stripe Size: " + fullStripe +
               " KB\n" + in + "Status: OK\n" + in + "MultiDomain Status: OK\n" + in + "Caching:  Enabled\n" +
               parity + in + "Unique Identifier: #\n" + in + "Disk Name: /dev/" + disk + " \n" + in +
               "Mount Points: None\n" + in + "Logical Drive Label: " + label + "\n" + groups + in +
               "Drive Type: Data\n" + in + "LD Acceleration Method: Controller Cache\n";
    };
    const std::string mirrorGroups = in + "Mirror Group 1:\n      " + driveLine("1I", "5", kSsd) + in +
                                     "Mirror Group 2:\n      " + driveLine("1I", "6", kSsd);
    // Drives named by a range take the slot and their place on the machine
    // after the given serial number.
    const std::string expected =
        lastControllerLine + "\n" + "\n" + kBackplane +
        "      Fan Status: OK\n"
        "      Temperature Status: OK\n"
        "      Power Supply Status: Redundant\n"
        "      Vendor ID: VELAR\n"
        "      Serial Number: SIMBP01001\n"
        "      Firmware Version: 1.20\n"
        "      Drive Bays: 8\n"
        "      Port: 1I\n"
        "      Box: 1\n"
        "      Location: Internal\n" +
        processor + "\n   Physical Drives\n" + driveLine("1I", "1", kSas) + driveLine("1I", "2", kSas) +
        driveLine("1I", "3", kSas) + driveLine("1I", "4", kSas) + kArrayBDrives +
        driveLine("1I", "7", kSas + ", spare") + "\n" + port("1I", "0") + port("2I", "1") +
        array("A", "SAS", "2.2 TB", "      Spare Type: dedicated\n") + "\n" +
        logicalDrive("1", "1.6 TB", "5", "768",
                     in + "Parity Initialization Status: Initialization Completed\n", "sda", "data", "") +
        "\n" + driveDetail("1I", "1", "Data", kSasDisk, "SIMD6A11000") +
        driveDetail("1I", "2", "Data", kSasDisk, "SIMD6A11001") +
        driveDetail("1I", "3", "Data", kSasDisk, "SIMD6A11002") +
        driveDetail("1I", "4", "Data", kSasDisk, "SIMD6A11003") +
        driveDetail("1I", "7", "Spare", kSasDisk, "SIMD6C") + "\n" +
        array("B", "Solid State SATA", "894.1 GB", "") + "\n" +
        logicalDrive("2", "447.0 GB", "1", "256", "", "sdb", "system", mirrorGroups) + "\n" +
        driveDetail("1I", "5", "Data", kSataSsd, "SIMS4B11004") +
        driveDetail("1I", "6", "Data", kSataSsd, "SIMS4B11005") + "\n   unassigned\n\n" +
        driveDetail("2I", "1", "Unassigned", kSataDisk, "SIMT1D11007") +
        driveDetail("2I", "2", "Unassigned", kSataDisk, "SIMT1D11008") + processor + "\n";
    EXPECT_EQ(output.substr(end), expected);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(ShowProgram, DemoDeviceListsStatusAndSolidStateDrives) {
    const std::string header = "\n" + kDemoController + "\n";
    struct Case {
        std::vector<std::string> words;
        std::string output;
    } cases[] = {
        {{"ctrl", "all", "show", "status"},
         header + "   Controller Status: OK\n   Cache Status: OK\n   Battery/Capacitor Status: OK\n\n\n"},
        {{"ctrl", "slot=1", "pd", "all", "show"},
         header + "\n   array A\n\n" + kArrayADrives + "\n   array B\n\n" + kArrayBDrives +
             "\n   unassigned\n\n" + kUnassignedDrives + "\n"},
        {{"ctrl", "slot=1", "ld", "all", "show"},
         header + "\n   array A\n\n      logicaldrive 1 (1.6 TB, RAID 5, OK)\n"
                  "\n   array B\n\n      logicaldrive 2 (447.0 GB, RAID 1, OK)\n\n"},
        {{"ctrl", "slot=1", "enclosure", "all", "show"}, header + "\n" + kBackplane + "\n"},
        // The totals of the ordinary drives with the SSDs under their array,
        // then the 4K blocksize pass, which finds no SSD: two empty lines.
        {{"ctrl", "slot=1", "show", "ssdinfo"},
         header +
             "   Total Solid State Drives with Wearout Status: 0\n"
             "   Total Velar Array Solid State Drives: 2\n"
             "   Total Solid State SATA Drives: 2\n"
             "   Total Solid State Drives: 2\n"
             "\n"
             "\n   array B\n\n" +
             kArrayBDrives + "\n" + "\n\n" + "\n"},
    };
    for (const Case& c : cases) {
        const shelltest::ProgramRun run = runDemo(c.words);
        EXPECT_EQ(run.output, c.output) << c.words[2] << " " << c.words.back();
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exitCode, 0);
    }
}

} // namespace
