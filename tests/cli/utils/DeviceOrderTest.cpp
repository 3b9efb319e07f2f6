// The configuration listing's device collection and the display order of
// device and target lists, on the demo machine and on a variant of it whose
// spare 1I:1:7 serves both arrays.

#include "cli/facade/CMFacade.h"
#include "cli/utils/StorageUTILS.h"

#include "DemoMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using utilstest::describe;
using utilstest::SimModel;
using utilstest::TextStream;
using Names = std::vector<std::string>;

std::string sharedSpareMachine() {
    std::string text = sim::defaultMachineText();
    const std::string arrayB = "array name=B drives=1I:1:5-6";
    const auto at = text.find(arrayB);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.insert(at + arrayB.size(), " spares=1I:1:7");
    return text;
}

// The shared-spare machine, a utility object whose printer writes into a
// buffer, and the spare.
struct SharedSpare {
    SimModel model{sharedSpareMachine()};
    TextStream out;
    CLIPrinter printer{&out};
    StorageUTILS utils{printer, false};
    Core::DevicePtr spare = model.drive("1I", "1", "7");
};

Names describeAll(const StorageUTILS::DeviceVector& devices) {
    Names names;
    for (std::uint64_t i = 0; i < devices.size(); ++i) names.push_back(describe(devices[i]));
    return names;
}

StorageUTILS::DeviceVector collect(const Core::DevicePtr& controller, std::initializer_list<const char*> types) {
    StorageUTILS::DeviceVector devices;
    for (const char* type : types) StorageUTILS::CollectDevicesOfType(controller, type, devices);
    return devices;
}

TEST(ConfigurationDevices, DemoMachineByType) {
    SimModel model;
    EXPECT_EQ(describeAll(collect(model.controller, {"ATTR_VALUE_TYPE_ARRAY"})),
              (Names{"array A", "pd 1I:1:7", "array B"}));
    EXPECT_EQ(describeAll(collect(model.controller, {"ATTR_VALUE_TYPE_LOGICAL_DRIVE"})), (Names{"ld 0", "ld 1"}));

    // Physical drives: the unassigned ones first, then the data drives; the
    // spare is listed only after its array.
    Names drives = describeAll(collect(model.controller, {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}));
    ASSERT_EQ(drives.size(), 8u);
    EXPECT_EQ(std::set<std::string>(drives.begin(), drives.begin() + 2), (std::set<std::string>{"pd 2I:1:1", "pd 2I:1:2"}));
    EXPECT_EQ(std::set<std::string>(drives.begin() + 2, drives.end()),
              (std::set<std::string>{"pd 1I:1:1", "pd 1I:1:2", "pd 1I:1:3", "pd 1I:1:4", "pd 1I:1:5", "pd 1I:1:6"}));

    EXPECT_EQ(describeAll(collect(model.controller, {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"})),
              Names{"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"});
    EXPECT_EQ(describeAll(collect(model.controller, {"ATTR_VALUE_TYPE_PORT"})),
              (Names{"ATTR_VALUE_TYPE_PORT", "ATTR_VALUE_TYPE_PORT"}));
    // The backplane's processor is found by discovering on demand; the demo
    // has no expander, no remote volume and no 4K-native drive.
    EXPECT_EQ(describeAll(collect(model.controller, {"ATTR_VALUE_TYPE_SEP"})), Names{"ATTR_VALUE_TYPE_SEP"});
    EXPECT_TRUE(collect(model.controller, {"ATTR_VALUE_TYPE_EXPANDER", "ATTR_VALUE_TYPE_REMOTE_VOLUME",
                                           "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"})
                    .empty());

    // The whole listing: nine types into one list, then ordered.
    StorageUTILS::DeviceVector all = collect(
        model.controller, {"ATTR_VALUE_TYPE_PORT", "ATTR_VALUE_TYPE_ARRAY", "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                           "ATTR_VALUE_TYPE_REMOTE_VOLUME", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN",
                           "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                           "ATTR_VALUE_TYPE_EXPANDER", "ATTR_VALUE_TYPE_SEP"});
    EXPECT_EQ(all.size(), 17u);
}

TEST(DisplayOrder, SharedSpareIsListedOnceUnderEachArray) {
    SimModel model(sharedSpareMachine());
    TextStream out;
    CLIPrinter printer(&out);
    StorageUTILS utils(printer, false);

    StorageUTILS::DeviceVector devices =
        collect(model.controller, {"ATTR_VALUE_TYPE_ARRAY", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"});
    EXPECT_EQ(describeAll(collect(model.controller, {"ATTR_VALUE_TYPE_ARRAY"})),
              (Names{"array A", "pd 1I:1:7", "array B", "pd 1I:1:7"}));

    const Names expected{"array A",   "ld 0",      "pd 1I:1:1", "pd 1I:1:2", "pd 1I:1:3", "pd 1I:1:4", "pd 1I:1:7",
                         "array B",   "ld 1",      "pd 1I:1:5", "pd 1I:1:6", "pd 1I:1:7", "pd 2I:1:1", "pd 2I:1:2"};
    utils.SortDevices(devices, false);
    EXPECT_EQ(describeAll(devices), expected);
    // Whatever record the first ordering left, a second gives the same order.
    utils.SortDevices(devices, false);
    EXPECT_EQ(describeAll(devices), expected);
    EXPECT_EQ(out.text, "");
}

// The ordering as first written: each key of the sorted list placed by
// computing the list's keys again from a cleared record, in list order, up to
// the first device not yet placed that has it.
StorageUTILS::DeviceVector placedOneByOne(const StorageUTILS::DeviceVector& devices, bool physicalView) {
    std::vector<std::string> keys;
    StorageUTILS::ClearSortKeys();
    for (std::uint64_t i = 0; i < devices.size(); ++i) keys.push_back(StorageUTILS::GetSortKey(devices[i], physicalView));
    std::stable_sort(keys.begin(), keys.end());
    std::vector<bool> placed(devices.size(), false);
    StorageUTILS::DeviceVector result;
    for (const std::string& key : keys) {
        StorageUTILS::ClearSortKeys();
        for (std::uint64_t i = 0; i < devices.size(); ++i) {
            if (StorageUTILS::GetSortKey(devices[i], physicalView) == key && !placed[i]) {
                placed[i] = true;
                result.push_back(devices[i]);
                break;
            }
        }
    }
    return result;
}

// What the record of spare pairs hands out next, several times over.
std::vector<const Core::Device*> nextSpareArrays(const Core::DevicePtr& spare) {
    std::vector<const Core::Device*> handedOut;
    for (int i = 0; i < 3; ++i) handedOut.push_back(StorageUTILS::SelectSpareArray(spare, false).get());
    return handedOut;
}

TEST(DisplayOrder, OrderAndSpareRecordAreThoseOfPlacingOneByOne) {
    SharedSpare shared;
    SimModel& model = shared.model;
    const Core::DevicePtr& spare = shared.spare;
    const StorageUTILS::DeviceVector all = collect(
        model.controller, {"ATTR_VALUE_TYPE_ARRAY", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                           "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"});
    // Whole lists, lists that end before the second array, and lists led by the spare.
    std::vector<StorageUTILS::DeviceVector> lists{all};
    StorageUTILS::DeviceVector head, spareFirst;
    for (std::uint64_t i = 0; i < all.size() && i < 6; ++i) head.push_back(all[i]);
    spareFirst.push_back(spare);
    for (std::uint64_t i = 0; i < all.size(); ++i) spareFirst.push_back(all[i]);
    lists.push_back(head);
    lists.push_back(spareFirst);
    for (bool physicalView : {false, true}) {
        for (const auto& list : lists) {
            SCOPED_TRACE(std::to_string(list.size()) + (physicalView ? " physical" : " logical"));
            const StorageUTILS::DeviceVector expected = placedOneByOne(list, physicalView);
            const auto expectedRecord = nextSpareArrays(spare);
            StorageUTILS::DeviceVector sorted = list;
            shared.utils.SortDevices(sorted, physicalView);
            EXPECT_EQ(describeAll(sorted), describeAll(expected));
            EXPECT_EQ(nextSpareArrays(spare), expectedRecord);
        }
    }
    StorageUTILS::ClearSortKeys();
}

TEST(DisplayOrder, TargetListKeepsEachEntryWithItsFlag) {
    SharedSpare shared;
    SimModel& model = shared.model;
    StorageUTILS& utils = shared.utils;
    const Core::DevicePtr& spare = shared.spare;
    StorageUTILS::TargetList targets;
    targets.push_back(Common::pair<Core::DevicePtr, bool>(spare, true));
    targets.push_back(Common::pair<Core::DevicePtr, bool>(model.array("B"), false));
    targets.push_back(Common::pair<Core::DevicePtr, bool>(spare, false));
    targets.push_back(Common::pair<Core::DevicePtr, bool>(model.array("A"), true));
    utils.SortTargetList(targets, false);
    ASSERT_EQ(targets.size(), 4u);
    const std::pair<std::string, bool> expected[] = {
        {"array A", true}, {"pd 1I:1:7", true}, {"array B", false}, {"pd 1I:1:7", false}};
    for (std::uint64_t i = 0; i < 4; ++i) {
        EXPECT_EQ(describe(targets[i].first), expected[i].first) << i;
        EXPECT_EQ(targets[i].second, expected[i].second) << i;
    }

    StorageUTILS::TargetList empty;
    utils.SortTargetList(empty, true);
    EXPECT_TRUE(empty.empty());
}

TEST(DisplayOrder, SpareArraysAreHandedOutInAssociationOrder) {
    SimModel model(sharedSpareMachine());
    const Core::DevicePtr spare = model.drive("1I", "1", "7");
    const Core::DevicePtr a = model.array("A"), b = model.array("B");

    StorageUTILS::ClearSortKeys();
    EXPECT_EQ(StorageUTILS::SelectSpareArray(spare, false).get(), a.get());
    EXPECT_EQ(StorageUTILS::SelectSpareArray(spare, false).get(), b.get());
    EXPECT_EQ(StorageUTILS::SelectSpareArray(spare, false).get(), spare.get());
    // A restart forgets the hand-outs but not the listed pairs.
    EXPECT_EQ(StorageUTILS::SelectSpareArray(spare, true).get(), a.get());
    StorageUTILS::MarkSpareListed(spare, model.controller);   // no array number: nothing recorded
    EXPECT_EQ(StorageUTILS::SelectSpareArray(spare, true).get(), a.get());
    StorageUTILS::MarkSpareListed(spare, a);
    EXPECT_EQ(StorageUTILS::SelectSpareArray(spare, true).get(), b.get());
    // Other devices are their own group.
    EXPECT_EQ(StorageUTILS::SelectSpareArray(model.drive("1I", "1", "1"), true).get(), model.drive("1I", "1", "1").get());
    StorageUTILS::ClearSortKeys();
}

TEST(DisplayOrder, KeysOfEachKindOfDevice) {
    SimModel model(sharedSpareMachine());
    TextStream out;
    CMFacade facade{CLIPrinter(&out)};
    const std::string controller = facade.GetDeviceName(model.controller, 0) + " ";
    const Core::DevicePtr spare = model.drive("1I", "1", "7");

    EXPECT_EQ(StorageUTILS::GetSortKey(model.controller, false),
              controller + model.controller->GetValueAsString("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"));
    ASSERT_FALSE(model.controller->GetValueAsString("ATTR_NAME_CONTROLLER_SERIAL_NUMBER").empty());

    // Logical view: the spare falls under A, then B, then (both listed) under
    // the first array it serves.
    StorageUTILS::ClearSortKeys();
    EXPECT_EQ(StorageUTILS::GetSortKey(spare, false), controller + "array 0000A zphysicaldrive 0001I:00001:00007 ");
    EXPECT_EQ(StorageUTILS::GetSortKey(spare, false), controller + "array 0000B zphysicaldrive 0001I:00001:00007 ");
    EXPECT_EQ(StorageUTILS::GetSortKey(spare, false), controller + "array 0000A zphysicaldrive 0001I:00001:00007 ");
    EXPECT_EQ(StorageUTILS::GetSortKey(model.drive("2I", "1", "2"), false),
              controller + "physicaldrive 0002I:00001:00002 physicaldrive 0002I:00001:00002 ");

    // Physical view: a drive with a role leads its enclosure's group; a
    // device without a drive type (the enclosure itself) has no lead.
    const Core::DevicePtr enclosure = model.find("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
    const std::string enclosureName = facade.GetDeviceName(enclosure, 6);
    EXPECT_EQ(StorageUTILS::GetSortKey(model.drive("1I", "1", "1"), true),
              controller + "AAA " + enclosureName + " physicaldrive 0001I:00001:00001 ");
    EXPECT_EQ(StorageUTILS::GetSortKey(enclosure, true), controller + enclosureName + " " + enclosureName + " ");

    // Enclosure processors go last, without the controller in front.
    const Core::DevicePtr sep = model.find("ATTR_VALUE_TYPE_SEP");
    ASSERT_FALSE(sep.isNull());
    EXPECT_EQ(StorageUTILS::GetSortKey(sep, true), "z" + facade.GetDeviceName(sep, 6) + " ");
    EXPECT_EQ(StorageUTILS::GetSortKey(sep, false), "z" + facade.GetDeviceName(sep, 6) + " ");
    StorageUTILS::ClearSortKeys();
}

TEST(DisplayOrder, ByNameGroupsUnderControllerAndArray) {
    SimModel model;
    TextStream out;
    CLIPrinter printer(&out);
    StorageUTILS utils(printer, false);
    StorageUTILS::DeviceVector devices;
    for (const Core::DevicePtr& d : {model.drive("2I", "1", "1"), model.drive("1I", "1", "5"), model.logicalDrive("1"),
                                     model.array("B"), model.array("A"), model.logicalDrive("0"),
                                     model.drive("1I", "1", "1")})
        devices.push_back(d);
    utils.SortDevicesByName(devices);
    EXPECT_EQ(describeAll(devices),
              (Names{"array A", "ld 0", "pd 1I:1:1", "array B", "ld 1", "pd 1I:1:5", "pd 2I:1:1"}));
}

} // namespace
