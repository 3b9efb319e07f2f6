// The show operation's frame: the controller header rule, the attribute line
// printer, the dispatch's refusal, the controller summary line, the failed
// controller, the boot volume lines and the SSD totals.

#include "ShowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using facadetree::add;
using facadetree::root;
using facadetree::set;
using showtest::controller;
using showtest::DevicePtr;
using showtest::Flags;
using showtest::Shown;

DevicePtr array(const DevicePtr& parent, const std::string& label) {
    return add(parent, "array-" + label,
               {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"},
                {"ATTR_NAME_ARRAY_LABEL", label},
                {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                {"ATTR_NAME_FREE_BLOCKS", "0"}});
}

std::string arrayLine(const std::string& label) { return "   array " + label + " (SAS, Unused Space: 0  MB)\n\n"; }

// The description in its 40-column field of the summary line.
std::string field(const std::string& description) {
    return description + std::string(description.size() < 40 ? 40 - description.size() : 0, ' ');
}

// "sn: " and the serial number in their 18-column field.
std::string sn(const std::string& serial) {
    const std::string text = "sn: " + serial;
    return text + std::string(text.size() < 18 ? 18 - text.size() : 0, ' ');
}

TEST(ShowFrame, TheControllerHeaderStandsOnceAboveEachRunOfOneControllersDevices) {
    const DevicePtr alpha = controller("Alpha", "1");
    const DevicePtr beta = controller("Beta", "2");
    const DevicePtr a = array(alpha, "A");
    const DevicePtr b = array(alpha, "B");
    const DevicePtr c = array(beta, "C");

    Shown shown;
    for (const DevicePtr& device : {a, b, c, a}) shown.show(device);
    EXPECT_EQ(shown.take(), "Alpha in Slot 1\n\n" + arrayLine("A") + arrayLine("B") + "Beta in Slot 2\n\n" +
                                arrayLine("C") + "Alpha in Slot 1\n\n" + arrayLine("A"));

    // The configuration listing prints the controller line itself.
    Shown listing(Flags{.configListing = true});
    listing.show(a);
    listing.show(c);
    EXPECT_EQ(listing.take(), arrayLine("A") + arrayLine("C"));
}

TEST(ShowFrame, HeaderRule) {
    Shown shown;
    EXPECT_EQ(shown.op.HeaderIfChanged(""), "");
    EXPECT_EQ(shown.op.HeaderIfChanged("X"), "X\n");
    EXPECT_EQ(shown.op.HeaderIfChanged("X"), "");
    EXPECT_EQ(shown.op.HeaderIfChanged(""), "");
    EXPECT_EQ(shown.op.GetLastHeader(), "X");
    EXPECT_EQ(shown.op.HeaderIfChanged("Y"), "Y\n");

    Shown listing(Flags{.configListing = true});
    EXPECT_EQ(listing.op.HeaderIfChanged("X"), "");
    EXPECT_EQ(listing.op.GetLastHeader(), "");
}

TEST(ShowFrame, AttributeLines) {
    const DevicePtr device = add(root(), "lines",
                                 {{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "ABCDEFGHIJ"},
                                  {"ATTR_NAME_FIRMWARE_VERSION", "1.0*-*2.0"},
                                  {"ATTR_NAME_HARDWARE_REVISION", "  B  "},
                                  {"ATTR_NAME_BOARD_REVISION", "   "}});
    Shown shown;
    shown.op.PrintSizeLine(device, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "sn: ", "", 0, 18);
    EXPECT_EQ(shown.take(), "sn: ABCDEFGHIJ    ");
    shown.op.PrintSizeLine(device, "ATTR_NAME_FIRMWARE_VERSION", "FW: ", "\n", 1, 0);
    EXPECT_EQ(shown.take(), "   FW: 1.0\n   FW: 2.0\n");
    shown.op.PrintSizeLine(device, "ATTR_NAME_HARDWARE_REVISION", "Rev: ", "|", 2, 0);
    EXPECT_EQ(shown.take(), "      Rev: B|");
    // Absent, or blank once trimmed: not even the label.
    shown.op.PrintSizeLine(device, "ATTR_NAME_CABINET", "Cabinet: ", "\n", 1, 0);
    shown.op.PrintSizeLine(device, "ATTR_NAME_BOARD_REVISION", "Board: ", "\n", 1, 0);
    EXPECT_EQ(shown.take(), "");
}

TEST(ShowFrame, ADeviceOfAnotherKindIsRefusedAndTheRunGoesOn) {
    const DevicePtr alpha = controller("Alpha", "1");
    const DevicePtr sensor = add(alpha, "sensor", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SENSOR"}});
    const DevicePtr untyped = add(alpha, "untyped", {});
    const DevicePtr a = array(alpha, "A");

    Shown shown;
    Common::shared_ptr<Core::DeviceOperation> operation;
    EXPECT_FALSE(shown.op.Execute(sensor, operation));
    EXPECT_TRUE(operation.isNull());
    EXPECT_EQ(CError::m_nErrorCode, 1);
    shown.take();

    std::vector<Common::pair<DevicePtr, bool>> targets = {{untyped, false}, {a, false}};
    std::for_each(targets.begin(), targets.end(), shown.op);
    const std::string refusal = "\nError: Cannot show this device. Not supported by show command.\n\n";
    EXPECT_EQ(shown.take(), refusal + "Alpha in Slot 1\n\n" + arrayLine("A"));
    EXPECT_FALSE(shown.op.Execute(a, operation));
    EXPECT_TRUE(operation.isNull());
}

TEST(ShowFrame, ControllerSummaryLine) {
    const std::string note = "\n\nNote: Predictive Spare Activation Mode is enabled, physical drives that are in "
                             "predictive failure state will not be available for use as data or spare drives.\n\n";
    const std::string longName = "A Very Long Controller Model Name X";
    struct Case {
        const char* what;
        std::string name;
        facadetree::Attributes attributes;
        bool configNotes;
        std::string expected;
    } cases[] = {
        {"fourteen-character serial", "Alpha", {{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "PSIMC0010A1B2C"}}, false,
         field("Alpha in Slot 1") + "  (sn: PSIMC0010A1B2C)\n"},
        {"twelve-character serial", "Alpha", {{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "ABCDEFGHIJKL"}}, false,
         field("Alpha in Slot 1") + "  (sn: ABCDEFGHIJKL  )\n"},
        {"empty serial", "Alpha", {{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", ""}}, false, field("Alpha in Slot 1") + "\n"},
        {"blank serial", "Alpha", {{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "   "}}, false,
         field("Alpha in Slot 1") + "  ()\n"},
        {"no serial", "Alpha", {}, false, field("Alpha in Slot 1") + "\n"},
        {"long description", longName, {{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "SN1"}}, false,
         longName + " in Slot 1  (" + sn("SN1") + ")\n"},
        {"every location",
         "Alpha",
         {{"ATTR_NAME_CABINET", "1"},
          {"ATTR_NAME_CELL", "2"},
          {"ATTR_NAME_IO_CABINET", "3"},
          {"ATTR_NAME_IO_BAY", "4"},
          {"ATTR_NAME_IO_CHASSIS", "5"}},
         false,
         field("Alpha in Slot 1 (1,2,3,4,5)") +
             "\n      Cabinet: 1\n      Cell: 2\n      IO Cabinet: 3\n      IO Bay: 4\n      IO Chassis: 5\n"},
        {"predictive spares in the configuration listing",
         "Alpha",
         {{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "SN1"},
          {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"},
          {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}},
         true,
         field("Alpha in Slot 1") + note + "  (" + sn("SN1") + ")\n"},
        {"predictive spares in a plain show",
         "Alpha",
         {{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "SN1"},
          {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"},
          {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}},
         false,
         field("Alpha in Slot 1") + "  (" + sn("SN1") + ")\n"},
    };
    for (const Case& c : cases) {
        Shown shown(Flags{.configNotes = c.configNotes});
        shown.show(controller(c.name, "1", c.attributes));
        EXPECT_EQ(shown.take(), c.expected) << c.what;
    }
}

TEST(ShowFrame, FailedController) {
    struct Case {
        const char* what;
        facadetree::Attributes attributes;
        std::string expected;
    } cases[] = {
        {"slot and code",
         {{"ATTR_NAME_MARKETING_NAME", "Velar Array C310"},
          {"ATTR_NAME_SLOT", "3"},
          {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "4660"}},
         "\nVelar Array C310 in Slot 3 (Controller lockup error code: 1234h)\n\n"},
        {"name alone", {{"ATTR_NAME_MARKETING_NAME", "Velar Array C310"}}, "\nVelar Array C310 (Controller lockup error)\n\n"},
        {"code 0",
         {{"ATTR_NAME_MARKETING_NAME", "N"}, {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "0"}},
         "\nN (Controller lockup error)\n\n"},
        {"code past 16 bits",
         {{"ATTR_NAME_MARKETING_NAME", "N"}, {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "70000"}},
         "\nN (Controller lockup error code: 1170h)\n\n"},
        {"negative code",
         {{"ATTR_NAME_MARKETING_NAME", "N"}, {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "-1"}},
         "\nN (Controller lockup error code: FFFFh)\n\n"},
        {"code with letters",
         {{"ATTR_NAME_MARKETING_NAME", "N"}, {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "12abc"}},
         "\nN (Controller lockup error code: 000Ch)\n\n"},
        {"no name", {{"ATTR_NAME_SLOT", "3"}}, ""},
    };
    for (const Case& c : cases) {
        DevicePtr failed = add(root(), "failed", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"}});
        set(failed, c.attributes);
        // The same line in every form of the command.
        for (Flags flags : {Flags{}, Flags{.detail = true, .configListing = true, .configNotes = true}}) {
            Shown shown(flags);
            shown.show(failed);
            EXPECT_EQ(shown.take(), c.expected) << c.what;
        }
    }
}

TEST(ShowFrame, BootVolumeLines) {
    const DevicePtr c = controller("Alpha", "1");
    add(c, "ld1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
                   {"ATTR_NAME_DRIVE_NUMBER", "0"},
                   {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "LDID"}});
    add(c, "rv7", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_REMOTE_VOLUME"},
                   {"ATTR_NAME_VOLUME_NUMBER", "7"},
                   {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "RVID"}});
    facadetree::drive(c, "pd3", "1I", "1", "3", {{"ATTR_NAME_DRIVE_UNIQUE_ID", "PDID"}});
    facadetree::drive(c, "pd4", "2I", "1", "1", {{"ATTR_NAME_DRIVE_UNIQUE_ID", "BOTH"}});
    add(c, "ld2", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
                   {"ATTR_NAME_DRIVE_NUMBER", "1"},
                   {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "BOTH"}});
    add(c, "k4", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"},
                  {"ATTR_NAME_PORT", "1I"},
                  {"ATTR_NAME_BOX", "1"},
                  {"ATTR_NAME_BAY", "5"},
                  {"ATTR_NAME_DRIVE_UNIQUE_ID", "K4ID"}});

    const std::string zeros(32, '0');
    const std::string almost(31, '0');
    struct Case {
        std::string id;
        std::string expected;
    } cases[] = {
        {zeros, "   Primary Boot Volume: None\n"},
        {"LDID", "   Primary Boot Volume: logicaldrive 1 (LDID)\n"},
        {"RVID", "   Primary Boot Volume: logicaldrive 7 (RVID)\n"},
        {"PDID", "   Primary Boot Volume: physicaldrive 1I:1:3 (PDID)\n"},
        {"BOTH", "   Primary Boot Volume: logicaldrive 2 (BOTH)\n"},
        {"K4ID", "   Primary Boot Volume: Unknown (K4ID)\n"},
        {almost, "   Primary Boot Volume: Unknown (" + almost + ")\n"},
    };
    Shown shown;
    shown.op.ShowBootVolume(c, "ATTR_NAME_BOOT_VOLUME_PRIMARY");
    EXPECT_EQ(shown.take(), "") << "attribute absent";
    for (const Case& k : cases) {
        set(c, {{"ATTR_NAME_BOOT_VOLUME_PRIMARY", k.id}});
        shown.op.ShowBootVolume(c, "ATTR_NAME_BOOT_VOLUME_PRIMARY");
        EXPECT_EQ(shown.take(), k.expected) << k.id;
    }
    set(c, {{"ATTR_NAME_BOOT_VOLUME_SECONDARY", "LDID"}});
    shown.op.ShowBootVolume(c, "ATTR_NAME_BOOT_VOLUME_SECONDARY");
    EXPECT_EQ(shown.take(), "   Secondary Boot Volume: logicaldrive 1 (LDID)\n");
    shown.op.ShowBootVolume(c, "ATTR_NAME_SLOT");
    EXPECT_EQ(shown.take(), "");
}

TEST(ShowFrame, SSDTotalsArePrintedOnceAndCleared) {
    const std::string zeros = "   Total Solid State Drives with Wearout Status: 0\n"
                              "   Total Velar Array Solid State Drives: 0\n"
                              "   Total Solid State SATA Drives: 0\n"
                              "   Total Solid State SAS Drives: 0\n"
                              "   Total Solid State Drives: 0\n"
                              "\n";
    CShowOp::m_numSSDWearout_summary = 1;
    CShowOp::m_numSSDs_summary = 2;
    CShowOp::m_totalNonSASSDs_summary = 7;
    CShowOp::m_totalSSDNVMe_summary = 4;
    CShowOp::m_totalSSDSATA_summary = 3;
    CShowOp::m_totalSSDSAS_summary = 2;
    Shown shown(Flags{.ssdInfo = true, .ssdSummary = true});
    shown.op.ShowSSDSummary();
    EXPECT_EQ(shown.take(), "   Total Solid State Drives with Wearout Status: 1\n"
                            "   Total Velar Array Solid State Drives: 2\n"
                            "   Total Non Velar Array Solid State Drives: 7\n"
                            "   Total Solid State NVMe Drives: 4\n"
                            "   Total Solid State SATA Drives: 3\n"
                            "   Total Solid State SAS Drives: 2\n"
                            "   Total Solid State Drives: 5\n"
                            "\n");
    shown.op.ShowSSDSummary();
    EXPECT_EQ(shown.take(), zeros);

    // Adapter drives without NVMe ones still bring the NVMe line.
    CShowOp::m_totalNonSASSDs_summary = 1;
    CShowOp::m_totalSSDSAS_summary = 1;
    shown.op.ShowSSDSummary();
    EXPECT_EQ(shown.take(), "   Total Solid State Drives with Wearout Status: 0\n"
                            "   Total Velar Array Solid State Drives: 0\n"
                            "   Total Non Velar Array Solid State Drives: 1\n"
                            "   Total Solid State NVMe Drives: 0\n"
                            "   Total Solid State SATA Drives: 0\n"
                            "   Total Solid State SAS Drives: 1\n"
                            "   Total Solid State Drives: 1\n"
                            "\n");
    EXPECT_EQ(CShowOp::m_totalNonVASSDs_summary, 0);
}

} // namespace
