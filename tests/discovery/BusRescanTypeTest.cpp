#include "discovery/WriteBusRescanType.h"
#include "registry/OperationSets.h"
#include "registry/ServiceTestKit.h"
#include "transport/cache/CommandCache.h"
#include "transport/identification/AllowedControllers.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Rescan = Operations::WriteBusRescanType;
using Names = Interface::KeelMod::OperationReturn;

// Puts the switches back to their start state after each test.
class BusRescan : public ::testing::Test {
protected:
    ~BusRescan() override {
        perform("ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED");
        // The device manager's set-up narrows the allowed controllers and
        // switches the command cache on.
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        setCommandCacheEnabled(false);
        setDeviceCacheDefault(false);
    }

    Core::OperationReturn perform(const char* value) {
        if (value != nullptr)
            operation.SetArgument(Core::DeviceOperation::Argument(
                Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                Core::AttributePair("ATTR_NAME_BUS_RESCAN_TYPE", Core::AttributeValue(value))));
        Core::OperationReturn result = operation.visit(static_cast<Schema::ModRoot&>(*root));
        operation.ClearArguments();
        return result;
    }
    // Value -> current mark of the capability's instances.
    std::map<std::string, bool> currentMarks() {
        std::map<std::string, bool> marks;
        Core::CapabilityPtr capability = operation.BuildCapability(root);
        for (auto c = capability->InstancesBegin(); c != capability->InstancesEnd(); ++c)
            for (auto i = (*c)->InstancesBegin(); i != (*c)->InstancesEnd(); ++i)
                marks[(*i)->GetValueAsString("ATTR_NAME_BUS_RESCAN_TYPE")] =
                    (*i)->HasAttributeValue("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE");
        return marks;
    }

    Core::DevicePtr root = Core::Device::CloneTree(Core::DeviceFactory().GetRoot());
    Rescan operation;
};

TEST_F(BusRescan, EachValueSetsBothSwitchesAndTheCapabilityShowsIt) {
    EXPECT_TRUE(Rescan::IsOperationRescanEnabled());
    EXPECT_TRUE(Rescan::IsDiscoveryRescanEnabled());
    struct Case {
        const char* value;
        const char* status;
        bool operationRescan, discoveryRescan;
        const char* current;
    };
    const Case cases[] = {
        {"ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED", "ATTR_VALUE_STATUS_SUCCESS", true, true, "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED"},
        {"ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED", "ATTR_VALUE_STATUS_SUCCESS", true, false,
         "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED"},
        // Refused values change nothing.
        {"attr_value_bus_rescan_type_all_enabled", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", true, false,
         "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED"},
        {nullptr, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", true, false, "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED"},
        {"ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED", "ATTR_VALUE_STATUS_SUCCESS", false, false,
         "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED"},
        {"", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", false, false, "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(no argument)");
        Core::OperationReturn result = perform(c.value);
        EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_STATUS), c.status);
        if (std::string(c.status) != "ATTR_VALUE_STATUS_SUCCESS") {
            EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_ARGUMENT_NAME), "ATTR_NAME_BUS_RESCAN_TYPE");
        }
        EXPECT_EQ(Rescan::IsOperationRescanEnabled(), c.operationRescan);
        EXPECT_EQ(Rescan::IsDiscoveryRescanEnabled(), c.discoveryRescan);
        std::map<std::string, bool> expected = {{"ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED", false},
                                                {"ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED", false},
                                                {"ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED", false}};
        expected[c.current] = true;
        EXPECT_EQ(currentMarks(), expected);
    }
}

TEST_F(BusRescan, TheDeviceManagerSwitchesAroundItsTopLevelReenumeration) {
    enableDiscoveryOperations();
    servicetest::Environment env;
    auto& manager = env.state().m_DeviceManager;
    manager.Setup(false);
    EXPECT_TRUE(Rescan::IsOperationRescanEnabled());
    EXPECT_TRUE(Rescan::IsDiscoveryRescanEnabled());
    manager.SetBusRescanType(false);
    EXPECT_FALSE(Rescan::IsOperationRescanEnabled());
    EXPECT_FALSE(Rescan::IsDiscoveryRescanEnabled());

    servicetest::Environment again;
    auto& offManager = again.state().m_DeviceManager;
    offManager.Setup(true);   // the discovery rescan is switched off for good
    EXPECT_TRUE(Rescan::IsOperationRescanEnabled());
    EXPECT_FALSE(Rescan::IsDiscoveryRescanEnabled());
}

} // namespace
