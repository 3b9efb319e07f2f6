// The help-topic table: how search words are normalised, which topics a search
// keeps (the row numbers below count from 1 in table order), and how the kept
// topics are laid out.

#include "cli/help/HelpTopicTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::set<std::string> words(const std::string& text) {
    std::set<std::string> out;
    for (const std::string& word : CHelpTopicTable::SplitSearchWords(text)) out.insert(word);
    return out;
}

// Row numbers of the topics a table kept.
std::vector<int> keptRows(const CHelpTopicTable& table) {
    unsigned long count = 0;
    const HelpTopicRow* rows = HelpTopicRows(count);
    std::vector<int> out;
    for (const CHelpTopicTable::Topic& topic : table.Topics()) {
        int found = 0;
        for (unsigned long i = 0; i < count && found == 0; ++i) {
            const HelpTopicRow& row = rows[i];
            if (topic.keywords == row.keywords && topic.description == row.description &&
                topic.examples == row.examples && topic.target == row.target && topic.command == row.command &&
                topic.parameters == row.parameters && topic.notes == row.notes)
                found = static_cast<int>(i) + 1;
        }
        out.push_back(found);
    }
    return out;
}

std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(HelpSearchWords, DropLowerCaseSKeepQuotedPhrasesAndLowerCase) {
    struct Case {
        const char* text;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"drives", {"drive"}},
        {"Drives", {"drive"}},
        {"DRIVES", {"drives"}},  // the capital S survives and is lowered afterwards
        {"spares show", {"pare", "how"}},
        {"  ld   pd ", {"ld", "pd"}},
        {"s", {}},
        {"   ", {}},
        {"s ld", {"ld"}},
        {"\"show\"", {"show"}},
        {"\"array controller\"", {"array controller"}},
        {"x\"a b\"y z", {"xa by", "z"}},
        {"\"\"", {}},
        {"\"open end", {"open end"}},
        {"a\tb", {"a\tb"}},  // only the blank separates
        {"MNPD mnpd", {"mnpd"}},
        {"\"Big S\"", {"big s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(words(c.text), c.expected);
    }
}

TEST(HelpTopicTable, EmptySearchKeepsEveryTopicInTableOrder) {
    for (const char* text : {"", "   ", "s", "s s"}) {
        SCOPED_TRACE(text);
        CHelpTopicTable table(text, "");
        EXPECT_TRUE(table.m_hasResults);
        EXPECT_EQ(keptRows(table), range(1, 104));
    }
}

TEST(HelpTopicTable, KeepsTopicsHoldingEverySearchWord) {
    struct Case {
        const char* search;
        std::vector<int> rows;
    };
    const std::vector<int> modifyRows = join({{2, 3, 6, 7, 8}, range(10, 18), {28, 29, 30, 39}, range(41, 56),
                                              {61, 62, 67, 68, 69, 73, 77, 78, 88, 90, 92, 93, 94}, range(96, 102)});
    const Case cases[] = {
        {"spares", {1, 12, 20, 61}},  // row 61 holds "spare", which is "pare" too
        {"spare", {1, 12, 20, 61}},
        {"forced", {9}},
        {"modify", modifyRows},
        {"remove drives", {5, 19}},
        {"\"array controller\"",
         {3, 5, 6, 7, 10, 17, 21, 27, 28, 29, 30, 41, 42, 43, 44, 45, 46, 47, 51, 52, 53, 54, 55, 57, 70, 97}},
        {"array controller", {5, 10}},
        {"LED", {10}},
        {"cache ratio", {2, 3}},
        {"priority", {7, 17}},
        {"rescan", {21}},
        {"set implicit target ", {31, 32, 33}},
        {"clear target", {}},
        {" show display print ", {22, 23, 24}},
        {"show", {10, 22, 23, 24, 26, 60, 61}},
        {"how", {10, 22, 23, 24, 26, 60, 61}},
        {"\"show\"", {}},
        {"DRIVES", {}},
        {"erase", {48, 49, 50}},
        {"stop erase", {50}},
        {"sep", {7, 39, 40}},
        {"zoning", {39, 40}},
        {"ssd", {28}},
        {" controller controllers \"array controller\" ctrl  diag ", {27}},
        {" controller controllers array controller ctrl  diag ", {}},
        {"surface scan", {28, 29, 30}},
        {"tape", {26}},
        {"view", {35, 36}},
        {"exit on error", {37, 38}},
        {"abbreviations", {25}},
        {"mnpd", {46}},
        {"MNPD", {46}},
        {"mnpd modify", {46}},
        {"enclosure target", {57}},
        {"enclosures", {57}},
        {"bootvolume", {55}},
        {"pagination", {58}},
        {"paginate", {}},
        {"ver", {59}},
        {"about", {59}},
        {"readcache", {62}},
        {"autoconfig", {63}},
        {"cache", {2, 3, 47, 51, 64, 65}},
        {"password", {74, 75, 76, 81}},
        {"passwords", {74, 75, 76, 81}},
        {"encryption", {73}},
        {"encrypt", {70}},
        {"masterkey", {70}},
        {"setmasterkey", {85}},
        {"modify fwlock", {77}},
        {"login password", {75}},
        {"localkeymanagermode", {72, 73}},
        {"power controller", {97}},
        {"velarcache", {103}},
        {"create", {4, 94}},
        {"configfile", {104}},
        {"config", {22, 104}},
        {"volatileencryptionkeys", {94}},
        {"split mirror", {95}},
        {"mirrors", {95}},
        {"hbamode raidmode", {}},
        {"rightphys", {96}},
        {"raid", {4, 16}},
        {"target", {25, 31, 32, 33, 34, 35, 36, 37, 38, 57, 70, 71, 72, 74, 75, 76, 79, 80, 81, 82, 83, 84, 85, 86,
                    87, 89, 91}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        CHelpTopicTable table(c.search, "");
        EXPECT_EQ(keptRows(table), c.rows);
        EXPECT_EQ(table.m_hasResults, !c.rows.empty());
    }
}

// Searches that come down to the same words keep the same topics.
TEST(HelpTopicTable, SameWordsKeepSameTopics) {
    const std::vector<int> driveRows = {1, 2, 4, 5, 6, 8, 10, 11, 13, 15, 16, 18, 19, 48, 49, 50};
    const std::vector<int> controllerRows = {3,  5,  6,  7,  10, 17, 21, 27, 28, 29, 30, 41, 42,
                                             43, 44, 45, 46, 47, 51, 52, 53, 54, 55, 57, 70, 97};
    const std::vector<int> ldRows = {2, 4, 5, 8, 10, 14, 16, 18, 48, 49, 50};
    struct Case {
        std::vector<const char*> searches;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {{"drives", "Drives", "drive"}, driveRows},
        {{"spare", "pare"}, {1, 12, 20, 61}},
        {{"controllers", "controller"}, controllerRows},
        {{"s ld", "ld", "ld ld"}, ldRows},
        {{"ld pd", "pd  ld"}, {10, 48, 49, 50}},
    };
    for (const Case& c : cases) {
        for (const char* search : c.searches) {
            SCOPED_TRACE(search);
            EXPECT_EQ(keptRows(CHelpTopicTable(search, "")), c.rows);
        }
    }
    EXPECT_NE(words("ctrl"), words("controller"));
}

// Whole layouts of small topics, written out by hand.
TEST(HelpTopicLayout, StandardHeadingThenSyntaxBodyAndExamples) {
    CHelpTopicTable table("show status", "");
    EXPECT_EQ(table.FormatSearchResults(),
              "The following documentation pertains to your search:\n"
              "\n"
              "<target> show [status]\n"
              "   Displays the status information for the specified device(s). The target can \n"
              "   be any valid device.\n"
              "   ");
    EXPECT_EQ(table.FormatExamples(false), "Examples:\n   ctrl all show status\n");
    EXPECT_EQ(table.FormatExamples(true), "Examples:\n   ctrl all show status\n   \n");
}

TEST(HelpTopicLayout, OneBlankHeaderOpensWithTheFirstSyntaxLine) {
    CHelpTopicTable table("view", " ");
    EXPECT_EQ(table.FormatSearchResults(),
              "set [view=logical|physical]\n"
              "   Allows the user to select whether certain show commands such as \"show\n"
              "   config\" and \"pd # show\" display the output using a logical or physical view.\n"
              "   Logical view displays devices using their association with arrays. Physical \n"
              "   view displays the devices such as physical drives according to their\n"
              "   relationship with their storage enclosures. The default value is logical\n"
              "   view.\n"
              "   \n"
              "show view\n"
              "   Displays the current view setting.\n"
              "   ");
    EXPECT_EQ(table.FormatExamples(false), "Examples:\n   set view=physical\n   show view\n");
}

TEST(HelpTopicLayout, LongerHeaderIsWrappedInPlaceOfTheHeading) {
    CHelpTopicTable table("rescan",
                          "The modify command changes the existing configuration. Where allowed, the '?' keyword "
                          "queries the current capabilities. Only one query can be issued at a time.\n");
    const std::string text = table.FormatSearchResults();
    EXPECT_EQ(text.substr(0, text.find("<target>")),
              "The modify command changes the existing configuration. Where allowed, the '?'\n"
              "keyword queries the current capabilities. Only one query can be issued at a\n"
              "time.\n"
              "\n");
}

TEST(HelpTopicLayout, PageAndVersionTopicsHaveTwoBlanksBeforeTheirSyntax) {
    CHelpTopicTable page("pagination", " ");
    EXPECT_EQ(page.FormatSearchResults(),
              "  qzdrxcli -page\n"
              "   Allows the information to be paginated to fit within the number of rows of\n"
              "   the terminal (LINUX only).\n"
              "   ");
    CHelpTopicTable version("version", " ");
    EXPECT_EQ(version.FormatSearchResults(),
              "  version\n"
              "   Displays the current version of the application and other software layers\n"
              "   ");
}

TEST(HelpTopicLayout, EmptyCommandGetsTheTargetPrefixAndAnExtraBlank) {
    CHelpTopicTable table("autoconfig", " ");
    const std::string syntax = "<target>  autoconfig\n";
    EXPECT_EQ(table.FormatSearchResults().substr(0, syntax.size()), syntax);
}

TEST(HelpTopicLayout, TargetTopicWithoutParametersHasNoSyntaxLine) {
    CHelpTopicTable table("abbreviations", " ");
    EXPECT_EQ(table.FormatSearchResults(),
              "   Shorthand symbols can be used wherever regular target and command keywords\n"
              "   are used in order to save keystrokes.\n"
              "   ");
    const std::string examples = table.FormatExamples(false);
    const std::string head =
        "Examples:\n"
        "   aa   = arrayaccelerator\n"
        "   au  = allunassigned\n"
        "   ca   = caching\n";
    EXPECT_EQ(examples.substr(0, head.size()), head);
    EXPECT_NE(examples.find("\n   ssdopo  = ssdoverprovisioningoptimization\n"), std::string::npos);
    EXPECT_NE(examples.find("\n   ssdpd  = ssdphysicaldrive\n"), std::string::npos);
    const std::string tail = "\n   x    = exit\n   \n";  // the last line break leaves the indentation
    EXPECT_EQ(examples.substr(examples.size() - tail.size()), tail);
}

TEST(HelpTopicLayout, WrappedParametersLineUpUnderTheFirstGroup) {
    CHelpTopicTable table("remove shrink", " ");
    EXPECT_EQ(table.FormatSearchResults(),
              "<target> remove [drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#]\n"
              "                [modifyparitygroups=yes|no]\n"
              "   Removes one or more drives from the array, if the controller supports this\n"
              "   feature. The target can be any valid array.\n"
              "   ");
}

TEST(HelpTopicLayout, NotesFollowTheExamplesOnlyWhenAsked) {
    CHelpTopicTable table("bootvolume", "");
    const std::string examples =
        "Examples:\n"
        "   controller slot=1 ld 1 modify bootvolume=primary\n"
        "   controller slot=1 modify bootvolume=none\n"
        "   controller slot=1 ld 1 modify bootvolume=none\n";
    EXPECT_EQ(table.FormatExamples(false), examples);
    EXPECT_EQ(table.FormatExamples(true),
              examples.substr(0, examples.size() - 1) +
                  "\n"
                  "   controller slot=1 pd CN0:1:1 modify bootvolume=primary\n"
                  "   controller slot=1 pd cn0:1:1 modify bootvolume=none\n");
}

TEST(HelpTopicLayout, TargetSentenceAfterTrailingLineBreaksStandsOnItsOwnLine) {
    CHelpTopicTable table("hbamode", " ");
    EXPECT_EQ(table.FormatSearchResults(),
              "<target> modify [hbamode=on|off|?]\n"
              "   Turning on HBA Mode will expose the physical drives to the operating system \n"
              "   and RAID configuration will not be allowed.\n"
              "   \n"
              "    The target can be any valid controller which supports this feature.\n"
              "   ");
}

}  // namespace
