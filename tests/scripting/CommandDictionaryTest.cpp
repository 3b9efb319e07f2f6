#include "scripting/CommandDictionary.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scripting::CError;
using Scripting::CommandDictionary;
using Scripting::CommandType;
using Scripting::CommandValueSet;

namespace {

// What the INI reader hands over for one line: key trimmed and upper-cased,
// value upper-cased, raw value as written.
bool addIni(CommandDictionary& dictionary, CError& errors, const std::string& key, const std::string& value,
            int line = 1) {
    auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    return dictionary.AddKeyValue(upper(key), upper(value), value, line, &errors);
}

std::vector<std::string> details(const CError& errors) {
    std::vector<std::string> out;
    for (const auto& entry : errors.Entries()) out.push_back(std::to_string(entry.code) + entry.detail);
    return out;
}

std::string stored(const CommandDictionary& dictionary, unsigned section, std::size_t index) {
    const auto* commands = dictionary.GetControllerCommands(section);
    return commands && index < commands->size() ? (*commands)[index]->m_text : "<none>";
}

} // namespace

TEST(CommandDictionary, ItemsAreCheckedStoredOrRefused) {
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
        const char* stored;   // the value of the command filed, or the error recorded
    };
    const Case cases[] = {
        {"Raid", "5", true, "ATTR_VALUE_RAID_5"},
        {"RAID", "kvr", true, "ATTR_VALUE_RAID_6"},
        {"RAID", "7", false, "2842, line 1: \"RAID= 7\""},
        {"OnlineSpareMode", "dedicated", true, "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"},
        {"OnlineSpareMode", "dedicate", false, "3048, line 1: \"ONLINESPAREMODE= DEDICATE\""},
        {"LogicalDrive", "NEXT", true, "NEXT"},
        {"LogicalDrive", "007", true, "007"},
        {"LogicalDrive", "NEXT1", false, "2834, line 1: \"LOGICALDRIVE= NEXT1\""},
        {"LogicalDrive", "-1", false, "2834, line 1: \"LOGICALDRIVE= -1\""},
        {"SurfaceScanDelay", "30", true, "30"},
        {"SurfaceScanDelay", "31", false, "3000, line 1: \"SURFACESCANDELAY= 31\""},
        {"SurfaceScanDelay", "4294967296", false, "3000, line 1: \"SURFACESCANDELAY= 4294967296\""},
        {"MNPDelay", "1440", true, "1440"},
        {"MNPDelay", "1441", false, "3000, line 1: \"MNPDELAY= 1441\""},
        {"SurfaceScanMode", "busy", false, "2857, line 1: \"SURFACESCANMODE= BUSY\""},
        {"SurfaceScanMode", "disable", true, "DISABLED"},
        {"ReadCache", "", false, "3000, line 1: \"READCACHE= \""},
        {"ExpandPriority", "fast", false, "2824, line 1: \"EXPANDPRIORITY= FAST\""},
        {"QueueDepth", "auto", true, "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"},
        {"QueueDepth", "Automatic", true, "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"},
        {"Latency", "100", true, "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100"},
        {"Latency", "50", false, "3000, line 1: \"LATENCY= 50\""},
        {"Sectors", "63", true, "63"},
        {"Sectors", "16", false, "3004, line 1: \"SECTORS= 16\""},
        {"Split", "hidden", true, "HIDDEN"},
        {"Split", "whatever", true, "WHATEVER"},
        {"ChassisName", "Lab Rack 4", true, "Lab Rack 4"},
        {"EncryptionRekeyArray", "true", true, ""},
        {"DriveType", "sassmr", true, "ATTR_VALUE_INTERFACE_SAS_SMR_DM"},
        {"SSDOPO", "enable", true, "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE"},
        {"Nonsense", "x", false, "3001, line 1: \"NONSENSE= X\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        CommandDictionary dictionary;
        scripttest::QuietLog errors;
        EXPECT_EQ(addIni(dictionary, errors, c.key, c.value), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(errors.Entries().empty());
            EXPECT_EQ(stored(dictionary, 0, 0), c.stored);
        } else {
            EXPECT_EQ(details(errors), std::vector<std::string>{c.stored});
            EXPECT_EQ(dictionary.GetControllerCount(), 0u);
        }
    }
}

TEST(CommandDictionary, EmptyPrioritiesCommentsAndBlankKeysAreIgnored) {
    const std::pair<const char*, const char*> items[] = {
        {"ExpandPriority", ""}, {"RebuildPriority", ""}, {"; Date captured", "x"}, {"//x", "1"}, {"  ", "v"},
        {"/", ""},
    };
    CommandDictionary dictionary;
    scripttest::QuietLog errors;
    for (const auto& [key, value] : items) EXPECT_TRUE(addIni(dictionary, errors, key, value)) << key;
    EXPECT_TRUE(errors.Entries().empty());
    EXPECT_EQ(dictionary.GetControllerCount(), 0u);
}

TEST(CommandDictionary, ControllerItemsOpenSections) {
    CommandDictionary dictionary;
    scripttest::QuietLog errors;
    addIni(dictionary, errors, "RAID", "0");
    addIni(dictionary, errors, "CONTROLLER", "Slot 1");
    addIni(dictionary, errors, "RAID", "5", 7);
    addIni(dictionary, errors, "CONTROLLER", "Slot 2");
    addIni(dictionary, errors, "RAID", "6");
    ASSERT_EQ(dictionary.GetControllerCount(), 3u);
    EXPECT_EQ(dictionary.GetControllerName(0), "");
    EXPECT_EQ(dictionary.GetControllerName(1), "SLOT 1");
    EXPECT_EQ(dictionary.GetControllerName(2), "SLOT 2");
    EXPECT_EQ(dictionary.GetControllerName(3), "");
    EXPECT_EQ(dictionary.GetControllerCommands(3), nullptr);
    const auto& section = *dictionary.GetControllerCommands(1);
    ASSERT_EQ(section.size(), 2u);
    EXPECT_EQ(section[0]->m_command, CommandType::CONTROLLER);
    EXPECT_EQ(section[0]->m_rawValue, "Slot 1");
    EXPECT_EQ(section[1]->m_text, "ATTR_VALUE_RAID_5");
    EXPECT_EQ(section[1]->m_rawValue, "5");
    EXPECT_EQ(section[1]->m_line, 7);
    EXPECT_EQ(section[1]->m_keyword, "RAID");
    EXPECT_EQ(section[1]->Text(), "RAID = 5");
}

TEST(CommandDictionary, ActionAndMethodAreSettingsNotCommands) {
    CommandDictionary dictionary;
    scripttest::QuietLog errors;
    EXPECT_TRUE(addIni(dictionary, errors, "ACTION", "configure"));
    EXPECT_TRUE(addIni(dictionary, errors, "ACTION", "RECONFIGURE"));
    EXPECT_FALSE(addIni(dictionary, errors, "ACTION", "update", 3));
    EXPECT_TRUE(addIni(dictionary, errors, "Method", "Custom"));
    EXPECT_EQ(dictionary.m_action, "RECONFIGURE");
    EXPECT_EQ(dictionary.m_method, "CUSTOM");
    EXPECT_EQ(dictionary.GetControllerCount(), 0u);
    EXPECT_EQ(details(errors), std::vector<std::string>{"3000, line 3: \"ACTION= UPDATE\""});
}

TEST(CommandDictionary, Symbols) {
    CommandDictionary dictionary;
    scripttest::QuietLog errors;
    EXPECT_TRUE(addIni(dictionary, errors, "$DictDrv", "1I:1:1"));
    EXPECT_TRUE(addIni(dictionary, errors, "Drive", "$dictdrv"));
    EXPECT_TRUE(addIni(dictionary, errors, "ChassisName", "$DictUndefined", 4));
    EXPECT_FALSE(addIni(dictionary, errors, "Raid", "$DictUndefined", 5));
    const auto& section = *dictionary.GetControllerCommands(0);
    ASSERT_EQ(section.size(), 2u);
    EXPECT_EQ(section[0]->m_text, "1I:1:1");
    EXPECT_EQ(section[0]->m_rawValue, "$dictdrv");
    EXPECT_EQ(section[1]->m_text, "$DictUndefined");
    EXPECT_EQ(details(errors), (std::vector<std::string>{"2053undefined symbol: $DICTUNDEFINED",
                                                         "2053undefined symbol: $DICTUNDEFINED",
                                                         "2842, line 5: \"RAID= \""}));
}

TEST(CommandDictionary, SecretsAreMaskedInErrorLines) {
    struct Case {
        const char* key;
        const char* value;
        const char* detail;
    };
    const Case cases[] = {
        {"ControlerPassword", "hunter2", "3001, line 1: \"CONTROLERPASSWORD= ********\""},
        {"MasterKeyName", "k1", "3001, line 1: \"MASTERKEYNAME= ********\""},
        {"EncryptionKeyy", "s3cret", "3001, line 1: \"ENCRYPTIONKEYY= ********\""},
        {"RecoveryAnswers", "Rex", "3001, line 1: \"RECOVERYANSWERS= ********\""},
        {"SecretAnswer", "", "3001, line 1: \"SECRETANSWER= \""},
        {"Colour", "blue", "3001, line 1: \"COLOUR= BLUE\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        CommandDictionary dictionary;
        scripttest::QuietLog errors;
        EXPECT_FALSE(addIni(dictionary, errors, c.key, c.value));
        EXPECT_EQ(details(errors), std::vector<std::string>{c.detail});
    }
    CommandDictionary dictionary;
    scripttest::QuietLog errors;
    EXPECT_TRUE(addIni(dictionary, errors, "ControllerPassword", "Hunter2"));
    EXPECT_EQ(stored(dictionary, 0, 0), "Hunter2");
    EXPECT_EQ(dictionary.DumpText(),
              "--- Command:: ----\n"
              "Action = \n"
              "Method = \n"
              "Controllers defined in input file=1\n"
              "\n------ Controller -----------------------------------------------\n"
              "BOOT_PASSWORD_SET             \"********\"\n"
              "\n------ Controller -----------------------------------------------\n");
}

TEST(CommandDictionary, FindCommandAndValueSets) {
    CommandDictionary dictionary;
    ASSERT_NE(dictionary.FindCommand("raid"), nullptr);
    EXPECT_EQ(dictionary.FindCommand("raid")->m_text, "RAID");
    EXPECT_EQ(dictionary.FindCommand("RAID "), nullptr);
    EXPECT_EQ(dictionary.FindCommand(""), nullptr);
    EXPECT_EQ(dictionary.FindCommand("HBA_WW_ID")->m_section, 5);

    EXPECT_EQ(dictionary.FindCommand("NPG")->m_command, dictionary.FindCommand("NUMBEROFPARITYGROUPS")->m_command);
    EXPECT_EQ(dictionary.FindCommand("SSDOPO")->m_command,
              dictionary.FindCommand("SSDOVERPROVISIONINGOPTIMIZATION")->m_command);
    EXPECT_NE(dictionary.FindCommand("STRIPSIZE")->m_command, dictionary.FindCommand("STRIPESIZE")->m_command);

    CommandValueSet empty;
    std::string value;
    EXPECT_FALSE(empty.Match(value));
    CommandValueSet words({"CONFIGURE", "RECONFIGURE"}, {});
    value = "";
    EXPECT_FALSE(words.Match(value));
    value = "reconfigure";
    EXPECT_TRUE(words.Match(value));
    EXPECT_EQ(value, "RECONFIGURE");
    EXPECT_EQ(words.PrintWords(), " :CONFIGURE :RECONFIGURE");
}

TEST(CommandDictionary, PrintLinesPadTheKindName) {
    CommandValueSet none;
    CommandType raid(CommandType::RAID, 4, "ATTR_VALUE_RAID_5", CommandType::CHOICE, &none, 2842, 3);
    EXPECT_EQ(raid.PrintLine(), "RAID" + std::string(26, ' ') + "\"ATTR_VALUE_RAID_5\"\n");
    CommandType attempts(CommandType::ENCRYPTION_LOCAL_KEY_CACHE_RETRY_ATTEMPTS, 2, "3", CommandType::INTEGER,
                         &none, 3000, 1);
    EXPECT_EQ(attempts.PrintLine(), "ENCRYPTION_LOCAL_KEY_CACHE_RETRY_ATTEMPTS\"3\"\n");
    CommandType array(CommandType::ARRAY, 3, "A", CommandType::TEXT, &none, 0, 1);
    array.m_rawValue = "A";
    EXPECT_EQ(array.Text(), "ARRAY = A");
    EXPECT_STREQ(CommandType::KindName(CommandType::CLEAR_DRIVE_CONFIG), "CLEAR_DRIVE_CONFIG");
    EXPECT_STREQ(CommandType::KindName(CommandType::XMLHEADER), "XMLHEADER");
}

TEST(CommandDictionary, SyntaxListing) {
    CommandDictionary dictionary;
    const auto golden = scripttest::readText(std::string(DRX_TEST_DATA_DIR) + "/golden/syntax.txt");
    ASSERT_TRUE(golden);
    EXPECT_EQ(dictionary.SyntaxText(), *golden);
}
