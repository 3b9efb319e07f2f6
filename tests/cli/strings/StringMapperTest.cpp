#include "cli/strings/StringMapper.h"

#include "transport/identification/ControllerIdentification.h"

#include <gtest/gtest.h>

#include <string_view>
#include <algorithm>
#include <string>

namespace {

// Looked up while this unit's own statics are made: the default mapper is
// ready before the ordinary static objects of any unit.
const std::string kLookedUpAtStart = GetDisplayText("ATTR_NAME_STATUS");

std::string Fill(const std::string& key, const std::string& a0 = "", const std::string& a1 = "",
                 const std::string& a2 = "", const std::string& a3 = "") {
    CLIStringMapper mapper;
    return mapper.GetFormattedString(key, a0, a1, a2, a3, "", "", "", "", "", "");
}

struct LookupCase {
    const char* key;
    const char* text;
};

TEST(DisplayText, AnswersRowsExactlyAndUnknownKeysAsThemselves) {
    const LookupCase cases[] = {
        {"ATTR_NAME_STATUS", "Status"},
        {"STR_MB", " MB"},
        {"STR_UNITS_MINUTES", " min"},
        {"ATTR_NAME_BATTERY_PACK_COUNT", "Battery/Capacitor Pack Count "},
        {"ATTR_VALUE_CACHE_RATIO_95_5", "95% Read /  5% Write"},
        {"ATTR_VALUE_CACHE_RATIO_95_0", "95% Read / 5% Write"},
        {"ATTR_VALUE_CONTROLLER_MODE_HBA", "HBA"},
        {"STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION", "to minimum version: <1recommendedVersion>"},
        {"STR_UNSUPOPRTED_FOR_LOGICAL_DRIVE_TYPE", "Unsupported for this logical drive type."},
        {"ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH", "MediumHigh"},
        {"ATTR_VALUE_INTERFACE_SAS", "SAS"},
        {"ATTR_VALUE_INTERFACE_SAS_SSD", "Solid State SAS"},
        {"ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACH_RETRIES_ZERO", "Local keycache retries zero."},
        {"ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACHE_RETRIES_ZERO",
         "Cannot enable key manager authentication when the local key cache retries are set to 0."},
        {"ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE",
         "The drive contains Velar Array or Velar HBA configuration data and has been disabled in order to protect "
         "the configuration data. Please run the \"modify clearconfigdata\" command on the drive to re-enable it."},
        {"ATTR_VALUE_STORAGE_SYSTEM_NAME_VSS2100", "Velar Storage System 2100"},
        // Empty rows answer empty, not their key.
        {"ATTR_VALUE_RAID_51", ""},
        {"ATTR_VALUE_TYPE_HBA", ""},
        {"ATTR_NAME_MARKETING_NAME", ""},
        // No row: the key itself, whatever its likeness to a row.
        {"STR_DRIVE_FIRMWARE_VERSION_WITH_RECOMMENDATION", "STR_DRIVE_FIRMWARE_VERSION_WITH_RECOMMENDATION"},
        {"attr_name_status", "attr_name_status"},
        {"ATTR_NAME_STATUS ", "ATTR_NAME_STATUS "},
        {"ATTR_VALUE_CACHE_RATIO_33_67", "ATTR_VALUE_CACHE_RATIO_33_67"},
        {"ATTR_NAME_ENCRYPTION_BUSY", "ATTR_NAME_ENCRYPTION_BUSY"},
        {"ATTR_VALUE_TYPE_PORT", "ATTR_VALUE_TYPE_PORT"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetDisplayText(c.key), c.text);
        EXPECT_EQ(CLIStringMapper().GetString(c.key), c.text);
    }
}

TEST(DisplayText, IsReadyForStaticObjects) { EXPECT_EQ(kLookedUpAtStart, "Status"); }

TEST(DisplayText, KeepsLineBreaksAndDoubledBlanks) {
    const std::string pdrives = GetDisplayText("STR_WARNING_MAX_PDRIVES");
    EXPECT_EQ(pdrives.find("This logical drive will be created on an array that has more than 14 physical "
                           "drives.\n\nExpanding the array"),
              0u);
    EXPECT_NE(pdrives.find("a high risk.\n\nTo reduce the risk"), std::string::npos);
    EXPECT_EQ(pdrives.substr(pdrives.size() - 15), "Continue (y/n)?");
    EXPECT_NE(GetDisplayText("STR_MSG_ARRAY_GAPS").find("end of the array.  This condition"), std::string::npos);
    const std::string state = GetDisplayText("ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR");
    EXPECT_EQ(state.rfind(" The current array controller cannot be configured by this program.", 0), 0u);
    EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 8);
    EXPECT_NE(state.back(), '\n');
    EXPECT_NE(GetDisplayText("STR_MSG_ARRAY_GAPS").find("the \"modify consolidatespace\" command"),
              std::string::npos);
}

TEST(DisplayText, TableWalksEveryRowOnceInByteOrder) {
    CLIStringMapper mapper;
    auto first = mapper.Begin();
    auto last = mapper.End();
    ASSERT_GT(last - first, 2000);
    // Bytes compare as unsigned values; a key that begins another comes first.
    for (auto row = first + 1; row != last; ++row) ASSERT_LT(row[-1].key, row->key);
    EXPECT_LT(std::string_view("ATTR_NAME_BUS"), std::string_view("ATTR_NAME_BUS_TYPE"));
    // Other mappers share the one table.
    CLIStringMapper other;
    EXPECT_EQ(other.Begin(), first);
    EXPECT_EQ(defaultStringMapper->Begin(), first);
}

TEST(DisplayText, EveryIdentifiedControllerModelHasOneName) {
    // The model name that the controller reader stores and the display text of
    // the model constant are the same text.
    int models = 0;
    for (const auto& [name, family] : FirmwareFamilyByControllerName()) {
        SCOPED_TRACE(name);
        const std::string prefix = "ATTR_VALUE_CONTROLLER_NAME_VELAR_";
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        EXPECT_EQ(GetDisplayText(name), "Velar Array " + name.substr(prefix.size()));
        ++models;
    }
    EXPECT_GT(models, 100);
    EXPECT_EQ(GetDisplayText("ATTR_VALUE_CONTROLLER_NAME_VELAR_C310"), "Velar Array C310");
}

TEST(DisplayText, DefaultMapperOutlivesCopiesAndLocalMappers) {
    const auto before = defaultStringMapper.useCount();
    {
        Common::shared_ptr<QZWMTCOMMON::StringMapper> copy = defaultStringMapper;
        EXPECT_EQ(defaultStringMapper.useCount(), before + 1);
        CLIStringMapper local[3];
        (void)local;
    }
    EXPECT_EQ(defaultStringMapper.useCount(), before);
    EXPECT_EQ(GetDisplayText("ATTR_NAME_TYPE"), "Type");
}

struct FillCase {
    const char* what;
    std::string key, a0, a1, a2, a3;
    const char* expected;
};

TEST(FormattedString, FillsMarkersByTheirDigit) {
    const FillCase cases[] = {
        {"table template", "STR_PCIE_DATA_RATE_EXPANDED", "3.0", "8", "7880", "",
         "Negotiated PCIe Data Rate: PCIe 3.0 x8 (7880 MB/s)"},
        {"blanks at both ends stay", "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED", "A", "", "", "",
         " One or more physical drives in array A on the cache module has been moved, are missing, or have failed. "
         "To correct this problem, restore the configuration to its original state or delete the array and save "
         "your configuration. "},
        {"argument 0 unused", "STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION", "VQA1", "VQA4", "", "",
         "to minimum version: VQA4"},
        {"empty argument leaves the rest", "STR_NON_VELAR_ARRAY_CONTROLLER_NAME", "", "", "", "",
         "Non Velar Array Controller: "},
        {"blade bay", "STR_CONTROLLER_NAME_BLADE_SLOT", "N", "2", "5", "", "N in Blade Bay 2 : Slot 5"},
        {"literal template", "<3d>-<2c>-<1b>-<0a>", "w", "x", "y", "z", "z-y-x-w"},
        {"digit used twice", "<0a><0b>!", "q", "", "", "", "qq!"},
        {"only the first digit counts", "<12label>", "zero", "one", "", "", "one"},
        {"no marker", "plain text", "a", "", "", "", "plain text"},
        {"< at the end", "ends with <", "a", "", "", "", "ends with <"},
        {"< without digit", "a <b> c <0x>", "A", "", "", "", "a <b> c A"},
        {"no closing >", "a <0b", "A", "", "", "", "a <0b"},
        {"label runs to the first >", "<0a <1b> tail>", "X", "Y", "", "", "X tail>"},
        {"adjacent markers, first empty", "<0a><1b>", "", "B", "", "", "B"},
        {"argument holding a marker stays as given", "[<0a>]", "<0a>", "", "", "", "[<0a>]"},
        {"argument bringing another marker", "<0a><1b>", "<1b", "Y", "", "", "<1bY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fill(c.key, c.a0, c.a1, c.a2, c.a3), c.expected);
    }
}

} // namespace
