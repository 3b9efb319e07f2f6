// The console line editor on a real terminal: a tmux pane on a private
// server runs the editor's driver program, keys go in with send-keys and the
// screen is read back with capture-pane.

#include "tests/cli/shell/ShellRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool haveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

class TmuxSession {
public:
    explicit TmuxSession(const std::string& command) {
        char pattern[] = "/tmp/consoleXXXXXX";
        if (mkdtemp(pattern) != nullptr) m_dir = pattern;
        m_tmux = "tmux -S " + m_dir + "/sock ";
        started = !m_dir.empty() &&
                  std::system((m_tmux + "new-session -d -x 120 -y 40 \"" + command + "\"").c_str()) == 0;
    }
    ~TmuxSession() {
        if (!m_dir.empty()) {
            std::system((m_tmux + "kill-server >/dev/null 2>&1").c_str());
            std::system(("rm -rf " + m_dir).c_str());
        }
    }

    // Literal text.
    void type(const std::string& text) { std::system((m_tmux + "send-keys -l '" + text + "'").c_str()); }
    // Named keys (Left, Home, Tab, C-c, ...).
    void keys(const std::string& names) { std::system((m_tmux + "send-keys " + names).c_str()); }
    // Raw bytes in hexadecimal.
    void bytes(const std::string& hex) { std::system((m_tmux + "send-keys -H " + hex).c_str()); }

    std::string screen() { return run(m_tmux + "capture-pane -p -J 2>/dev/null"); }

    // Polls the screen until `part` shows `times` times; bounded to about
    // 1.5 s, or to `attempts` polls 20 ms apart.
    bool waitFor(const std::string& part, std::size_t times = 1, int attempts = 75) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (count(screen(), part) >= times) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    bool started = false;

private:
    std::string m_dir;
    std::string m_tmux;
};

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
// console. The shell line after it shows how the program ended.
constexpr int kProgramStart = 250;  // polls: about 5 s

std::string consoleProgram(const std::string& input = "") {
    const std::string program = "env ASAN_OPTIONS=detect_leaks=0 QZDRX_SIM_MACHINE=" +
                                shelltest::MachinePath("demo") + " " + shelltest::SimProgramPath();
    return input + program + "; echo [status:$?]; sleep 5";
}

TEST(QzdrxcliConsoleOnATerminal, CommandsCompletionHistoryAndControlC) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession session(consoleProgram());
    ASSERT_TRUE(session.started);
    // The whole program starts slower than the editor's driver.
    ASSERT_TRUE(session.waitFor("Type \"exit\" to close the console.", 1, kProgramStart));
    ASSERT_TRUE(session.waitFor("=> "));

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
    const std::string program = "env ASAN_OPTIONS=detect_leaks=0 QZDRX_SIM_MACHINE=" +
                                shelltest::MachinePath("demo") + " " + shelltest::SimProgramPath();
    TmuxSession session("sh -c 'echo \\$\\$ > " + pidFile + "; exec " + program +
                        "'; echo [status:\\$?]; stty -a | grep -q -- -icanon && echo [raw] || echo [cooked]; sleep 5");
    ASSERT_TRUE(session.started);
    ASSERT_TRUE(session.waitFor("Type \"exit\" to close the console.", 1, kProgramStart));
    ASSERT_TRUE(session.waitFor("=> "));
    const pid_t pid = std::stoi(dir.read("pid"));
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(session.waitFor("[status:15]"));
    EXPECT_TRUE(session.waitFor("[cooked]"));
}

}  // namespace
