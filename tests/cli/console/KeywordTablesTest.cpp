#include "cli/console/KeywordTables.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

CLIParameterList parameters(std::initializer_list<std::pair<const char*, const char*>> entries) {
    CLIParameterList list;
    for (const auto& [name, value] : entries) list.push_back({name, value});
    return list;
}

TEST(KeywordTables, ListsAreExactAndCaseSensitive) {
    EXPECT_TRUE(IsCommandWord("show"));
    EXPECT_TRUE(IsCommandWord("fixmbr"));
    EXPECT_FALSE(IsCommandWord("SHOW"));
    EXPECT_FALSE(IsCommandWord("sho"));
    EXPECT_FALSE(IsCommandWord("flash"));
    EXPECT_FALSE(IsCommandWord("ctrl"));
    EXPECT_TRUE(IsParameterName("view"));
    EXPECT_TRUE(IsFlagWord("view"));
    EXPECT_TRUE(IsParameterName("exitonerror"));
    EXPECT_TRUE(IsFlagWord("exitonerror"));
    EXPECT_TRUE(IsParameterName("rebuildmode"));
    EXPECT_FALSE(IsParameterName("forced"));
    EXPECT_TRUE(IsFlagWord("startrebuild"));
    EXPECT_FALSE(IsFlagWord("raid"));
    EXPECT_FALSE(IsParameterName("controller"));
}

TEST(KeywordTables, SplitCommandLine) {
    struct Case {
        const char* text;
        bool keepQuotes;
        Words words;
    };
    const Case cases[] = {
        {" ctrl  all show ", false, {"", "ctrl", "all", "show"}},
        {"", false, {}},
        {"   ", false, {""}},
        {"ctrl slot=1 ld 1 modify logicaldrivelabel=\"My Label\" show", true,
         {"ctrl", "slot=1", "ld", "1", "modify", "logicaldrivelabel=\"My Label\"", "show"}},
        {"ctrl slot=1 ld 1 modify logicaldrivelabel=\"My Label\" show", false,
         {"ctrl", "slot=1", "ld", "1", "modify", "logicaldrivelabel=My Label", "show"}},
        {"a label=\"open  to the end", true, {"a", "label=\"open  to the end"}},
        {"a label=\"open  to the end", false, {"a", "label=open  to the end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitCommandLine(c.text, c.keepQuotes, ' '), c.words);
    }
}

TEST(KeywordTables, SplitWords) {
    EXPECT_EQ(SplitWords(" ctrl all"), (Words{"", "ctrl", "all"}));
    EXPECT_EQ(SplitWords(""), (Words{""}));
    EXPECT_EQ(SplitWords("a\r\nb  "), (Words{"a", "b"}));
    EXPECT_EQ(SplitWords("\tx\ty\t z"), (Words{"x\ty", "z"}));
}

TEST(KeywordTables, FindMisplacedWord) {
    struct Case {
        Words words;
        const char* misplaced;
    };
    const Case cases[] = {
        {{"create", "type=ld", "show"}, "show"},
        {{"add", "drives=1I:1:1", "drives=1I:1:2"}, "drives"},
        {{"delete", "forced", "forced"}, "forced"},
        {{"help", "show", "create"}, "create"},
        {{"show", "config", "detail"}, ""},
        {{"help", "show"}, ""},
        {{"create", "show", "delete", "raid=1", "raid=5"}, "delete"},
        {{"modify", "raid=1", "raid=5", "size=1", "size=2"}, "size"},
        {{"create", "create=1"}, "create"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ(FindMisplacedWord(c.words), c.misplaced);
    }
}

TEST(KeywordTables, TargetHasWildcard) {
    EXPECT_TRUE(TargetHasWildcard("ctrl all show"));
    EXPECT_TRUE(TargetHasWildcard("ctrl slot=1 pd allunassigned show"));
    EXPECT_TRUE(TargetHasWildcard("ctrl slot=1 port=1I show"));
    EXPECT_TRUE(TargetHasWildcard("controller slot=1 physicaldrive status=failed show"));
    EXPECT_FALSE(TargetHasWildcard("ctrl slot=1 pd 1I:1:1 show"));
    EXPECT_FALSE(TargetHasWildcard("ctrl slot=1 show status=ok"));
    EXPECT_FALSE(TargetHasWildcard(""));
}

TEST(KeywordTables, TakeParameterValue) {
    CLIParameterList none = parameters({{"size", "max"}});
    EXPECT_EQ(TakeParameterValue(none, "raid", "5"), "5");
    EXPECT_EQ(none.size(), 1u);

    CLIParameterList some = parameters({{"size", "max"}, {"raid", "6"}, {"raid", "1"}});
    EXPECT_EQ(TakeParameterValue(some, "raid", "5"), "6");
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some.begin()->first, "size");
    EXPECT_EQ(std::next(some.begin())->second, "1");
}

TEST(KeywordTables, TakeFlagParameter) {
    CLIParameterList flag = parameters({{"forced", ""}});
    EXPECT_TRUE(TakeFlagParameter(flag, "forced"));
    EXPECT_TRUE(flag.empty());

    CLIParameterList valued = parameters({{"forced", "yes"}});
    EXPECT_FALSE(TakeFlagParameter(valued, "forced"));
    EXPECT_EQ(valued.size(), 1u);

    CLIParameterList later = parameters({{"forced", "yes"}, {"forced", ""}});
    EXPECT_TRUE(TakeFlagParameter(later, "forced"));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later.begin()->second, "yes");
}

}  // namespace
