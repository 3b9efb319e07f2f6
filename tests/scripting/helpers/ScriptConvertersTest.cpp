#include "scripting/helpers/ScriptConverters.h"

#include "scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Scripting;

namespace {

class Node : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Node> {
public:
    explicit Node(const std::map<std::string, std::string>& attributes) {
        for (const auto& [name, value] : attributes)
            SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }
    std::string UniqueIdImpl() override { return GetValueAsString("ATTR_NAME_BAY") + GetValueAsString("ATTR_NAME_ARRAY_NUMBER"); }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override { return Core::OperationReturn(); }
};

Core::DevicePtr node(const std::map<std::string, std::string>& attributes) { return Core::DevicePtr(new Node(attributes)); }

} // namespace

TEST(ScriptConverters, NumberTexts) {
    EXPECT_EQ(DecrementNumberText(""), "-1");
    EXPECT_EQ(DecrementNumberText("abc"), "-1");
    EXPECT_EQ(DecrementNumberText(" 12x"), "11");
    EXPECT_EQ(IncrementNumberText("7"), "8");
    EXPECT_EQ(IncrementDecimalText("2.5"), "3");
    EXPECT_EQ(IncrementDecimalText("1e300"), "2147483647");
    EXPECT_EQ(HalfNumberText("7"), "3");
    EXPECT_EQ(HalfNumberText("0"), "");
    EXPECT_EQ(HalfNumberText("-4"), "");
    EXPECT_EQ(DoubleStripSizeText("8"), "16");
    EXPECT_EQ(DoubleStripSizeText("4096"), "8192");
    EXPECT_EQ(DoubleStripSizeText("12"), "");
    EXPECT_EQ(DoubleStripSizeText("4104"), "");
    EXPECT_EQ(DoubleStripSizeText("0"), "");
}

TEST(ScriptConverters, SizesInBlocks) {
    EXPECT_EQ(SizeInBlocks("100", "", "0"), 204800u);
    EXPECT_EQ(SizeInBlocks("100", "5000", "0"), 5000u);
    EXPECT_EQ(SizeInBlocks("MAXMBR", "", "5000000000"), 4294967296u);
    EXPECT_EQ(SizeInBlocks("MAX", "", "5000000000"), 5000000000u);
    EXPECT_EQ(SizeInBlocks("*", "", "77"), 77u);
    EXPECT_EQ(SizeInBlocks("", "", "78"), 78u);
}

TEST(ScriptConverters, ArrayLetters) {
    const std::pair<const char*, int> cases[] = {{"A", 0},   {"Z", 25},  {"AA", 26}, {"AZ", 51}, {"BA", 52},
                                                 {"ZZ", 701}, {"a", -1}, {"A1", -1}, {"ABC", -1}, {"", -1}};
    for (const auto& [letters, index] : cases) EXPECT_EQ(ArrayLetterToIndex(letters), index) << letters;
    EXPECT_TRUE(IsUpperCaseText(""));
    EXPECT_FALSE(IsUpperCaseText("Ab"));
}

TEST(ScriptConverters, KeywordTables) {
    std::string raid = "  ATTR_VALUE_RAID_6 ";
    EXPECT_EQ(RaidValueToKeyword(raid), "6");
    EXPECT_EQ(raid, "ATTR_VALUE_RAID_6");
    std::string bare = "6";
    EXPECT_EQ(RaidValueToKeyword(bare), "");
    std::string ydm = "ATTR_VALUE_RAID_1YDM";
    EXPECT_EQ(RaidValueToKeyword(ydm), "1YDM");

    EXPECT_EQ(DriveTypeKeyword("ATTR_VALUE_INTERFACE_SAS_LOGICAL"), "SAS");
    EXPECT_EQ(DriveTypeKeyword("ATTR_VALUE_INTERFACE_SATA_SSD"), "SATASSD");
    EXPECT_EQ(DriveTypeKeyword("ATTR_VALUE_INTERFACE_NVME"), "");

    std::string latency = "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50";
    EXPECT_EQ(LatencyKeyword(latency), "High");
    EXPECT_EQ(latency, "High");
    std::string unknown = "x";
    EXPECT_EQ(LatencyKeyword(unknown), "Unknown");
    std::string power = "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED";
    EXPECT_EQ(PowerModeKeyword(power), "Balanced");
    std::string noPower;
    EXPECT_EQ(PowerModeKeyword(noPower), "Unknown");

    scripttest::QuietLog errors;
    EXPECT_EQ(ReadCacheValue("64", &errors), "ATTR_VALUE_TWHRAC_64MB");
    EXPECT_EQ(ReadCacheValue("65", &errors), "");
    ASSERT_EQ(errors.Entries().size(), 1u);
    EXPECT_EQ(CError::FormatEntry(errors.Entries()[0]),
              "ERROR: (3000) Invalid Option. Value \"65\" is not a valid Read Cache setting. \n");
}

TEST(ScriptConverters, CacheRatios) {
    EXPECT_EQ(CacheRatioValue("30", true), "ATTR_VALUE_CACHE_RATIO_30_70");
    EXPECT_EQ(CacheRatioValue("30", false), "ATTR_VALUE_CACHE_RATIO_70_30");
    EXPECT_EQ(CacheRatioValue("33", true), "ATTR_VALUE_CACHE_RATIO_50_50");
    EXPECT_EQ(CacheRatioValue("33", false), "ATTR_VALUE_CACHE_RATIO_50_50");

    struct Case {
        const char* value;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"ATTR_VALUE_CACHE_RATIO_25_75", "25", "75"},
        {"", "", ""},
        {"ATTR_VALUE_CACHE_RATIO_100", "100", "100"},
        {"SHORT", "", ""},   // shorter than the prefix: nothing past its end is read
    };
    for (const auto& c : cases) {
        std::string value = c.value, first = "x", second = "y";
        SplitCacheRatioValue(value, first, second);
        EXPECT_EQ(first, c.first) << c.value;
        EXPECT_EQ(second, c.second) << c.value;
    }
}

TEST(ScriptConverters, DevicesAndDrives) {
    std::string out = "kept";
    EXPECT_FALSE(GetDeviceAttribute(nullptr, "ATTR_NAME_BOX", out));
    EXPECT_EQ(out, "kept");

    struct Case {
        std::map<std::string, std::string> attributes;
        const char* location;
    };
    const Case cases[] = {
        {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}}, "1I:1:3"},
        {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "ATTR_VALUE_BOX_UNKNOWN"}, {"ATTR_NAME_BAY", "3"}},
         "1I:Unknown:3"},
        {{{"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "4"}}, "2:4"},
        {{{"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BAY", "ATTR_VALUE_BAY_UNKNOWN"}}, "2E::Unknown"},
        {{{"ATTR_NAME_BAY", "4"}}, "Unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(DriveLocationText(node(c.attributes)), c.location);

    auto controller = node({});
    EXPECT_EQ(NextArrayNumber(controller), 0);
    auto array0 = node({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_NUMBER", "0"}});
    auto array2 = node({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_NUMBER", "2"}});
    controller->AddChild(array0);
    controller->AddChild(array2);
    controller->AddChild(node({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}, {"ATTR_NAME_ARRAY_NUMBER", "9"}}));
    EXPECT_EQ(NextArrayNumber(controller), 3);
    array2->AddChild(node({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_BAY", "a"}}));
    array2->AddChild(node({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_BAY", "b"}}));
    EXPECT_EQ(CountLogicalDriveChildren(array2), 2);
    EXPECT_EQ(CountLogicalDriveChildren(array0), 0);
}
