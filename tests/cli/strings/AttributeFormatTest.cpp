#include "cli/strings/AttributeFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    const char* value;
    const char* deviceType;
    const char* shown;
};

TEST(AttributeValue, ChoosesTheFormByNameAndDeviceType) {
    const Case cases[] = {
        // Shown unchanged, even when the value is a key of the table.
        {"ATTR_NAME_SECTORS", "32", "", "32"},
        {"ATTR_NAME_SECTORS", "ATTR_VALUE_CONTROLLER_MODE_HBA", "", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
        // One-based numbers.
        {"ATTR_NAME_DRIVE_NUMBER", "0", "", "1"},
        {"ATTR_NAME_DRIVE_NUMBER", "4294967295", "", "0"},
        {"ATTR_NAME_DRIVE_NUMBER", "-1", "", "0"},
        {"ATTR_NAME_DRIVE_NUMBER", "", "", "1"},
        {"ATTR_NAME_DRIVE_NUMBER", " 7", "", "8"},
        {"ATTR_NAME_BUS", "2", "", "3"},
        {"ATTR_NAME_HBA_PORT", "x", "", "1"},
        {"ATTR_NAME_PARITY_GROUP_NUMBER", "1", "", "2"},
        {"ATTR_NAME_MIRROR_GROUP_NUMBER", "9", "", "10"},
        // Binary sizes.
        {"ATTR_NAME_USEABLE_BLOCKS", "512", "", "256 KB"},
        {"ATTR_NAME_STRIPE_SIZE", "512", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "256 KB"},
        {"ATTR_NAME_DISK_EXTENT_SIZE", "286749488", "", "136.7 GB"},
        // Free space of an array: whole MB, two blanks before the unit.
        {"ATTR_NAME_FREE_BLOCKS", "30719", "ATTR_VALUE_TYPE_ARRAY", "0  MB"},
        {"ATTR_NAME_FREE_BLOCKS", "30720", "ATTR_VALUE_TYPE_ARRAY", "15  MB"},
        {"ATTR_NAME_FREE_BLOCKS", "1049600", "ATTR_VALUE_TYPE_ARRAY", "513  MB"},
        {"ATTR_NAME_FREE_BLOCKS", "205803", "ATTR_VALUE_TYPE_ARRAY", "100  MB"},   // 100.4897 MB
        {"ATTR_NAME_FREE_BLOCKS", "205805", "ATTR_VALUE_TYPE_ARRAY", "101  MB"},   // 100.4907 MB
        // Free space of other devices: binary units.
        {"ATTR_NAME_FREE_BLOCKS", "30719", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "0 MB"},
        {"ATTR_NAME_FREE_BLOCKS", "1048576", "", "512 MB"},
        // Total size of drives: nominal or decimal; of other devices: unchanged.
        {"ATTR_NAME_TOTAL_BLOCKS", "976773168", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "500 GB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "585937500", "ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE", "300 GB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "286749489", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "146.8 GB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "976773168", "", "976773168"},
        {"ATTR_NAME_TOTAL_BLOCKS", "976773168", "ATTR_VALUE_TYPE_ARRAY", "976773168"},
        // Minutes.
        {"ATTR_NAME_MNP_DELAY", "0", "", "Disabled"},
        {"ATTR_NAME_MNP_DELAY", "30", "", "30  min"},
        {"ATTR_NAME_MNP_DELAY", "00", "", "00  min"},
        // Cache and memory sizes.
        {"ATTR_NAME_CACHE_SIZE_TOTAL", "4194304", "", "2.0 GB"},
        {"ATTR_NAME_CACHE_SIZE_READ", "2097152", "", "1024 MB"},
        {"ATTR_NAME_CACHE_SIZE_WRITE", "", "", "0 MB"},
        {"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "8388608", "", "4.0 GB"},
        {"ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC", "1536", "", "768 KB"},
        {"ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC", "3.9", "", "1 KB"},
        // Percentages.
        {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "45", "", "45%"},
        {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "12.5", "", "12%"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "13.5", "", "14%"},
        {"ATTR_NAME_READ_CACHE_HIT_RATE", "87", "", "87%"},
        {"ATTR_NAME_WRITE_CACHE_HIT_RATE", "none", "", "0%"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "37.5", "", "37.50%"},
        {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "5", "", "5.00%"},
        // Every other name: the value's display text.
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA", "", "HBA"},
        {"ATTR_NAME_ANYTHING", "ATTR_VALUE_TYPE_HBA", "", ""},
        {"ATTR_NAME_ANYTHING", "ATTR_VALUE_NOT_IN_THE_TABLE", "", "ATTR_VALUE_NOT_IN_THE_TABLE"},
        {"ATTR_NAME_SERIAL_NUMBER", "PACCR0M9VZ41S4", "", "PACCR0M9VZ41S4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " = '" << c.value << "' on '" << c.deviceType << "'");
        EXPECT_EQ(FormatAttributeValue(c.name, c.value, c.deviceType), c.shown);
    }
}

TEST(AttributeValue, PercentagesRoundInSinglePrecision) {
    struct P {
        const char* value;
        int decimals;
        const char* shown;
    };
    const P cases[] = {
        {"12.5", 0, "12%"},  {"13.5", 0, "14%"},   {"99.6", 0, "100%"},
        {"abc", 0, "0%"},    {"16777217", 0, "16777216%"}, {"5", 2, "5.00%"},
        {"0.125", 2, "0.12%"}, {"1e300", 0, "inf%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatPercentage(c.value, c.decimals), c.shown);
    }
}

TEST(AttributeValue, FormsThroughTheGivenMapper) {
    class Upper : public CLIStringMapper {
    public:
        std::string GetString(const std::string& key) override { return "<" + CLIStringMapper::GetString(key) + ">"; }
    };
    Common::shared_ptr<QZWMTCOMMON::StringMapper> mapper(new Upper());
    EXPECT_EQ(FormatAttributeValue("ATTR_NAME_MNP_DELAY", "0", "", mapper), "<Disabled>");
    EXPECT_EQ(FormatAttributeValue("ATTR_NAME_FREE_BLOCKS", "30720", "ATTR_VALUE_TYPE_ARRAY", mapper), "15 < MB>");
    EXPECT_EQ(FormatAttributeValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK", "", mapper), "<OK>");
}

} // namespace
