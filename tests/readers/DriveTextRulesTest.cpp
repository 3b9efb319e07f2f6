// The reader's text rules that need no device command: marketing block
// counts and the location hint.

#include "readers/DriveLocationHint.h"
#include "readers/MarketingBlocks.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

namespace {

Core::DevicePtr deviceWith(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    Core::DevicePtr drive(new Schema::PhysicalDrive("", 0, 2));
    for (const auto& [name, value] : attributes)
        drive->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    return drive;
}

TEST(MarketingBlocks, TableFirstThenTheLabelRule) {
    struct Case {
        const char* total;
        const char* blockSize; // null: no block size attribute
        const char* expected;
    };
    const Case cases[] = {
        {"1953525168", "512", "2147483648"}, // from the table, not the computed 2147483650
        {"1953525169", "512", "2147483650"},
        {"1875385008", "512", "2013475640"},
        {"937703088", "512", "1006842680"},
        {"286749488", "512", "306184198"}, // the table answers
        {"0", "512", "10"},
        {"0644700", "512", "675850"}, // a leading zero misses the table (675840)
        {"976754646", "4096", "1073741830"},
        {"1875385008", nullptr, "2013475640"}, // 512-byte blocks when none is given
        {"1875385008", "0", "2013475640"},     // a zero block size counts as 512, not as a divisor
        // Counts the label rule would carry past 64 bits saturate.
        {"18446744073709551615", "512", "18446744073709551615"},
        {"17000000000000000000", "512", "18446744073709551615"},
        {"18446744073709551615", "4096", "18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        auto drive =
            c.blockSize
                ? deviceWith({{"ATTR_NAME_TOTAL_BLOCKS", c.total}, {"ATTR_NAME_BLOCK_SIZE", c.blockSize}})
                : deviceWith({{"ATTR_NAME_TOTAL_BLOCKS", c.total}});
        EXPECT_EQ(GetMarketingBlocks(*drive), c.expected);
    }
    EXPECT_EQ(GetMarketingBlocks(*deviceWith({{"ATTR_NAME_BLOCK_SIZE", "512"}})), "");
}

TEST(DriveLocationHint, BaysSixAndSevenOfBoxZeroOnTheOneModel) {
    struct Case {
        const char* controllerName;
        const char* box; // null: absent
        const char* bay;
        const char* expected;
    };
    constexpr const char* kModel = "ATTR_VALUE_CONTROLLER_NAME_VELAR_B210";
    const Case cases[] = {
        {kModel, "0", "6", "ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY"},
        {kModel, "0", "7", "ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY"},
        {kModel, "0", "5", "ATTR_VALUE_LOCATION_HINT_NONE"},
        {kModel, "00", "6", "ATTR_VALUE_LOCATION_HINT_NONE"},
        {kModel, "0", "06", "ATTR_VALUE_LOCATION_HINT_NONE"},
        {kModel, "0", nullptr, "ATTR_VALUE_LOCATION_HINT_NONE"},
        {kModel, "1", "6", "ATTR_VALUE_LOCATION_HINT_NONE"},
        {"ATTR_VALUE_CONTROLLER_NAME_VELAR_C310", "0", "6", "ATTR_VALUE_LOCATION_HINT_NONE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.controllerName << " " << (c.box ? c.box : "-") << ":" << (c.bay ? c.bay : "-"));
        Core::DevicePtr controller(new Schema::PhysicalDrive("", 1, 2));
        controller->SetAttribute(
            Core::AttributePair("ATTR_NAME_CONTROLLER_NAME", Core::AttributeValue(c.controllerName)));
        auto drive = c.bay ? deviceWith({{"ATTR_NAME_BOX", c.box}, {"ATTR_NAME_BAY", c.bay}})
                           : deviceWith({{"ATTR_NAME_BOX", c.box}});
        EXPECT_EQ(GetLocationHint(controller, *drive), c.expected);
    }
}

} // namespace
