// The model of the bundled demo machine as the command-line program builds
// it: the library set up, the controller re-enumerated as a selected master
// device. Every expectation follows from sim/machines/demo.topology: one
// controller on ports 1I and 2I, an eight-bay backplane on 1I with seven
// drives (RAID 5 on bays 1-4 with the spare in bay 7, RAID 1 on bays 5-6),
// two unassigned drives straight on 2I.

#include "support/DemoModel.h"
#include "support/SentWrites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using demomodel::DemoModel;
using demomodel::controllerId;
using Names = std::set<std::string>;

std::string attr(const Core::DevicePtr& device, const char* name) { return device->GetValueAsString(name); }

Names childIds(const Core::DevicePtr& device) {
    Names ids;
    for (auto c = device->ChildrenBegin(); c != device->ChildrenEnd(); ++c) ids.insert((*c)->GetUniqueId());
    return ids;
}

Names associated(const Core::DevicePtr& device, const std::string& association) {
    Names ids;
    for (auto a = device->AssociationsBegin(); a != device->AssociationsEnd(); ++a) {
        if ((*a)->GetName() != association) continue;
        for (auto d = (*a)->DevicesBegin(); d != (*a)->DevicesEnd(); ++d) ids.insert((*d)->GetUniqueId());
    }
    return ids;
}

TEST(DemoMachineModel, TheTreeHasEveryDeviceOnceUnderItsParent) {
    DemoModel model;
    const std::string ac = controllerId();
    EXPECT_EQ(childIds(model.root), Names{ac});

    auto all = model.devices();
    ASSERT_TRUE(all.count(ac));
    const std::string enclosure = ac + ",SE:SIMBP0100100";
    const std::string cage = ac + ",DC:001I";
    EXPECT_EQ(childIds(all[ac]), (Names{ac + ",Port:0", ac + ",Port:1", ac + ",Sensor:0", ac + ",Sensor:1",
                                       ac + ",Sensor:2", enclosure, ac + ",PD:7", ac + ",PD:8", ac + ",A:0",
                                       ac + ",A:1", ac + ",SV:6001C5E0AB42FF195E86B4B600000000",
                                       ac + ",SV:6001C5E0AB42FF195F86B64900000001"}));
    EXPECT_EQ(childIds(all[enclosure]), (Names{cage, ac + ",S:9"}));
    Names inCage;
    for (int bay = 0; bay < 7; ++bay) inCage.insert(ac + ",PD:" + std::to_string(bay));
    EXPECT_EQ(childIds(all[cage]), inCage);
    EXPECT_EQ(childIds(all[ac + ",A:0"]), Names{ac + ",LD:0"});
    EXPECT_EQ(childIds(all[ac + ",A:1"]), Names{ac + ",LD:1"});
    // Only the mirrored logical drive has mirror groups.
    EXPECT_TRUE(childIds(all[ac + ",LD:0"]).empty());
    EXPECT_EQ(childIds(all[ac + ",LD:1"]), (Names{ac + ",LD:1,MG:0", ac + ",LD:1,MG:1"}));

    // Arrays stand after every other child of the controller.
    std::vector<std::string> order;
    for (auto c = all[ac]->ChildrenBegin(); c != all[ac]->ChildrenEnd(); ++c) order.push_back((*c)->GetUniqueId());
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[order.size() - 2], ac + ",A:0");
    EXPECT_EQ(order.back(), ac + ",A:1");
}

TEST(DemoMachineModel, TheControllerCarriesItsIdentityAndStatus) {
    DemoModel model;
    auto controller = model.devices()[controllerId()];
    ASSERT_FALSE(controller.isNull());
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
        {"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310"},
        {"ATTR_NAME_FIRMWARE_VERSION", "1.04"},
        {"ATTR_NAME_SLOT", "1"},
        {"ATTR_NAME_DRIVER_NAME", "qzva"},
        {"ATTR_NAME_DRIVER_VERSION", "3.4.20"},
        {"ATTR_NAME_PCI_BUS", "11"},
        {"ATTR_NAME_SUBSYSTEM_ID_HEX", "1C5E103C"},
        {"ATTR_NAME_DEVICE_ID_HEX", "1C5E0A10"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"},
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY"},
    };
    for (const auto& c : cases) EXPECT_EQ(attr(controller, c.name), c.value) << c.name;
    EXPECT_FALSE(controller->HasAttribute("ATTR_NAME_CONTROLLER_STATE"));
}

TEST(DemoMachineModel, DrivesHaveTheirRolesAndArraysReachThemBothWays) {
    DemoModel model;
    auto all = model.devices();
    const std::string ac = controllerId();
    auto pd = [&](int n) { return ac + ",PD:" + std::to_string(n); };

    const std::map<int, const char*> roles = {
        {0, "ATTR_VALUE_DRIVE_TYPE_DATA"},  {1, "ATTR_VALUE_DRIVE_TYPE_DATA"},       {2, "ATTR_VALUE_DRIVE_TYPE_DATA"},
        {3, "ATTR_VALUE_DRIVE_TYPE_DATA"},  {4, "ATTR_VALUE_DRIVE_TYPE_DATA"},       {5, "ATTR_VALUE_DRIVE_TYPE_DATA"},
        {6, "ATTR_VALUE_DRIVE_TYPE_SPARE"}, {7, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}, {8, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
    };
    for (const auto& [number, role] : roles) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(all.count(pd(number)));
        EXPECT_EQ(attr(all[pd(number)], "ATTR_NAME_DRIVE_TYPE"), role);
        EXPECT_EQ(attr(all[pd(number)], "ATTR_NAME_DEVICE_NUMBER"), std::to_string(number));
        EXPECT_EQ(attr(all[pd(number)], "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    }

    EXPECT_EQ(associated(all[ac + ",A:0"], "ASSOCIATION_DATA_DRIVE"), (Names{pd(0), pd(1), pd(2), pd(3)}));
    EXPECT_EQ(associated(all[ac + ",A:0"], "ASSOCIATION_SPARE_DRIVE"), Names{pd(6)});
    EXPECT_EQ(associated(all[ac + ",A:1"], "ASSOCIATION_DATA_DRIVE"), (Names{pd(4), pd(5)}));
    EXPECT_TRUE(associated(all[ac + ",A:1"], "ASSOCIATION_SPARE_DRIVE").empty());
    for (int n : {0, 1, 2, 3}) EXPECT_EQ(associated(all[pd(n)], "ASSOCIATION_DATA_DRIVE"), Names{ac + ",A:0"});
    for (int n : {4, 5}) EXPECT_EQ(associated(all[pd(n)], "ASSOCIATION_DATA_DRIVE"), Names{ac + ",A:1"});
    EXPECT_EQ(associated(all[pd(6)], "ASSOCIATION_SPARE_DRIVE"), Names{ac + ",A:0"});
    EXPECT_EQ(associated(all[ac], "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"), (Names{pd(7), pd(8)}));

    // Ports 1I and 2I hold the drives cabled to them.
    EXPECT_EQ(associated(all[ac + ",Port:0"], "ASSOCIATION_PORT_DEVICE"),
              (Names{pd(0), pd(1), pd(2), pd(3), pd(4), pd(5), pd(6)}));
    EXPECT_EQ(associated(all[ac + ",Port:1"], "ASSOCIATION_PORT_DEVICE"), (Names{pd(7), pd(8)}));
}

TEST(DemoMachineModel, LogicalDrivesCarryTheirLevelsAndVolumes) {
    DemoModel model;
    auto all = model.devices();
    const std::string ac = controllerId();
    EXPECT_EQ(attr(all[ac + ",LD:0"], "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_5");
    EXPECT_EQ(attr(all[ac + ",LD:1"], "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_1");
    for (const char* ld : {",LD:0", ",LD:1"}) {
        SCOPED_TRACE(ld);
        EXPECT_EQ(attr(all[ac + ld], "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
        EXPECT_EQ(associated(all[ac + ld], "ASSOCIATION_STORAGE_VOLUME_DEVICE").size(), 1u);
    }
    // The two halves of the mirror, one drive each.
    EXPECT_EQ(associated(all[ac + ",LD:1,MG:0"], "ASSOCIATION_DATA_DRIVE").size(), 1u);
    EXPECT_EQ(associated(all[ac + ",LD:1,MG:1"], "ASSOCIATION_DATA_DRIVE").size(), 1u);
}

TEST(DemoMachineModel, ReadingTheMachineWritesNothing) {
    DemoModel model;
    EXPECT_TRUE(simtest::sentNothingThatWrites(model.machine()));
}

// A failing main command shows in the status of the device it was for, and
// nothing is ever written to the controller.
TEST(DemoMachineModel, FailingMainCommandsShowWhereTheyBelong) {
    struct Case {
        const char* fault;
        std::function<void(std::map<std::string, Core::DevicePtr>&, const std::string&)> check;
    };
    const Case cases[] = {
        {"fault bmic=0x11 target=controller times=always status=2 sense=4/44/0\n",
         [](auto& all, const std::string& ac) {
             ASSERT_TRUE(all.count(ac));
             EXPECT_EQ(attr(all[ac], "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_NOT_OK");
             EXPECT_EQ(attr(all[ac], "ATTR_NAME_CONTROLLER_STATE"),
                       "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR");
             // Nothing read from the controller's identify data.
             EXPECT_FALSE(all[ac]->HasAttribute("ATTR_NAME_FIRMWARE_VERSION"));
         }},
        {"fault bmic=0x15 target=drive:1I:1:2 times=always status=2 sense=4/44/0\n",
         [](auto& all, const std::string& ac) {
             ASSERT_TRUE(all.count(ac + ",PD:1"));
             EXPECT_EQ(attr(all[ac + ",PD:1"], "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILED");
             EXPECT_EQ(attr(all[ac + ",PD:0"], "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
             EXPECT_EQ(attr(all[ac], "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
         }},
        {"fault bmic=0x50 target=controller times=always status=2 sense=4/44/0\n",
         [](auto& all, const std::string& ac) {
             // Without configurations there are no arrays to assemble; the
             // controller itself stays readable.
             EXPECT_FALSE(all.count(ac + ",A:0"));
             EXPECT_FALSE(all.count(ac + ",A:1"));
             ASSERT_TRUE(all.count(ac));
         }},
        {"fault bmic=0x65 target=controller times=always status=2 sense=4/44/0\n",
         [](auto& all, const std::string& ac) {
             // Without bus data the enclosure and its cage are not found; the
             // drives behind them are not placed, those straight on 2I are.
             EXPECT_FALSE(all.count(ac + ",SE:SIMBP0100100"));
             EXPECT_TRUE(all.count(ac + ",PD:7"));
             EXPECT_TRUE(all.count(ac + ",A:0"));
             EXPECT_EQ(attr(all[ac], "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        DemoModel model(c.fault);
        auto all = model.devices();
        c.check(all, controllerId());
        EXPECT_TRUE(simtest::sentNothingThatWrites(model.machine()));
    }
}

} // namespace
