#include "FakeTransports.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/Device.h"
#include "transport/senders/BMICForwardDevice.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class TreeNode : public Core::DeviceComposite {
public:
    std::string UniqueIdImpl() override { return std::to_string(reinterpret_cast<std::uintptr_t>(this)); }
    bool IsSameDevice(const Core::Device* other) override { return other == this; }
    Core::DevicePtr Clone() const override { return Core::DevicePtr(); }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override {
        return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }
};

class Root : public TreeNode {};
class Controller : public TreeNode, public FakeBmicDevice {};
class Forwarding : public TreeNode, public BMICForwardDevice {};
class Loose : public BMICForwardDevice {};

} // namespace

TEST(BmicForwarding, ReachesTheControllerThroughTwoSteps) {
    Core::DevicePtr root(new Root);
    auto* controller = new Controller;
    controller->maxLogical = 64;
    controller->maxPhysical = 238;
    Core::DevicePtr controllerPtr(controller);
    auto* array = new Forwarding;
    Core::DevicePtr arrayPtr(array);
    auto* drive = new Forwarding;
    Core::DevicePtr drivePtr(drive);
    ASSERT_TRUE(root->OnDeviceAdded(controllerPtr));
    ASSERT_TRUE(controllerPtr->OnDeviceAdded(arrayPtr));
    ASSERT_TRUE(arrayPtr->OnDeviceAdded(drivePtr));

    BMICDevice& driveTransport = *drive;
    EXPECT_EQ(driveTransport.GetMaxLogicalDevices(), 64);
    EXPECT_EQ(driveTransport.GetMaxPhysicalDevices(), 238);

    SenseControllerCommand<SenseControllerParametersTrait> command;
    EXPECT_TRUE(command.Send(driveTransport));
    EXPECT_EQ(controller->submissions.size(), 1u);

    // What is learned below the controller is remembered on the controller.
    const std::uint8_t opcode = 0x11;
    driveTransport.SetTransferLength(opcode, 1200);
    EXPECT_EQ(controller->lengths[0x11], 1200u);
    BMICDevice& arrayTransport = *array;
    EXPECT_EQ(arrayTransport.GetTransferLength(opcode), 1200u);
}

TEST(BmicForwarding, WithoutAParentNothingIsSent) {
    Forwarding orphan;
    Loose outsideTheTree;
    for (BMICDevice* transport : {static_cast<BMICDevice*>(&orphan), static_cast<BMICDevice*>(&outsideTheTree)}) {
        EXPECT_EQ(transport->GetMaxLogicalDevices(), 0);
        EXPECT_EQ(transport->GetMaxPhysicalDevices(), 0);
        const std::uint8_t opcode = 0x11;
        transport->SetTransferLength(opcode, 1200);
        EXPECT_EQ(transport->GetTransferLength(opcode), 0u);
        NoTransferControllerCommand<SoftResetControllerTrait> command;
        EXPECT_FALSE(command.Send(*transport));
        EXPECT_EQ(command.GetLowLevelStatus(), 0);
    }
}
