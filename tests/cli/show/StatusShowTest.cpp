// "show status" on the simulated demo machine (controller in slot 1: RAID 5
// array A on 1I:1:1-4 with the spare 1I:1:7, RAID 1 array B on the SSDs
// 1I:1:5-6, two unassigned 1 TB drives on 2I, one internal backplane at 1I
// box 1) and on hand-built devices for the rarer states.

#include "ShowFixture.h"
#include "ShowRig.h"

#include "sim/Machine.h"
#include "support/SentWrites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using facadetree::add;
using facadetree::associate;
using facadetree::root;
using showtest::Rig;

const char* const kSixHundred = "600 GB";

// The commands one command line sends. Every line resolves its targets
// afresh; status itself reads only what that left in the tree.
// The log is kept whole so that the check for writes covers every command.
std::size_t commandsOf(Rig& rig, const std::string& line) {
    const std::size_t before = rig.machine().log().size();
    rig.run(line);
    return rig.machine().log().size() - before;
}

TEST(StatusShow, DemoControllerArraysLogicalDrivesDrivesAndBackplane) {
    Rig rig(sim::defaultMachineText());
    rig.run("controller slot=1 show"); // discovers the tree below the controller
    showtest::Run run = rig.run("controller slot=1 show status");
    EXPECT_EQ(run.output, "\nVelar Array C310 in Slot 1\n"
                          "   Controller Status: OK\n"
                          "   Cache Status: OK\n"
                          "   Battery/Capacitor Status: OK\n"
                          "\n"
                          "\n");
    EXPECT_EQ(run.code, 0);

    EXPECT_EQ(rig.run("controller slot=1 array all show status").output,
              "\n   array A: OK\n   array B: OK\n\n");
    // Four 600 GB drives in RAID 5 hold 1.6 TB; two 480 GB SSDs mirrored 447.0 GB.
    EXPECT_EQ(rig.run("controller slot=1 logicaldrive all show status").output,
              "\n   logicaldrive 1 (1.6 TB, 5): OK\n   logicaldrive 2 (447.0 GB, 1): OK\n\n");
    EXPECT_EQ(rig.run("controller slot=1 physicaldrive 1I:1:2 show status").output,
              std::string("\n   physicaldrive 1I:1:2 (port 1I:box 1:bay 2, ") + kSixHundred + "): OK\n\n");
    EXPECT_EQ(rig.run("controller slot=1 physicaldrive 1I:1:7 show status").output,
              std::string("\n   physicaldrive 1I:1:7 (port 1I:box 1:bay 7, ") + kSixHundred +
                  ", spare): OK\n\n");
    EXPECT_EQ(rig.run("controller slot=1 physicaldrive 2I:1:1 show status").output,
              "\n   physicaldrive 2I:1:1 (port 2I:box 1:bay 1, 1 TB): OK\n\n");
    // The backplane has its own marketing name; its status closes the line
    // with a line end of its own.
    EXPECT_EQ(rig.run("controller slot=1 enclosure all show status").output,
              "\n   12G SAS Drive Backplane at Port 1I: Box 1: OK\n\n\n");

    // As many commands as the one-line show of the same devices, which reads
    // nothing of its own.
    EXPECT_EQ(commandsOf(rig, "controller slot=1 array all show status"),
              commandsOf(rig, "controller slot=1 array all show"));
    EXPECT_EQ(commandsOf(rig, "controller slot=1 enclosure all show status"),
              commandsOf(rig, "controller slot=1 enclosure all show"));
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

TEST(StatusShow, ASpareIsListedOnceACommandAndAgainInTheNext) {
    Rig rig(sim::defaultMachineText());
    rig.run("controller slot=1 show");
    Core::DevicePtr spare;
    Core::DevicePtr data;
    for (const auto& drive : rig.all("ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
        if (drive->GetValueAsString("ATTR_NAME_BAY") == "7") spare = drive;
        if (drive->GetValueAsString("ATTR_NAME_BAY") == "1" &&
            drive->GetValueAsString("ATTR_NAME_PORT") == "1I")
            data = drive;
    }
    ASSERT_FALSE(spare.isNull());
    ASSERT_FALSE(data.isNull());
    StorageUTILS::TargetList targets;
    for (const auto& device : {spare, data, spare, data})
        targets.push_back(Common::pair<Core::DevicePtr, bool>(device, false));

    const std::string spareLine = "   physicaldrive 1I:1:7 (port 1I:box 1:bay 7, 600 GB, spare): OK\n";
    const std::string dataLine = "   physicaldrive 1I:1:1 (port 1I:box 1:bay 1, 600 GB): OK\n";
    for (int command = 0; command < 2; ++command) {
        facadetree::StringStream stream;
        CLIPrinter printer(&stream);
        CStatusOp status(printer);
        // The walk copies the operation; the copies share the list.
        std::for_each(targets.begin(), targets.end(), status);
        EXPECT_EQ(stream.text, spareLine + dataLine + dataLine) << "command " << command;
    }
}

TEST(StatusShow, AnotherKindOfDeviceIsRefusedAndTheRestFollows) {
    Rig rig(sim::defaultMachineText() +
            "hba slot=5 pci=0000:22:00.0 id=1c5e:0c10 board=1c5e:0301 driver=nvme model=\"SIM NVME\"\n"
            "drive model=SIMNV1600 serial=SIMNV01 firmware=WXYZ0131 size=1600GB interface=nvme rpm=0\n");
    showtest::Run run = rig.run("controller nonva show status");
    EXPECT_EQ(run.output, "\n" + showtest::error("Cannot show status for this device.") + "\n");
    EXPECT_EQ(run.code, 1);

    rig.run("controller slot=1 show");
    const auto adapters = rig.all("ATTR_VALUE_TYPE_HBA");
    const auto arrays = rig.all("ATTR_VALUE_TYPE_ARRAY");
    ASSERT_FALSE(adapters.empty());
    ASSERT_FALSE(arrays.empty());
    facadetree::StringStream stream;
    CLIPrinter printer(&stream);
    CError::m_nErrorCode = 0;
    CStatusOp status(printer);
    status(adapters.front());
    status(arrays.front());
    EXPECT_EQ(stream.text, showtest::error("Cannot show status for this device.") + "   array A: OK\n");
    EXPECT_EQ(CError::m_nErrorCode, 1);
    CError::m_nErrorCode = 0;
}

// Hand-built devices below a controller "C9 in Slot 9".
struct StatusOf {
    StatusOf() : printer(&stream), op(printer) {}
    std::string of(const showtest::DevicePtr& device) {
        stream.text.clear();
        op(device);
        return stream.text;
    }
    facadetree::StringStream stream;
    CLIPrinter printer;
    CStatusOp op;
};

TEST(StatusShow, EnclosureNames) {
    const auto c = showtest::controller("C9", "9");
    struct Case {
        facadetree::Attributes attributes;
        const char* expected;
    };
    const Case cases[] = {
        // An internal cage without names is named by its location.
        {{{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
          {"ATTR_NAME_PORT", "1I"},
          {"ATTR_NAME_BOX", "1"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
         "   Internal Drive Cage  at Port 1I: Box 1: OK\n\n"},
        // The generic marketing name gives way to the product id.
        {{{"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"},
          {"ATTR_NAME_PRODUCT_ID", "QV410"},
          {"ATTR_NAME_PORT", "1E"},
          {"ATTR_NAME_BOX", "2"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
         "   QV410 at Port 1E: Box 2: OK\n\n"},
        // Any other marketing name wins, also for an internal cage; without
        // a status the line has no empty line after it.
        {{{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
          {"ATTR_NAME_MARKETING_NAME", "Cage Two"},
          {"ATTR_NAME_PRODUCT_ID", "P2"},
          {"ATTR_NAME_PORT", "2I"},
          {"ATTR_NAME_BOX", "1"}},
         "   Cage Two at Port 2I: Box 1: \n"},
        // Neither port nor box: the status follows the name directly.
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}, "   Storage EnclosureOK\n\n"},
    };
    int n = 0;
    for (const Case& one : cases) {
        const auto e =
            add(c, "enc" + std::to_string(n++), {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}});
        facadetree::set(e, one.attributes);
        StatusOf status;
        EXPECT_EQ(status.of(e), one.expected);
    }
}

TEST(StatusShow, ControllerLinesComeOnlyWithTheirValues) {
    const auto c =
        showtest::controller("C9", "9",
                             {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                              {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"},
                              {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED"}});
    add(c, "pair",
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PAIRED_CONTROLLER"},
         {"ATTR_NAME_PAIRING_STATUS", "ATTR_VALUE_PAIRING_STATUS_PAIRED"}});
    StatusOf status;
    EXPECT_EQ(status.of(c), "C9 in Slot 9\n"
                            "   Controller Status: OK\n"
                            "   Cache Status: Temporarily Disabled\n"
                            "   Battery/Capacitor Status: Recharging\n"
                            "   Controller Pairing Status: Paired\n"
                            "\n");

    // A status whose display text is empty, and nothing else.
    const auto bare =
        showtest::controller("C8", "8", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_COMMUNICATION_ERROR"}});
    EXPECT_EQ(status.of(bare), "C8 in Slot 8\n\n");
}

TEST(StatusShow, ArrayAndLogicalDriveStates) {
    const auto c = showtest::controller("C9", "9");
    const auto a = add(c, "a", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "C"}});
    StatusOf status;
    EXPECT_EQ(status.of(a), "   array C: \n");

    struct Case {
        facadetree::Attributes attributes;
        const char* expected;
    };
    // 20971520 blocks of 512 bytes are 10 GiB: "10.0 GB".
    const Case cases[] = {
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}, {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "45"}},
         "   logicaldrive 1 (10.0 GB, 1+0): Recovering, 45% complete\n"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}, {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "12.5"}},
         "   logicaldrive 1 (10.0 GB, 1+0): Transforming, 12.50% complete\n"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
          {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}},
         "   logicaldrive 1 (10.0 GB, 1+0): Erase In Progress\n"},
    };
    int n = 0;
    for (const Case& one : cases) {
        const auto ld = add(a, "ld" + std::to_string(n++),
                            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
                             {"ATTR_NAME_DRIVE_NUMBER", "0"},
                             {"ATTR_NAME_USEABLE_BLOCKS", "20971520"},
                             {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_10"}});
        facadetree::set(ld, one.attributes);
        EXPECT_EQ(status.of(ld), one.expected);
    }
}

TEST(StatusShow, PhysicalDriveForms) {
    const auto c = showtest::controller("C9", "9");
    StatusOf status;
    // No usable port, no size.
    const auto unknownPort = facadetree::drive(c, "p1", "ATTR_VALUE_PORT_UNKNOWN", "1", "3",
                                               {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    EXPECT_EQ(status.of(unknownPort), "   physicaldrive 1:3 (box 1:bay 3, ??? GB): OK\n");
    // Addressed by bus and id; a 4K-native drive gets the same line.
    const auto scsi = add(c, "p2",
                          {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"},
                           {"ATTR_NAME_SCSI_BUS", "0"},
                           {"ATTR_NAME_SCSI_ID", "5"},
                           {"ATTR_NAME_TOTAL_BLOCKS", "2000000"},
                           {"ATTR_NAME_BLOCK_SIZE", "4096"},
                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
    EXPECT_EQ(status.of(scsi), "   physicaldrive 1:5 (port 1:id 5, 8 GB): Failed\n");
    // An active spare, named once.
    const auto a = add(c, "a", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "A"}});
    const auto spare = facadetree::drive(c, "p3", "1I", "1", "5",
                                         {{"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"},
                                          {"ATTR_NAME_UNIQUE_ID", "spare-1"},
                                          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    associate(spare, "ASSOCIATION_SPARE_DRIVE", {a});
    EXPECT_EQ(status.of(spare), "   physicaldrive 1I:1:5 (port 1I:box 1:bay 5, ??? GB, active spare): OK\n");
    EXPECT_EQ(status.of(spare), "");
}

} // namespace
