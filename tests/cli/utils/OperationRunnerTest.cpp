// The common ending of the setting commands, run on the simulated demo
// machine: the controller's identify-period read is a write-category
// operation that sends one maintenance command (BMIC 0x17) when performed.

#include "cli/utils/StorageUTILS.h"

#include "DemoMachine.h"

#include <gtest/gtest.h>

namespace {

using utilstest::TextStream;

const char* const kOperation = "OPERATION_READ_DEVICE_LED_INFO";

std::size_t maintenanceCommands(const sim::Machine& machine) {
    std::size_t count = 0;
    for (const auto& e : machine.log())
        if (e.cdb.size() > 6 && (e.cdb[0] == 0x26 || e.cdb[0] == 0x27) && e.cdb[6] == 0x17) ++count;
    return count;
}

const char* const kFailed =
    "\n"
    "Error: This command did not complete properly. Please check your configuration \n"
    "       for possible hardware or configuration problems. Use the \"show\" command \n"
    "       on devices to show additional details about the configuration.\n"
    "\n";

struct Runner {
    TextStream out;
    CLIPrinter printer{&out};
    StorageUTILS utils{printer, false};
    explicit Runner(std::initializer_list<Core::DevicePtr> targets) {
        CError::m_nErrorCode = 0;
        for (const auto& t : targets) utils.m_targets.push_back(Common::pair<Core::DevicePtr, bool>(t, false));
    }
};

TEST(OperationRunner, PerformsOnEveryTargetInOrder) {
    utilstest::SimModel model;
    ASSERT_TRUE(model.controller->HasOperation(kOperation));
    Runner r{model.controller, model.controller};
    model.machine().clearLog();
    r.utils.RunOperationWithParameters(kOperation, StorageUTILS::AttributeList());
    EXPECT_EQ(r.out.text, "");
    EXPECT_EQ(CError::m_nErrorCode, 0);
    EXPECT_EQ(maintenanceCommands(model.machine()), 2u);
    // No argument outlives the command.
    auto operation = model.controller->GetOperation(kOperation);
    EXPECT_EQ(operation->ArgumentsBegin(), operation->ArgumentsEnd());
}

TEST(OperationRunner, AFailedOperationIsReportedAndStopsTheRun) {
    utilstest::SimModel model;
    sim::FaultSpec fault;
    fault.bmicOpcode = 0x17;
    fault.target = "controller";
    fault.once = true;
    model.machine().injectFault(fault);
    Runner r{model.controller, model.controller};
    model.machine().clearLog();
    r.utils.RunOperationWithParameters(kOperation, StorageUTILS::AttributeList());
    EXPECT_EQ(r.out.text, kFailed);
    EXPECT_EQ(CError::m_nErrorCode, 1);
    // The second target is not touched (it would have succeeded).
    EXPECT_EQ(maintenanceCommands(model.machine()), 1u);
}

TEST(OperationRunner, AnEarlierErrorOrNoTargetPerformsNothing) {
    utilstest::SimModel model;
    Runner none{};
    model.machine().clearLog();
    none.utils.RunOperationWithParameters(kOperation, StorageUTILS::AttributeList());
    EXPECT_EQ(none.out.text, "");

    Runner r{model.controller};
    CError::m_nErrorCode = 1;
    r.utils.RunOperationWithParameters(kOperation, StorageUTILS::AttributeList());
    EXPECT_EQ(r.out.text, "");
    EXPECT_EQ(maintenanceCommands(model.machine()), 0u);
}

TEST(OperationRunner, SingleParameterCommandChecksBeforePerforming) {
    utilstest::SimModel model;
    // A parameter beside the one taken is refused even on the right target.
    Runner leftover{model.controller};
    leftover.utils.m_commandLine = "ctrl slot=1 modify rebuildpriority=high foo=1";
    leftover.utils.m_parameters.push_back(Common::pair<std::string, std::string>("rebuildpriority", "high"));
    leftover.utils.m_parameters.push_back(Common::pair<std::string, std::string>("foo", "1"));
    model.machine().clearLog();
    leftover.utils.RunSingleParameterCommand("rebuildpriority", "ATTR_NAME_REBUILD_PRIORITY", kOperation,
                                             "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                             "The specified target must be a controller.");
    EXPECT_EQ(leftover.out.text, "\nCommand Line Entered: \n   ctrl slot=1 modify rebuildpriority=high foo=1\n\n"
                                 "Error: \"foo\"  See help for usage.\n\n");

    // Only target 0 is looked at: one message although target 1 is right.
    Runner wrong{model.array("A"), model.controller};
    wrong.utils.RunSingleParameterCommand("sepzoning", "ATTR_NAME_ENABLE_SEP_ZONING", kOperation,
                                          "ATTR_VALUE_TYPE_SEP", "The specified target must be a SEP.");
    EXPECT_EQ(wrong.out.text, "\nError: The specified target must be a SEP.\n\n");
    EXPECT_EQ(maintenanceCommands(model.machine()), 0u);
}

TEST(OperationRunner, DefaultInstanceOfAnAttributeEntry) {
    auto capability = Common::shared_ptr<Core::Capability>(new Core::Capability());
    auto entry = Common::shared_ptr<Core::Capability>(new Core::Capability());
    entry->SetAttribute(Core::AttributePair("ATTR_NAME_ATTRIBUTE_NAME", Core::AttributeValue("ATTR_NAME_RAID")));
    auto one = Common::shared_ptr<Core::Capability>(new Core::Capability());
    one->SetAttribute(Core::AttributePair("ATTR_NAME_RAID", Core::AttributeValue("ATTR_VALUE_RAID_1")));
    auto five = Common::shared_ptr<Core::Capability>(new Core::Capability());
    five->SetAttribute(Core::AttributePair("ATTR_NAME_RAID", Core::AttributeValue("ATTR_VALUE_RAID_5")));
    five->SetAttribute(
        Core::AttributePair("ATTR_NAME_DEFAULT_VALUE", Core::AttributeValue("ATTR_VALUE_DEFAULT_VALUE_TRUE")));
    entry->OnCapabilityAdded(one);
    entry->OnCapabilityAdded(five);
    capability->OnCapabilityAdded(entry);
    EXPECT_EQ(StorageUTILS::FindDefaultInstance("ATTR_NAME_RAID", capability).get(), five.get());
    EXPECT_TRUE(StorageUTILS::FindDefaultInstance("ATTR_NAME_STRIP_SIZE", capability).isNull());
}

} // namespace
