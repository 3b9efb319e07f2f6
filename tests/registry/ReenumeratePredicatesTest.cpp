#include "ServiceTestKit.h"

#include <gtest/gtest.h>

namespace {

using Typed = servicetest::Node<70>;

std::vector<Core::Device*>& reported() {
    static std::vector<Core::Device*> devices;
    return devices;
}
void record(Common::shared_ptr<Core::Device> device) { reported().push_back(device.get()); }

Core::DevicePtr typed(const char* type) { return Core::DevicePtr(new Typed("X", type)); }

TEST(ReenumeratePredicates, TopLevelFromTheRootStopsDiscoveryAtControllersAndAdapters) {
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr controller = typed("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    DRXCOMMON::TopLevelReenumeratePredicate fromRoot(root);
    DRXCOMMON::TopLevelReenumeratePredicateWithCallback fromRootWithCallback(root, nullptr);
    DRXCOMMON::TopLevelReenumeratePredicate fromController(controller);
    DRXCOMMON::TopLevelReenumeratePredicate fromNothing{Core::DevicePtr()};

    struct Case {
        Core::DevicePtr device;
        bool fromRoot, fromController;
    };
    const Case cases[] = {
        {controller, false, true},
        {typed("ATTR_VALUE_TYPE_HBA"), false, true},
        {root, true, true},
        {typed("ATTR_VALUE_TYPE_ARRAY"), true, true},
        {typed("ATTR_VALUE_TYPE_HBA_PORT"), true, true},
        {typed("ATTR_VALUE_TYPE_ARRAY_CONTROLLER_X"), true, true},
        {Core::DevicePtr(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.isNull() ? std::string("empty") : c.device->GetValueAsString("ATTR_NAME_TYPE"));
        EXPECT_EQ(fromRoot.ShouldRunDiscoverOperation(c.device, "OPERATION_DISCOVER_ARRAYS"), c.fromRoot);
        EXPECT_EQ(fromRootWithCallback.ShouldRunDiscoverOperation(c.device, ""), c.fromRoot);
        EXPECT_EQ(fromController.ShouldRunDiscoverOperation(c.device, ""), c.fromController);
        EXPECT_EQ(fromNothing.ShouldRunDiscoverOperation(c.device, ""), c.fromController);
    }
    EXPECT_FALSE(fromRoot.ShouldRunAssociationOperation(root, ""));
    EXPECT_TRUE(fromRoot.ShouldRegisterWriteOperations());
    EXPECT_TRUE(fromRoot.ShouldRunReadOperation(controller, ""));

    Interface::RizededAra::DefaultReenumeratePredicate plain(root);
    EXPECT_TRUE(plain.ShouldRunAssociationOperation(root, ""));
    EXPECT_FALSE(plain.ShouldRegisterWriteOperations());
    EXPECT_FALSE(plain.ShouldRunDiscoverOperation(controller, ""));
}

TEST(ReenumeratePredicates, CallbacksHearOfEveryDeviceAPassProcesses) {
    Core::DevicePtr device = typed("ATTR_VALUE_TYPE_ARRAY");
    DRXCOMMON::ReenumeratePredicateWithCallback full(record);
    DRXCOMMON::TopLevelReenumeratePredicateWithCallback top(device, record);
    DRXCOMMON::ReenumeratePredicateWithCallback silent(nullptr);

    reported().clear();
    EXPECT_TRUE(full.ShouldDescendInto(device, false));
    EXPECT_TRUE(top.ShouldDescendInto(device, false));
    EXPECT_TRUE(reported().empty());
    EXPECT_TRUE(full.ShouldDescendInto(device, true));
    EXPECT_TRUE(top.ShouldDescendInto(device, true));
    EXPECT_TRUE(silent.ShouldDescendInto(device, true));
    EXPECT_EQ(reported(), (std::vector<Core::Device*>{device.get(), device.get()}));

    EXPECT_TRUE(full.ShouldRunAssociationOperation(device, ""));
    EXPECT_TRUE(full.ShouldRegisterWriteOperations());
    EXPECT_TRUE(full.ShouldRunDiscoverOperation(typed("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"), ""));
    EXPECT_FALSE(top.ShouldRunAssociationOperation(device, ""));
}

} // namespace
