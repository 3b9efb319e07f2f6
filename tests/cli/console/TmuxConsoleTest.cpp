// The console line editor on a real terminal: a tmux pane on a private
// server runs the editor's driver program, keys go in with send-keys and the
// screen is read back with capture-pane.

#include "tests/cli/TmuxSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

using tmuxtest::consoleProgram;
using tmuxtest::haveTmux;
using tmuxtest::kProgramStart;
using tmuxtest::TmuxSession;

const std::string kDrive = std::string("env ASAN_OPTIONS=detect_leaks=0 ") + DRX_CONSOLE_DRIVE;

#define REQUIRE_TMUX()                                             \
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";      \
    TmuxSession session(kDrive);                                   \
    ASSERT_TRUE(session.started);                                  \
    ASSERT_TRUE(session.waitFor("=> "))

TEST(ConsoleOnATerminal, EditingKeysAndHistory) {
    REQUIRE_TMUX();
    session.type("abd");
    session.keys("Left");
    session.type("c");
    session.keys("Home");
    session.type("x");
    session.keys("End");
    session.type("y");
    session.keys("BSpace Home DC Enter");
    EXPECT_TRUE(session.waitFor("[got:abcd]"));

    session.type("second");
    session.keys("Enter");
    ASSERT_TRUE(session.waitFor("[got:second]"));
    session.keys("Up Up Down Enter");
    EXPECT_TRUE(session.waitFor("[got:second]", 2));
    session.keys("Up Up Up Enter");
    EXPECT_TRUE(session.waitFor("[got:abcd]", 2));
}

TEST(ConsoleOnATerminal, CompletionHelpAndControlKeys) {
    REQUIRE_TMUX();
    session.type("ct");
    session.keys("Tab");
    ASSERT_TRUE(session.waitFor("=> ctrl"));
    session.type("s");
    session.keys("Tab Tab");
    EXPECT_TRUE(session.waitFor("[ serialnumber | slot ]"));
    EXPECT_TRUE(session.waitFor("=> ctrl s", 2));

    // Ctrl-C only clears the line.
    session.keys("C-c Enter");
    EXPECT_TRUE(session.waitFor("[got:]"));

    // F1 on an empty line (ESC [ 1 1 ~).
    session.bytes("1b 5b 31 31 7e");
    EXPECT_TRUE(session.waitFor(
        "Invalid or Incomplete Command - No help available. Try using Tab Completion or the HELP command."));
    session.keys("Enter");
    EXPECT_TRUE(session.waitFor("[got:]", 2));

    // Ctrl-D is no key of the editor: the line stays as it was.
    session.type("ab");
    session.keys("C-d Enter");
    EXPECT_TRUE(session.waitFor("[got:ab]"));
}

// The screen line of the last prompt, wrapped rows joined, without the
// blanks after it.
std::string lastPromptLine(const std::string& screen) {
    const std::size_t start = screen.rfind("=> ");
    if (start == std::string::npos) return "";
    std::string line = screen.substr(start, screen.find('\n', start) - start);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// A line wider than a 24-column terminal runs on below its prompt; editing
// anywhere in it leaves one prompt and the line as it now is.
TEST(ConsoleOnATerminal, LinesWiderThanTheTerminalAreRedrawnInPlace) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    struct Step { bool literal; const char* text; };
    struct Case { const char* name; std::vector<Step> steps; const char* shown; };
    const Case cases[] = {
        {"home and delete", {{true, "cctrl slot=1 show detail"}, {false, "Home DC"}},
         "=> ctrl slot=1 show detail"},
        {"insert at the start", {{true, "trl slot=1 show detail"}, {false, "Home"}, {true, "c"}},
         "=> ctrl slot=1 show detail"},
        {"left over the row end, then backspace and type",
         {{true, "abcdefghijklmnopqrstuvw"}, {false, "Left Left Left BSpace"}, {true, "T"}},
         "=> abcdefghijklmnopqrsTuvw"},
        {"delete on the second row, then end", {{true, "abcdefghijklmnopqrstuvwxyz"}, {false, "Left Left DC End"}},
         "=> abcdefghijklmnopqrstuvwxz"},
        {"cleared, then a short line", {{true, "abcdefghijklmnopqrstuvwxyz"}, {false, "C-u"}, {true, "ok"}},
         "=> ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TmuxSession session(kDrive, 24);
        ASSERT_TRUE(session.started);
        ASSERT_TRUE(session.waitFor("=> "));
        for (const Step& step : c.steps) {
            if (step.literal) session.type(step.text);
            else session.keys(step.text);
        }
        EXPECT_TRUE(session.waitFor(c.shown));
        const std::string screen = session.screen();
        EXPECT_EQ(tmuxtest::count(screen, "=>"), 1u) << screen;
        EXPECT_EQ(lastPromptLine(screen), c.shown) << screen;
        session.keys("Enter");
        EXPECT_TRUE(session.waitFor(std::string("[got:") + (c.shown + 3) + "]")) << session.screen();
    }
}

TEST(ConsoleOnATerminal, SecretsAreNeverShown) {
    REQUIRE_TMUX();
    session.type("ctrl slot=1 login user=admin password=topsecret");
    EXPECT_TRUE(session.waitFor("=> ctrl slot=1 login user=admin password=*********"));
    session.keys("Enter");
    EXPECT_TRUE(session.waitFor("[secret line of 47 characters]"));
    session.keys("Up");
    session.type("z");
    session.keys("Enter");
    EXPECT_TRUE(session.waitFor("[got:z]"));
    EXPECT_EQ(session.screen().find("topsecret"), std::string::npos);
}

TEST(ConsoleOnATerminal, EndOfInputEndsTheProgram) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession session("printf 'abc\\r' | " + kDrive + "; echo [status:$?]; sleep 5");
    ASSERT_TRUE(session.started);
    EXPECT_TRUE(session.waitFor("[got:abc]"));
    EXPECT_TRUE(session.waitFor("[status:0]"));
}

// The program itself on the demo machine: no command arguments start the
// console.
TEST(QzdrxcliConsoleOnATerminal, CommandsCompletionHistoryAndControlC) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession session(consoleProgram());
    ASSERT_TRUE(tmuxtest::consoleOpened(session));

    session.type("vers");
    session.keys("Tab");
    ASSERT_TRUE(session.waitFor("=> version"));
    session.keys("Enter");
    EXPECT_TRUE(session.waitFor("   QZDRXCLI Version: 2.50.1.0"));
    EXPECT_TRUE(session.waitFor("   RoziZED Version: 8.50.1.0"));

    // The accepted line comes back with Up and runs again.
    session.keys("Up");
    EXPECT_TRUE(session.waitFor("=> version", 2));
    session.keys("Enter");
    EXPECT_TRUE(session.waitFor("   QZDRXCLI Version: 2.50.1.0", 2));

    // Target words complete too; Ctrl-C only clears the line, so the exit
    // typed after it stands alone and the program ends normally.
    session.type("ctrl slot=1 sh");
    session.keys("Tab");
    EXPECT_TRUE(session.waitFor("=> ctrl slot=1 show"));
    session.keys("C-c");
    session.type("exit");
    session.keys("Enter");
    EXPECT_TRUE(session.waitFor("[status:0]"));
    EXPECT_EQ(session.screen().find("Error:"), std::string::npos);
}

TEST(QzdrxcliConsoleOnATerminal, EndOfInputEndsTheProgram) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession session(consoleProgram("printf 'vers\\t\\r' | "));
    ASSERT_TRUE(session.started);
    EXPECT_TRUE(session.waitFor("   QZDRXCLI Version: 2.50.1.0", 1, kProgramStart));
    EXPECT_TRUE(session.waitFor("[status:0]"));
}

TEST(QzdrxcliConsoleOnATerminal, ATerminationSignalLeavesTheTerminalAsItFoundIt) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    shelltest::TemporaryDirectory dir;
    const std::string pidFile = dir.path() + "/pid";
    // The inner shell writes its own number and becomes the program, so the
    // test signals the program itself; the outer shell then asks the terminal
    // whether it is still raw.
    TmuxSession session("sh -c 'echo \\$\\$ > " + pidFile + "; exec " + tmuxtest::simProgram() +
                        "'; echo [status:\\$?]; stty -a | grep -q -- -icanon && echo [raw] || echo [cooked]; sleep 5");
    ASSERT_TRUE(tmuxtest::consoleOpened(session));
    const pid_t pid = std::stoi(dir.read("pid"));
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(session.waitFor("[status:15]"));
    EXPECT_TRUE(session.waitFor("[cooked]"));
}

}  // namespace
