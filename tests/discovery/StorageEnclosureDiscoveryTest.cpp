// Storage enclosures behind an array controller, on the simulated machine:
// the boxes each bus index reports, their identity, health and paths, the
// merging of a box reported twice, and what a failing command leaves.

#include "support/MultiDomainPaths.h"
#include "support/SimControllerTree.h"

#include "discovery/DiscoverStorageEnclosure.h"
#include "transport/scan/DeviceDescriptor.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Operations::DiscoverStorageEnclosure;
using Operations::EnclosureHealth;
using simtree::Tree;

// Two boxes: an internal backplane with a microcontroller on bus index 0
// and an external shelf with a second path, a degraded fan, one power
// supply and no temperature sensing on bus index 1.
constexpr const char* kTwoBoxes =
    "controller max-logical=32 max-physical=128\n"
    "enclosure port=1I box=1 bays=8 vendor=VELAR model=\"12G BACKPLANE\" serial=SIMBP01 firmware=1.20 "
    "pic=yes\n"
    "enclosure port=1E box=2 bays=12 vendor=VELAR model=\"VELAR DE12 SAS\" serial=SIMDE12 firmware=2.10 "
    "path2=2E fan=degraded power=single temperature=none\n"
    "drive port=1I box=1 bay=1-2 size=300GB\n"
    "drive port=1E box=2 bay=1 size=300GB\n";

std::vector<Core::DevicePtr> enclosuresOf(const Core::DevicePtr& parent) {
    std::vector<Core::DevicePtr> found;
    for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
        if (dynamic_cast<Schema::StorageEnclosure*>(it->get()) && (*it)->IsPresent()) found.push_back(*it);
    return found;
}

using testsupport::pathsOf;

Core::OperationReturn discover(Tree& tree) {
    DiscoverStorageEnclosure operation;
    return operation.visit(tree.arrayController());
}

// Attribute name to expected text; "" means the attribute must be absent.
using Expected = std::map<std::string, std::string>;

void expectAttributes(const Core::Device& device, const Expected& expected) {
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name);
        if (value.empty())
            EXPECT_FALSE(device.HasAttribute(name));
        else
            EXPECT_EQ(device.GetValueAsString(name), value);
    }
}

TEST(StorageEnclosureDiscovery, EachAnsweringBusIndexGivesABox) {
    Tree tree(kTwoBoxes);
    EXPECT_TRUE(discover(tree).IsSuccess());
    auto boxes = enclosuresOf(tree.controller);
    ASSERT_EQ(boxes.size(), 2u);

    expectAttributes(
        *boxes[0],
        {
            {"ATTR_NAME_UNIQUE_ID", "AC:SIM1,SE:SIMBP0100"},
            {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"},
            {"ATTR_NAME_BOX", "1"},
            {"ATTR_NAME_BOX_INDEX", "0"},
            {"ATTR_NAME_SERIAL_NUMBER", "SIMBP01"},
            {"ATTR_NAME_PORT", "1I"},
            {"ATTR_NAME_PRODUCT_ID", "12G BACKPLANE   "},
            {"ATTR_NAME_VENDOR_ID", "VELAR   "},
            {"ATTR_NAME_FIRMWARE_REVISION", "1.20"},
            {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
            {"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_OK"},
            {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT"},
            {"ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_OK"},
            {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
            {"ATTR_NAME_MULTI_DOMAIN_STATUS", ""},
            {"ATTR_NAME_MULTI_DOMAIN_PATHS", ""},
            {"ATTR_NAME_BACKPLANE_PIC_PRESENT", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE"},
            {"ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION", "3"},
            {"ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION", "1"},
            {"ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER", "ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_FALSE"},
            {"ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME", "SIM PIC"},
            {"ATTR_NAME_MARKETING_NAME", "12G SAS Drive Backplane"},
        });
    expectAttributes(*boxes[1],
                     {
                         {"ATTR_NAME_UNIQUE_ID", "AC:SIM1,SE:SIMDE1210"},
                         {"ATTR_NAME_BOX", "2"},
                         {"ATTR_NAME_BOX_INDEX", "1"},
                         {"ATTR_NAME_PORT", "1E"},
                         {"ATTR_NAME_PRODUCT_ID", "VELAR DE12 SAS  "},
                         {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_EXTERNAL"},
                         {"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_DEGRADED"},
                         {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT"},
                         {"ATTR_NAME_TEMPERATURE_STATUS", ""},
                         {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DEGRADED"},
                         {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"},
                         {"ATTR_NAME_BACKPLANE_PIC_PRESENT", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE"},
                         {"ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME", ""},
                         {"ATTR_NAME_MARKETING_NAME", "Velar DE12 SAS Drive Enclosure"},
                     });
    const std::vector<std::map<std::string, std::string>> paths = {
        {{"ATTR_NAME_PORT", "1E"},
         {"ATTR_NAME_BOX", "2"},
         {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"},
         {"ATTR_NAME_IS_PATH_ACTIVE", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"}},
        {{"ATTR_NAME_PORT", "2E"},
         {"ATTR_NAME_BOX", "2"},
         {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"},
         {"ATTR_NAME_IS_PATH_ACTIVE", "ATTR_VALUE_IS_PATH_ACTIVE_FALSE"}},
    };
    EXPECT_EQ(pathsOf(*boxes[1]), paths);
    // Each box is reached on its own bus index, second index 0.
    using PathList = std::vector<std::pair<int, int>>;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto& box = static_cast<Schema::StorageEnclosure&>(*boxes[i]);
        PathList list;
        for (auto it = box.GetPathList().begin(); it != box.GetPathList().end(); ++it)
            list.push_back({it->first, it->second});
        EXPECT_EQ(list, (PathList{{int(i), 0}}));
    }
}

// A failed second path, and the long port names the controller offers.
TEST(StorageEnclosureDiscovery, FailedPathAndLongPortName) {
    Tree tree("controller max-physical=128\n"
              "enclosure port=1E box=3 serial=SHELF path2=2E path2-failed=yes\n");
    tree.setOnController("ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED",
                         "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE");
    EXPECT_TRUE(discover(tree).IsSuccess());
    auto boxes = enclosuresOf(tree.controller);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->GetValueAsString("ATTR_NAME_MULTI_DOMAIN_STATUS"),
              "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
    EXPECT_EQ(boxes[0]->GetValueAsString("ATTR_NAME_PORT"), "1E");
    auto paths = pathsOf(*boxes[0]);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[1]["ATTR_NAME_MULTI_DOMAIN_STATUS"], "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
    EXPECT_EQ(paths[1]["ATTR_NAME_IS_PATH_ACTIVE"], "ATTR_VALUE_IS_PATH_ACTIVE_FALSE");
    // An unknown product: the generic display name.
    EXPECT_EQ(boxes[0]->GetValueAsString("ATTR_NAME_MARKETING_NAME"), "Storage Enclosure");
}

// Serial AB1 on bus index 2 and serial AB on bus index 12 both read AB120:
// the second answer is a further path of the first box, whose power supply
// it can still turn redundant.
TEST(StorageEnclosureDiscovery, SameIdentityOnALaterBusIsAFurtherPath) {
    Tree tree("controller max-physical=128\n"
              "enclosure port=1E box=1 serial=AB1 bus=2 power=single fan=ok\n"
              "enclosure port=2E box=1 serial=AB bus=12 power=redundant fan=failed\n");
    EXPECT_TRUE(discover(tree).IsSuccess());
    auto boxes = enclosuresOf(tree.controller);
    ASSERT_EQ(boxes.size(), 1u);
    auto& box = static_cast<Schema::StorageEnclosure&>(*boxes[0]);
    EXPECT_EQ(box.GetIdentity(), "AB120");
    std::vector<std::pair<int, int>> list;
    for (auto it = box.GetPathList().begin(); it != box.GetPathList().end(); ++it)
        list.push_back({it->first, it->second});
    EXPECT_EQ(list, (std::vector<std::pair<int, int>>{{2, 0}, {12, 0}}));
    expectAttributes(box, {
                              {"ATTR_NAME_BOX_INDEX", "12"},
                              {"ATTR_NAME_PORT", "1E"}, // the first path's
                              {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT"},
                              {"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_OK"},
                              // The later answer's own fan failure decides the status.
                              {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL"},
                          });
}

// Without a serial number the controller's id names the box; the same
// serial on two bus indexes gives two boxes.
TEST(StorageEnclosureDiscovery, IdentityTexts) {
    Tree tree("controller max-physical=128\n"
              "enclosure port=1I box=1 serial=S bus=2\n"
              "enclosure port=2I box=1 serial=S bus=5\n"
              "enclosure port=3I box=1 serial=\"   \" bus=7\n"
              "enclosure port=4I box=1 serial=ABCDEFGHIJKLMNOPQRSTUVWXYZ1234 bus=9\n");
    EXPECT_TRUE(discover(tree).IsSuccess());
    std::vector<std::string> identities, serials;
    for (const auto& box : enclosuresOf(tree.controller)) {
        identities.push_back(static_cast<Schema::StorageEnclosure&>(*box).GetIdentity());
        serials.push_back(box->GetValueAsString("ATTR_NAME_SERIAL_NUMBER"));
    }
    EXPECT_EQ(identities,
              (std::vector<std::string>{"S20", "S50", "AC:SIM170", "ABCDEFGHIJKLMNOPQRSTUVWX90"}));
    EXPECT_EQ(serials, (std::vector<std::string>{"S", "S", "   ", "ABCDEFGHIJKLMNOPQRSTUVWX"}));
}

// A second visit keeps the box objects; what fails removes or skips.
TEST(StorageEnclosureDiscovery, ReenumerationAndFailures) {
    {
        Tree tree(kTwoBoxes);
        discover(tree);
        auto first = enclosuresOf(tree.controller);
        discover(tree);
        auto second = enclosuresOf(tree.controller);
        ASSERT_EQ(second.size(), 2u);
        EXPECT_EQ(first[0].get(), second[0].get());
        EXPECT_EQ(first[1].get(), second[1].get());
    }
    struct Case {
        const char* fault;
        bool success;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        // Identify fails: the failure is the result and known boxes go.
        {"fault bmic=0x11 sense=5/24/0\n", false, {}},
        // One bus index fails: the box there is not seen, the scan goes on.
        {"fault bmic=0x65 block=0 sense=4/44/0\n", true, {"AC:SIM1,SE:SIMDE1210"}},
        {"fault bmic=0x65 sense=4/44/0\n", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Tree tree(kTwoBoxes);
        discover(tree);
        ASSERT_EQ(enclosuresOf(tree.controller).size(), 2u);
        auto withFault = simtree::machineOf(std::string(kTwoBoxes) + c.fault);
        platform::ScopedPlatform scope(withFault->platform());
        EXPECT_EQ(discover(tree).IsSuccess(), c.success);
        std::vector<std::string> ids;
        for (const auto& box : enclosuresOf(tree.controller))
            ids.push_back(box->GetValueAsString("ATTR_NAME_UNIQUE_ID"));
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(StorageEnclosureDiscovery, IdentifyFailureCarriesTheCommandStatus) {
    Tree tree(std::string(kTwoBoxes) + "fault bmic=0x11 sense=5/24/0\n");
    auto result = discover(tree);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_SCSI_ASC"), "36");
}

// Health of one answer, from the alarm bytes as the controller sends them.
TEST(StorageEnclosureHealth, OneAnswer) {
    struct Case {
        std::uint8_t valid, alarm, temperature;
        std::uint16_t connection;
        EnclosureHealth expected;
    };
    const Case cases[] = {
        {0x00,
         0xFF,
         0xFF,
         0x0000,
         {"ATTR_VALUE_LOCATION_INTERNAL", "", "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT", "",
          "ATTR_VALUE_STATUS_OK"}},
        {0x0B,
         0x00,
         0x00,
         0x0001,
         {"ATTR_VALUE_LOCATION_EXTERNAL", "ATTR_VALUE_FAN_STATUS_OK",
          "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT", "ATTR_VALUE_TEMPERATURE_STATUS_OK",
          "ATTR_VALUE_STATUS_OK"}},
        {0x01,
         0x11,
         0x00,
         0x0000,
         {"ATTR_VALUE_LOCATION_INTERNAL", "ATTR_VALUE_FAN_STATUS_DEGRADED",
          "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT", "", "ATTR_VALUE_STATUS_DEGRADED"}},
        {0x09,
         0x09,
         0x00,
         0x0000,
         {"ATTR_VALUE_LOCATION_INTERNAL", "ATTR_VALUE_FAN_STATUS_FAILURE",
          "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED", "", "ATTR_VALUE_STATUS_CRITICAL"}},
        {0x02,
         0x00,
         0x01,
         0x0000,
         {"ATTR_VALUE_LOCATION_INTERNAL", "", "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT",
          "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION", "ATTR_VALUE_STATUS_DEGRADED"}},
        // A degraded fan and a critical temperature: critical wins.
        {0x03,
         0x10,
         0x02,
         0x0000,
         {"ATTR_VALUE_LOCATION_INTERNAL", "ATTR_VALUE_FAN_STATUS_DEGRADED",
          "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT", "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION",
          "ATTR_VALUE_STATUS_CRITICAL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "valid " << int(c.valid) << " alarm " << int(c.alarm));
        DiscoverStorageEnclosure::BusData bus(1536, 0);
        bus[109] = c.valid;
        bus[107] = c.alarm;
        bus[108] = c.temperature;
        bus[128] = std::uint8_t(c.connection);
        bus[129] = std::uint8_t(c.connection >> 8);
        const EnclosureHealth h = DiscoverStorageEnclosure::ComputeHealth(bus);
        EXPECT_EQ(h.location, c.expected.location);
        EXPECT_EQ(h.fan, c.expected.fan);
        EXPECT_EQ(h.powerSupply, c.expected.powerSupply);
        EXPECT_EQ(h.temperature, c.expected.temperature);
        EXPECT_EQ(h.status, c.expected.status);
    }
}

// A later answer for a box of the same visit: stored values stand, a
// not-redundant power supply can still change, and degraded is tested
// before critical.
TEST(StorageEnclosureHealth, MergeOnAFurtherPath) {
    struct Case {
        Expected stored;
        EnclosureHealth later;
        Expected after;
    };
    const Case cases[] = {
        {{{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_OK"},
          {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT"}},
         {"", "ATTR_VALUE_FAN_STATUS_FAILURE", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT", "",
          "ATTR_VALUE_STATUS_CRITICAL"},
         {{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_OK"},
          {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL"}}},
        {{{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_DEGRADED"}},
         {"", "ATTR_VALUE_FAN_STATUS_OK", "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT",
          "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION", "ATTR_VALUE_STATUS_CRITICAL"},
         {{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_DEGRADED"},
          {"ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DEGRADED"}}},
        // No stored power supply reads as other than not-redundant: the
        // later value is not stored.
        {{},
         {"", "", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED", "", "ATTR_VALUE_STATUS_DEGRADED"},
         {{"ATTR_NAME_POWER_SUPPLY_STATUS", ""}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DEGRADED"}}},
    };
    for (const auto& c : cases) {
        Schema::StorageEnclosure box(1, "S", "S00", 0x10);
        for (const auto& [name, value] : c.stored)
            box.SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
        DiscoverStorageEnclosure::MergeHealth(box, c.later);
        expectAttributes(box, c.after);
    }
}

TEST(StorageEnclosureHealth, BackplaneMicrocontroller) {
    struct Case {
        std::uint8_t count;
        std::size_t typeIndex;
        const char* product;
        Expected expected;
    };
    const Case cases[] = {
        {2,
         1,
         "  PIC 2 ",
         {{"ATTR_NAME_BACKPLANE_PIC_PRESENT", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE"},
          {"ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME", "PIC 2"},
          {"ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER", "ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE"},
          {"ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION", "7"}}},
        // Only 16 type entries exist, whatever the count says.
        {20,
         17,
         "PIC",
         {{"ATTR_NAME_BACKPLANE_PIC_PRESENT", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE"},
          {"ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION", ""}}},
        {1, 1, "PIC", {{"ATTR_NAME_BACKPLANE_PIC_PRESENT", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE"}}},
        {16,
         15,
         "                ",
         {{"ATTR_NAME_BACKPLANE_PIC_PRESENT", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE"},
          {"ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << int(c.count));
        DiscoverStorageEnclosure::BusData bus(1536, 0);
        bus[324] = c.count;
        bus[325 + c.typeIndex] = 5;
        bus[1190] = 7;
        bus[1193] = 1;
        for (std::size_t i = 0; c.product[i] && i < 16; ++i)
            bus[1194 + i] = std::uint8_t(c.product[i]);
        Schema::StorageEnclosure box(1, "S", "S00", 0x10);
        DiscoverStorageEnclosure::PublishBackplaneInfo(box, bus);
        expectAttributes(box, c.expected);
    }
}

TEST(StorageEnclosureHealth, MultiDomainStatus) {
    struct Case {
        std::uint8_t present, failure;
        std::uint16_t connection;
        const char* expected;
    };
    const Case cases[] = {
        {0x00, 0x00, 0x6000, ""},
        {0x03, 0x00, 0x0000, "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"},
        {0x03, 0x00, 0x2000, "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED"},
        {0x01, 0x02, 0x4000, "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"},
        {0x00, 0x01, 0x0000, "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"},
    };
    for (const auto& c : cases) {
        DiscoverStorageEnclosure::BusData bus(1536, 0);
        bus[423] = c.present;
        bus[424] = c.failure;
        bus[128] = std::uint8_t(c.connection);
        bus[129] = std::uint8_t(c.connection >> 8);
        Schema::StorageEnclosure box(1, "S", "S00", 0x10);
        DiscoverStorageEnclosure::PublishMultiDomainStatus(box, bus);
        expectAttributes(box, {{"ATTR_NAME_MULTI_DOMAIN_STATUS", c.expected}});
    }
}

// The marketing names: exact 16-character product texts only.
TEST(StorageEnclosureMarketingName, LookUp) {
    struct Case {
        const char* product; // nullptr: no product id
        const char* name;
    };
    const Case cases[] = {
        {nullptr, "Storage Enclosure"},
        {"12G BACKPLANE   ", "12G SAS Drive Backplane"},
        {"12G BACKPLANE", "Storage Enclosure"},
        {"VELAR DE24 SAS2 ", "Velar DE24 SAS Drive Enclosure"},
        {"NO SUCH BOX     ", "Storage Enclosure"},
        // No row for the product text: its product code names it.
        {"VELAR QE1200 AJ ", "Velar QE1200 SAS Disk Enclosure"},
    };
    for (const auto& c : cases) {
        Core::DevicePtr box(new Schema::StorageEnclosure(1, "S", "S00", 0x10));
        if (c.product)
            box->SetAttribute(Core::AttributePair("ATTR_NAME_PRODUCT_ID", Core::AttributeValue(c.product)));
        DiscoverStorageEnclosure::PublishMarketingName(box);
        EXPECT_EQ(box->GetValueAsString("ATTR_NAME_MARKETING_NAME"), c.name);
    }
}

TEST(StorageEnclosureDiscoveryFilter, AppliesToHealthyControllersAndCsmiAdapters) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> attributes;
        bool available;
        const char* reason;
    };
    const Case cases[] = {
        {{{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
         true,
         ""},
        {{{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         false,
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK"},
        {{{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA"}},
         true,
         ""},
        {{{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA"}},
         false,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"},
        {{{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}},
         false,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes.back().second);
        Tree tree("controller\n");
        for (const auto& [name, value] : c.attributes)
            tree.setOnController(name, value);
        auto verdict = Operations::DiscoverStorageEnclosureFilter().Apply(tree.controller);
        EXPECT_EQ(verdict.IsAvailable(), c.available);
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"), c.reason);
    }
}

// Behind an adapter: expanders that name each other as parents end the
// walk instead of recursing for ever, and an expander whose processor does
// not answer gives no enclosure.
TEST(StorageEnclosureDiscovery, ExpanderWalkEndsOnACycleAndSkipsSilentProcessors) {
    Tree tree("controller\n"); // installs the simulated machine: the devices below answer nothing
    auto descriptor = [](const char* kind, const char* address, const char* attached) {
        DescriptorFields fields;
        fields[Descriptor::kTransportKind] = "2";
        fields[Descriptor::kDeviceKind] = kind;
        fields[Descriptor::kAddress] = address;
        fields[Descriptor::kAttachedAddress] = attached;
        return BuildDeviceDescriptor(fields);
    };
    Core::DevicePtr adapter(new Schema::HostBusAdapter(""));
    Common::map<std::string, Common::list<std::string>> attached, children;
    attached["01AAAAAAAAAAAAAAAA"].push_back(
        descriptor("EXPANDER", "CSMI:1:AAAAAAAAAAAAAAAA", "CSMI:1:BBBBBBBBBBBBBBBB"));
    attached["01AAAAAAAAAAAAAAAA"].push_back(
        descriptor("SEP", "CSMI:1:CCCCCCCCCCCCCCCC", "CSMI:1:AAAAAAAAAAAAAAAA"));
    attached["01AAAAAAAAAAAAAAAA"].push_back(
        descriptor("PHYSICAL_DRIVE", "CSMI:1:DDDDDDDDDDDDDDDD", "CSMI:1:AAAAAAAAAAAAAAAA"));
    attached["01BBBBBBBBBBBBBBBB"].push_back(
        descriptor("EXPANDER", "CSMI:1:BBBBBBBBBBBBBBBB", "CSMI:1:AAAAAAAAAAAAAAAA"));
    children["01AAAAAAAAAAAAAAAA"].push_back("01BBBBBBBBBBBBBBBB");
    children["01BBBBBBBBBBBBBBBB"].push_back("01AAAAAAAAAAAAAAAA");
    DiscoverStorageEnclosure operation;
    operation.DiscoverEnclosuresBehindExpander(*adapter, "01AAAAAAAAAAAAAAAA", attached, children, 1);
    EXPECT_TRUE(enclosuresOf(adapter).empty());
}

} // namespace
