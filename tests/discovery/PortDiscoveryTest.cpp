// Port discovery on the simulated machine and on hand-made records: which
// ports a controller gets, their numbers, names, locations and connection
// numbers, the port modes of mixed-mode controllers, managed cables, and
// what failing senses leave.

#include "support/SimControllerTree.h"

#include "discovery/DiscoverPorts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using simtree::Tree;

std::vector<Core::DevicePtr> portsOf(const Core::DevicePtr& controller) {
    std::vector<Core::DevicePtr> ports;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it)
        if (dynamic_cast<Schema::Port*>(it->get()) && (*it)->IsPresent()) ports.push_back(*it);
    return ports;
}

Core::OperationReturn discover(Tree& tree) {
    Operations::DiscoverPorts operation;
    return operation.visit(tree.arrayController());
}

// The connection number is held as an unsigned 8-bit value, which the port
// association reads as such.
int heldConnection(const Core::Device& port) {
    const auto value = port.GetValue("ATTR_NAME_PORT_CONNECTION_NUMBER");
    const auto* held = value.value().valuePtr<std::uint8_t>();
    return held ? *held : -1;
}

struct Expected {
    const char* name;
    const char* location;
    int connection;
};

void expectPorts(Tree& tree, const std::vector<Expected>& expected) {
    auto ports = portsOf(tree.controller);
    ASSERT_EQ(ports.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "port " << n);
        const Core::Device& port = *ports[n];
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_PORT");
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_PORT_ID"), std::to_string(n));
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_UNIQUE_ID"), "AC:SIM1,Port:" + std::to_string(n));
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_PORT_NAME"), expected[n].name);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_PORT_LOCATION"), expected[n].location);
        EXPECT_EQ(heldConnection(port), expected[n].connection);
        const std::string address = port.GetValueAsString("ATTR_NAME_SAS_ADDRESS");
        EXPECT_EQ(address.size(), 16u);
        EXPECT_EQ(address.substr(0, 8), "50014C50");
    }
}

constexpr const char* kInternal = "ATTR_VALUE_PORT_LOCATION_INTERNAL";
constexpr const char* kExternal = "ATTR_VALUE_PORT_LOCATION_EXTERNAL";

TEST(PortDiscovery, DemoControllerShowsItsTwoInternalPorts) {
    Tree tree(sim::defaultMachineText());
    ASSERT_TRUE(discover(tree).IsSuccess());
    expectPorts(tree, {{"1I", kInternal, 0}, {"2I", kInternal, 1}});
    // Without mixed mode and outside the cable-reporting families.
    for (const auto& port : portsOf(tree.controller)) {
        EXPECT_FALSE(port->HasAttribute("ATTR_NAME_PORT_MODE"));
        EXPECT_FALSE(port->HasAttribute("ATTR_NAME_PENDING_PORT_MODE"));
        EXPECT_FALSE(port->HasAttribute("ATTR_NAME_MANAGED_CABLE_CONNECTED"));
    }
}

// External ports follow the internal ones; on a mixed-mode controller the
// connection number and the modes come from the port records.
TEST(PortDiscovery, ExternalPortsFollowInternalOnesAndMixedModeAddsTheModes) {
    {
        Tree tree("controller ports=1E,2E\n");
        ASSERT_TRUE(discover(tree).IsSuccess());
        expectPorts(tree, {{"1E", kExternal, 0}, {"2E", kExternal, 1}});
    }
    Tree tree("controller mode=mixed ports=1I,2I,1E,2E\n");
    tree.setOnController("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
    tree.setOnController("ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED",
                         "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE");
    ASSERT_TRUE(discover(tree).IsSuccess());
    expectPorts(tree,
                {{"1I", kInternal, 0}, {"2I", kInternal, 1}, {"1E", kExternal, 2}, {"2E", kExternal, 3}});
    for (const auto& port : portsOf(tree.controller)) {
        EXPECT_EQ(port->GetValueAsString("ATTR_NAME_PORT_MODE"), "ATTR_VALUE_PORT_MODE_MIXED");
        EXPECT_EQ(port->GetValueAsString("ATTR_NAME_PENDING_PORT_MODE"),
                  "ATTR_VALUE_PENDING_PORT_MODE_MIXED");
        EXPECT_EQ(port->GetValueAsString("ATTR_NAME_PORT_MODE_SUPPORT_BITMAP"), "7");
        EXPECT_EQ(port->GetValueAsString("ATTR_NAME_PORT_MODE_CHANGED"),
                  "ATTR_VALUE_PORT_MODE_CHANGED_FALSE");
    }
}

TEST(PortDiscovery, NamesFallBackFromLongToShortToNumbered) {
    struct Case {
        bool longNames;
        const char* longName;  // 8 bytes, not terminated when 8 long
        const char* shortName; // 2 bytes
        unsigned ordinal;
        bool internal;
        const char* expected;
    };
    const Case cases[] = {
        {true, "  1I    ", "2I", 0, true, "1I"},   {true, "        ", "2I", 0, true, "2I"},
        {true, "        ", "  ", 2, true, "3I"},   {true, "CONNECTR", "1E", 0, false, "CONNECTR"},
        {false, "LONGNAME", "2E", 1, false, "2E"}, {false, "", "", 0, false, "1E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        LONG_CONNECTOR_NAME longName{};
        PHYSICAL_PORT_INFO info{};
        std::memcpy(longName.bConnectorName, c.longName, std::strlen(c.longName));
        std::memcpy(info.sPhysicalPort, c.shortName, std::strlen(c.shortName));
        EXPECT_EQ(
            Operations::DiscoverPorts::PortDisplayName(c.longNames, longName, info, c.ordinal, c.internal),
            c.expected);
    }
}

TEST(PortDiscovery, ConnectionInfoFollowsTheModeCodes) {
    struct Case {
        bool mixed;
        std::uint8_t connection, current, pending; // pending: entry at the connection number
        int number;                                // expected connection number
        const char *mode, *pendingMode, *changed;  // "" when absent
    };
    const Case cases[] = {
        {false, 9, 2, 2, 5, "", "", ""},
        {true, 9, 7, 5, 9, "ATTR_VALUE_PORT_MODE_UNKNOWN", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN",
         "ATTR_VALUE_PORT_MODE_CHANGED_FALSE"},
        {true, 1, 0, 1, 1, "ATTR_VALUE_PORT_MODE_VELARARRAY", "ATTR_VALUE_PENDING_PORT_MODE_HBA",
         "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"},
        // The controller keeps 16 pending modes: connection 20 has none.
        {true, 20, 2, 2, 20, "ATTR_VALUE_PORT_MODE_MIXED", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN",
         "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "connection " << int(c.connection) << " mixed " << c.mixed);
        Schema::Port port("", 5);
        PHYSICAL_PORT_INFO info{};
        ADDITIONAL_PHYSICAL_PORT_INFO connection{};
        const std::uint8_t address[8] = {0x50, 0x01, 0x4C, 0x50, 0x12, 0x34, 0xAB, 0xCD};
        std::memcpy(connection.bSASAddress, address, 8);
        connection.bConnectionNumber = c.connection;
        connection.bConnectionMode = c.current;
        connection.bConnModeSupport = 3;
        CONTROLLER_PARAMETERS parameters{};
        if (c.connection < 16) parameters.bConnectorMode[c.connection] = c.pending;
        Operations::DiscoverPorts::PublishConnectionInfo(port, info, connection, c.mixed, parameters, 5);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_SAS_ADDRESS"), "50014C501234ABCD");
        EXPECT_EQ(heldConnection(port), c.number);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_PORT_MODE"), c.mode);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_PENDING_PORT_MODE"), c.pendingMode);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_PORT_MODE_CHANGED"), c.changed);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_PORT_MODE_SUPPORT_BITMAP"), c.mixed ? "3" : "");
    }
}

TEST(PortDiscovery, ManagedCablesOfTheReportingFamilies) {
    Tree tree("controller ports=1I\n");
    struct Case {
        const char* family;
        std::uint32_t state;
        const char* serial;
        // Expected: connected, non-maker, link faults, fw error, fw disabled, length, serial.
        const char *connected, *nonMaker, *linkFaults, *fwError, *fwDisabled, *length, *serialText;
    };
    const Case cases[] = {
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET", 0x3000D, "SN1", "", "", "", "", "", "", ""},
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX", 0x0, "SN1",
         "ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE", "", "", "", "", "", ""},
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR", 0x20001, "",
         "ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE", "", "", "", "ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE",
         "300", ""},
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX", 0x1000D, " SN1  ",
         "ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE", "ATTR_VALUE_MANAGED_CABLE_NON_QZ_CABLE_CONNECTED_TRUE",
         "ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE",
         "ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE", "", "300", "SN1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << std::hex << c.state);
        tree.setOnController("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", c.family);
        SUBSYSTEM_PARAMETERS subsystem{};
        MANAGED_CABLE_INFO& cable = subsystem.managedCableInfo[3];
        cable.dwCableState = c.state;
        std::memcpy(cable.bVendorSerialNumber, c.serial, std::strlen(c.serial));
        std::memcpy(cable.bVendorPartNumber, "PN-1            ", 16);
        std::memcpy(cable.bVendorRevision, "B", 1);
        cable.wCableLength = 300;
        Schema::Port port("", 3);
        Operations::DiscoverPorts::PublishManagedCableInfo(tree.arrayController(), port, subsystem, 3);
        const bool connected = (c.state & 1) && std::strcmp(c.connected, "") != 0;
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_MANAGED_CABLE_CONNECTED"), c.connected);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_MANAGED_CABLE_NON_QZ_CABLE_CONNECTED"), c.nonMaker);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS"), c.linkFaults);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR"), c.fwError);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_MANAGED_CABLE_FW_DISABLED"), c.fwDisabled);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_MANAGED_CABLE_LENGTH"), c.length);
        EXPECT_EQ(port.HasAttribute("ATTR_NAME_MANAGED_CABLE_SERIALNO"), std::strlen(c.serialText) > 0);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_MANAGED_CABLE_SERIALNO"), c.serialText);
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_MANAGED_CABLE_PARTNO"), connected ? "PN-1" : "");
        EXPECT_EQ(port.GetValueAsString("ATTR_NAME_MANAGED_CABLE_REVISION"), connected ? "B" : "");
    }

    // Through the simulated controller: a cable on 1I only.
    Tree cabled("controller ports=1I,2I cables=1I\n");
    cabled.setOnController("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                           "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX");
    ASSERT_TRUE(discover(cabled).IsSuccess());
    auto ports = portsOf(cabled.controller);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0]->GetValueAsString("ATTR_NAME_MANAGED_CABLE_CONNECTED"),
              "ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE");
    EXPECT_EQ(ports[0]->GetValueAsString("ATTR_NAME_MANAGED_CABLE_PARTNO"), "SIMCBL-1I");
    EXPECT_EQ(ports[0]->GetValueAsString("ATTR_NAME_MANAGED_CABLE_REVISION"), "A1");
    EXPECT_EQ(ports[0]->GetValueAsString("ATTR_NAME_MANAGED_CABLE_LENGTH"), "100");
    EXPECT_EQ(ports[1]->GetValueAsString("ATTR_NAME_MANAGED_CABLE_CONNECTED"),
              "ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE");
    EXPECT_FALSE(ports[1]->HasAttribute("ATTR_NAME_MANAGED_CABLE_LENGTH"));
}

// Every sense the ports are read from must succeed: a failure is reported,
// not passed off as a controller without ports.
TEST(PortDiscovery, AFailingSenseIsReportedAndAddsNoPort) {
    for (const char* opcode : {"0x11", "0x66", "0x64"}) {
        SCOPED_TRACE(opcode);
        Tree tree(std::string("controller ports=1I,2I\nfault bmic=") + opcode +
                  " target=controller times=always sense=4/44/00\n");
        Core::OperationReturn result = discover(tree);
        EXPECT_FALSE(result.IsSuccess());
        EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
        EXPECT_EQ(result.GetValueAsString("ATTR_NAME_SCSI_SENSE_KEY"), "4");
        EXPECT_TRUE(portsOf(tree.controller).empty());
    }
}

} // namespace
