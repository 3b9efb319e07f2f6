#include "cli/console/CmdLineProcessor.h"
#include "cli/console/FakeConsoleTerminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

const std::string kF1 = "\x1b[11~";

std::string times(int n, const std::string& text) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

std::vector<std::string> childNames(const CmdTreeNode* node) {
    std::vector<std::string> names;
    for (const CmdTreeNode* child = node->child; child != nullptr; child = child->next) names.push_back(child->name);
    return names;
}

class CommandTree : public testing::Test {
protected:
    void SetUp() override { DRXKCL_PRIVATE::FillCompletionTree(editor); }

    const CmdTreeNode* top(const std::string& word) const { return editor.FindTopLevelNode(word); }

    FakeConsoleTerminal terminal;
    CmdLineProcessor editor;
};

TEST_F(CommandTree, GrammarShape) {
    const CmdTreeNode* root = editor.Root();
    EXPECT_EQ(root->name, "Top Level of Command Tree");
    const std::vector<std::string> topLevel = childNames(root);
    EXPECT_EQ(topLevel.size(), 53u);
    EXPECT_TRUE(std::is_sorted(topLevel.begin(), topLevel.end()));
    std::size_t followers = 0;
    for (const CmdTreeNode* node = root->child; node != nullptr; node = node->next) {
        followers += childNames(node).size();
        for (const CmdTreeNode* child = node->child; child != nullptr; child = child->next) {
            EXPECT_EQ(child->child, nullptr);
            EXPECT_TRUE(child->help.empty());
        }
    }
    EXPECT_EQ(followers, 309u);
    EXPECT_EQ(childNames(top("modify")).size(), 61u);
    EXPECT_EQ(childNames(top("help")).size(), 77u);

    EXPECT_EQ(childNames(top("ctrl")), childNames(top("controller")));
    EXPECT_EQ(childNames(top("serialnumber")), childNames(top("slot")));
    EXPECT_EQ(childNames(top("enc")), childNames(top("enclosure")));
    EXPECT_EQ(childNames(top("pd")), childNames(top("ssdphysicaldrive")));
    EXPECT_EQ(childNames(top("physicaldrive")), childNames(top("ssdpd")));
    EXPECT_EQ(childNames(top("set")), (std::vector<std::string>{"exitonerror", "target", "view"}));

    EXPECT_FALSE(top("ssdpd")->standalone);
    const CmdTreeNode* underSlot = top("slot")->child;
    while (underSlot->name != "ssdpd") underSlot = underSlot->next;
    EXPECT_TRUE(underSlot->standalone);
    EXPECT_EQ(top("ssdpd=1"), top("ssdpd"));
    EXPECT_EQ(top("SHOW"), nullptr);
    for (const char* word : {"exit", "migrate", "expresslocalencryption", "quit", "reenablecache", "rescan",
                             "version", "logout", "rekey", "removectrlpasswd"}) {
        EXPECT_EQ(top(word)->child, nullptr) << word;
    }
}

TEST_F(CommandTree, CompletesTheLastWord) {
    struct Case {
        const char* typed;
        const char* completed;
        std::size_t candidates;
        int bells;
    };
    const Case cases[] = {
        {"ct", "ctrl ", 1, 0},
        {"ctrl sl", "ctrl slot=", 1, 0},
        {"ctrl slot=1 cr", "ctrl slot=1 create ", 1, 0},
        {"ctrl s", "ctrl s", 2, 1},
        {"se", "se", 9, 1},
        {"ctrl", "ctrl", 0, 1},
        {"ctrl ", "ctrl ", 0, 1},
        {"CTRL", "CTRL", 0, 1},
        {"", "", 0, 0},
        {"exit x", "exit x", 0, 0},
        {"  ctrl   sl", " ctrl slot=", 1, 0},
        {"ssdp", "ssdp", 2, 1},
        {"ctrl slot=1 ssdp", "ctrl slot=1 ssdpd ", 1, 0},
        {"ctrl slot=1 array a cr", "ctrl slot=1 array a create ", 1, 0},
        {"set v", "set view=", 1, 0},
        {"help ar", "help array", 2, 1},
        {"ctrl slot=1 show detail", "ctrl slot=1 show detail ", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string line = c.typed;
        EXPECT_EQ(editor.Complete(line, nullptr), c.candidates);
        EXPECT_EQ(line, c.completed);
        EXPECT_EQ(terminal.take(), times(c.bells, "\a"));
    }
}

TEST_F(CommandTree, CompletesTheWordAtTheCursor) {
    struct Case {
        const char* typed;
        std::size_t cursor;
        const char* completed;
        std::size_t cursorAfter;
        std::size_t candidates;
    };
    const Case cases[] = {
        {"ctrl sl show", 7, "ctrl slot= show", 10, 1},
        {"ctrl slx show", 7, "ctrl slot= show", 10, 1},
        {"ctrl s show", 6, "ctrl s show", 6, 2},
        {"ctrl sl show", 6, "ctrl sl show", 6, 2},
        {"ctrl sl", 7, "ctrl slot=", 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string line = c.typed;
        std::size_t cursor = c.cursor;
        EXPECT_EQ(editor.Complete(line, &cursor), c.candidates);
        EXPECT_EQ(line, c.completed);
        EXPECT_EQ(cursor, c.cursorAfter);
    }

    std::string line = "ctrl s show";
    std::size_t cursor = 6;
    terminal.take();
    EXPECT_TRUE(editor.ListCompletions(line, &cursor));
    EXPECT_EQ(terminal.take(), "\a\n[ serialnumber | slot ]\n");
}

TEST_F(CommandTree, TabCompletesAndASecondTabLists) {
    terminal.type("ct\t\r");
    EXPECT_EQ(editor.EditLine(), "ctrl ");
    EXPECT_EQ(terminal.take(), "=> ct" + times(2, "\b \b") + "ctrl \n");

    terminal.type("ctrl s\t\t\r");
    EXPECT_EQ(editor.EditLine(), "ctrl s");
    EXPECT_EQ(terminal.take(), "=> ctrl s\a" + times(6, "\b \b") + "ctrl s\a\n[ serialnumber | slot ]\n=> ctrl s\n");

    // A TAB that completed something does not pair with the next one.
    terminal.type("ctrl sl\t\t\r");
    EXPECT_EQ(editor.EditLine(), "ctrl slot=");
    EXPECT_EQ(terminal.take(), "=> ctrl sl" + times(7, "\b \b") + "ctrl slot=\a\n");

    // Three TABs: complete (nothing), list, and a first TAB again.
    terminal.type("se\t\t\t\r");
    editor.EditLine();
    EXPECT_EQ(terminal.take(), "=> se\a" + times(2, "\b \b") + "se\a\n[ sep | serialnumber | set | setcache | "
                               "setctrlpasswd | setmasterkey | setmasterkeycache | setpasswd | "
                               "setrecoveryparams ]\n=> se\a" + times(2, "\b \b") + "se\n");
}

TEST_F(CommandTree, HelpKey) {
    terminal.type(kF1 + "\r");
    EXPECT_EQ(editor.EditLine(), "");
    EXPECT_EQ(terminal.take(), "=> " + times(3, "\b \b") +
                                   "\n\nInvalid or Incomplete Command - No help available. Try using Tab "
                                   "Completion or the HELP command.\n=> \n");

    terminal.type("ctrl sl" + kF1 + "\r");
    EXPECT_EQ(editor.EditLine(), "ctrl slot=");
    EXPECT_EQ(terminal.take(), "=> ctrl sl" + times(7, "\b \b") + times(3, "\b \b") +
                                   "\n(No help available)\n=> ctrl slot=\b\b\b\n");

    terminal.type("ctrl s" + kF1 + "\r");
    EXPECT_EQ(editor.EditLine(), "ctrl s");
    EXPECT_EQ(terminal.take(), "=> ctrl s" + times(6, "\b \b") + times(3, "\b \b") +
                                   "\a\a\n[ serialnumber | slot ]\n=> ctrl s\n");
}

TEST(CommandTreeNodes, DuplicateNameEndsTheProgram) {
    FakeConsoleTerminal terminal;
    CmdLineProcessor editor;
    CmdTreeNode* ctrl = editor.AddTreeNode(nullptr, "ctrl", true, nullptr, nullptr, nullptr);
    editor.AddTreeNode(ctrl, "create", true, nullptr, nullptr, nullptr);
    EXPECT_TRUE(terminal.events.empty());
    EXPECT_EQ(editor.AddTreeNode(ctrl, "create", true, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(terminal.take(), "\nDebug - Error create is not unique subcommand of ctrl.\nCommand tree could not be built.\n");
    EXPECT_EQ(terminal.events, (std::vector<std::string>{"end 1"}));
    EXPECT_EQ(childNames(ctrl), (std::vector<std::string>{"create"}));
}

int g_handlerRuns = 0;
int countingHandler() { return ++g_handlerRuns; }

TEST(CommandTreeNodes, LinksHiddenWordsAndTheTreeDispatcher) {
    FakeConsoleTerminal terminal;
    CmdLineProcessor editor;
    CmdTreeNode* base = editor.AddTreeNode(nullptr, "base", true, nullptr, "123456Base word: more", nullptr);
    editor.AddTreeNode(base, "x", false, nullptr, "123456The x value: number", nullptr);
    editor.AddTreeNode(base, "y", true, nullptr, "short", nullptr);
    CmdTreeNode* alias = editor.AddTreeNode(nullptr, "alias", true, base, nullptr, nullptr);
    editor.AddTreeNode(nullptr, "alto", true, nullptr, nullptr, countingHandler);
    editor.AddTreeNode(nullptr, "GUI", true, nullptr, nullptr, nullptr);
    editor.ResolveLinks(editor.Root());
    EXPECT_EQ(alias->child, base->child);

    // All candidates but one are linked: the first candidate is taken.
    std::string line = "al";
    EXPECT_EQ(editor.Complete(line, nullptr), 1u);
    EXPECT_EQ(line, "alias ");
    // Linked and hidden words are never listed.
    line = "a";
    EXPECT_FALSE(editor.ListCompletions(line, nullptr));
    line = "G";
    EXPECT_EQ(editor.Complete(line, nullptr), 0u);
    terminal.take();

    terminal.type("base q\r");
    EXPECT_EQ(editor.RunLine(), 1);
    EXPECT_EQ(DRXKCL_PRIVATE::current_command, base);
    EXPECT_EQ(terminal.take(), "=> base q\n\nInvalid Arguments\n\t%The x value\n\t%\n");

    terminal.type("alto\r");
    editor.RunLine();
    EXPECT_EQ(g_handlerRuns, 1);
    EXPECT_EQ(terminal.take(), "=> alto\n\n");

    terminal.type("nothing\r");
    editor.RunLine();
    EXPECT_EQ(terminal.take(), "=> nothing\n\nInvalid Command\n");

    terminal.type("help\r");
    editor.EditLine();
    terminal.take();
    EXPECT_EQ(editor.ShowTreeHelp(), 0);
    EXPECT_EQ(terminal.take(), "\nGUI alias  alto  base ");

    terminal.type("help base x\r");
    editor.EditLine();
    terminal.take();
    editor.ShowTreeHelp();
    EXPECT_EQ(terminal.take(), "\n123456The x value: number");

    terminal.type("help \"TREE\"\r");
    editor.EditLine();
    terminal.take();
    EXPECT_EQ(editor.ShowTreeHelp(), 1);
    EXPECT_EQ(terminal.take(), "\nalias | alto\nbase\n\tx\n\ty\n");
}

}  // namespace

// A line that records no words (empty, cut for its length, ended by the end
// of input) keeps neither the words of the line before nor their count, and
// dispatches nothing.
TEST(CommandTreeNodes, ALineWithoutWordsLeavesNoWordsBehind) {
    struct Case { const char* what; std::string keys; std::string drawnEnd; };
    const Case cases[] = {
        {"empty line", "\r", "=> \n\n"},
        {"too long", std::string(CmdLineProcessor::kMaxCursor + 1, 'a'), "command line too long.\n"},
        {"end of input", "", "=> \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeConsoleTerminal terminal;
        CmdLineProcessor editor;
        editor.AddTreeNode(nullptr, "alto", true, nullptr, nullptr, countingHandler);
        g_handlerRuns = 0;
        terminal.type("alto\r");
        editor.RunLine();
        ASSERT_EQ(g_handlerRuns, 1);
        terminal.take();

        terminal.type(c.keys);
        EXPECT_EQ(editor.RunLine(), 1);
        EXPECT_EQ(g_handlerRuns, 1);
        EXPECT_EQ(editor.WordCount(), 0u);
        EXPECT_TRUE(editor.Words().empty());
        const std::string drawn = terminal.take();
        ASSERT_GE(drawn.size(), c.drawnEnd.size());
        EXPECT_EQ(drawn.substr(drawn.size() - c.drawnEnd.size()), c.drawnEnd);
    }
}
