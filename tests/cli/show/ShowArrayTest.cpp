// The array and remote volume displays on hand-built trees, and the split
// mirror sentence on the demo machine's arrays.

#include "ShowFixture.h"
#include "ShowRig.h"

#include "sim/Machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using facadetree::add;
using facadetree::associate;
using facadetree::set;
using showtest::controller;
using showtest::DevicePtr;
using showtest::Flags;
using showtest::Shown;

// A data array of three drives: 3,000,000 blocks used, 1,000,000 free.
DevicePtr dataArray(const DevicePtr& parent) {
    DevicePtr array = add(parent, "array-D",
                          {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"},
                           {"ATTR_NAME_ARRAY_LABEL", "D"},
                           {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"},
                           {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                           {"ATTR_NAME_FREE_BLOCKS", "1000000"},
                           {"ATTR_NAME_NEXT_DATA_OFFSET", "1000000"},
                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
                           {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"},
                           {"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"},
                           {"ATTR_NAME_ACCELERATION_MODE", "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"}});
    const DevicePtr d1 = facadetree::drive(parent, "d1", "1I", "1", "1");
    const DevicePtr d2 = facadetree::drive(parent, "d2", "1I", "1", "2");
    const DevicePtr d3 = facadetree::drive(parent, "d3", "1I", "1", "3");
    const DevicePtr spare = facadetree::drive(parent, "d4", "1I", "1", "4");
    associate(array, "ASSOCIATION_DATA_DRIVE", {d1, d2, d3});
    associate(array, "ASSOCIATION_SPARE_DRIVE", {spare});
    return array;
}

TEST(ShowArray, DetailOfADataArrayWithASpareAndAFailedDrive) {
    const DevicePtr array = dataArray(controller("Alpha", "1"));
    Shown shown(Flags{.detail = true});
    shown.show(array);
    EXPECT_EQ(shown.take(), "Alpha in Slot 1\n"
                            "\n"
                            "   Array: D\n"
                            "      Interface Type: SAS\n"
                            "      Unused Space: 488  MB (25.0%)\n"
                            "      Used Space: 1.4 GB (75.0%)\n"
                            "      Status: Failed\n"
                            "      MultiDomain Status: OK\n"
                            "      Array Type: Data \n"
                            "      Spare Type: dedicated\n"
                            "      QZR SSD Velar Path: disable\n"
                            "\n"
                            "      Warning: One of the drives on this array have failed or has been removed.\n"
                            "\n"
                            "\n"
                            "\n");

    Shown summary;
    summary.show(array);
    EXPECT_EQ(summary.take(), "Alpha in Slot 1\n\n   array D (SAS, Unused Space: 488  MB)\n\n");
}

TEST(ShowArray, CacheArrayWording) {
    const DevicePtr array = add(controller("Alpha", "1"), "array-C",
                                {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"},
                                 {"ATTR_NAME_ARRAY_LABEL", "C"},
                                 {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"},
                                 {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
                                 {"ATTR_NAME_FREE_BLOCKS", "4096"},
                                 {"ATTR_NAME_ACCELERATION_MODE", "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"}});
    Shown detail(Flags{.detail = true});
    detail.show(array);
    EXPECT_EQ(detail.take(), "Alpha in Slot 1\n"
                             "\n"
                             "   VelarCache Array: C\n"
                             "      Interface Type: Solid State SATA\n"
                             "      Unused Space: 0  MB (100.0%)\n"
                             "      Used Space: 0 MB (0.0%)\n"
                             "      Array Type: VelarCache Array \n"
                             "\n"
                             "\n");
    Shown summary;
    summary.show(array);
    EXPECT_EQ(summary.take(), "Alpha in Slot 1\n\n   VelarCache Array C (Solid State SATA, Unused Space: 0  MB)\n\n");
}

TEST(ShowArray, MissingTypeAndFreeSpace) {
    const DevicePtr array = add(controller("Alpha", "1"), "array-E",
                                {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"},
                                 {"ATTR_NAME_ARRAY_LABEL", "E"},
                                 {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}});
    Shown detail(Flags{.detail = true});
    detail.show(array);
    // The Array Type line is left out but its line end stays.
    EXPECT_EQ(detail.take(), "Alpha in Slot 1\n"
                             "\n"
                             "   Array: E\n"
                             "      Interface Type: SAS\n"
                             "      Used Space: 0 MB (0.0%)\n"
                             "\n"
                             "\n"
                             "\n");
    Shown summary;
    summary.show(array);
    EXPECT_EQ(summary.take(), "Alpha in Slot 1\n\n   array E (SAS, \n");
}

TEST(ShowArray, StatusWarnings) {
    struct Case {
        const char* status;
        const char* statusText;
        std::string warning;
    } cases[] = {
        {"ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL", "Not OK. Invalid Spare Drive Assigned",
         "      Warning: A spare drive assigned to this array is too small. Any spare assigned\n"
         "      to the array must be at least as large as the smallest data drive in the\n"
         "      array.  Some operations on the array will not be available until the\n"
         "      spare drive is replaced.\n\n\n"},
        {"ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS", "Not OK. Logical Drives Not Contiguous",
         "      Warning: The logical drives on this array are not contiguous.\n\n\n"},
        {"ATTR_VALUE_STATUS_HAS_ERASING_DRIVE", "Drive Erase Operation Pending, Running, or Completed",
         "      Warning: There is a drive currently being erased on this array. In order to\n"
         "       revert the status of the array back to OK, the erasing drive must be\n"
         "      reenabled.\n\n\n"},
        {"ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE", "Failed Physical Drive",
         "      Warning: One of the drives on this array have failed or has been removed.\n\n\n"},
        {"ATTR_VALUE_STATUS_OK", "OK", ""},
    };
    const DevicePtr parent = controller("Alpha", "1");
    for (const Case& c : cases) {
        const DevicePtr array = add(parent, std::string("array-") + c.status,
                                    {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"},
                                     {"ATTR_NAME_ARRAY_LABEL", "W"},
                                     {"ATTR_NAME_FREE_BLOCKS", "4096"},
                                     {"ATTR_NAME_STATUS", c.status}});
        Shown shown(Flags{.detail = true});
        shown.op.SetLastHeader("Alpha in Slot 1");
        shown.show(array);
        EXPECT_EQ(shown.take(), std::string("   Array: W\n"
                                            "      Unused Space: 0  MB (100.0%)\n"
                                            "      Used Space: 0 MB (0.0%)\n"
                                            "      Status: ") +
                                    c.statusText + "\n\n\n" + c.warning + "\n")
            << c.status;
    }
}

TEST(ShowArray, ConfigurationListingOwesAnEmptyLineOnlyWhenTheLastGroupWasOfDrives) {
    const DevicePtr parent = controller("Alpha", "1");
    const DevicePtr a = add(parent, "a", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "A"}});
    const DevicePtr b = add(parent, "b", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "B"}});
    facadetree::StringStream stream;
    CLIPrinter printer(&stream);
    CShowOp owing(false, printer, true, true, true, false, false, false, false, false, true);
    owing(a);
    owing(b);
    EXPECT_EQ(stream.text, "\n   array A\n   array B\n");
}

TEST(ShowArray, RemoteVolume) {
    const DevicePtr parent = controller("Alpha", "1");
    const DevicePtr inUse = add(facadetree::root(), "sv-busy", {{"ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"}});
    const DevicePtr idle = add(facadetree::root(), "sv-idle", {{"ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_FALSE"}});
    auto volume = [&](const std::string& number) {
        return add(parent, "rv" + number,
                   {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_REMOTE_VOLUME"},
                    {"ATTR_NAME_VOLUME_NUMBER", number},
                    {"ATTR_NAME_VOLUME_ENCLOSURE_PRODUCT_ID", "MSA 2040"},
                    {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600C0FF" + number},
                    {"ATTR_NAME_VOLUME_ENCLOSURE_WWID", "500C0FF" + number}});
    };
    const DevicePtr locked = volume("3");
    associate(locked, "ASSOCIATION_STORAGE_VOLUME_DEVICE", {inUse, idle});
    const DevicePtr free = volume("4");
    associate(free, "ASSOCIATION_STORAGE_VOLUME_DEVICE", {idle, inUse});
    const DevicePtr empty = volume("5");
    associate(empty, "ASSOCIATION_STORAGE_VOLUME_DEVICE", {});

    Shown detail(Flags{.detail = true});
    for (const DevicePtr& v : {locked, free, empty}) detail.show(v);
    EXPECT_EQ(detail.take(), "Alpha in Slot 1\n"
                             "      Logical Drive: 3\n"
                             "         Remote - MSA 2040\n"
                             "         Unique Identifier: 600C0FF3\n"
                             "         Enclosure WWID: 500C0FF3\n"
                             "OS Status: LOCKED\n"
                             "      Logical Drive: 4\n"
                             "         Remote - MSA 2040\n"
                             "         Unique Identifier: 600C0FF4\n"
                             "         Enclosure WWID: 500C0FF4\n"
                             "      Logical Drive: 5\n"
                             "         Remote - MSA 2040\n"
                             "         Unique Identifier: 600C0FF5\n"
                             "         Enclosure WWID: 500C0FF5\n");

    Shown summary;
    summary.show(locked);
    set(free, {{"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", ""}});
    summary.show(free);
    EXPECT_EQ(summary.take(), "Alpha in Slot 1\n"
                              "      Logical Drive: 3 Remote - MSA 2040Unique Identifier: 600C0FF3\n"
                              "      Logical Drive: 4 Remote - MSA 2040");
}

TEST(ShowArray, SplitMirrorSentenceNamesThePartnerFoundAnywhereInTheTree) {
    showtest::Rig rig(sim::defaultMachineText());
    rig.run("controller all show");   // reads the controller's whole tree
    const auto arrays = rig.all("ATTR_VALUE_TYPE_ARRAY");
    const auto drives = rig.all("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    ASSERT_EQ(arrays.size(), 2u);
    ASSERT_EQ(drives.size(), 2u);
    showtest::setText(arrays[0], "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY");
    showtest::setText(arrays[1], "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP");
    showtest::setText(drives[0], "ATTR_NAME_SIGNATURE_OTHER", "SPLITSIG");
    showtest::setText(drives[1], "ATTR_NAME_SIGNATURE", "SPLITSIG");
    drives[1]->RemoveAttribute("ATTR_NAME_SIGNATURE_OTHER");

    auto typeLine = [](const std::string& text) {
        const std::size_t start = text.find("      Array Type: ");
        return start == std::string::npos ? text : text.substr(start, text.find('\n', start) + 1 - start);
    };
    Shown primary(Flags{.detail = true});
    primary.show(arrays[0]);
    EXPECT_EQ(typeLine(primary.take()),
              "      Array Type: Primary Array in a split mirror backup set with Array B as its backup.\n");
    // The backup's own logical drive names no partner.
    Shown backup(Flags{.detail = true});
    backup.show(arrays[1]);
    EXPECT_EQ(typeLine(backup.take()), "      Array Type: Backup Array \n");
    showtest::setText(drives[1], "ATTR_NAME_SIGNATURE_OTHER", "NOWHERE");
    backup.show(arrays[1]);
    EXPECT_EQ(typeLine(backup.take()), "      Array Type: Backup Array \n");
    showtest::setText(drives[1], "ATTR_NAME_SIGNATURE_OTHER", "ALSOSIG");
    showtest::setText(drives[0], "ATTR_NAME_SIGNATURE", "ALSOSIG");
    backup.show(arrays[1]);
    EXPECT_EQ(typeLine(backup.take()),
              "      Array Type: Backup Array in a split mirror backup set with Array A as its primary.\n");
}

} // namespace
