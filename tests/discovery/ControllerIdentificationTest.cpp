#include "core/GlobalCapabilityMask.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/identification/ControllerIdentification.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const std::string kName = "ATTR_VALUE_CONTROLLER_NAME_";
const std::string kFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_";

class GenericSupport {
public:
    explicit GenericSupport(bool on) { flag() = on; }
    ~GenericSupport() { flag() = false; }

private:
    static bool& flag() { return Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport; }
};

TEST(ControllerIdentification, TablesKeepTheirShape) {
    auto pci = PciIdControllerTable();
    ASSERT_EQ(pci.size(), 40u);
    EXPECT_EQ(pci.back().subsystemVendorId, 0);
    EXPECT_TRUE(pci.back().controllerName.empty());
    std::set<std::string> pciNames;
    for (std::size_t i = 0; i + 1 < pci.size(); ++i) {
        pciNames.insert(pci[i].controllerName);
        EXPECT_EQ(pci[i].firmwareFamily, kFamily + "GLENMOOR");
    }
    EXPECT_EQ(pciNames.size(), 36u);
    EXPECT_EQ(ControllerNameByBoardId().size(), 120u);
    EXPECT_EQ(FirmwareFamilyByControllerName().size(), 111u);
}

TEST(ControllerIdentification, NamesFollowTheLookupOrder) {
    struct Case {
        const char* what;
        std::string board;
        std::string pci;
        bool generic;
        std::string name;
    };
    const Case cases[] = {
        {"PCI-id row wins over the board map", "475926531", "475925008", false, kName + "VELAR_A160"},
        {"board map when the PCI id differs", "475926531", "475926000", false, kName + "VELAR_A120"},
        {"later of two rows with one board id", "475926543", "0", false, kName + "VELAR_M710"},
        {"bit 31 set, unsigned text", "2623406592", "0", false, kName + "VELAR_G580"},
        {"virtual controller board id", "475983872", "475983872", false, kName + "VELAR_A110"},
        {"unknown board, generic off", "12345", "0", false, ""},
        {"unknown board, generic on", "12345", "0", true, kName + "GENERIC"},
        {"empty board, generic off", "", "", false, ""},
        {"empty board, generic on", "", "", true, kName + "GENERIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GenericSupport generic(c.generic);
        EXPECT_EQ(GetControllerNameByBoardId(c.board, c.pci), c.name);
    }
}

TEST(ControllerIdentification, FamiliesPreferThePciTable) {
    struct Case {
        std::string name;
        std::string family;
    };
    const Case cases[] = {
        {kName + "VELAR_A110", kFamily + "GLENMOOR"},   // in both tables
        {kName + "VELAR_A120", kFamily + "VORNAX"},
        {kName + "VELAR_Q100", kFamily + "GLENMOOR"},   // PCI table only
        {kName + "GENERIC", kFamily + "UNKNOWN"},
        {kName + "NOSUCH", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetControllerFirmwareFamily(c.name), c.family);
    }
}

TEST(AllowedControllers, MaskRules) {
    struct Case {
        const char* mask;
        std::vector<std::string> names;
        std::string asked;
        bool allowed;
    };
    const Case cases[] = {
        {"ATTR_VALUE_MASK_TYPE_DISABLED", {}, "", true},
        {"ATTR_VALUE_MASK_TYPE_DISABLED", {"A"}, "A", false},
        {"ATTR_VALUE_MASK_TYPE_DISABLED", {"A"}, "B", true},
        {"ATTR_VALUE_MASK_TYPE_ENABLED", {}, "A", false},
        {"ATTR_VALUE_MASK_TYPE_ENABLED", {"A", "B"}, "B", true},
        {"ATTR_VALUE_MASK_TYPE_ENABLED", {"A"}, "a", false},
        {"attr_value_mask_type_enabled", {"A"}, "A", false},
        {"", {}, "A", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " asked " + c.asked);
        SetAllowedControllerDiscovery(c.mask, c.names);
        EXPECT_EQ(IsControllerDiscoveryAllowed(c.asked), c.allowed);
    }
    SetAllowedControllerDiscovery(AllowedControllerMask::kEnabled, {"A", "B", "A"});
    EXPECT_EQ(AllowedControllerNames(), (std::vector<std::string>{"A", "B"}));
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
}

} // namespace
