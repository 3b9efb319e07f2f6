#include "report/DeviceDisplayName.h"

#include "support/AttributeNode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testnodes::Attach;
using testnodes::Node;

constexpr const char* kType = "ATTR_NAME_TYPE";

struct Case {
    const char* what;
    Core::DevicePtr device;
    const char* name;
};

void Check(const Case* first, const Case* last) {
    for (const Case* c = first; c != last; ++c) {
        SCOPED_TRACE(c->what);
        EXPECT_EQ(GetDeviceDisplayName(c->device), c->name);
    }
}

TEST(DeviceDisplayName, ControllersInEveryPlace) {
    const Case cases[] = {
        {"no model name, slot 3", Node("c", {{kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_SLOT", "3"}}),
         "Velar Array Controller in slot 3"},
        {"model name, embedded",
         Node("c", {{kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_MARKETING_NAME", "Velar Array C310"},
                    {"ATTR_NAME_SLOT", "0"}}),
         "Velar Array C310 in Embedded Slot"},
        {"unknown slot",
         Node("c", {{kType, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"}, {"ATTR_NAME_MARKETING_NAME", "M"},
                    {"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}}),
         "M in Unknown Slot"},
        {"cabinet position",
         Node("c", {{kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_MARKETING_NAME", "M"},
                    {"ATTR_NAME_SLOT", "4"}, {"ATTR_NAME_CABINET", "0"}, {"ATTR_NAME_CELL", "1"},
                    {"ATTR_NAME_IO_CABINET", "0"}, {"ATTR_NAME_IO_BAY", "1"}, {"ATTR_NAME_IO_CHASSIS", "3"}}),
         "M in slot 4 (0,1,0,1,3)"},
        {"cabinet without slot shows neither",
         Node("c", {{kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_MARKETING_NAME", "M"},
                    {"ATTR_NAME_CABINET", "0"}, {"ATTR_NAME_CELL", "1"}, {"ATTR_NAME_IO_CABINET", "0"},
                    {"ATTR_NAME_IO_BAY", "1"}, {"ATTR_NAME_IO_CHASSIS", "3"}}),
         "M"},
        {"Velar HBA adapter in RAID mode",
         Node("c", {{kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA"},
                    {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
                    {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"}, {"ATTR_NAME_SLOT", "1"}}),
         "Velar HBA Controller (RAID Mode) in slot 1"},
        {"generic adapter in HBA mode",
         Node("c", {{kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
                    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER"},
                    {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
                    {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}),
         "Generic Array Controller (HBA Mode)"},
        {"generic adapter in RAID mode gets no mode",
         Node("c", {{kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
                    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER"},
                    {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
                    {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"}}),
         "Generic Array Controller"},
        {"host bus adapter", Node("h", {{kType, "ATTR_VALUE_TYPE_HBA"}, {"ATTR_NAME_MARKETING_NAME", "Acme 9300"}}),
         "Acme 9300"},
        {"host bus adapter, empty model", Node("h", {{kType, "ATTR_VALUE_TYPE_HBA"}, {"ATTR_NAME_MARKETING_NAME", ""}}),
         "Host Bus Adapter"},
    };
    Check(std::begin(cases), std::end(cases));
    // The controller namer tests presence, not content.
    EXPECT_EQ(GetControllerDisplayName(cases[9].device), "");
    EXPECT_EQ(GetControllerDisplayName(Node("h", {{kType, "ATTR_VALUE_TYPE_HBA"}})), "Host Bus Adapter");
}

TEST(DeviceDisplayName, DrivesOfEveryKind) {
    const Case cases[] = {
        {"SAS drive with location",
         Node("d", {{kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_TOTAL_BLOCKS", "1171875000"},
                    {"ATTR_NAME_BLOCK_SIZE", "512"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                    {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "1"}}),
         "Physical Drive (600 GB SAS HDD) 1I:1:1"},
        {"box 0 left out",
         Node("d", {{kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_TOTAL_BLOCKS", "1171875000"},
                    {"ATTR_NAME_BLOCK_SIZE", "512"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                    {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "0"}, {"ATTR_NAME_BAY", "5"}}),
         "Physical Drive (600 GB SAS HDD) 1I:5"},
        {"4Kn drive, terabytes, unknown location",
         Node("d", {{kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"}, {"ATTR_NAME_TOTAL_BLOCKS", "439453125"},
                    {"ATTR_NAME_BLOCK_SIZE", "4096"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
                    {"ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN"}, {"ATTR_NAME_BOX", "ATTR_VALUE_BOX_UNKNOWN"},
                    {"ATTR_NAME_BAY", "ATTR_VALUE_BAY_UNKNOWN"}}),
         "Physical Drive 4Kn (1.8 TB SATA SSD) Unknown:Unknown:Unknown"},
        {"no block size",
         Node("d", {{kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_TOTAL_BLOCKS", "1171875000"}}),
         "Physical Drive (0 GB) "},
        {"NVMe keeps the blank",
         Node("d", {{kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_TOTAL_BLOCKS", "1562500000"},
                    {"ATTR_NAME_BLOCK_SIZE", "512"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}}),
         "Physical Drive (800 GB ) "},
        {"no box, no location",
         Node("d", {{kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", "4"}}),
         "Physical Drive "},
        {"port 1I box 0 bay 4",
         Node("d", {{kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "0"},
                    {"ATTR_NAME_BAY", "4"}}),
         "Physical Drive 1I:4"},
        {"tape drive", Node("t", {{kType, "ATTR_VALUE_TYPE_TAPE_DRIVE"}, {"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "3"}}),
         "Tape Drive 2:3"},
        {"drive behind a host bus adapter",
         Node("d", {{kType, "ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE"}, {"ATTR_NAME_TOTAL_BLOCKS", "1171875000"},
                    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}, {"ATTR_NAME_SERIAL_NUMBER", " 6SJ0ABCD  "}}),
         "600 GB SAS HDD (SN: 6SJ0ABCD)"},
        {"bare drive with serial only",
         Node("d", {{kType, "ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE"}, {"ATTR_NAME_SERIAL_NUMBER", "X"}}),
         "  (SN: X)"},
    };
    Check(std::begin(cases), std::end(cases));
    EXPECT_EQ(GetPhysicalDriveDisplayName(Node("x", {{kType, "ATTR_VALUE_TYPE_ARRAY"}})), "Unknown drive name");
}

TEST(DeviceDisplayName, EnclosuresArraysLogicalDrivesAndOthers) {
    Core::DevicePtr top = Node("top", {});
    Core::DevicePtr enclosure = Attach(top, Node("enc", {{kType, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}}));
    Core::DevicePtr controller = Attach(top, Node("ctl", {{kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}}));
    const Case cases[] = {
        {"enclosure with port and box",
         Node("e", {{kType, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}, {"ATTR_NAME_PORT", "1E"}, {"ATTR_NAME_BOX", "2"}}),
         "Storage Enclosure at Port 1E : Box 2"},
        {"marketing name equal to the default counts as none",
         Node("e", {{kType, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}, {"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"},
                    {"ATTR_NAME_PRODUCT_ID", "D3700  "}, {"ATTR_NAME_BOX", "1"}}),
         "D3700   at Box 1"},
        {"internal with marketing name but empty serial",
         Node("e", {{kType, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}, {"ATTR_NAME_MARKETING_NAME", "Bay Cage 8"},
                    {"ATTR_NAME_SERIAL_NUMBER", ""}, {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
                    {"ATTR_NAME_PORT", "2I"}}),
         "Internal Drive Cage at Port 2I"},
        {"internal with marketing name and serial",
         Node("e", {{kType, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}, {"ATTR_NAME_MARKETING_NAME", "Bay Cage 8"},
                    {"ATTR_NAME_SERIAL_NUMBER", "S1"}, {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"}}),
         "Bay Cage 8"},
        {"drive cage", Node("g", {{kType, "ATTR_VALUE_TYPE_DRIVE_CAGE"}, {"ATTR_NAME_PORT", "1I"}}), "Drive Cage on Port 1I"},
        {"drive cage without port", Node("g", {{kType, "ATTR_VALUE_TYPE_DRIVE_CAGE"}}), "Drive Cage"},
        {"logical drive 0", Node("l", {{kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "0"}}),
         "Logical Drive 1"},
        {"logical drive 65535", Node("l", {{kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "65535"}}),
         "Logical Drive 0"},
        {"caching logical drive",
         Node("l", {{kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "2"},
                    {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}, {"ATTR_NAME_PRIMARY_LUN", "0"}}),
         "Logical Drive 3 (VelarCache for Logical Drive 1)"},
        {"SAS array", Node("a", {{kType, "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                                 {"ATTR_NAME_ARRAY_LABEL", "A"}}),
         "SAS Array A"},
        {"caching array of NVMe drives",
         Node("a", {{kType, "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"},
                    {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}, {"ATTR_NAME_ARRAY_LABEL", "B"}}),
         "Unknown VelarCache Array B"},
        {"SEP in an enclosure",
         Attach(enclosure, Node("s", {{kType, "ATTR_VALUE_TYPE_SEP"}, {"ATTR_NAME_VENDOR_ID", " VLR "},
                                      {"ATTR_NAME_PRODUCT_ID", "SEP-12 "}})),
         "Enclosure SEP (VLR SEP-12)"},
        {"SEP without ids", Attach(controller, Node("s2", {{kType, "ATTR_VALUE_TYPE_SEP"}})), "SEP ()"},
        {"SEP with a model name", Node("s", {{kType, "ATTR_VALUE_TYPE_SEP"}, {"ATTR_NAME_MARKETING_NAME", "Bay SEP"}}),
         "Bay SEP"},
        {"expander in an enclosure", Attach(enclosure, Node("x", {{kType, "ATTR_VALUE_TYPE_EXPANDER"}})),
         "Enclosure Expander"},
        {"expander on a controller", Attach(controller, Node("x", {{kType, "ATTR_VALUE_TYPE_EXPANDER"}})),
         "Controller Expander"},
        {"expander alone", Node("x", {{kType, "ATTR_VALUE_TYPE_EXPANDER"}}), "Expander"},
        {"storage volume", Node("v", {{kType, "ATTR_VALUE_TYPE_STORAGE_VOLUME"},
                                      {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600508B1"}}),
         ""},
        {"port", Node("p", {{kType, "ATTR_VALUE_TYPE_PORT"}}), ""},
        {"no type", Node("n", {}), ""},
    };
    Check(std::begin(cases), std::end(cases));
    EXPECT_EQ(GetStorageVolumeDisplayName(Node("v", {{"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600508B1"},
                                                     {"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sda"}})),
              "600508B1 /dev/sda");
}

TEST(DeviceDisplayName, ControllerSlotDescriptions) {
    struct SlotCase {
        const char* what;
        Core::DevicePtr controller;
        bool embedded;
        const char* key;
        const char* text;
        const char* name;
    };
    const char* c = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
    const SlotCase cases[] = {
        {"numbered", Node("c", {{kType, c}, {"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "3"}}), false, "3",
         "Slot 3", "M in Slot 3"},
        {"blade bay", Node("c", {{kType, c}, {"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_BLADE_SLOT", "2"}}),
         false, "2:3", "Blade Bay 2 : Slot 3", "M in Blade Bay 2 : Slot 3"},
        {"embedded", Node("c", {{kType, c}, {"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "0"}}),
         true, "0", "Embedded", "Embedded M (Slot 0)"},
        {"embedded in a blade bay",
         Node("c", {{kType, c}, {"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "5"}}), true,
         "5:0", "Blade Bay 5 Embedded (Slot 0)", "M in Blade Bay 5 : Embedded (Slot 0)"},
        {"unknown", Node("c", {{kType, c}, {"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}}),
         false, "", "Unknown", "M in Unknown Slot"},
        {"no model name", Node("c", {{kType, c}, {"ATTR_NAME_SLOT", "3"}}), false, "", "Unknown", ""},
    };
    for (const auto& s : cases) {
        SCOPED_TRACE(s.what);
        bool embedded = !s.embedded;
        std::string key = "old", text = "old", name = "old";
        DescribeControllerSlot(s.controller, embedded, key, text, name);
        EXPECT_EQ(embedded, s.embedded);
        EXPECT_EQ(key, s.key);
        EXPECT_EQ(text, s.text);
        EXPECT_EQ(name, s.name);
    }
}

TEST(DeviceDisplayName, AssociatedDeviceIsSoughtBelowTheOwningAdapter) {
    Core::DevicePtr top = Node("top", {});
    Core::DevicePtr controller = Attach(top, Node("ctl", {{kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_SLOT", "1"}}));
    Core::DevicePtr array = Attach(controller, Node("arr", {{kType, "ATTR_VALUE_TYPE_ARRAY"},
                                                            {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"},
                                                            {"ATTR_NAME_ARRAY_LABEL", "B"}}));
    Core::DevicePtr logical = Attach(array, Node("ld", {{kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "4"}}));
    Core::DevicePtr other = Attach(top, Node("ctl2", {{kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}}));
    Attach(other, Node("ld9", {{kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "9"}}));

    EXPECT_EQ(FindOwningAdapterOrSelf(logical).get(), controller.get());
    Core::DevicePtr loose = Attach(top, Node("loose", {{kType, "ATTR_VALUE_TYPE_PORT"}}));
    EXPECT_EQ(FindOwningAdapterOrSelf(loose).get(), loose.get());
    EXPECT_TRUE(IsControllerOrHostBusAdapter(controller));
    EXPECT_FALSE(IsControllerOrHostBusAdapter(Node("f", {{kType, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"}})));

    Common::map<std::string, Core::AttributeValue> criteria;
    criteria["ATTR_NAME_TYPE"] = Core::AttributeValue("ATTR_VALUE_TYPE_ARRAY");
    EXPECT_EQ(GetAssociatedDeviceDisplayName(criteria, logical), "SATA Array B");
    criteria["ATTR_NAME_TYPE"] = Core::AttributeValue("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    criteria["ATTR_NAME_DRIVE_NUMBER"] = Core::AttributeValue("9");
    EXPECT_EQ(GetAssociatedDeviceDisplayName(criteria, logical), "");
    criteria["ATTR_NAME_DRIVE_NUMBER"] = Core::AttributeValue("4");
    EXPECT_EQ(GetAssociatedDeviceDisplayName(criteria, array), "Logical Drive 5");
    EXPECT_EQ(GetAssociatedDeviceDisplayName(criteria, Core::DevicePtr()), "");
}

} // namespace
