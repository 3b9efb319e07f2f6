#include "core/KeelMod.h"
#include "core/ModRoot.h"
#include "core/Registry.h"
#include "discovery/DiscoverArrayController.h"
#include "registry/OperationSets.h"
#include "schema/Controllers.h"
#include "sim/Machine.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/scan/AdapterIterator.h"
#include "transport/scan/DeviceDescriptor.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Fields = std::map<std::size_t, std::string>;

std::string descriptorWith(const Fields& changes, std::string base = {}) {
    DescriptorFields fields;
    if (!base.empty()) ParseDeviceDescriptor(base, fields);
    for (const auto& [index, text] : changes) fields[index] = text;
    return BuildDeviceDescriptor(fields);
}

std::string attr(const Core::DevicePtr& device, const char* name) {
    return device->HasAttribute(name) ? device->GetValueAsString(name) : "<absent>";
}

std::size_t identifyCount(const sim::Machine& machine) {
    std::size_t count = 0;
    for (const auto& entry : machine.log())
        if (entry.cdb.size() > 6 && entry.cdb[0] == 0x26 && entry.cdb[6] == 0x11) ++count;
    return count;
}

std::vector<Core::DevicePtr> children(const Core::DevicePtr& device) {
    return std::vector<Core::DevicePtr>(device->ChildrenBegin(), device->ChildrenEnd());
}

// The adapter the demo machine reports, as the operating-system layer hands it over.
std::string demoAdapter() {
    StorageAdapterIterator adapters;
    return adapters.m_ArrayControllers.empty() ? std::string() : adapters.m_ArrayControllers.front();
}

Core::DevicePtr newRoot() {
    Core::DeviceFactory factory;
    return Core::Device::CloneTree(factory.GetRoot());
}

class DemoMachine : public ::testing::Test {
protected:
    DemoMachine() { SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {}); }
    std::unique_ptr<sim::Machine> machine = sim::Machine::fromText(sim::defaultMachineText());
    platform::ScopedPlatform scope{machine->platform()};
};

TEST_F(DemoMachine, TheControllerCarriesItsIdentityAndAdapterAttributes) {
    Core::DevicePtr root = newRoot();
    Operations::DiscoverArrayController discover;
    Core::OperationReturn result = discover.visit(static_cast<Schema::ModRoot&>(*root));
    EXPECT_TRUE(result.IsSuccess());
    auto found = children(root);
    ASSERT_EQ(found.size(), 1u);
    const Core::DevicePtr& c = found[0];
    // CRC-32 of "PSIMC0010A1B2C:UNKNOWN:00000B0000:/sys/devices/pci0000:00/0000:0b:00.0" padded to 256 bytes.
    EXPECT_EQ(c->GetUniqueId(), "AC:1437425445");
    const std::map<std::string, std::string> expected = {
        {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
        {"ATTR_NAME_DRIVER_VERSION", "3.4.20"},
        {"ATTR_NAME_DRIVER_NAME", "qzva"},
        {"ATTR_NAME_DRIVER_SUPPORTS_VOLTARA", "ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_FALSE"},
        {"ATTR_NAME_DRIVER_ENABLES_VOLTARA", "ATTR_VALUE_DRIVER_ENABLES_VOLTARA_FALSE"},
        {"ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI"},
        {"ATTR_NAME_PCI_DOMAIN", "0"},
        {"ATTR_NAME_PCI_BUS", "11"},
        {"ATTR_NAME_PCI_DEVICE", "0"},
        {"ATTR_NAME_PCI_FUNCTION", "0"},
        {"ATTR_NAME_SLOT", "1"},   // the location is unknown: the identify slot
        {"ATTR_NAME_SUBSYSTEM_ID", "475926588"},
        {"ATTR_NAME_SUBSYSTEM_ID_HEX", "1C5E103C"},
        {"ATTR_NAME_DEVICE_ID", "475925008"},
        {"ATTR_NAME_DEVICE_ID_HEX", "1C5E0A10"},
        {"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310"},
        {"ATTR_NAME_FIRMWARE_VERSION", "1.04"},
        {"ATTR_NAME_BLADE_SLOT", "<absent>"},
        {"ATTR_NAME_CABINET", "<absent>"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(attr(c, name.c_str()), value) << name;
    auto* controller = dynamic_cast<Schema::ArrayController*>(c.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetMaxLogicalDevices(), 64);
    EXPECT_EQ(controller->GetMaxPhysicalDevices(), 128);
}

TEST_F(DemoMachine, ReenumerationKeepsTheSameControllerObject) {
    registerDiscoveryOperations();
    Core::DevicePtr root = newRoot();
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    auto first = children(root);
    ASSERT_EQ(first.size(), 1u);
    first[0]->SetAttribute(Core::AttributePair("ATTR_NAME_DRIVER_VERSION", Core::AttributeValue("stale")));
    root->Reenumerate(everything);
    auto second = children(root);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].get(), first[0].get());
    EXPECT_EQ(attr(second[0], "ATTR_NAME_DRIVER_VERSION"), "3.4.20");
}

TEST_F(DemoMachine, ARefusedModelSendsNothingAndYieldsNoDevice) {
    const std::string known = demoAdapter();
    ASSERT_FALSE(known.empty());
    machine->clearLog();
    SetAllowedControllerDiscovery(AllowedControllerMask::kEnabled, {"ATTR_VALUE_CONTROLLER_NAME_VELAR_A110"});
    EXPECT_TRUE(ArrayControllerDiscovery::BuildController(known).isNull());
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
    // A board that no table knows.
    EXPECT_TRUE(ArrayControllerDiscovery::BuildController(descriptorWith({{1, "0BAD0BAD"}}, known)).isNull());
    EXPECT_EQ(identifyCount(*machine), 0u);
    // The same adapter, allowed and known, is asked for its identify data.
    EXPECT_FALSE(ArrayControllerDiscovery::BuildController(known).isNull());
    EXPECT_EQ(identifyCount(*machine), 1u);
}

TEST_F(DemoMachine, LocationsAndPciAddressesBecomeAttributes) {
    const std::string adapter = demoAdapter();
    struct Case {
        const char* location;
        const char* pci;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"S:4", "000A0B1003",
         {{"ATTR_NAME_SLOT", "4"}, {"ATTR_NAME_PCI_DOMAIN", "10"}, {"ATTR_NAME_PCI_BUS", "11"},
          {"ATTR_NAME_PCI_DEVICE", "16"}, {"ATTR_NAME_PCI_FUNCTION", "3"}, {"ATTR_NAME_BLADE_SLOT", "<absent>"}}},
        {"T:4:7", "0B00",
         {{"ATTR_NAME_BLADE_SLOT", "4"}, {"ATTR_NAME_SLOT", "7"}, {"ATTR_NAME_PCI_DOMAIN", "<absent>"},
          {"ATTR_NAME_PCI_BUS", "<absent>"}, {"ATTR_NAME_PCI_DEVICE", "<absent>"}, {"ATTR_NAME_PCI_FUNCTION", "<absent>"}}},
        {"M:1:2:3:4:x:y", "FFFFFFFFFF",
         {{"ATTR_NAME_ROOT_PORT", "1"}, {"ATTR_NAME_SLOT", "2"}, {"ATTR_NAME_CABINET", "3"}, {"ATTR_NAME_BLADE", "4"},
          {"ATTR_NAME_MEZZ_INFO", "x:y"}, {"ATTR_NAME_PCI_DOMAIN", "<absent>"}, {"ATTR_NAME_PCI_BUS", "<absent>"}}},
        {"C:1:2:3:4:5:6", "00000B0000",
         {{"ATTR_NAME_CABINET", "1"}, {"ATTR_NAME_CELL", "2"}, {"ATTR_NAME_IO_CABINET", "3"}, {"ATTR_NAME_IO_BAY", "4"},
          {"ATTR_NAME_IO_CHASSIS", "5"}, {"ATTR_NAME_SLOT", "6"}}},
        {"C:UNKNOWN:2:3:4:5:UNKNOWN", "00000B0000",
         {{"ATTR_NAME_CABINET", "-1"}, {"ATTR_NAME_CELL", "2"}, {"ATTR_NAME_SLOT", "-1"}}},
        // Unknown location: the slot the controller reports (slot=1 in the topology).
        {"UNKNOWN", "00000B0000", {{"ATTR_NAME_SLOT", "1"}, {"ATTR_NAME_CABINET", "<absent>"}}},
        // A kind this discovery does not know: nothing taken, the identify slot shows.
        {"Q:9", "00000B0000", {{"ATTR_NAME_SLOT", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        Core::DevicePtr controller =
            ArrayControllerDiscovery::BuildController(descriptorWith({{5, c.location}, {15, c.pci}}, adapter));
        ASSERT_FALSE(controller.isNull());
        for (const auto& [name, value] : c.expected) EXPECT_EQ(attr(controller, name.c_str()), value) << name;
    }
}

TEST_F(DemoMachine, DriverSupportTextsSetBothVoltaraAttributes) {
    const std::string adapter = demoAdapter();
    struct Case {
        const char* support;
        const char* supports;
        const char* enables;
    };
    const Case cases[] = {
        {"NO", "ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_FALSE", "ATTR_VALUE_DRIVER_ENABLES_VOLTARA_FALSE"},
        {"YES:DISABLED", "ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_TRUE", "ATTR_VALUE_DRIVER_ENABLES_VOLTARA_FALSE"},
        {"YES:ENABLED", "ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_TRUE", "ATTR_VALUE_DRIVER_ENABLES_VOLTARA_TRUE"},
        {"YES:ENABLED ", "ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_TRUE", "ATTR_VALUE_DRIVER_ENABLES_VOLTARA_FALSE"},
    };
    for (const Case& c : cases) {
        Core::DevicePtr controller = ArrayControllerDiscovery::BuildController(descriptorWith({{14, c.support}}, adapter));
        ASSERT_FALSE(controller.isNull());
        EXPECT_EQ(attr(controller, "ATTR_NAME_DRIVER_SUPPORTS_VOLTARA"), c.supports) << c.support;
        EXPECT_EQ(attr(controller, "ATTR_NAME_DRIVER_ENABLES_VOLTARA"), c.enables) << c.support;
    }
}

TEST_F(DemoMachine, AnAdapterThatIsNotOkBecomesAFailedControllerWithoutCommands) {
    const std::string adapter = demoAdapter();
    struct Case {
        const char* status;
        const char* lockup;
    };
    const Case cases[] = {
        {"FAILED", "<absent>"},
        {"LOCKUP:", "<absent>"},          // seven characters: no code
        {"LOCKUP:0000BEEF", "48879"},
        {"LOCKUP:1A", "26"},
        {"LOCKUP:123456789", "<absent>"},  // more than eight digits cannot be read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        machine->clearLog();
        Core::DevicePtr failed = ArrayControllerDiscovery::BuildController(descriptorWith({{9, c.status}}, adapter));
        ASSERT_FALSE(failed.isNull());
        EXPECT_NE(dynamic_cast<Schema::FailedArrayController*>(failed.get()), nullptr);
        EXPECT_EQ(failed->GetUniqueId(), "FAC:1437425445");
        EXPECT_EQ(attr(failed, "ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
        EXPECT_EQ(attr(failed, "ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE"), c.lockup);
        EXPECT_EQ(attr(failed, "ATTR_NAME_SLOT"), "UNKNOWN");
        EXPECT_EQ(attr(failed, "ATTR_NAME_FIRMWARE_VERSION"), "<absent>");
        EXPECT_EQ(attr(failed, "ATTR_NAME_DRIVER_NAME"), "qzva");
        EXPECT_EQ(identifyCount(*machine), 0u);
    }
}

TEST_F(DemoMachine, AFailedIdentifyPublishesNothingReadFromTheController) {
    sim::FaultSpec fault;
    fault.bmicOpcode = 0x11;
    fault.target = "controller";
    machine->injectFault(fault);
    registerDiscoveryOperations();
    Core::DevicePtr root = newRoot();
    Operations::DiscoverArrayController discover;
    EXPECT_TRUE(discover.visit(static_cast<Schema::ModRoot&>(*root)).IsSuccess());
    EXPECT_GE(identifyCount(*machine), 1u);
    auto found = children(root);
    ASSERT_EQ(found.size(), 1u);   // the controller exists all the same
    const Core::DevicePtr& c = found[0];
    EXPECT_EQ(c->GetUniqueId(), "AC:1437425445");
    EXPECT_EQ(attr(c, "ATTR_NAME_FIRMWARE_VERSION"), "<absent>");
    EXPECT_EQ(attr(c, "ATTR_NAME_SLOT"), "UNKNOWN");
    EXPECT_EQ(attr(c, "ATTR_NAME_CONTROLLER_NAME"), "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310");
    EXPECT_EQ(attr(c, "ATTR_NAME_PCI_BUS"), "11");
    auto* controller = dynamic_cast<Schema::ArrayController*>(c.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetMaxLogicalDevices(), 32);
    EXPECT_EQ(controller->GetMaxPhysicalDevices(), 128);
}

TEST(ArrayControllerDiscovery, FamiliesReshapeTheFirmwareVersionOrTheSlot) {
    // Boards of the identification table: 1c5e:1033 names a QVM_KESTREL model,
    // 1c5e:105d a BRISKET model, 1c5e:103c a GLENMOOR model.
    const std::string text = R"(machine name=families
controller slot=2 pci=0000:0b:00.0 board=1c5e:1033 serial=KESTREL1 firmware=0150
controller slot=3 pci=0000:0c:00.0 board=1c5e:105d serial=BRISKET1 firmware=0150
controller slot=4 pci=0000:0d:00.0 board=1c5e:103c serial=GLENMOOR1 firmware=0150
)";
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
    std::string error;
    auto machine = sim::Machine::fromText(text, &error);
    ASSERT_TRUE(machine) << error;
    platform::ScopedPlatform scope(machine->platform());
    Core::DevicePtr root = newRoot();
    Operations::DiscoverArrayController discover;
    discover.visit(static_cast<Schema::ModRoot&>(*root));
    // Id -> name, firmware, slot. Ids: CRC-32 of "SERIAL:UNKNOWN:0000BB0000:/sys/devices/pci0000:00/0000:bb:00.0".
    std::map<std::string, std::vector<std::string>> seen;
    for (const auto& c : children(root))
        seen[c->GetUniqueId()] = {attr(c, "ATTR_NAME_CONTROLLER_NAME"), attr(c, "ATTR_NAME_FIRMWARE_VERSION"),
                                  attr(c, "ATTR_NAME_SLOT")};
    const std::map<std::string, std::vector<std::string>> expected = {
        {"AC:1283917496", {"ATTR_VALUE_CONTROLLER_NAME_VELAR_M720", "1.50", "2"}},
        {"AC:3979469072", {"ATTR_VALUE_CONTROLLER_NAME_VELAR_E420", "0150", "0b"}},
        {"AC:4133734091", {"ATTR_VALUE_CONTROLLER_NAME_VELAR_C310", "0150", "4"}},
    };
    EXPECT_EQ(seen, expected);
}

TEST(ArrayControllerDiscovery, AdaptersAreHandledInLocationOrder) {
    struct Case {
        std::vector<std::string> locations;   // iterator order
        std::vector<std::string> handled;
    };
    const Case cases[] = {
        {{"S:2", "S:10", "UNKNOWN"}, {"S:10", "S:2", "UNKNOWN"}},
        {{"UNKNOWN", "T:1:1", "M:1", "C:1", "S:1"}, {"C:1", "M:1", "S:1", "T:1:1", "UNKNOWN"}},
        {{"S:1"}, {"S:1"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> descriptors;
        for (const auto& location : c.locations) descriptors.push_back(descriptorWith({{5, location}}));
        ArrayControllerDiscovery::SortByLocation(descriptors);
        std::vector<std::string> handled;
        for (const auto& d : descriptors) {
            DescriptorFields fields;
            ParseDeviceDescriptor(d, fields);
            handled.push_back(fields[5]);
        }
        EXPECT_EQ(handled, c.handled);
    }
}

TEST(ArrayControllerDiscovery, EqualLocationsChangePlacesWhenTheyMeet) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> adapters;   // (name, location), iterator order
        std::string handled;
    };
    const Case cases[] = {
        {{{"A", "UNKNOWN"}, {"B", "UNKNOWN"}, {"C", "S:1"}}, "CBA"},
        {{{"A", "UNKNOWN"}, {"B", "S:1"}, {"C", "UNKNOWN"}}, "BCA"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> descriptors;
        for (const auto& [name, location] : c.adapters) descriptors.push_back(descriptorWith({{3, name}, {5, location}}));
        ArrayControllerDiscovery::SortByLocation(descriptors);
        std::string handled;
        for (const auto& d : descriptors) handled += GetDescriptorControllerKey(d);
        EXPECT_EQ(handled, c.handled);
    }
    EXPECT_FALSE(slotSortPredicate(descriptorWith({{5, "S:1"}}), descriptorWith({{5, "S:1"}})));
    EXPECT_TRUE(slotSortPredicate(descriptorWith({{5, "S:1"}}), descriptorWith({{5, "S:10"}})));
    EXPECT_TRUE(slotSortPredicate(descriptorWith({{5, "S:1"}}), descriptorWith({{5, "S:\xC0"}})));
}

TEST(ArrayControllerDiscovery, OnlyTheFirst255KeyCharactersMakeTheId) {
    // Serial numbers of 255 and more characters fill the key buffer alone:
    // hand-computed CRC-32 of 255 "X" followed by one zero byte.
    const std::string longSerial(300, 'X');
    const std::string cut(255, 'X');
    const std::string shorter(254, 'X');
    const std::string a = descriptorWith({{6, longSerial}});
    const std::string b = descriptorWith({{6, cut}});
    const std::string c = descriptorWith({{6, shorter}});
    EXPECT_EQ(ArrayControllerDiscovery::ControllerId(a), "4021595804");
    EXPECT_EQ(ArrayControllerDiscovery::ControllerId(b), "4021595804");
    EXPECT_NE(ArrayControllerDiscovery::ControllerId(c), "4021595804");
    // Blanks and NULs around the serial number do not count.
    EXPECT_EQ(ArrayControllerDiscovery::ControllerId(descriptorWith({{6, std::string(" \0", 2) + cut + "  "}})),
              "4021595804");
}

} // namespace
