// Sensor discovery and the sensor table on the simulated machine: the
// sensors a controller gets, their locations and readings, the controller
// temperatures they give, a table claiming more records than its reply
// holds, and what failing commands leave.

#include "support/SimControllerTree.h"

#include "core/Filter.h"
#include "discovery/DiscoverSensors.h"
#include "discovery/SensorData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using simtree::Tree;

std::vector<Core::DevicePtr> sensorsOf(const Core::DevicePtr& controller) {
    std::vector<Core::DevicePtr> sensors;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it)
        if (dynamic_cast<Schema::Sensor*>(it->get())) sensors.push_back(*it);
    return sensors;
}

Core::OperationReturn discover(Tree& tree) {
    Operations::DiscoverSensors operation;
    return operation.visit(tree.arrayController());
}

struct Expected {
    const char* location;
    const char* current;
    const char* highest;
};

void expectSensors(Tree& tree, const std::vector<Expected>& expected) {
    auto sensors = sensorsOf(tree.controller);
    ASSERT_EQ(sensors.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "sensor " << n);
        EXPECT_EQ(sensors[n]->GetValueAsString("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_SENSOR");
        EXPECT_EQ(sensors[n]->GetValueAsString("ATTR_NAME_UNIQUE_ID"), "AC:SIM1,Sensor:" + std::to_string(n));
        EXPECT_EQ(sensors[n]->GetValueAsString("ATTR_NAME_SENSOR_ID"), std::to_string(n));
        EXPECT_EQ(sensors[n]->GetValueAsString("ATTR_NAME_SENSOR_LOCATION"), expected[n].location);
        EXPECT_EQ(sensors[n]->GetValueAsString("ATTR_NAME_SENSOR_CURRENT_VALUE"), expected[n].current);
        EXPECT_EQ(sensors[n]->GetValueAsString("ATTR_NAME_SENSOR_MAX_VALUE_SINCE_POWER_ON"),
                  expected[n].highest);
    }
}

// The demo board: inlet 24 (31), chip 45 (52), cache module 35 (41).
TEST(SensorDiscovery, DemoControllerShowsItsSensorsAndTemperatures) {
    Tree tree(sim::defaultMachineText());
    ASSERT_TRUE(discover(tree).IsSuccess());
    expectSensors(tree, {{"ATTR_VALUE_SENSOR_LOCATION_INLET_AMBIENT", "24", "31"},
                         {"ATTR_VALUE_SENSOR_LOCATION_ASIC", "45", "52"},
                         {"ATTR_VALUE_SENSOR_LOCATION_CACHE", "35", "41"}});
    EXPECT_EQ(tree.controller->GetValueAsString("ATTR_NAME_CONTROLLER_TEMPERATURE"), "45");
    EXPECT_EQ(tree.controller->GetValueAsString("ATTR_NAME_CACHE_MODULE_TEMPERATURE"), "35");
    EXPECT_FALSE(tree.controller->HasAttribute("ATTR_NAME_SUPERCAP_TEMPERATURE"));
}

// Unknown locations, readings kept off the controller, and the last of two
// chip sensors winning.
TEST(SensorDiscovery, LocationsAndControllerTemperaturesFollowTheTable) {
    Tree tree("controller sensors=9:20:22,1:50:60:0,7:33:40,1:47:49,0:21:23\n");
    ASSERT_TRUE(discover(tree).IsSuccess());
    expectSensors(tree, {{"ATTR_VALUE_SENSOR_LOCATION_UNKNOWN", "20", "22"},
                         {"ATTR_VALUE_SENSOR_LOCATION_ASIC", "50", "60"},
                         {"ATTR_VALUE_SENSOR_LOCATION_CAPACITOR", "33", "40"},
                         {"ATTR_VALUE_SENSOR_LOCATION_ASIC", "47", "49"},
                         {"ATTR_VALUE_SENSOR_LOCATION_INLET_AMBIENT", "21", "23"}});
    EXPECT_EQ(tree.controller->GetValueAsString("ATTR_NAME_CONTROLLER_TEMPERATURE"), "47");
    EXPECT_EQ(tree.controller->GetValueAsString("ATTR_NAME_SUPERCAP_TEMPERATURE"), "33");
    EXPECT_FALSE(tree.controller->HasAttribute("ATTR_NAME_CACHE_MODULE_TEMPERATURE"));

    // A reading reported with a zero flag leaves the controller as it was.
    Tree unreported("controller sensors=1:50:60:0\n");
    ASSERT_TRUE(discover(unreported).IsSuccess());
    EXPECT_EQ(sensorsOf(unreported.controller).size(), 1u);
    EXPECT_FALSE(unreported.controller->HasAttribute("ATTR_NAME_CONTROLLER_TEMPERATURE"));
}

// The reply has room for 21 records; a count beyond them yields only those.
TEST(SensorDiscovery, TheTableKeepsOnlyTheRecordsItsReplyHolds) {
    struct Case {
        const char* topology;
        std::uint32_t count;
        std::uint32_t kept;
    };
    const Case cases[] = {
        {"controller sensors=0:24:31,1:45:52,6:35:41\n", 3, 3},
        {"controller sensors=0:24:31 sensor-count=0\n", 0, 0},
        {"controller sensors=0:24:31,1:45:52,6:35:41 sensor-count=4000000000\n", 4000000000u, 21},
        {"controller sensors=0:24:31 sensor-count=22\n", 22, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topology);
        Tree tree(c.topology);
        {
            SensorData table(tree.controller);
            EXPECT_EQ(table.GetSensorCount(), c.count);
            EXPECT_EQ(table.GetCount(), c.kept);
            for (std::uint32_t i = 0; i < c.kept; ++i)
                EXPECT_NE(table.GetSensorInfo(i), nullptr) << i;
            EXPECT_EQ(table.GetSensorInfo(c.kept), nullptr);
            if (std::string(c.topology).find("6:35:41") != std::string::npos) {
                // Records lie 47 bytes apart from byte 12.
                EXPECT_EQ(table.GetSensorInfo(1)->CurrentValue(), 45u);
                EXPECT_EQ(table.GetSensorInfo(2)->Location(), 6);
                EXPECT_EQ(table.GetSensorInfo(2)->HighestValue(), 41u);
            }
        }
        ASSERT_TRUE(discover(tree).IsSuccess());
        EXPECT_EQ(sensorsOf(tree.controller).size(), c.kept);
    }
}

TEST(SensorDiscovery, FailuresAndTheFilter) {
    struct Case {
        const char* fault;
        bool success;
    };
    // Identify decides the visit; a failing sensor sense only empties the table.
    const Case cases[] = {
        {"fault bmic=0x11 target=controller times=always\n", false},
        {"fault bmic=0x78 target=controller times=always\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Tree tree(std::string("controller\n") + c.fault);
        Core::OperationReturn result = discover(tree);
        EXPECT_EQ(result.IsSuccess(), c.success);
        if (!c.success) { EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE"); }
        EXPECT_TRUE(sensorsOf(tree.controller).empty());
        EXPECT_FALSE(tree.controller->HasAttribute("ATTR_NAME_CONTROLLER_TEMPERATURE"));
        Operations::DiscoverSensors operation;
        EXPECT_TRUE(operation.pFilterImpl()->Apply(tree.controller).IsAvailable());
        EXPECT_EQ(operation.NameImpl(), "OPERATION_DISCOVER_SENSORS");
    }
}

} // namespace
