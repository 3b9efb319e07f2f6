#include "ServiceTestKit.h"

#include "core/Capability.h"
#include "operations/WriteCacheSettings.h"
#include "registry/service/ModelRootSettings.h"
#include "transport/cache/CommandCache.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Names = Interface::KeelMod::OperationReturn;
using servicetest::Environment;
using Controller = servicetest::Node<41>;
using Drive = servicetest::Node<44>;

struct Arg {
    const char* name;
    const char* value;
};

Core::OperationReturn perform(Core::Device& device, std::initializer_list<Arg> arguments) {
    Operations::WriteCacheSettings operation;
    for (const Arg& a : arguments)
        operation.SetArgument(Core::DeviceOperation::Argument(Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                                                              Core::AttributePair(a.name, Core::AttributeValue(a.value))));
    return operation.visit(device);
}

// The command cache as it was, restored afterwards.
class CacheGuard {
public:
    CacheGuard() : m_on(isCommandCacheEnabled()), m_default(isDeviceCacheDefaultEnabled()) {}
    ~CacheGuard() {
        setCommandCacheEnabled(false);
        setCommandCacheEnabled(m_on);
        setDeviceCacheDefault(m_default);
    }

private:
    bool m_on, m_default;
};

// A controller entry holding one cached answer.
void cacheOneAnswer(const std::string& descriptor) {
    addDeviceCache(descriptor);
    if (_CACHE_STATE* entry = findDeviceCache(descriptor)) entry->bmic[makeBmicCacheKey(0x11, 0, 0)].data = "answer";
}

TEST(CacheSettings, ModelRootSwitchesTheCacheAndItsDefault) {
    struct Case {
        const char* what;
        bool cacheBefore, defaultBefore;
        std::initializer_list<Arg> arguments;
        const char* status;
        const char* missing;
        bool cacheAfter, defaultAfter, entryKept;
    };
    const Case cases[] = {
        {"enable without default", false, false, {{"ATTR_NAME_COMMAND_CACHE", "ATTR_VALUE_COMMAND_CACHE_ENABLED"}},
         Names::ATTR_VALUE_STATUS_ARGUMENT_MISSING, "ATTR_NAME_DEVICE_CACHE_DEFAULT", false, false, false},
        {"no argument", true, true, {}, Names::ATTR_VALUE_STATUS_ARGUMENT_MISSING, "ATTR_NAME_COMMAND_CACHE", true, true, true},
        {"disable while on", true, true, {{"ATTR_NAME_COMMAND_CACHE", "ATTR_VALUE_COMMAND_CACHE_DISABLED"}},
         Names::ATTR_VALUE_STATUS_SUCCESS, "", false, false, false},
        {"disable with an explicit default", true, false,
         {{"ATTR_NAME_COMMAND_CACHE", "ATTR_VALUE_COMMAND_CACHE_DISABLED"},
          {"ATTR_NAME_DEVICE_CACHE_DEFAULT", "ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED"}},
         Names::ATTR_VALUE_STATUS_SUCCESS, "", false, true, false},
        {"enable while on keeps the entries", true, true,
         {{"ATTR_NAME_COMMAND_CACHE", "ATTR_VALUE_COMMAND_CACHE_ENABLED"},
          {"ATTR_NAME_DEVICE_CACHE_DEFAULT", "ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED"}},
         Names::ATTR_VALUE_STATUS_SUCCESS, "", true, false, true},
        {"an unknown value counts as off", true, true, {{"ATTR_NAME_COMMAND_CACHE", "on"}}, Names::ATTR_VALUE_STATUS_SUCCESS,
         "", false, false, false},
        {"disable while off keeps the entries but clears the default", false, true,
         {{"ATTR_NAME_COMMAND_CACHE", "ATTR_VALUE_COMMAND_CACHE_DISABLED"}}, Names::ATTR_VALUE_STATUS_SUCCESS, "", false,
         false, true},
    };
    const std::string descriptor = Controller::descriptorFor("AC:cache");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CacheGuard guard;
        setCommandCacheEnabled(false);
        setCommandCacheEnabled(c.cacheBefore);
        if (c.cacheBefore || c.entryKept) cacheOneAnswer(descriptor);
        setDeviceCacheDefault(c.defaultBefore);

        Schema::ModRoot root;
        Core::OperationReturn result = perform(root, c.arguments);
        EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_ARGUMENT_NAME), c.missing);
        EXPECT_EQ(isCommandCacheEnabled(), c.cacheAfter);
        EXPECT_EQ(isDeviceCacheDefaultEnabled(), c.defaultAfter);
        EXPECT_EQ(hasCachedCommandResults(descriptor), c.entryKept);
    }
}

TEST(CacheSettings, ControllerSwitchesAndEmptiesItsOwnDeviceCache) {
    struct Case {
        const char* what;
        std::initializer_list<Arg> arguments;
        const char* status;
        bool enabledAfter, answersKept;
    };
    const Case cases[] = {
        {"missing switch", {{"ATTR_NAME_CLEAR_DEVICE_CACHE", "ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE"}},
         Names::ATTR_VALUE_STATUS_ARGUMENT_MISSING, true, true},
        {"off empties whatever the clear request",
         {{"ATTR_NAME_DEVICE_CACHE", "ATTR_VALUE_DEVICE_CACHE_DISABLED"},
          {"ATTR_NAME_CLEAR_DEVICE_CACHE", "ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE"}},
         Names::ATTR_VALUE_STATUS_SUCCESS, false, false},
        {"on with clear", {{"ATTR_NAME_DEVICE_CACHE", "ATTR_VALUE_DEVICE_CACHE_ENABLED"},
                           {"ATTR_NAME_CLEAR_DEVICE_CACHE", "ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE"}},
         Names::ATTR_VALUE_STATUS_SUCCESS, true, false},
        {"on alone", {{"ATTR_NAME_DEVICE_CACHE", "ATTR_VALUE_DEVICE_CACHE_ENABLED"}}, Names::ATTR_VALUE_STATUS_SUCCESS, true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CacheGuard guard;
        setCommandCacheEnabled(false);
        setCommandCacheEnabled(true);
        setDeviceCacheDefault(true);
        Controller controller("AC:one", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        cacheOneAnswer(controller.GetDescriptor());
        Core::OperationReturn result = perform(controller, c.arguments);
        EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(isDeviceCacheEnabled(controller.GetDescriptor()), c.enabledAfter);
        EXPECT_EQ(hasCachedCommandResults(controller.GetDescriptor()), c.answersKept);
    }
}

TEST(CacheSettings, FilterKeepsOtherDevicesAndUncachedControllersAway) {
    CacheGuard guard;
    Environment env;
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr controller = servicetest::addChild(root, new Controller("AC:filter", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    Core::DevicePtr drive = servicetest::addChild(controller, new Drive("PD:filter", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    const std::string descriptor = Controller::descriptorFor("AC:filter");

    auto reason = [](const Core::DevicePtr& device) {
        return Operations::WriteCacheSettings().pFilter()->Apply(device).GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON");
    };
    setCommandCacheEnabled(false);
    EXPECT_EQ(reason(root), "");
    EXPECT_EQ(reason(drive), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    EXPECT_EQ(reason(controller), "ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED");
    setCommandCacheEnabled(true);
    EXPECT_EQ(reason(controller), "ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED");
    addDeviceCache(descriptor);
    EXPECT_TRUE(Operations::WriteCacheSettings().pFilter()->Apply(controller).IsAvailable());
}

// Values of a class's instances that carry a child class, and the current one.
struct ClassView {
    std::vector<std::string> values;
    std::string current;
    std::string nestedUnder;   // the instance holding a child class
    Core::CapabilityPtr nested;
};

ClassView view(const Core::CapabilityPtr& root) {
    ClassView result;
    Core::CapabilityPtr node = *root->InstancesBegin();
    const std::string argument = node->GetValueAsString("ATTR_NAME_ATTRIBUTE_NAME");
    for (auto it = node->InstancesBegin(); it != node->InstancesEnd(); ++it) {
        const std::string value = (*it)->GetValueAsString(argument);
        result.values.push_back(value);
        if ((*it)->HasAttributeValue("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE")) result.current = value;
        if ((*it)->InstancesBegin() != (*it)->InstancesEnd()) {
            result.nestedUnder = value;
            result.nested = *it;
        }
    }
    return result;
}

TEST(CacheSettings, CapabilityOffersTheDefaultAndTheClearingOnlyUnderTheEnabledInstance) {
    CacheGuard guard;
    setCommandCacheEnabled(false);
    setCommandCacheEnabled(true);
    setDeviceCacheDefault(false);
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    ClassView rootView = view(Operations::WriteCacheSettings().BuildCapability(root));
    EXPECT_EQ(rootView.values, (std::vector<std::string>{"ATTR_VALUE_COMMAND_CACHE_DISABLED", "ATTR_VALUE_COMMAND_CACHE_ENABLED"}));
    EXPECT_EQ(rootView.current, "ATTR_VALUE_COMMAND_CACHE_ENABLED");
    ASSERT_EQ(rootView.nestedUnder, "ATTR_VALUE_COMMAND_CACHE_ENABLED");
    ClassView defaults = view(rootView.nested);
    EXPECT_EQ(defaults.current, "ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED");

    Core::DevicePtr controller = servicetest::addChild(root, new Controller("AC:cap", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    setDeviceCacheDefault(true);
    addDeviceCache(Controller::descriptorFor("AC:cap"));
    ClassView empty = view(Operations::WriteCacheSettings().BuildCapability(controller));
    EXPECT_EQ(empty.current, "ATTR_VALUE_DEVICE_CACHE_ENABLED");
    EXPECT_EQ(empty.nestedUnder, "");

    cacheOneAnswer(Controller::descriptorFor("AC:cap"));
    ClassView holding = view(Operations::WriteCacheSettings().BuildCapability(controller));
    EXPECT_EQ(holding.nestedUnder, "ATTR_VALUE_DEVICE_CACHE_ENABLED");
    ClassView clear = view(holding.nested);
    EXPECT_EQ(clear.values, (std::vector<std::string>{"ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE", "ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE"}));
    EXPECT_EQ(clear.current, "");

    setDeviceCacheEnabled(Controller::descriptorFor("AC:cap"), false);
    EXPECT_EQ(view(Operations::WriteCacheSettings().BuildCapability(controller)).current, "ATTR_VALUE_DEVICE_CACHE_DISABLED");
}

// The model-root settings, seen through operations that record their arguments.
using SettingsRoot = servicetest::Node<45>;
using SettingsController = servicetest::Node<46>;
constexpr char kCacheSettings[] = "OPERATION_WRITE_CACHE_SETTINGS";
constexpr char kAllowed[] = "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY";

struct SettingsTree {
    SettingsTree() {
        static bool given = false;
        if (!given) {
            given = true;
            servicetest::give<SettingsRoot>(new servicetest::Named<1, kCacheSettings>());
            servicetest::give<SettingsRoot>(new servicetest::Named<1, kAllowed>());
            servicetest::give<SettingsController>(new servicetest::Named<1, kCacheSettings>());
        }
        top = (new Schema::ModRoot())->SharedFromThis();
        root = servicetest::addChild(top, new SettingsRoot("R", "ATTR_VALUE_TYPE_MOD_ROOT"));
        controller = servicetest::addChild(root, new SettingsController("C", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        drive = servicetest::addChild(controller, new Drive("D", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        servicetest::offerWrites(root);
        servicetest::journal().clear();
    }
    Core::DevicePtr top, root, controller, drive;
};

TEST(ModelRootSettings, EachSettingPerformsItsOperationWithItsArguments) {
    SettingsTree tree;
    clearDeviceCache(tree.root);
    clearDeviceCache(tree.controller);
    clearDeviceCache(tree.drive);
    enableCommandCache(tree.root);
    enableCommandCache(tree.drive);
    EXPECT_EQ(servicetest::journal(),
              (std::vector<std::string>{
                  "OPERATION_WRITE_CACHE_SETTINGS@R ATTR_NAME_COMMAND_CACHE=ATTR_VALUE_COMMAND_CACHE_DISABLED",
                  "OPERATION_WRITE_CACHE_SETTINGS@R ATTR_NAME_COMMAND_CACHE=ATTR_VALUE_COMMAND_CACHE_ENABLED,"
                  "ATTR_NAME_DEVICE_CACHE_DEFAULT=ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED",
                  "OPERATION_WRITE_CACHE_SETTINGS@C ATTR_NAME_DEVICE_CACHE=ATTR_VALUE_DEVICE_CACHE_ENABLED,"
                  "ATTR_NAME_CLEAR_DEVICE_CACHE=ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE",
                  "OPERATION_WRITE_CACHE_SETTINGS@R ATTR_NAME_COMMAND_CACHE=ATTR_VALUE_COMMAND_CACHE_ENABLED,"
                  "ATTR_NAME_DEVICE_CACHE_DEFAULT=ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED",
              }));
}

TEST(ModelRootSettings, SupportedControllersGoAsOneMaskTypeAndEveryName) {
    SettingsTree tree;
    registerSupportedControllers(tree.root);
    registerSupportedControllers(tree.drive);
    ASSERT_EQ(servicetest::journal().size(), 1u);
    std::string expected = "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY@R ATTR_NAME_MASK_TYPE=ATTR_VALUE_MASK_TYPE_ENABLED";
    for (const char* name : DRXKAL_PRIVATE::SupportedControllerNames()) expected += std::string(",ATTR_NAME_CONTROLLER_NAME=") + name;
    EXPECT_EQ(servicetest::journal()[0], expected);

    auto names = DRXKAL_PRIVATE::SupportedControllerNames();
    EXPECT_EQ(names.size(), 79u);
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 79u);
    EXPECT_EQ(distinct.count("ATTR_VALUE_CONTROLLER_NAME_GENERIC"), 0u);
}

} // namespace
