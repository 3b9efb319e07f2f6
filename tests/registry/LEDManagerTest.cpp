#include "ServiceTestKit.h"

#include <gtest/gtest.h>

namespace {

using servicetest::Environment;
using servicetest::journal;
using Blinking = servicetest::Node<60>;
using Quiet = servicetest::Node<61>;
using Led = DRXKAL_PRIVATE::_KALLEDManager;
using Lines = std::vector<std::string>;

constexpr char kBlink[] = "OPERATION_WRITE_DEVICE_BLINK";

std::string blink(const std::string& device, int interval, bool concatenate) {
    return std::string(kBlink) + "@" + device + " ATTR_NAME_BLINK_INTERVAL=" + std::to_string(interval) +
           ",ATTR_NAME_CONCATENATE=" + (concatenate ? "ATTR_VALUE_CONCATENATE_TRUE" : "ATTR_VALUE_CONCATENATE_FALSE");
}

// Two controllers that blink, each with drives that blink, and one that
// cannot, below the device manager's root copy.
class Leds : public testing::Test {
protected:
    Leds() {
        static bool given = false;
        if (!given) {
            given = true;
            servicetest::give<Blinking>(new servicetest::Named<Core::DeviceOperation::CATEGORY_WRITE, kBlink>());
        }
        auto& manager = env.state().m_DeviceManager;
        manager.Setup(false);
        Core::DevicePtr root = manager.GetRoot();
        a = servicetest::addChild(root, new Blinking("AC:A", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        b = servicetest::addChild(root, new Blinking("AC:B", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        quiet = servicetest::addChild(root, new Quiet("AC:Q", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        for (const char* id : {"PD:A1", "PD:A2", "PD:A3"})
            servicetest::addChild(a, new Blinking(id, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        servicetest::addChild(b, new Blinking("PD:B1", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        servicetest::offerWrites(root);
        journal().clear();
    }
    ~Leds() override { leds().Stop(true); }

    Led& leds() { return env.state().m_LEDManager; }
    // Stand-ins carrying the unique ids of devices to identify; only the
    // devices found again below the master device blink.
    Common::list<Core::DevicePtr> listOf(std::initializer_list<const char*> ids) {
        Common::list<Core::DevicePtr> list;
        for (const char* id : ids) list.push_back(Core::DevicePtr(new Quiet(id, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")));
        return list;
    }

    Environment env;
    Core::DevicePtr a, b, quiet;
};

TEST_F(Leds, NothingWithoutAMasterDevice) {
    auto list = listOf({"PD:A1"});
    leds().SetIdentificationLEDs(list, Led::DURATION_OFF);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(leds().IsActive());
}

TEST_F(Leds, RequestsBlinkTheDevicesFoundBelowTheMaster) {
    leds().SetMasterDevice(a);
    struct Case {
        const char* what;
        std::initializer_list<const char*> ids;
        Led::LEDManagerDurationOption option;
        Lines sent;
    };
    const Case cases[] = {
        {"empty list, one hour", {}, Led::DURATION_TIME1, {blink("AC:A", 3600, false)}},
        {"first drive elsewhere", {"PD:B1", "PD:A2", "PD:A3"}, Led::DURATION_TIME24,
         {blink("PD:A2", 86400, false), blink("PD:A3", 86400, true)}},
        {"four hours", {"PD:A1"}, Led::DURATION_TIME4, {blink("PD:A1", 14400, false)}},
        {"until changed", {"PD:A1"}, Led::DURATION_DEFAULT, {blink("PD:A1", 86400, false)}},
        {"unknown option", {"PD:A2"}, static_cast<Led::LEDManagerDurationOption>(7), {blink("PD:A2", 86400, false)}},
        {"off", {"PD:A1", "PD:A2"}, Led::DURATION_OFF, {blink("AC:A", 1, false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        auto list = listOf(c.ids);
        leds().SetIdentificationLEDs(list, c.option);
        EXPECT_EQ(journal(), c.sent);
        EXPECT_EQ(leds().OptionOf("AC:A"), c.option);
        EXPECT_EQ(list.empty(), c.option == Led::DURATION_OFF || c.ids.size() == 0);
    }
}

TEST_F(Leds, MasterChangeEndsOnlyTheDefaultRequest) {
    struct Case {
        const char* what;
        Led::LEDManagerDurationOption option;
        Lines onChange;
        bool activeAfterChange;
        Lines onStop;
    };
    const Case cases[] = {
        {"default", Led::DURATION_DEFAULT, {blink("AC:A", 1, false)}, false, {}},
        {"terminate", Led::DURATION_TERMINATE, {}, true, {blink("AC:A", 1, false)}},
        {"timed", Led::DURATION_TIME4, {}, false, {}},
        {"unknown option", static_cast<Led::LEDManagerDurationOption>(7), {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leds().SetMasterDevice(a);
        auto none = listOf({});
        leds().SetIdentificationLEDs(none, c.option);
        journal().clear();
        leds().SetMasterDevice(b);
        EXPECT_EQ(journal(), c.onChange);
        EXPECT_EQ(leds().IsActive(), c.activeAfterChange);
        journal().clear();
        leds().Stop(true);
        EXPECT_EQ(journal(), c.onStop);
        EXPECT_FALSE(leds().IsActive());
    }
}

TEST_F(Leds, SettingTheSameMasterAgainEndsItsDefaultRequest) {
    leds().SetMasterDevice(a);
    auto none = listOf({});
    leds().SetIdentificationLEDs(none, Led::DURATION_DEFAULT);
    journal().clear();
    leds().SetMasterDevice(a);
    EXPECT_EQ(journal(), Lines{blink("AC:A", 1, false)});
    EXPECT_EQ(leds().OptionOf("AC:A"), Led::DURATION_OFF);
}

TEST_F(Leds, AMasterWithoutTheBlinkOperationIsPassedOver) {
    leds().SetMasterDevice(quiet);
    auto none = listOf({});
    leds().SetIdentificationLEDs(none, Led::DURATION_DEFAULT);
    EXPECT_EQ(leds().OptionOf("AC:Q"), Led::DURATION_DEFAULT);
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(leds().IsActive());
}

TEST_F(Leds, ShutDownEndsOnlyRequestsOfDevicesStillInTheTree) {
    leds().SetMasterDevice(a);
    auto none = listOf({});
    leds().SetIdentificationLEDs(none, Led::DURATION_TERMINATE);
    leds().SetMasterDevice(b);
    leds().SetIdentificationLEDs(none, Led::DURATION_TERMINATE);
    // Controller A has left the tree since.
    env.state().m_DeviceManager.GetRoot()->OnDeviceDeleted(a);
    journal().clear();

    leds().Stop(true);
    EXPECT_EQ(journal(), Lines{blink("AC:B", 1, false)});
    EXPECT_EQ(leds().OptionOf("AC:A"), Led::DURATION_OFF);
    EXPECT_EQ(leds().OptionOf("AC:B"), Led::DURATION_OFF);
    EXPECT_FALSE(leds().IsActive());
}

TEST_F(Leds, MasterChangeEventOfTheDeviceManagerReachesTheLeds) {
    auto& manager = env.state().m_DeviceManager;
    env.advance(3);
    manager.ReenumerateTopLevel();
    ASSERT_TRUE(manager.SelectDevice("AC:A"));
    auto list = listOf({"PD:A3"});
    leds().SetIdentificationLEDs(list, Led::DURATION_DEFAULT);
    journal().clear();
    manager.ResetToRoot();
    Lines blinks;
    for (const std::string& line : journal())
        if (line.rfind(kBlink, 0) == 0) blinks.push_back(line);
    EXPECT_EQ(blinks, Lines{blink("AC:A", 1, false)});
}

} // namespace
