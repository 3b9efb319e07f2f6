// Related devices in location order, counts of an array's drives, and drives
// and logical drives found by unique id.

#include "FacadeTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace facadetree;

namespace {

std::vector<std::string> ids(const CMFacade::DeviceList& list) {
    std::vector<std::string> out;
    for (const auto& device : list)
        out.push_back(device->GetUniqueId());
    return out;
}

// A controller with an enclosure, a drive cage of four drives used by array
// A (two data drives, a spare, a drive of the transient data set), a tape in
// the cage, two unassigned drives straight below the controller and a tape
// drive there too.
struct Tree {
    Tree() {
        top = root();
        controller = add(top, "ctrl",
                         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
                          {"ATTR_NAME_CONTROLLER_NAME", "Velar Array V100"}});
        port = add(controller, "port", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}});
        enclosure = add(controller, "encl", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}});
        DevicePtr cage = add(enclosure, "cage", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE"}});
        d3 = drive(cage, "pd3", "1I", "1", "3", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}});
        d1 = drive(cage, "pd1", "1I", "1", "1", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}});
        d2 = drive(cage, "pd2", "1I", "1", "2");
        d4 = drive(cage, "pd4", "1I", "1", "4");
        add(cage, "tape1",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"},
             {"ATTR_NAME_PORT", "2E"},
             {"ATTR_NAME_BOX", "1"},
             {"ATTR_NAME_BAY", "1"}});
        u2 = drive(controller, "u2", "2I", "1", "2");
        u1 = drive(controller, "u1", "2I", "1", "1");
        array = add(controller, "arrayA",
                    {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"},
                     {"ATTR_NAME_ARRAY_LABEL", "A"},
                     {"ATTR_NAME_ARRAY_NUMBER", "0"}});
        logical = add(array, "ld",
                      {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
                       {"ATTR_NAME_DRIVE_NUMBER", "0"},
                       {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
        add(controller, "tape2", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"}});
        associate(array, "ASSOCIATION_DATA_DRIVE", {d3, d1});
        associate(array, "ASSOCIATION_SPARE_DRIVE", {d2});
        associate(array, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {d4});
        associate(controller, "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE", {u2, u1});
    }
    DevicePtr top, controller, port, enclosure, d1, d2, d3, d4, u1, u2, array, logical;
};

} // namespace

TEST(FacadeRelatedDevices, AnArrayListsItsDrivesInLocationOrderAndItsLogicalDrivesWithoutFilter) {
    Tree t;
    EXPECT_EQ(ids(CMFacade::ListRelatedDevices(t.array, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")),
              (std::vector<std::string>{"pd1", "pd2", "pd3", "pd4"}));
    EXPECT_EQ(ids(CMFacade::ListRelatedDevices(t.array, "")),
              (std::vector<std::string>{"pd1", "pd2", "pd3", "pd4", "ld"}));
    EXPECT_EQ(ids(CMFacade::ListRelatedDevices(t.array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")),
              (std::vector<std::string>{"ld"}));
}

TEST(FacadeRelatedDevices, AControllerListsUnassignedDrivesOtherChildrenAndEveryTapeBelowIt) {
    Tree t;
    // Drives below the controller come only through the unassigned
    // association; devices without a port keep the place they were found in.
    EXPECT_EQ(ids(CMFacade::ListRelatedDevices(t.controller, "")),
              (std::vector<std::string>{"u1", "u2", "port", "encl", "arrayA", "tape1", "tape2"}));
    EXPECT_EQ(ids(CMFacade::ListRelatedDevices(t.controller, "ATTR_VALUE_TYPE_TAPE_DRIVE")),
              (std::vector<std::string>{"tape1", "tape2"}));
    EXPECT_EQ(ids(CMFacade::ListRelatedDevices(t.controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")),
              (std::vector<std::string>{"u1", "u2"}));
}

TEST(FacadeLocationOrder, PortsThenBoxesThenBays) {
    struct Case {
        const char *portA, *boxA, *bayA, *portB, *boxB, *bayB;
        bool expected;
    };
    const Case cases[] = {
        {"1I", "1", "1", "2I", "1", "1", true},   {"2I", "1", "1", "1I", "1", "1", false},
        {"1I", "1", "1", "1E", "1", "1", true},   {"1E", "1", "1", "1I", "1", "1", false},
        {"1I", "1", "1", "10", "1", "1", true},   {"10", "1", "1", "1I", "1", "1", false},
        {"10", "1", "1", "11", "1", "1", true},   {"2I", "1", "1", "CN0", "1", "1", true},
        {"CN0", "1", "1", "2I", "1", "1", false}, {"CN0", "1", "1", "CN1", "1", "1", true},
        {"1I", "2", "1", "1I", "10", "1", true},  {"1I", "10", "1", "1I", "2", "1", false},
        {"1I", "A", "1", "1I", "1", "1", true},   {"1I", "1", "9", "1I", "1", "10", true},
        {"1I", "1", "10", "1I", "1", "9", false}, {"1I", "1", "5", "1I", "1", "5", false},
    };
    DevicePtr top = root();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.portA) + ":" + c.boxA + ":" + c.bayA + " vs " + c.portB + ":" + c.boxB +
                     ":" + c.bayB);
        DevicePtr a = drive(top, "a", c.portA, c.boxA, c.bayA);
        DevicePtr b = drive(top, "b", c.portB, c.boxB, c.bayB);
        EXPECT_EQ(CMFacade::IsInLocationOrder(a, b), c.expected);
    }
    // A device without a port (or box, or bay) never asks to be moved.
    DevicePtr bare = add(top, "bare", {{"ATTR_NAME_PORT", "2I"}});
    DevicePtr placed = drive(top, "placed", "2I", "1", "1");
    EXPECT_TRUE(CMFacade::IsInLocationOrder(bare, placed));
    EXPECT_TRUE(CMFacade::IsInLocationOrder(placed, bare));
}

TEST(FacadeArrayCounts, AnswerForArraysOnly) {
    Tree t;
    Printed p;
    EXPECT_EQ(p.facade.CountDataDrives(t.array), 2);
    EXPECT_EQ(p.facade.CountDataDrives(t.logical), -1);
    EXPECT_EQ(p.facade.GetArrayDriveInterface(t.array), "ATTR_VALUE_INTERFACE_SAS");
    EXPECT_EQ(p.facade.GetArrayDriveInterface(t.controller), "");
    EXPECT_EQ(p.facade.CountLogicalDrives(t.array), 1);
    EXPECT_EQ(p.facade.CountLogicalDrives(t.controller), -1);
    EXPECT_TRUE(p.facade.AreAllLogicalDrivesOK(t.array));
    set(t.logical, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
    EXPECT_FALSE(p.facade.AreAllLogicalDrivesOK(t.array));
    EXPECT_TRUE(p.facade.AreAllLogicalDrivesOK(t.controller));
    EXPECT_TRUE(p.facade.IsType(t.array, "ATTR_VALUE_TYPE_ARRAY"));
    EXPECT_FALSE(p.facade.IsType(t.array, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));

    // An array without data drives has no data association at all.
    DevicePtr empty = add(t.controller, "arrayB", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    EXPECT_EQ(p.facade.CountDataDrives(empty), -1);
    EXPECT_EQ(p.facade.CountLogicalDrives(empty), 0);
    EXPECT_EQ(p.facade.GetArrayDriveInterface(empty), "");
}

TEST(FacadeUniqueIdLookups, FindDriveLocationsAndLogicalDriveNumbersUnderTheController) {
    Tree t;
    Printed p;
    EXPECT_EQ(p.facade.GetDriveLocationByUniqueId(t.controller, "pd3"), "1I:1:3");
    EXPECT_EQ(p.facade.GetDriveLocationByUniqueId(t.logical, "u1"), "2I:1:1");
    EXPECT_EQ(p.facade.GetDriveLocationByUniqueId(t.controller, "nothing"), "");
    EXPECT_EQ(p.facade.GetDriveLocationByUniqueId(t.controller, "ld"), "");
    EXPECT_EQ(CMFacade::GetLogicalDriveNumberText(t.d1, "ld"), "1");
    EXPECT_EQ(CMFacade::GetLogicalDriveNumberText(t.d1, "pd1"), "");
}
