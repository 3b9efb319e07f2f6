#include "ServiceTestKit.h"

#include "common/GlobalLock.h"
#include "core/ControllerLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

using servicetest::Environment;
using servicetest::journal;
using Controller = servicetest::Node<50>;
using Array = servicetest::Node<51>;
using LogicalDrive = servicetest::Node<52>;

constexpr char kCount[] = "OPERATION_READ_TEST_COUNT";
constexpr char kDiscoverLogicalDrives[] = "OPERATION_DISCOVER_LOGICAL_DRIVES";
constexpr char kDeleteArray[] = "OPERATION_WRITE_DELETE_ARRAY";
constexpr char kLogout[] = "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT";

void giveOperationsOnce() {
    static bool given = false;
    if (given) return;
    given = true;
    servicetest::give<Controller>(new servicetest::Named<Core::DeviceOperation::CATEGORY_READ, kCount>());
    servicetest::give<Array>(new servicetest::Named<Core::DeviceOperation::CATEGORY_DISCOVER, kDiscoverLogicalDrives>());
    servicetest::give<Array>(new servicetest::Named<Core::DeviceOperation::CATEGORY_WRITE, kDeleteArray>());
}

// How many times the controller's reader ran since the journal was cleared.
int readsOf(const std::string& controller) {
    return static_cast<int>(std::count(journal().begin(), journal().end(), std::string(kCount) + "@" + controller));
}

// A device manager set up on an empty machine, with controllers placed
// below its root copy and reported once by a top-level re-enumeration.
class Manager : public testing::Test {
protected:
    Manager() {
        giveOperationsOnce();
        manager().Setup(false);
    }
    DRXKAL_PRIVATE::_KALDeviceManager& manager() { return env.state().m_DeviceManager; }
    Core::DevicePtr addController(const std::string& id) {
        return servicetest::addChild(manager().GetRoot(), new Controller(id, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    }
    // Lets the manager see the devices placed so far.
    void reportAll() {
        env.advance(3);
        manager().ReenumerateTopLevel();
        journal().clear();
        env.clearLog();
    }

    Environment env;
};

TEST_F(Manager, TopLevelReenumerationAtMostOnceInThreeSeconds) {
    addController("AC:1");
    journal().clear();
    env.clearLog();

    manager().ReenumerateTopLevel();
    env.advance(2);
    manager().ReenumerateTopLevel();
    EXPECT_EQ(readsOf("AC:1"), 0);
    env.advance(1);
    manager().ReenumerateTopLevel();
    EXPECT_EQ(readsOf("AC:1"), 1);
    EXPECT_EQ(env.log(), std::string("KAL: Reenumerate top level devices\r\n") + "KAL: Reenumerate top level devices\r\n" +
                             "KAL: Reenumerate top level devices\r\n");
    EXPECT_FALSE(manager().FindDevice("AC:1").isNull());

    // The reset always happens; its re-enumeration needs more than 2 seconds.
    env.advance(2);
    env.clearLog();
    manager().ResetAndReenumerateTopLevel();
    EXPECT_EQ(readsOf("AC:1"), 1);
    EXPECT_EQ(env.log().find("KAL: Reenumerate top level devices"), std::string::npos);
    EXPECT_NE(env.log().find("KAL: Master Device Changed"), std::string::npos);
    env.advance(1);
    manager().ResetAndReenumerateTopLevel();
    EXPECT_EQ(readsOf("AC:1"), 2);
}

TEST_F(Manager, NewMasterDeviceReenumeratedUnlessDoneWithinTenSeconds) {
    addController("AC:1");
    addController("AC:2");
    reportAll();

    EXPECT_TRUE(manager().SelectDevice("AC:1"));
    EXPECT_EQ(readsOf("AC:1"), 1);
    EXPECT_NE(env.log().find("KAL: Device(s) Selected (1): AC:1"), std::string::npos);
    EXPECT_NE(env.log().find("KAL: Reenumerate Device: AC:1"), std::string::npos);

    env.clearLog();
    EXPECT_TRUE(manager().SelectDevice("AC:1"));
    EXPECT_EQ(readsOf("AC:1"), 1);
    EXPECT_EQ(env.log(), "KAL: Device ReSelected\r\n");

    EXPECT_TRUE(manager().SelectDevice("AC:2"));
    EXPECT_EQ(readsOf("AC:2"), 1);
    env.advance(5);
    EXPECT_TRUE(manager().SelectDevice("AC:1"));
    EXPECT_EQ(readsOf("AC:1"), 1);
    env.advance(5);
    EXPECT_TRUE(manager().SelectDevice("AC:2"));
    EXPECT_EQ(readsOf("AC:2"), 2);
    EXPECT_EQ(manager().GetMasterDevice().get(), manager().FindDevice("AC:2").get());
    EXPECT_EQ(manager().GetRootUniqueId(), "AC:2");
}

TEST_F(Manager, RefreshOfTheMasterDeviceNeedsMoreThanTwoSeconds) {
    Core::DevicePtr controller = addController("AC:1");
    reportAll();
    ASSERT_TRUE(manager().SelectDevice("AC:1"));
    journal().clear();

    manager().RefreshDevice(controller);
    env.advance(2);
    manager().RefreshDevice(controller);
    EXPECT_EQ(readsOf("AC:1"), 0);
    env.advance(1);
    manager().RefreshDevice(controller);
    EXPECT_EQ(readsOf("AC:1"), 1);
    // Refreshing sets no time: the next one runs as well.
    manager().RefreshDevice(controller);
    EXPECT_EQ(readsOf("AC:1"), 2);
}

TEST_F(Manager, EraseOfALogicalDriveReenumeratesAgainBeforeTheNextOperation) {
    Core::DevicePtr controller = addController("AC:1");
    Core::DevicePtr array = servicetest::addChild(controller, new Array("A:1", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DevicePtr drive = servicetest::addChild(array, new LogicalDrive("LD:1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    reportAll();
    ASSERT_TRUE(manager().SelectDevice("LD:1"));
    journal().clear();

    struct Step {
        const char* what;
        bool after;
        Core::DevicePtr device;
        const char* operation;
        int readsAfter;
        bool flagAfter;
    };
    const Step steps[] = {
        {"erase of a physical drive", true, array, "OPERATION_WRITE_ERASE_DRIVE", 1, false},
        {"nothing pending", false, drive, "OPERATION_WRITE_X", 1, false},
        {"erase of a logical drive", true, drive, "OPERATION_WRITE_ERASE_DRIVE", 2, true},
        {"pending re-enumeration", false, drive, "OPERATION_WRITE_X", 3, false},
        {"only once", false, drive, "OPERATION_WRITE_X", 3, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.after) manager().ReenumerateAfterOperation(step.device, step.operation);
        else manager().ReenumerateBeforeOperation(step.device, step.operation);
        EXPECT_EQ(readsOf("AC:1"), step.readsAfter);
        EXPECT_EQ(manager().ReenumerateBeforeNextOperation(), step.flagAfter);
    }
    EXPECT_NE(env.log().find("KAL: Reenumerate Device After operation: AC:1"), std::string::npos);
    EXPECT_NE(env.log().find("KAL: Reenumerate Device Before operation: AC:1"), std::string::npos);
    EXPECT_EQ(manager().FindDevice("LD:1").get(), drive.get());
}

TEST_F(Manager, LeavingAMasterLogsItOutAndOnlyASelectionForgetsWhenItWasRead) {
    using Encrypting = servicetest::Node<53>;
    static bool given = false;
    if (!given) {
        given = true;
        servicetest::give<Encrypting>(new servicetest::Named<Core::DeviceOperation::CATEGORY_WRITE, kLogout>());
        servicetest::give<Encrypting>(new servicetest::Named<Core::DeviceOperation::CATEGORY_READ, kCount>());
    }
    servicetest::addChild(manager().GetRoot(), new Encrypting("AC:E", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    addController("AC:2");
    reportAll();
    const std::string logout = std::string(kLogout) + "@AC:E";

    struct Step {
        const char* key;      // empty: back to the root
        int logouts;          // logouts of AC:E so far
        int readsOfE;         // re-enumerations of AC:E so far
        bool timeOfEKept;     // the time table still says when AC:E was read
    };
    const Step steps[] = {
        {"AC:E", 0, 1, true},
        {"AC:2", 1, 1, false},  // leaving it forgets its time...
        {"AC:E", 1, 2, true},   // ...so it is read again at once
        {"", 2, 2, true},       // the reset logs out as well but keeps the time
    };
    auto& times = DRXKAL_PRIVATE::gMasterDeviceRefreshTimeTable;
    long readAt = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(*step.key ? step.key : "root");
        env.advance(1);
        const int readsBefore = readsOf("AC:E");
        if (*step.key) EXPECT_TRUE(manager().SelectDevice(step.key));
        else manager().ResetToRoot();
        EXPECT_EQ(std::count(journal().begin(), journal().end(), logout), step.logouts);
        EXPECT_EQ(readsOf("AC:E"), step.readsOfE);
        if (readsOf("AC:E") > readsBefore) readAt = static_cast<long>(Common::clock().wallTime());
        EXPECT_EQ(times["AC:E"], step.timeOfEKept ? readAt : 0);
    }
    env.advance(3);
    manager().ReenumerateTopLevel();

    // The selection is logged before the master change it causes.
    env.clearLog();
    ASSERT_TRUE(manager().SelectDevice("AC:2"));
    const std::string log = env.log();
    EXPECT_LT(log.find("KAL: Device(s) Selected (1): AC:2"), log.find("KAL: Master Device Changed"));
    EXPECT_NE(log.find("KAL: Master Device Changed"), std::string::npos);
}

TEST_F(Manager, SelectingTheRootAgainWithinTenSecondsLetsGoOfEveryOtherEntry) {
    addController("AC:1");
    reportAll();
    ASSERT_TRUE(manager().SelectDevice("MR:0"));
    ASSERT_TRUE(manager().SelectDevice("AC:1"));
    ASSERT_FALSE(manager().FindDevice("AC:1").isNull());

    env.advance(9);
    ASSERT_TRUE(manager().SelectDevice("MR:0"));
    EXPECT_TRUE(manager().FindDevice("AC:1").isNull());
    EXPECT_EQ(manager().FindDevice("MR:0").get(), manager().GetRoot().get());
    EXPECT_EQ(manager().GetUniqueIdForKey("AC:1"), "AC:1");
}

TEST_F(Manager, LockProbeTakesNothingAndAcquireHoldsUntilTheMasterChanges) {
    EXPECT_FALSE(manager().LockDevice(Core::DevicePtr(), true));

    const std::string id = "AC:lock" + std::to_string(::getpid());
    Core::DevicePtr controller = addController(id);
    reportAll();
    ASSERT_TRUE(manager().SelectDevice(id));

    EXPECT_TRUE(manager().LockDevice(Core::DevicePtr(), false));
    EXPECT_FALSE(DRXCOMMON::HoldsControllerLock(controller));
    EXPECT_TRUE(manager().LockDevice(Core::DevicePtr(), true));
    EXPECT_TRUE(DRXCOMMON::HoldsControllerLock(controller));
    EXPECT_TRUE(manager().LockDevice(controller, false));

    manager().ResetToRoot();
    EXPECT_FALSE(DRXCOMMON::HoldsControllerLock(controller));

    // Another holder: neither the probe nor the acquisition gets it.
    DRXCOMMON::GlobalLock other(DRXCOMMON::ControllerLockName(controller));
    ASSERT_TRUE(other.Create(true));
    EXPECT_FALSE(manager().LockDevice(controller, false));
    EXPECT_FALSE(manager().LockDevice(controller, true));
    other.Destroy(true);
    EXPECT_TRUE(manager().LockDevice(controller, true));
    DRXCOMMON::ReleaseControllerLock(controller);
}

TEST_F(Manager, LeavingAControllerDeletesOnlyArraysThatDiscoveryFoundEmpty) {
    Core::DevicePtr controller = addController("AC:R");
    servicetest::addChild(controller, new Array("A:empty", "ATTR_VALUE_TYPE_ARRAY"));
    servicetest::addChild(controller, new Array("A:failed", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DevicePtr full = servicetest::addChild(controller, new Array("A:full", "ATTR_VALUE_TYPE_ARRAY"));
    servicetest::addChild(full, new LogicalDrive("LD:full", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    reportAll();
    ASSERT_TRUE(manager().SelectDevice("AC:R"));

    // The logical drives of one array cannot be discovered just now.
    servicetest::statusFor()[std::string(kDiscoverLogicalDrives) + "@A:failed"] =
        Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE;
    journal().clear();
    manager().ResetToRoot();

    std::vector<std::string> deletions;
    for (const std::string& line : journal())
        if (line.rfind(kDeleteArray, 0) == 0) deletions.push_back(line);
    EXPECT_EQ(deletions, std::vector<std::string>{std::string(kDeleteArray) + "@A:empty"});
    EXPECT_EQ(manager().GetMasterDevice().get(), manager().GetRoot().get());
}

TEST_F(Manager, SelectionOfSeveralDevicesNeedsOneMasterDevice) {
    Core::DevicePtr one = addController("AC:1");
    Core::DevicePtr two = addController("AC:2");
    servicetest::addChild(one, new Array("A:1", "ATTR_VALUE_TYPE_ARRAY"));
    servicetest::addChild(one, new Array("A:2", "ATTR_VALUE_TYPE_ARRAY"));
    servicetest::addChild(two, new Array("A:3", "ATTR_VALUE_TYPE_ARRAY"));
    reportAll();
    ASSERT_TRUE(manager().SelectDevice("A:1"));
    auto& state = env.state();

    using Keys = std::vector<std::string>;
    auto select = [&](const Keys& keys) {
        Common::vector<std::string> list;
        for (const auto& key : keys) list.push_back(key);
        return manager().SelectDevices(list);
    };
    auto selection = [&] {
        Keys keys;
        for (auto it = state.m_SelectedDevices.begin(); it != state.m_SelectedDevices.end(); ++it) keys.push_back(*it);
        return keys;
    };

    struct Case {
        Keys keys;
        bool result;
        const char* error;
        Keys selectionAfter;
    };
    const Case cases[] = {
        {{}, false, "Invalid device ID", {"A:1"}},
        {{"A:2", "nowhere"}, false, "Invalid device ID", {"A:1"}},
        {{"A:2", "A:3"}, false, "Selected devices do not have the same master device", {"A:1"}},
        {{"A:2", "A:1", "A:2"}, true, "", {"A:2", "A:1"}},
        {{"A:1", "A:2"}, true, "", {"A:2", "A:1"}},
        {{"A:2", "A:2"}, true, "", {"A:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        EXPECT_EQ(select(c.keys), c.result);
        EXPECT_EQ(state.m_SelectionError, c.error);
        EXPECT_EQ(selection(), c.selectionAfter);
    }
    EXPECT_TRUE(manager().DeselectDevice("A:2"));
    EXPECT_FALSE(manager().DeselectDevice("A:2"));
    EXPECT_EQ(manager().GetMasterDevice().get(), one.get());
}

TEST_F(Manager, ListRefreshesOnlyWhileTheRootIsSelected) {
    addController("AC:1");
    reportAll();
    const std::string rootId = manager().GetRoot()->GetValueAsString("ATTR_NAME_UNIQUE_ID");

    manager().RefreshForDeviceType(DRXKAL::KALTypeLogicalDrive, false);
    EXPECT_EQ(readsOf("AC:1"), 0);
    ASSERT_TRUE(manager().SelectDevice(rootId));
    journal().clear();

    struct Step {
        const std::string& type;
        bool topLevel;
        int advance;
        int readsAfter;
    };
    const Step steps[] = {
        {DRXKAL::KALTypeLogicalDrive, false, 0, 1},           // the whole copy, no time limit
        {DRXKAL::KALTypeVelarArrayController, false, 3, 1},   // controllers: only when asked
        {DRXKAL::KALTypeHostBusAdapter, true, 3, 2},          // top level, once in 3 seconds
        {DRXKAL::KALTypeVelarArrayController, true, 2, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.type);
        env.advance(step.advance);
        manager().RefreshForDeviceType(step.type, step.topLevel);
        EXPECT_EQ(readsOf("AC:1"), step.readsAfter);
    }
}

TEST_F(Manager, KeysForMasterDevicesAndDevicesThatLeftTheTree) {
    Core::DevicePtr controller = addController("AC:1");
    Core::DevicePtr gone = servicetest::addChild(controller, new Array("A:gone", "ATTR_VALUE_TYPE_ARRAY"));
    reportAll();

    manager().SetUniqueIdForKey("AC:1:CC", "AC:1");
    EXPECT_EQ(manager().FindDevice("AC:1:CC").get(), controller.get());
    EXPECT_EQ(manager().GetUniqueIdForKey("AC:1:CC"), "AC:1");
    EXPECT_TRUE(manager().FindDevice("unknown").isNull());
    EXPECT_EQ(manager().GetUniqueIdForKey("A:gone"), "AC:1");

    // Rediscovery of the controller no longer reports the array.
    dynamic_cast<Array&>(*gone).rediscoverable = true;
    DRXCOMMON::ReenumeratePredicateWithCallback plain(nullptr);
    controller->Reenumerate(plain);
    ASSERT_FALSE(gone->IsPresent());
    EXPECT_FALSE(manager().SelectDevice("A:gone"));
    EXPECT_EQ(manager().GetUniqueIdForKey("A:gone"), "");
    EXPECT_FALSE(manager().SelectDevice("A:gone"));
}

TEST_F(Manager, AKeyWhoseDeviceDoesNotComeBackReadsItsMasterAndKeepsItsEntries) {
    Core::DevicePtr controller = addController("AC:1");
    Core::DevicePtr array = servicetest::addChild(controller, new Array("A:1", "ATTR_VALUE_TYPE_ARRAY"));
    reportAll();
    ASSERT_TRUE(manager().SelectDevice("AC:1"));

    // The array leaves with the re-enumeration after an operation, which
    // lets go of every entry of the master device first.
    dynamic_cast<Array&>(*array).rediscoverable = true;
    manager().ReenumerateAfterOperation(controller, "OPERATION_WRITE_X");
    ASSERT_TRUE(manager().FindDevice("A:1").isNull());
    journal().clear();
    env.clearLog();

    EXPECT_FALSE(manager().SelectDevice("A:1"));
    EXPECT_EQ(readsOf("AC:1"), 1);
    EXPECT_EQ(env.log(), "KAL: Reenumerate Device: AC:1\r\n");
    EXPECT_EQ(manager().GetUniqueIdForKey("A:1"), "AC:1");
    EXPECT_EQ(env.state().m_SelectionError, "");
    EXPECT_EQ(env.state().m_SelectedDevices.size(), 1u);
    EXPECT_EQ(env.state().m_SelectedDevices[0], "AC:1");

    // The recovery re-enumerates whatever the time table says.
    EXPECT_FALSE(manager().SelectDevice("A:1"));
    EXPECT_EQ(readsOf("AC:1"), 2);
}

} // namespace
