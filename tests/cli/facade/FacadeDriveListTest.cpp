// Drive lists below a controller whose drives have no port (box:bay form),
// with drives in predictive failure, and 4K-native drives.

#include "FacadeFakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace facadetest;

struct BoxBayController {
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr controller;
    explicit BoxBayController(bool predictiveRebuild) {
        controller = add(root, "C", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
        if (predictiveRebuild)
            setAttrs(*controller,
                     {{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED",
                       "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"},
                      {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}});
        for (int bay = 1; bay <= 3; ++bay)
            add(controller, "PD:" + std::to_string(bay),
                {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                 {"ATTR_NAME_BOX", "1"},
                 {"ATTR_NAME_BAY", std::to_string(bay)},
                 {"ATTR_NAME_DEVICE_NUMBER", std::to_string(bay)},
                 {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
                 {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                 {"ATTR_NAME_STATUS",
                  bay == 2 ? "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE" : "ATTR_VALUE_STATUS_OK"}});
    }
};

std::vector<std::string> idsOf(const CMFacade::DeviceList& drives) {
    std::vector<std::string> ids;
    for (auto it = drives.begin(); it != drives.end(); ++it)
        ids.push_back((*it)->GetUniqueId());
    return ids;
}

TEST(FacadeDriveList, BoxAndBayWithoutPort) {
    BoxBayController c(false);
    Printed p;
    struct Case {
        const char* list;
        std::vector<std::string> drives;
        const char* error;
    };
    const Case cases[] = {
        {"1:3,1:1", {"PD:3", "PD:1"}, ""},
        {"1:1,1:2,1:3", {"PD:1", "PD:2", "PD:3"}, ""},
        {"1:3*,1:4*", {"PD:3"}, ""},
        {"1I:1:1", {}, "Cannot create array. Cannot add physical drive 1I:1:1"},
        {"1:01", {}, "Cannot create array. Cannot add physical drive 1:01"},
        {"all", {"PD:1", "PD:2", "PD:3"}, ""},
    };
    for (const auto& k : cases) {
        std::string error;
        bool allUnassigned = false, rangeUnassigned = false;
        EXPECT_EQ(
            idsOf(p.facade.ParseDriveList(c.controller, error, k.list, "", allUnassigned, rangeUnassigned)),
            k.drives)
            << k.list;
        EXPECT_EQ(error, k.error) << k.list;
    }
}

TEST(FacadeDriveList, PredictiveFailuresAreLeftOutWhileSparesRebuildAhead) {
    BoxBayController c(true);
    Printed p;
    for (const char* list : {"1:1,1:2,1:3", "1:1*,1:2*,1:3*", "all"}) {
        std::string error;
        bool allUnassigned = false, rangeUnassigned = false;
        EXPECT_EQ(
            idsOf(p.facade.ParseDriveList(c.controller, error, list, "", allUnassigned, rangeUnassigned)),
            (std::vector<std::string>{"PD:1", "PD:3"}))
            << list;
        EXPECT_EQ(error, "") << list;
    }
}

TEST(FacadeDriveList, NativeFourKDrivesAreFoundByLocationButNotByKeyword) {
    Printed p;
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr controller = add(root, "C", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    add(controller, "PD:5",
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"},
         {"ATTR_NAME_PORT", "3I"},
         {"ATTR_NAME_BOX", "2"},
         {"ATTR_NAME_BAY", "5"},
         {"ATTR_NAME_DEVICE_NUMBER", "5"},
         {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}});
    std::string error;
    bool allUnassigned = false, rangeUnassigned = false;
    EXPECT_EQ(idsOf(p.facade.ParseDriveList(controller, error, "3I:2:5", "", allUnassigned, rangeUnassigned)),
              (std::vector<std::string>{"PD:5"}));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(allUnassigned);
    // A location elsewhere names no drive, even where no plain drive exists.
    EXPECT_TRUE(
        idsOf(p.facade.ParseDriveList(controller, error, "3I:2:6", "", allUnassigned, rangeUnassigned))
            .empty());
    EXPECT_EQ(error, "Cannot create array. Cannot add physical drive 3I:2:6");
    error.clear();
    EXPECT_TRUE(
        idsOf(p.facade.ParseDriveList(controller, error, "all", "", allUnassigned, rangeUnassigned)).empty());
}

// A drive that lacks its bay does not make every location match it.
TEST(FacadeDriveList, ALocationNeverMatchesADriveElsewhere) {
    Printed p;
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr controller = add(root, "C", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    add(controller, "PD:0",
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
         {"ATTR_NAME_PORT", "1I"},
         {"ATTR_NAME_BOX", "1"}});
    Core::DevicePtr placed = add(controller, "PD:1",
                                 {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                                  {"ATTR_NAME_PORT", "1I"},
                                  {"ATTR_NAME_BOX", "1"},
                                  {"ATTR_NAME_BAY", "2"}});
    CMFacade::LocationParts nowhere;
    for (const char* part : {"1I", "1", "9"})
        nowhere.push_back(part);
    EXPECT_TRUE(p.facade.FindDrivesByLocation(controller, nowhere).isNull());
    CMFacade::LocationParts there;
    for (const char* part : {"1I", "1", "2"})
        there.push_back(part);
    EXPECT_EQ(p.facade.FindDrivesByLocation(controller, there).get(), placed.get());
}

} // namespace
