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
// The BMIC base first, the tree base second: another place in the object.
class ForwardingFirst : public BMICForwardDevice, public TreeNode {};
class OtherController : public FakeBmicDevice, public TreeNode {};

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

// Devices of several layouts, met in turn, each reach their own parent:
// a parent without a BMIC interface stops the traffic, whatever was met
// before it.
TEST(BmicForwarding, EveryLayoutReachesItsOwnParent) {
    Core::DevicePtr root(new Root);
    auto* first = new Controller;
    first->maxLogical = 11;
    auto* second = new OtherController;
    second->maxLogical = 22;
    Core::DevicePtr firstPtr(first), secondPtr(second);
    ASSERT_TRUE(root->OnDeviceAdded(firstPtr));
    ASSERT_TRUE(root->OnDeviceAdded(secondPtr));
    auto* a = new Forwarding;
    auto* b = new ForwardingFirst;
    auto* c = new Forwarding;
    auto* d = new ForwardingFirst;
    auto* e = new Forwarding;
    Core::DevicePtr aPtr(a), bPtr(b), cPtr(c), dPtr(d), ePtr(e);
    ASSERT_TRUE(firstPtr->OnDeviceAdded(aPtr));
    ASSERT_TRUE(firstPtr->OnDeviceAdded(bPtr));
    ASSERT_TRUE(secondPtr->OnDeviceAdded(cPtr));
    ASSERT_TRUE(secondPtr->OnDeviceAdded(dPtr));
    ASSERT_TRUE(root->OnDeviceAdded(ePtr));
    struct Case {
        BMICDevice* transport;
        std::uint16_t maxLogical;
    };
    const Case cases[] = {{a, 11}, {b, 11}, {c, 22}, {d, 22}, {e, 0}, {a, 11}, {d, 22}, {e, 0}};
    for (const auto& c : cases) EXPECT_EQ(c.transport->GetMaxLogicalDevices(), c.maxLogical);
    SenseControllerCommand<SenseControllerParametersTrait> command;
    EXPECT_TRUE(command.Send(*d));
    EXPECT_FALSE(command.Send(*e));
    EXPECT_EQ(first->submissions.size(), 0u);
    EXPECT_EQ(second->submissions.size(), 1u);
}
