// The port association: which drives each port lists and which port each
// drive lists, by connector name or, on mixed-mode controllers, by the
// connection numbers of the drive's identify data; on the demo machine
// through a whole re-enumeration.

#include "support/SimControllerTree.h"

#include "core/ModRoot.h"
#include "core/Registry.h"
#include "discovery/AssociationPortDevice.h"
#include "discovery/DiscoverPorts.h"
#include "registry/OperationSets.h"
#include "transport/identification/AllowedControllers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using simtree::Tree;
constexpr const char* kAssociation = "ASSOCIATION_PORT_DEVICE";

// The members of a device's port association: drives by device number,
// ports by name.
std::multiset<std::string> members(const Core::DevicePtr& device) {
    std::multiset<std::string> found;
    if (!device->HasAssociation(kAssociation)) return found;
    Core::AssociationPtr association = device->FindAssociation(kAssociation);
    for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it) {
        if (auto* drive = dynamic_cast<Schema::PhysicalDrive*>(it->get()))
            found.insert(std::to_string(drive->GetDeviceNumber()));
        else
            found.insert((*it)->GetValueAsString("ATTR_NAME_PORT_NAME"));
    }
    return found;
}

std::map<std::string, Core::DevicePtr> portsByName(const Core::DevicePtr& controller) {
    std::map<std::string, Core::DevicePtr> ports;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it)
        if (dynamic_cast<Schema::Port*>(it->get()) && (*it)->IsPresent())
            ports[(*it)->GetValueAsString("ATTR_NAME_PORT_NAME")] = *it;
    return ports;
}

void associateAll(const Core::DevicePtr& controller) {
    Operations::AssociationPortDevice operation;
    for (auto& [name, port] : portsByName(controller))
        operation.visit(*port);
}

// The demo's ports appear in a re-enumeration with their drives: each
// present drive lists the port its reader named, and that port lists it.
TEST(PortDeviceAssociation, DemoPortsListTheirDrivesAfterAReenumeration) {
    auto machine = sim::Machine::fromText(sim::defaultMachineText());
    platform::ScopedPlatform scope(machine->platform());
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
    registerDiscoveryOperations();
    Core::DevicePtr root = Core::Device::CloneTree(Core::DeviceFactory().GetRoot());
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    ASSERT_NE(root->ChildrenBegin(), root->ChildrenEnd());
    Core::DevicePtr controller = *root->ChildrenBegin();

    auto ports = portsByName(controller);
    ASSERT_EQ(ports.size(), 2u);
    ASSERT_TRUE(ports.count("1I") && ports.count("2I"));
    std::map<std::string, std::multiset<std::string>> expected;
    std::vector<Core::DevicePtr> drives;
    std::vector<Core::DevicePtr> pending{controller};
    while (!pending.empty()) {
        Core::DevicePtr device = pending.back();
        pending.pop_back();
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
            pending.push_back(*it);
        if (dynamic_cast<Schema::PhysicalDrive*>(device.get()) && device->IsPresent())
            drives.push_back(device);
    }
    for (const auto& drive : drives) {
        const std::string port = drive->GetValueAsString("ATTR_NAME_PORT");
        expected[port].insert(drive->GetValueAsString("ATTR_NAME_DEVICE_NUMBER"));
        EXPECT_EQ(members(drive), std::multiset<std::string>{port})
            << drive->GetValueAsString("ATTR_NAME_DEVICE_NUMBER");
    }
    // The two drives on 2I hang from the controller in every build of the tree.
    EXPECT_EQ(expected["2I"], (std::multiset<std::string>{"7", "8"}));
    EXPECT_EQ(members(ports["1I"]), expected["1I"]);
    EXPECT_EQ(members(ports["2I"]), expected["2I"]);
}

// Drives 0 (on 1I), 1 and 2 (on 2I); the drive objects are made here with
// port names of the test's choosing, so that the rule in use shows.
struct Fixture {
    explicit Fixture(bool mixed, const std::string& faults = "")
        : tree("controller mode=mixed ports=1I,2I\n"
               "drive port=1I bay=1 size=1GB\n"
               "drive port=2I bay=1-2 size=1GB\n" +
               faults) {
        if (mixed)
            tree.setOnController("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED",
                                 "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
        Operations::DiscoverPorts discover;
        EXPECT_TRUE(discover.visit(tree.arrayController()).IsSuccess());
        ports = portsByName(tree.controller);
    }
    Core::DevicePtr add(Core::Device* device, const char* port) {
        Core::DevicePtr held(device);
        if (port) held->SetAttribute(Core::AttributePair("ATTR_NAME_PORT", Core::AttributeValue(port)));
        tree.controller->OnDeviceAdded(held);
        return held;
    }
    Tree tree;
    std::map<std::string, Core::DevicePtr> ports;
};

TEST(PortDeviceAssociation, NameRuleWithoutMixedMode) {
    Fixture f(false);
    auto byName = f.add(new Schema::PhysicalDrive("", 0, 0), "2I"); // identify says 1I: the name wins
    auto unnamed = f.add(new Schema::PhysicalDrive("", 1, 0), nullptr);
    auto native = f.add(new Schema::PhysicalDrive4KN("", 2, 7), "1I");
    auto tape = f.add(new Schema::TapeDrive("", 2), "1I");
    associateAll(f.tree.controller);
    EXPECT_EQ(members(byName), std::multiset<std::string>{"2I"});
    EXPECT_TRUE(members(unnamed).empty());
    EXPECT_EQ(members(native), std::multiset<std::string>{"1I"});
    EXPECT_FALSE(tape->HasAssociation(kAssociation));
    EXPECT_EQ(members(f.ports["1I"]), std::multiset<std::string>{"2"});
    EXPECT_EQ(members(f.ports["2I"]), std::multiset<std::string>{"0"});

    // A second run adds nothing.
    associateAll(f.tree.controller);
    EXPECT_EQ(members(f.ports["2I"]), std::multiset<std::string>{"0"});
    EXPECT_EQ(members(byName), std::multiset<std::string>{"2I"});
}

TEST(PortDeviceAssociation, ConnectionRuleOnMixedModeControllers) {
    // Drive 2's identify fails: it must not fall to connection 0 (port 1I)
    // through an empty reply.
    Fixture f(true, "fault bmic=0x15 target=device:2 times=always\n");
    auto onFirst = f.add(new Schema::PhysicalDrive("", 0, 0), "2I");     // identify: connector 0
    auto onSecond = f.add(new Schema::PhysicalDrive("", 1, 0), nullptr); // identify: connector 1
    auto unidentified = f.add(new Schema::PhysicalDrive("", 2, 0), "1I");
    auto native = f.add(new Schema::PhysicalDrive4KN("", 5, 7), "1I"); // by name still
    associateAll(f.tree.controller);
    EXPECT_EQ(members(onFirst), std::multiset<std::string>{"1I"});
    EXPECT_EQ(members(onSecond), std::multiset<std::string>{"2I"});
    EXPECT_TRUE(members(unidentified).empty());
    EXPECT_EQ(members(native), std::multiset<std::string>{"1I"});
    EXPECT_EQ(members(f.ports["1I"]), (std::multiset<std::string>{"0", "5"})); // drive 0 and the 4Kn drive
    EXPECT_EQ(members(f.ports["2I"]), std::multiset<std::string>{"1"});

    // A port without a connection number counts as connection 0.
    Fixture g(true);
    auto drive = g.add(new Schema::PhysicalDrive("", 0, 0), nullptr);
    g.ports["2I"]->RemoveAttribute("ATTR_NAME_PORT_CONNECTION_NUMBER");
    associateAll(g.tree.controller);
    EXPECT_EQ(members(drive), (std::multiset<std::string>{"1I", "2I"}));
}

} // namespace
