// qzdrxcli end to end in a real terminal: the console a user opens on the
// demo machine by giving no command, a first command typed at its prompt,
// and "exit". The whole screen is compared, as the user reads it.

#include "tests/cli/TmuxSession.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using tmuxtest::consoleProgram;
using tmuxtest::haveTmux;
using tmuxtest::TmuxSession;

// The screen as text: blanks at the ends of lines and the empty lines below
// the last written one are no part of what the user reads.
std::string visible(const std::string& screen) {
    std::istringstream in(screen);
    std::string text, line, pending;
    while (std::getline(in, line)) {
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) {
            pending += "\n";
            continue;
        }
        text += pending + line + "\n";
        pending.clear();
    }
    return text;
}

// The banner, the end of the controller detection and the two hints, then
// an empty line before the first prompt.
const std::string kOpening = "QZR Velar Storage Administrator CLI 2.50.1.0\n"
                             "Detecting Controllers...Done.\n"
                             "Type \"help\" for a list of supported commands.\n"
                             "Type \"exit\" to close the console.\n"
                             "\n";

// The typed line stays on the screen after its prompt; the command's output
// follows it (an empty line, the controller's summary, an empty line), then
// the next prompt.
const std::string kFirstCommand = "=> ctrl all show\n"
                                  "\n"
                                  "Velar Array C310 in Slot 1                (sn: PSIMC0010A1B2C)\n"
                                  "\n";

TEST(ConsoleTranscript, FirstCommandAndExit) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession session(consoleProgram());
    ASSERT_TRUE(tmuxtest::consoleOpened(session));
    EXPECT_EQ(visible(session.screen()), kOpening + "=>\n");

    session.type("ctrl all show");
    session.keys("Enter");
    ASSERT_TRUE(session.waitFor("=> ", 2));
    EXPECT_EQ(visible(session.screen()), kOpening + kFirstCommand + "=>\n");

    // "exit" ends the console without a word; the shell line shows the
    // status, that of the last command line.
    session.type("exit");
    session.keys("Enter");
    ASSERT_TRUE(session.waitFor("[status:"));
    EXPECT_EQ(visible(session.screen()), kOpening + kFirstCommand + "=> exit\n[status:0]\n");
}

} // namespace
