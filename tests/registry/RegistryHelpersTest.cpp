#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

#include "../schema/SchemaTree.h"
#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/FakeTransports.h"
#include "core/KeelMod.h"

#include <gtest/gtest.h>

namespace {

using schematest::Tree;
using Names = Interface::KeelMod::OperationReturn;

TEST(OwningController, LookUpsAcrossTheTree) {
    Tree tree;
    // A host bus adapter below the controller, with a drive below it.
    auto innerHba = Tree::addTo(tree.controller, new Schema::HostBusAdapter("inner"));
    auto innerDrive = Tree::addTo(innerHba, new Schema::NonVelarArrayPhysicalDrive("x", "x"));
    auto failedPort = Tree::addTo(tree.failed, new Schema::Port("f", 1));
    struct Case {
        const char* what;
        Core::DevicePtr start, owner, arrayOwner;
    };
    const Case cases[] = {
        {"controller itself", tree.controller, tree.controller, tree.controller},
        {"drive below a cage", tree.cagedDrive, tree.controller, tree.controller},
        {"group below a logical drive", tree.parityGroup, tree.controller, tree.controller},
        {"drive below an adapter only", tree.hbaDrive, tree.hba, Core::DevicePtr()},
        {"adapter nearer than a controller", innerDrive, tree.controller, tree.controller},
        {"below a failed controller", failedPort, tree.failed, tree.failed},
        {"model root", tree.root, Core::DevicePtr(), Core::DevicePtr()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindOwningController(c.start).get(), c.owner.get());
        EXPECT_EQ(FindOwningArrayController(c.start).get(), c.arrayOwner.get());
    }
}

TEST(OwningController, LogicalDrivesAtOrBelow) {
    Tree tree;
    auto second = Tree::addTo(tree.array, new Schema::LogicalDrive(4, "sdc"));
    LogicalDriveMap logical;
    PhysicalDriveMap data, none;
    logical.SetRepresentation(0, 4, true, 0);
    data.SetRepresentation(0, 16, true, 0);
    none.SetRepresentation(0, 16, true, 0);
    logical.SetDrive(1);
    data.SetDrive(8);
    auto otherArray = Tree::addTo(tree.controller, new Schema::Array(1, logical, data, none, none, none, none, {}, 0, false));
    auto third = Tree::addTo(otherArray, new Schema::LogicalDrive(1, "sdd"));
    struct Case {
        Core::DevicePtr start;
        std::vector<Core::Device*> drives;
    };
    const Case cases[] = {
        {tree.controller, {tree.logicalDrive.get(), second.get(), third.get()}},
        {tree.array, {tree.logicalDrive.get(), second.get()}},
        {tree.logicalDrive, {tree.logicalDrive.get()}},
        {tree.drive, {}},
    };
    for (const auto& c : cases) {
        std::vector<Core::Device*> found;
        Core::DeviceList list = FindLogicalDrives(c.start);
        for (auto it = list.begin(); it != list.end(); ++it) found.push_back(it->get());
        EXPECT_EQ(found, c.drives);
    }
}

TEST(ArgumentStatus, WritesOnlyWhatIsGiven) {
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    PublishArgumentStatus(Names::ATTR_VALUE_STATUS_ARGUMENT_MISSING, "", result);
    EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_STATUS), Names::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    EXPECT_FALSE(result.HasAttribute(Names::ATTR_NAME_ARGUMENT_NAME));
    PublishArgumentStatus("", "ATTR_NAME_PORT_MODE", result);
    EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_STATUS), Names::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_ARGUMENT_NAME), "ATTR_NAME_PORT_MODE");
    PublishArgumentStatus(Names::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "ATTR_NAME_UNIQUE_ID", result);
    EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_STATUS), Names::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_ARGUMENT_NAME), "ATTR_NAME_UNIQUE_ID");
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

std::string attributeLines(const Core::OperationReturn& result) {
    std::string text;
    for (auto it = result.Attributes().begin(); it != result.Attributes().end(); ++it)
        text += it->first + "=" + it->second.text() + "\n";
    return text;
}

TEST(SendCommand, TranslatesTheCommandStatus) {
    // A check condition that a status-message row maps to success, and one it
    // maps to another text.
    SCSIStatus::AddStatusMessage(1, 2, 5, 0x24, 1, "ATTR_VALUE_STATUS_SUCCESS");
    SCSIStatus::AddStatusMessage(1, 2, 5, 0x24, 2, "ATTR_VALUE_STATUS_ARRAY_BUSY");
    struct Case {
        const char* what;
        testsupport::Reply reply;
        bool returned;
        std::string attributes;   // every attribute of the result, in name order
    };
    auto check = [](std::uint16_t commandStatus, std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
        testsupport::Reply reply = testsupport::checkCondition(key, asc, ascq);
        reply.commandStatus = commandStatus;
        return reply;
    };
    testsupport::Reply lost;
    lost.delivered = false;
    lost.lowLevelStatus = -5;
    const Case cases[] = {
        {"success", testsupport::Reply{}, true, "ATTR_NAME_STATUS=ATTR_VALUE_STATUS_SUCCESS\n"},
        {"never reached the device", lost, false,
         "ATTR_NAME_LOW_LEVEL_STATUS=-5\nATTR_NAME_STATUS=ATTR_VALUE_STATUS_COMMUNICATION_ERROR\n"},
        {"check condition without a row", check(1, 3, 0x11, 0), false,
         "ATTR_NAME_SCSI_ASC=17\nATTR_NAME_SCSI_ASCQ=0\nATTR_NAME_SCSI_COMMAND_STATUS=1\n"
         "ATTR_NAME_SCSI_SENSE_KEY=3\nATTR_NAME_SCSI_STATUS=2\nATTR_NAME_STATUS=ATTR_VALUE_STATUS_FAILURE\n"},
        {"check condition mapped to success", check(1, 5, 0x24, 1), true,
         "ATTR_NAME_SCSI_ASC=36\nATTR_NAME_SCSI_ASCQ=1\nATTR_NAME_SCSI_COMMAND_STATUS=1\n"
         "ATTR_NAME_SCSI_SENSE_KEY=5\nATTR_NAME_SCSI_STATUS=2\nATTR_NAME_STATUS=ATTR_VALUE_STATUS_SUCCESS\n"},
        {"check condition mapped to another text", check(1, 5, 0x24, 2), false,
         "ATTR_NAME_SCSI_ASC=36\nATTR_NAME_SCSI_ASCQ=2\nATTR_NAME_SCSI_COMMAND_STATUS=1\n"
         "ATTR_NAME_SCSI_SENSE_KEY=5\nATTR_NAME_SCSI_STATUS=2\nATTR_NAME_STATUS=ATTR_VALUE_STATUS_ARRAY_BUSY\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FakeBmicDevice controller;
        controller.replies.push_back(c.reply);
        SenseControllerCommand<SenseControllerParametersTrait> sense;
        Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
        EXPECT_EQ(SendCommand(sense, static_cast<BMICDevice&>(controller), result), c.returned);
        EXPECT_EQ(attributeLines(result), c.attributes);
        EXPECT_EQ(controller.submissions.size(), 1u);
    }
}

TEST(SendCommand, AFailedResultStopsTheChain) {
    testsupport::FakeBmicDevice controller;
    controller.replies.push_back(testsupport::checkCondition(3, 0x11));
    controller.replies.back().commandStatus = 1;
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    SenseControllerCommand<SenseControllerParametersTrait> first;
    SetControllerCommand<SetControllerParametersTrait> second;
    EXPECT_FALSE(SendCommand(first, static_cast<BMICDevice&>(controller), result));
    const std::string afterFirst = attributeLines(result);
    EXPECT_TRUE(SendCommand(second, static_cast<BMICDevice&>(controller), result));
    EXPECT_EQ(controller.submissions.size(), 1u);
    EXPECT_EQ(attributeLines(result), afterFirst);
}

TEST(SendCommand, AForwarderOutsideATreeFails) {
    // Nothing is sent and the command keeps an all-zero status, which must not
    // read as success.
    Schema::Port lonely("d", 0);
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    SenseControllerCommand<SenseControllerParametersTrait> sense;
    EXPECT_FALSE(SendCommand(sense, lonely, result));
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(attributeLines(result),
              "ATTR_NAME_SCSI_ASC=0\nATTR_NAME_SCSI_ASCQ=0\nATTR_NAME_SCSI_COMMAND_STATUS=0\n"
              "ATTR_NAME_SCSI_SENSE_KEY=0\nATTR_NAME_SCSI_STATUS=0\nATTR_NAME_STATUS=ATTR_VALUE_STATUS_FAILURE\n");
}

TEST(SendCommand, ThroughADeviceReachesItsController) {
    Tree tree;
    // The tree's controller sends through the operating system; a drive below
    // a fake controller shows the forwarding instead.
    struct FakeController : Schema::HostBusAdapter, testsupport::FakeBmicDevice {
        FakeController() : HostBusAdapter("f") {}
    };
    Core::DevicePtr controller = Tree::addTo(tree.root, new FakeController);
    auto drive = Tree::addTo(controller, new Schema::PhysicalDrive("d", 258, 0));
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
    auto& fakeController = dynamic_cast<FakeController&>(*controller);
    testsupport::Reply reply;
    reply.data.assign(2560, 0xAB);
    fakeController.replies.push_back(reply);
    Core::OperationReturn identified = Schema::PhysicalDrive::IdentifyPhysicalDrive(
        drive, dynamic_cast<BMICDevice&>(*drive), 258, identify);
    EXPECT_TRUE(identified.IsSuccess());
    ASSERT_EQ(fakeController.submissions.size(), 1u);
    const auto& cdb = fakeController.submissions[0].cdb;
    EXPECT_EQ(cdb[6], 0x15);   // identify physical drive
    EXPECT_EQ(cdb[2], 2);      // low byte of 258 in the top byte of the block field
    EXPECT_EQ(cdb[9], 1);      // high byte
    EXPECT_EQ(identify.byteLength(), 2560u);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(identify.get())[100], 0xAB);
}

TEST(SendCommand, ArraysAndLogicalDrivesSendThroughTheirController) {
    Tree tree;
    struct FakeController : Schema::HostBusAdapter, testsupport::FakeBmicDevice {
        FakeController() : HostBusAdapter("f") {}
    };
    Core::DevicePtr controller = Tree::addTo(tree.root, new FakeController);
    auto& fake = dynamic_cast<FakeController&>(*controller);
    LogicalDriveMap logical;
    PhysicalDriveMap none;
    logical.SetRepresentation(0, 4, true, 0);
    none.SetRepresentation(0, 16, true, 0);
    auto array = Tree::addTo(controller, new Schema::Array(0, logical, none, none, none, none, none, {}, 0, false));
    auto drive = Tree::addTo(array, new Schema::LogicalDrive(0x102, "sde"));

    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(7);
    EXPECT_TRUE(SendCommand(identify, dynamic_cast<Schema::Array&>(*array), result));
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(0x102);
    EXPECT_TRUE(SendCommand(config, dynamic_cast<Schema::LogicalDrive&>(*drive), result));
    ASSERT_EQ(fake.submissions.size(), 2u);
    EXPECT_EQ(fake.submissions[0].cdb[6], 0x10);
    EXPECT_EQ(fake.submissions[0].cdb[1], 7);
    EXPECT_EQ(fake.submissions[1].cdb[6], 0x50);
    EXPECT_EQ(fake.submissions[1].cdb[1], 0x02);
    EXPECT_EQ(fake.submissions[1].cdb[9], 0x01);
    EXPECT_TRUE(result.IsSuccess());
}

} // namespace
