// Numeric parameters against a published range, the current cache ratio in
// its option list, and the names of enclosure processors and expanders.

#include "FacadeFakes.h"

#include <gtest/gtest.h>

namespace {

using namespace facadetest;

constexpr const char* kOperation = "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE";
constexpr const char* kEnable = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE";
constexpr const char* kEnabled = "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE";
constexpr const char* kRetries = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS";

struct KeyCacheController {
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr controller = add(root, "C", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});

    // The retry range hangs below the "enabled" value of the cache switch.
    explicit KeyCacheController(Attrs bounds) {
        Core::CapabilityPtr capability = cap({});
        Core::CapabilityPtr unrelated = cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_OTHER"}}, capability);
        cap({{"ATTR_NAME_OTHER", "x"}}, unrelated);
        Core::CapabilityPtr enable = cap({{"ATTR_NAME_ATTRIBUTE_NAME", kEnable}}, capability);
        Core::CapabilityPtr off =
            cap({{kEnable, "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE"}}, enable);
        Core::CapabilityPtr offHolder =
            cap({{"ATTR_NAME_MINIMUM_VALUE", "50"}, {"ATTR_NAME_MAXIMUM_VALUE", "60"}}, off);
        cap({{kRetries, "50"}}, offHolder);
        Core::CapabilityPtr on = cap({{kEnable, kEnabled}}, enable);
        cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_NOT_IT"}}, on); // holds no retry instance
        Core::CapabilityPtr holder = cap(bounds, on);
        cap({{kRetries, "0"}}, holder);
        offer(controller, kOperation, capability);
    }
};

TEST(FacadeRangeParameter, AcceptsDigitsWithinTheRangeAndPrintsTheRangeOtherwise) {
    KeyCacheController c({{"ATTR_NAME_MINIMUM_VALUE", "0"}, {"ATTR_NAME_MAXIMUM_VALUE", "10"}});
    const std::string invalid =
        "Invalid parameters. retrycnt\nAvailable options are:\n   min: 0\n   max: 10\n";
    const std::pair<const char*, std::string> cases[] = {
        {"0", ""},
        {"10", ""},
        {"11", invalid},
        {"-1", invalid},
        {"5a", invalid},
        {" 5", invalid},
        {"?", "retrycnt\nAvailable options are:\n   min: 0\n   max: 10\n"},
        // A long run of digits is far above the range, not wrapped into it.
        {"4294967296", invalid},
        {"18446744073709551621", invalid},
    };
    for (const auto& [value, printed] : cases) {
        SCOPED_TRACE(value);
        Printed p;
        std::string typed = value;
        bool accepted = p.facade.ValidateRangeParameter(c.controller, kOperation, kRetries, typed, "retrycnt",
                                                        kEnable, kEnabled);
        EXPECT_EQ(accepted, printed.empty());
        EXPECT_EQ(p.stream.text, printed);
        EXPECT_EQ(typed, value);
        EXPECT_EQ(CError::m_nErrorCode, 0);
    }
}

TEST(FacadeRangeParameter, AnOmittedValueBecomesTheMinimum) {
    KeyCacheController c({{"ATTR_NAME_MINIMUM_VALUE", "3"}, {"ATTR_NAME_MAXIMUM_VALUE", "10"}});
    Printed p;
    std::string value;
    EXPECT_TRUE(p.facade.ValidateRangeParameter(c.controller, kOperation, kRetries, value, "retrycnt",
                                                kEnable, kEnabled));
    EXPECT_EQ(value, "3");
    EXPECT_EQ(p.stream.text, "");
}

TEST(FacadeRangeParameter, AHolderWithoutMaximumRefusesAllButZero) {
    KeyCacheController c({{"ATTR_NAME_MINIMUM_VALUE", "0"}});
    Printed p;
    std::string zero = "0", one = "1";
    EXPECT_TRUE(p.facade.ValidateRangeParameter(c.controller, kOperation, kRetries, zero, "retrycnt", kEnable,
                                                kEnabled));
    EXPECT_FALSE(p.facade.ValidateRangeParameter(c.controller, kOperation, kRetries, one, "retrycnt", kEnable,
                                                 kEnabled));
    EXPECT_EQ(p.stream.text, "Invalid parameters. retrycnt\nAvailable options are:\n   min: 0\n");
}

TEST(FacadeRangeParameter, NoRangeMeansNoCheck) {
    KeyCacheController c({{"ATTR_NAME_MINIMUM_VALUE", "0"}, {"ATTR_NAME_MAXIMUM_VALUE", "10"}});
    Printed p;
    std::string value = "99";
    // Another governing value, another governing attribute, another ranged attribute.
    EXPECT_TRUE(
        p.facade.ValidateRangeParameter(c.controller, kOperation, kRetries, value, "retrycnt", kEnable, "x"));
    EXPECT_TRUE(p.facade.ValidateRangeParameter(c.controller, kOperation, kRetries, value, "retrycnt",
                                                "ATTR_NAME_X", kEnabled));
    EXPECT_TRUE(p.facade.ValidateRangeParameter(c.controller, kOperation, "ATTR_NAME_Y", value, "retrycnt",
                                                kEnable, kEnabled));
    EXPECT_EQ(p.stream.text, "");
}

const std::string kRatioOptions =
    "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   100% read / 0% write\n\n"
    "   Values must be in increments of 5%\n";

TEST(FacadeCacheRatio, TheCurrentRatioIsMarkedInItsPlace) {
    const std::pair<const char*, std::string> cases[] = {
        {"ATTR_VALUE_CACHE_RATIO_0_100", "\nAvailable options are:\n   0% read / 100% write (current "
                                         "value)\n   .\n   .\n   100% read / 0% write\n\n"
                                         "   Values must be in increments of 5%\n"},
        {"ATTR_VALUE_CACHE_RATIO_100_0", "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   "
                                         "100% read / 0% write (current value)\n\n"
                                         "   Values must be in increments of 5%\n"},
        {"ATTR_VALUE_CACHE_RATIO_25_75",
         "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   25% read / 75% write (current "
         "value)\n"
         "   .\n   .\n   100% read / 0% write\n\n   Values must be in increments of 5%\n"},
        // A value too short to hold a ratio leaves the text alone.
        {"ATTR_VALUE_CACHE", kRatioOptions},
    };
    for (const auto& [ratio, expected] : cases) {
        Printed p;
        Core::DevicePtr root = makeRoot();
        Core::DevicePtr controller = add(root, "C", {{"ATTR_NAME_CACHE_RATIO", ratio}});
        std::string options = kRatioOptions;
        p.facade.MarkCurrentCacheRatio(options, controller);
        EXPECT_EQ(options, expected) << ratio;
    }
    Printed p;
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr bare = add(root, "C", {});
    std::string options = kRatioOptions;
    p.facade.MarkCurrentCacheRatio(options, bare);
    EXPECT_EQ(options, kRatioOptions);
    // Without its anchor the text stays as it was.
    Core::DevicePtr at25 = add(root, "D", {{"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_25_75"}});
    std::string noDots = "\nAvailable options are:\n   none\n";
    p.facade.MarkCurrentCacheRatio(noDots, at25);
    EXPECT_EQ(noDots, "\nAvailable options are:\n   none\n");
}

TEST(FacadeEnclosureProcessor, NamesOfProcessorsAndExpanders) {
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr controller = add(root, "C", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    Core::DevicePtr enclosure =
        add(controller, "E", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}});
    struct Case {
        Core::DevicePtr parent;
        Attrs attrs;
        const char* name;
    };
    const Case cases[] = {
        {enclosure,
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"},
          {"ATTR_NAME_VENDOR_ID", "V"},
          {"ATTR_NAME_PRODUCT_ID", "P"},
          {"ATTR_NAME_DEVICE_NUMBER", "2"}},
         "Enclosure SEP (Vendor ID V, Model P) 2"},
        {controller,
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"},
          {"ATTR_NAME_VENDOR_ID", "VEND   "},
          {"ATTR_NAME_PRODUCT_ID", "Backplane  "},
          {"ATTR_NAME_DEVICE_NUMBER", "9 "}},
         "SEP (Vendor ID VEND, Model Backplane) 9"},
        {controller, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"}}, "SEP () "},
        {controller,
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"}, {"ATTR_NAME_PRODUCT_ID", "P"}},
         "SEP (Model P) "},
        {enclosure,
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"}, {"ATTR_NAME_MARKETING_NAME", "Front Panel"}},
         "Front Panel"},
        {controller,
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXPANDER"}, {"ATTR_NAME_DEVICE_NUMBER", "3 "}},
         "Expander 3"},
        {controller, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXPANDER"}}, "Expander "},
    };
    int n = 0;
    for (const auto& c : cases) {
        Core::DevicePtr device = add(c.parent, "X" + std::to_string(n++), c.attrs);
        EXPECT_EQ(CMFacade::GetSEPOrExpanderName(device), c.name);
    }
}

} // namespace
