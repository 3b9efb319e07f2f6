#include "cli/strings/ControllerDescription.h"

#include "support/AttributeNode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testnodes::Attach;
using testnodes::Node;

constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A controller named N below a holder, with the given further attributes.
Core::DevicePtr Controller(const Pairs& extra, Core::DevicePtr* holder = nullptr) {
    static std::vector<Core::DevicePtr> holders;
    Core::DevicePtr top = Node("top", {});
    holders.push_back(top);
    Core::DevicePtr controller = Node("ctrl", {{kType, kController},
                                               {"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_X"},
                                               {"ATTR_NAME_MARKETING_NAME", "N"}});
    for (const auto& [name, text] : extra) controller->SetAttribute(Core::AttributePair(name, Core::AttributeValue(text.c_str())));
    if (holder) *holder = top;
    return Attach(top, controller);
}

struct Case {
    const char* what;
    Pairs attributes;
    const char* description;
};

TEST(ControllerDescription, NamesModelPlaceLocationAndMode) {
    const Pairs cabinet = {{"ATTR_NAME_CABINET", "0"}, {"ATTR_NAME_CELL", "1"}, {"ATTR_NAME_IO_CABINET", "0"},
                           {"ATTR_NAME_IO_BAY", "1"}, {"ATTR_NAME_IO_CHASSIS", "3"}};
    const Pairs velarHba = {{"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
                            {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA"}};
    auto with = [](Pairs a, const Pairs& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"numbered slot, HBA mode",
         {{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_BLADE_SLOT", "0"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
         "N in Slot 3 (HBA Mode)"},
        {"embedded", {{"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "0"}}, "N in Slot 0 (Embedded)"},
        {"embedded in a blade bay", {{"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "4"}},
         "N in Blade Bay 4 : Embedded Slot"},
        {"embedded in a blade bay, RAID mode",
         with({{"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "2"},
               {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"}},
              velarHba),
         "N in Blade Bay 2 : Embedded Slot (RAID Mode)"},
        {"numbered slot in a blade bay", {{"ATTR_NAME_SLOT", "5"}, {"ATTR_NAME_BLADE_SLOT", "2"}},
         "N in Blade Bay 2 : Slot 5"},
        {"empty blade bay counts", {{"ATTR_NAME_SLOT", "5"}, {"ATTR_NAME_BLADE_SLOT", ""}}, "N in Blade Bay  : Slot 5"},
        {"no blade bay attribute", {{"ATTR_NAME_SLOT", "1"}}, "N in Slot 1"},
        {"empty slot", {{"ATTR_NAME_SLOT", ""}}, "N in Slot "},
        {"unknown slot", {{"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}}, "N in Unknown Slot"},
        {"no slot", with({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, cabinet),
         "Unknown Controller (HBA Mode)"},
        {"location", with({{"ATTR_NAME_SLOT", "2"}}, cabinet), "N in Slot 2 (0,1,0,1,3)"},
        {"four of five location parts",
         {{"ATTR_NAME_SLOT", "2"}, {"ATTR_NAME_CABINET", "0"}, {"ATTR_NAME_CELL", "1"}, {"ATTR_NAME_IO_CABINET", "0"},
          {"ATTR_NAME_IO_BAY", "1"}},
         "N in Slot 2"},
        {"location before the mode",
         with(with({{"ATTR_NAME_SLOT", "2"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, cabinet),
              {}),
         "N in Slot 2 (0,1,0,1,3) (HBA Mode)"},
        {"no mode on a Velar HBA adapter", with({{"ATTR_NAME_SLOT", "1"}}, velarHba), "N in Slot 1 (Unsupported Mode)"},
        {"mixed mode", with({{"ATTR_NAME_SLOT", "1"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED"}}, velarHba),
         "N in Slot 1"},
        {"RAID mode on another adapter type",
         {{"ATTR_NAME_SLOT", "1"}, {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"}},
         "N in Slot 1"},
        {"HBA mode whatever the adapter",
         {{"ATTR_NAME_SLOT", "1"}, {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
         "N in Slot 1 (HBA Mode)"},
        {"failed controller", {{kType, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"}, {"ATTR_NAME_SLOT", "6"}}, "N in Slot 6"},
        {"model name through the table",
         {{"ATTR_NAME_MARKETING_NAME", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310"}, {"ATTR_NAME_SLOT", "1"}},
         "Velar Array C310 in Slot 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetControllerDescription(Controller(c.attributes)), c.description);
    }
}

TEST(ControllerDescription, WithoutModelNameStartsWithABlank) {
    Core::DevicePtr top = Node("top", {});
    Core::DevicePtr controller =
        Attach(top, Node("c", {{kType, kController}, {"ATTR_NAME_CONTROLLER_NAME", "x"}, {"ATTR_NAME_SLOT", "2"}}));
    EXPECT_EQ(GetControllerDescription(controller), " in Slot 2");
}

TEST(ControllerDescription, DevicesBelowAControllerCarryItsDescription) {
    Core::DevicePtr top;
    Core::DevicePtr controller =
        Controller({{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, &top);
    Core::DevicePtr port = Attach(controller, Node("port", {{kType, "ATTR_VALUE_TYPE_PORT"}}));
    Core::DevicePtr drive = Attach(port, Node("pd", {{kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}}));
    Core::DevicePtr array = Attach(controller, Node("array", {{kType, "ATTR_VALUE_TYPE_ARRAY"}}));
    Core::DevicePtr logical = Attach(array, Node("ld", {{kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}}));
    for (const auto& device : {controller, port, drive, array, logical})
        EXPECT_EQ(GetControllerDescription(device), "N in Slot 3 (HBA Mode)");

    // A device with a controller name is described by itself, not its parent.
    Core::DevicePtr inner = Attach(controller, Node("inner", {{kType, kController},
                                                                {"ATTR_NAME_CONTROLLER_NAME", "y"},
                                                                {"ATTR_NAME_MARKETING_NAME", "M"},
                                                                {"ATTR_NAME_SLOT", "7"}}));
    EXPECT_EQ(GetControllerDescription(inner), "M in Slot 7");
}

TEST(ControllerDescription, HostBusAdaptersAndOtherDevices) {
    Core::DevicePtr top = Node("top", {});
    Core::DevicePtr hba = Attach(top, Node("hba", {{kType, "ATTR_VALUE_TYPE_HBA"},
                                                   {"ATTR_NAME_MARKETING_NAME", "Acme 9300-8i"},
                                                   {"ATTR_NAME_SLOT", "4"},
                                                   {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}));
    EXPECT_EQ(GetControllerDescription(hba), "Non Velar Array Controller: Acme 9300-8i");
    Core::DevicePtr hbaDrive = Attach(hba, Node("d", {{kType, "ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE"}}));
    EXPECT_EQ(GetControllerDescription(hbaDrive), "Non Velar Array Controller: Acme 9300-8i");

    Core::DevicePtr unnamed = Attach(top, Node("hba2", {{kType, "ATTR_VALUE_TYPE_HBA"}}));
    EXPECT_EQ(GetControllerDescription(unnamed), "");
    Core::DevicePtr empty = Attach(top, Node("hba3", {{kType, "ATTR_VALUE_TYPE_HBA"}, {"ATTR_NAME_MARKETING_NAME", ""}}));
    EXPECT_EQ(GetControllerDescription(empty), "");

    // No controller on the way up.
    Core::DevicePtr enclosure = Attach(top, Node("enc", {{kType, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}}));
    Core::DevicePtr loose = Attach(enclosure, Node("pd", {{kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}}));
    EXPECT_EQ(GetControllerDescription(loose), "Unknown Controller");
    EXPECT_EQ(GetControllerDescription(top), "Unknown Controller");
    EXPECT_EQ(GetControllerDescription(Core::DevicePtr()), "Unknown Controller");
}

} // namespace
