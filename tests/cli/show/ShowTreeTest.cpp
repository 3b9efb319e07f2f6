// The headings of the one-line drive listings: drive groups, arrays, spares
// placed under each of their arrays, and enclosures.

#include "ShowFixture.h"

#include "cli/shell/CommandLayer.h"
#include "cli/utils/StorageUTILS.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using facadetree::add;
using facadetree::associate;
using showtest::controller;
using showtest::DevicePtr;
using showtest::Flags;
using showtest::Shown;

DevicePtr array(const DevicePtr& parent, const std::string& number, const std::string& label,
                facadetree::Attributes more = {}) {
    DevicePtr a = add(parent, "array-" + label,
                      {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"},
                       {"ATTR_NAME_ARRAY_NUMBER", number},
                       {"ATTR_NAME_ARRAY_LABEL", label}});
    facadetree::set(a, more);
    return a;
}

DevicePtr drive(const DevicePtr& parent, const std::string& id, const std::string& driveType,
                const char* type = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
    return add(parent, id,
               {{"ATTR_NAME_TYPE", type},
                {"ATTR_NAME_DRIVE_TYPE", driveType},
                {"ATTR_NAME_UNIQUE_ID", id},
                {"ATTR_NAME_PORT", "1I"},
                {"ATTR_NAME_BOX", "1"},
                {"ATTR_NAME_BAY", id}});
}

bool linesFit(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 79) return false;
    return true;
}

// The look-up object of the running command line, which keeps the spares'
// arrays handed out so far.
struct CommandLine {
    CommandLine() : printer(&stream) {
        DRXKCL_PRIVATE::storUtils = Common::shared_ptr<StorageUTILS>(new StorageUTILS(printer, false));
    }
    ~CommandLine() { DRXKCL_PRIVATE::storUtils = Common::shared_ptr<StorageUTILS>(); }
    facadetree::StringStream stream;
    CLIPrinter printer;
};

class ShowTreeHeadings : public ::testing::Test {
protected:
    ShowTreeHeadings() {
        c = controller("Alpha", "1", {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"}});
        a = array(c, "0", "A");
        b = array(c, "1", "B", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
        g = array(c, "2", "G", {{"ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE"}});
        r = array(c, "3", "R", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"}});
        k = array(c, "4", "K", {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}});
        hbaPort = add(c, "port-2I", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"},
                                     {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}});
        a1 = data(a, "1");
        a2 = data(a, "2");
        b1 = data(b, "3");
        r1 = data(r, "4");
        k1 = data(k, "5");
        t1 = drive(c, "6", "ATTR_VALUE_DRIVE_TYPE_DATA");
        associate(t1, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {g});
        u1 = drive(c, "7", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
        u2 = drive(c, "8", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
        pending = drive(c, "9", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING");
        hba = drive(c, "10", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE");
        associate(hba, "ASSOCIATION_PORT_DEVICE", {hbaPort});
        wide = drive(c, "11", "ATTR_VALUE_DRIVE_TYPE_DATA", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
        associate(wide, "ASSOCIATION_DATA_DRIVE", {a});
        wideFree = drive(c, "12", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
        spare = drive(c, "13", "ATTR_VALUE_DRIVE_TYPE_SPARE");
        associate(spare, "ASSOCIATION_SPARE_DRIVE", {a, b});
        ld = add(a, "ld1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}});
        tape = add(c, "tape", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"}});
    }

    DevicePtr data(const DevicePtr& owner, const std::string& id) {
        DevicePtr d = drive(c, id, "ATTR_VALUE_DRIVE_TYPE_DATA");
        associate(d, "ASSOCIATION_DATA_DRIVE", {owner});
        return d;
    }

    DevicePtr c, a, b, g, r, k, hbaPort, a1, a2, b1, r1, k1, t1, u1, u2, pending, hba, wide, wideFree, spare, ld, tape;
};

TEST_F(ShowTreeHeadings, GroupAndArrayHeadingsAreGivenOncePerRun) {
    Shown shown;
    CShowOp& op = shown.op;
    EXPECT_EQ(op.GetConfigTreeHeading(a1), "\n   array A\n\n");
    EXPECT_EQ(op.GetConfigTreeHeading(a2), "");
    EXPECT_EQ(op.GetConfigTreeHeading(u1), "\n   unassigned\n\n");
    EXPECT_EQ(op.GetConfigTreeHeading(u2), "");
    EXPECT_EQ(op.GetConfigTreeHeading(a1), "\n   array A\n\n");
    EXPECT_EQ(op.GetConfigTreeHeading(b1), "\n   array B (Failed)\n\n");
    // A 4K-block drive stays under its own heading, whatever its array.
    EXPECT_EQ(op.GetConfigTreeHeading(wide), "\n   4K Blocksize Physical Drive \n\n");
    EXPECT_EQ(op.GetConfigTreeHeading(wideFree), "");
    EXPECT_EQ(op.GetConfigTreeHeading(ld), "\n   array A\n\n");
    EXPECT_EQ(op.GetConfigTreeHeading(tape), "");
    EXPECT_EQ(op.GetConfigTreeHeading(pending), "\n   Pending HBA Drives\n\n");
    EXPECT_EQ(op.GetConfigTreeHeading(hba), "\n   HBA Drives\n\n");
    EXPECT_EQ(op.GetConfigTreeHeading(hba), "");
    EXPECT_EQ(op.GetConfigTreeHeading(u1), "\n   unassigned\n\n");
    EXPECT_EQ(op.GetConfigTreeHeading(k1), "\n   VelarCache array K\n\n");

    const std::string gaps = op.GetConfigTreeHeading(t1);
    EXPECT_EQ(gaps.rfind("\n   array G\n\nThis array contains unclaimed free space. The space is located", 0), 0u) << gaps;
    EXPECT_EQ(gaps.substr(gaps.size() - 8), "array.\n\n") << gaps;
    EXPECT_TRUE(linesFit(gaps)) << gaps;

    const std::string rpi = op.GetConfigTreeHeading(r1);
    EXPECT_EQ(rpi.rfind("\n   array R\n\nThis array contains a logical drive that is undergoing rapid parity", 0), 0u)
        << rpi;
    EXPECT_EQ(rpi.substr(rpi.size() - 12), "completes.\n\n") << rpi;
    EXPECT_TRUE(linesFit(rpi)) << rpi;
}

TEST_F(ShowTreeHeadings, TheConfigurationListingGetsDriveGroupHeadingsOnly) {
    Shown shown(Flags{.configListing = true});
    EXPECT_EQ(shown.op.GetConfigTreeHeading(a1), "");
    EXPECT_EQ(shown.op.GetConfigTreeHeading(u1), "\n   unassigned\n\n");
    EXPECT_EQ(shown.op.GetConfigTreeHeading(a1), "");
    EXPECT_EQ(shown.op.GetConfigTreeHeading(u2), "");
}

TEST_F(ShowTreeHeadings, EveryDriveOfAControllerInHBAModeIsAnHBADrive) {
    facadetree::set(c, {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}});
    Shown shown;
    EXPECT_EQ(shown.op.GetConfigTreeHeading(u1), "\n   HBA Drives\n\n");
    // The key is now the HBA value, so the next unassigned drive heads again.
    EXPECT_EQ(shown.op.GetConfigTreeHeading(u2), "\n   HBA Drives\n\n");
    EXPECT_EQ(shown.op.GetConfigTreeHeading(hba), "");
    EXPECT_EQ(shown.op.GetConfigTreeHeading(pending), "\n   HBA Drives\n\n");
}

TEST_F(ShowTreeHeadings, ASpareStandsOnceUnderEachOfItsArrays) {
    {
        CommandLine line;
        Shown shown;
        EXPECT_EQ(shown.op.GetConfigTreeHeading(spare), "\n   array A\n\n");
        EXPECT_EQ(shown.op.GetConfigTreeHeading(spare), "\n   array B (Failed)\n\n");
        EXPECT_EQ(shown.op.GetConfigTreeHeading(spare), "");
    }
    {
        // Named by its label, the spare goes under that array; the arrays
        // passed on the way count as listed.
        CommandLine line;
        Shown shown;
        shown.op.SetTargetText("B");
        EXPECT_EQ(shown.op.GetConfigTreeHeading(spare), "\n   array B (Failed)\n\n");
        EXPECT_EQ(shown.op.GetConfigTreeHeading(spare), "");
    }
    {
        // A label that none of its arrays has leaves it with none.
        CommandLine line;
        Shown shown;
        shown.op.SetTargetText("Z");
        EXPECT_EQ(shown.op.GetConfigTreeHeading(spare), "");
    }
}

TEST(ShowTree, EnclosureHeadingChangesWithTheEnclosure) {
    const DevicePtr c = controller("Alpha", "1");
    auto enclosure = [&](const std::string& port, const char* status) {
        return add(c, "enc-" + port,
                   {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"},
                    {"ATTR_NAME_MARKETING_NAME", "12G Backplane"},
                    {"ATTR_NAME_PORT", port},
                    {"ATTR_NAME_BOX", "1"},
                    {"ATTR_NAME_STATUS", status}});
    };
    const DevicePtr first = enclosure("1I", "ATTR_VALUE_STATUS_OK");
    const DevicePtr second = enclosure("2I", "ATTR_VALUE_STATUS_FAILED");
    const DevicePtr d1 = facadetree::drive(first, "e1", "1I", "1", "1");
    const DevicePtr d2 = facadetree::drive(first, "e2", "1I", "1", "2");
    const DevicePtr d3 = facadetree::drive(second, "e3", "2I", "1", "1");
    const DevicePtr loose = facadetree::drive(c, "e4", "3I", "1", "1");

    Shown shown(Flags{.physicalView = true});
    EXPECT_EQ(shown.op.GetEnclosureHeading(d1), "\n   12G Backplane at Port 1I, Box 1, OK\n\n");
    EXPECT_EQ(shown.op.GetEnclosureHeading(d2), "");
    EXPECT_EQ(shown.op.GetEnclosureHeading(d3),
              "\n   12G Backplane at Port 2I, Box 1, Not OK: Check device status detail\n\n");
    EXPECT_EQ(shown.op.GetEnclosureHeading(loose), "\n\n\n");
    EXPECT_EQ(shown.op.GetEnclosureHeading(loose), "");
    EXPECT_EQ(shown.op.GetEnclosureHeading(d1), "\n   12G Backplane at Port 1I, Box 1, OK\n\n");
}

} // namespace
