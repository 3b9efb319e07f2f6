// Model display names of controllers.

#include "ControllerReaderKit.h"

#include "transport/identification/ControllerIdentification.h"

namespace {

using namespace readertest;

const std::string kName = "ATTR_VALUE_CONTROLLER_NAME_";

struct Named {
    ControllerInRoot controller;
    Named(const char* name, const char* vendor, const char* product) {
        if (name) controller.set("ATTR_NAME_CONTROLLER_NAME", name);
        if (vendor) controller.set("ATTR_NAME_CONTROLLER_VENDOR_ID", vendor);
        if (product) controller.set("ATTR_NAME_CONTROLLER_PRODUCT_ID", product);
    }
    std::string name() const { return Info::GetMarketingName(controller.device); }
};

TEST(MarketingName, KnownModelsThenTheIdentifiersThenTheProductLine) {
    struct Case {
        const char *name, *vendor, *product;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, "VELAR", "C310", "Velar Array"},
        {"ATTR_VALUE_CONTROLLER_NAME_VELAR_C310", "OTHER", "X", "Velar Array C310"},
        // Known through its PCI ids only.
        {"ATTR_VALUE_CONTROLLER_NAME_VELAR_Q100", nullptr, nullptr, "Velar Array Q100"},
        {"ATTR_VALUE_CONTROLLER_NAME_GENERIC", "ACME", "RAID 9", "ACME RAID 9"},
        {"ATTR_VALUE_CONTROLLER_NAME_NOT_LISTED", "ACME", nullptr, "Velar Array"},
        {"ATTR_VALUE_CONTROLLER_NAME_NOT_LISTED", nullptr, "RAID 9", "Velar Array"},
        {"ATTR_VALUE_CONTROLLER_NAME_NOT_LISTED", "", "", " "},
        // Names match exactly, letter case included.
        {"ATTR_VALUE_CONTROLLER_NAME_velar_C310", "ACME", "RAID 9", "ACME RAID 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "no name");
        Named named(c.name, c.vendor, c.product);
        EXPECT_EQ(named.name(), c.expected);
        EXPECT_EQ(named.name(), c.expected); // the table is built once and stays
        EXPECT_FALSE(named.controller.has("ATTR_NAME_MARKETING_NAME"));
    }
}

TEST(MarketingName, EveryNameThatIdentificationGivesHasItsModelName) {
    // Every model's name; the generic name stands for boards no table knows.
    const std::string model = kName + "VELAR_";
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (name.compare(0, model.size(), model) == 0)
            names.push_back(name);
        else
            EXPECT_EQ(name, "ATTR_VALUE_CONTROLLER_NAME_GENERIC");
    };
    for (const auto& [name, family] : FirmwareFamilyByControllerName())
        add(name);
    for (const auto& row : PciIdControllerTable())
        if (!row.controllerName.empty()) add(row.controllerName);
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const std::string shown = Named(name.c_str(), "ACME", "RAID 9").name();
        // The product line, then the designation that the name ends with.
        EXPECT_EQ(shown, "Velar Array " + name.substr(model.size()));
        EXPECT_GE(shown.size(), 9u);
        EXPECT_LE(shown.size(), 29u);
    }
}

} // namespace
