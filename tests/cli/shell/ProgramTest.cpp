// qzdrxcli as a user meets it: options, command lists, the configuration
// file, offline mode, the console, exit codes.

#include "ShellRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Present only while the other slices' stand-ins are linked instead of
// their real code.
extern "C" __attribute__((weak)) bool zzShellShimsLinked();

namespace {

using shelltest::ProgramSetup;
using shelltest::RunSimProgram;

const std::string kVersion = "\n   QZDRXCLI Version: 2.50.1.0\n   RoziZED Version: 8.50.1.0\n\n";
// Paged at three lines: two lines of text, then the prompt.
const std::string kPagePrompt = "Press '+', '-', or 'q'  and then Enter for next page, previous page, and quit: ";
const std::string kPagedVersion = "\n   QZDRXCLI Version: 2.50.1.0\n" + kPagePrompt + "   RoziZED Version: 8.50.1.0\n\n" +
                                  kPagePrompt + "\n";
const std::string kInvalid = "\nError: Invalid command. Type \"help\" for a list of valid commands.\n\n";
const std::string kExitOnError =
    "The \"exitonerror\" feature has been enabled and therefore the\n"
    "last command-line entry caused the application to exit.\n";
const std::string kBanner = "QZR Velar Storage Administrator CLI 2.50.1.0\n";
const std::string kConsoleReady = kBanner +
                                  "Detecting Controllers...Done.\n"
                                  "Type \"help\" for a list of supported commands.\n"
                                  "Type \"exit\" to close the console.\n"
                                  "\n";
const std::string kNotRoot =
    "\nError: The controllers can be reached only with the rights of the super-user (root).\n\n";

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string output;
    int exitCode;
    std::string input = "";
};

void runCases(const std::vector<Case>& cases, const std::string& machine = "demo") {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSetup setup;
        setup.arguments = c.arguments;
        setup.machine = machine;
        setup.input = c.input;
        auto run = RunSimProgram(setup);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.errors, "");
    }
}

TEST(Program, CommandModeRunsTheArgumentsAsCommandText) {
    runCases({
        {"version", {"version"}, kVersion, 0},
        {"a list runs piece by piece", {"version;version"}, kVersion + kVersion, 0},
        {"the last piece gives the exit code", {"version;", "slot=1"}, kVersion + kInvalid, 1},
        {"an error before the last piece", {"badword;version"}, kInvalid + kVersion, 0},
        {"empty pieces run nothing", {";;version;"}, kVersion, 0},
        {"a trailing separator keeps the error", {"badword;", ";"}, kInvalid, 1},
        {"exit ends the list", {"exit;version"}, "", 0},
        {"-server without an address is a word", {"-server"}, kInvalid, 1},
        {"-h after a word is a word", {"ctrl", "-h"}, kInvalid, 1},
        {"-mopup ends at once", {"-mopup", "ctrl", "all", "show"}, "", 0},
        {"unknown options are words", {"-verbose"}, kInvalid, 1},
    });
}

TEST(Program, ExitOnErrorEndsTheListAtTheFirstError) {
    runCases({
        {"-exitonerror", {"-exitonerror", "badword;version"}, kInvalid + kExitOnError, 1},
        {"-eoe", {"-eoe", "version;badword;version"}, kVersion + kInvalid + kExitOnError, 1},
        {"no error", {"-eoe", "version;version"}, kVersion + kVersion, 0},
    });
}

TEST(Program, ConfigurationFile) {
    shelltest::TemporaryDirectory dir;
    std::string bad = dir.write("bad.cfg", "no equals here\n");
    std::string alone = dir.write("alone.cfg", "raid=5\n");
    std::string missing = dir.path() + "/missing.cfg";
    runCases({
        {"a malformed line is skipped", {"version", "-configfile", bad},
         "ERROR: Contents of configfile not in key=value format.\n" + kVersion, 0},
        // A file alone still gives command mode: no banner, no console.
        {"a file alone", {"-configfile", alone}, kInvalid, 1},
        {"a file that cannot be opened", {"version", "-configfile", missing}, "ERROR: Cannot open " + missing + "\n",
         ENOENT},
    });
}

TEST(Program, OfflineModeNeedsExactlyTRUE) {
    // Offline output is collected and released after each command; LINES
    // pages it. In lower case the variable changes nothing.
    for (const char* value : {"true", "1", ""}) {
        ProgramSetup setup;
        setup.arguments = {"version"};
        setup.environment = {{"PZMCLI", value}, {"LINES", "3"}};
        auto run = RunSimProgram(setup);
        EXPECT_EQ(run.output, kVersion) << value;
        EXPECT_EQ(run.exitCode, 0);
    }
    // The same run with "TRUE" is offline: its output is paged.
    if (zzShellShimsLinked) GTEST_SKIP() << "needs the pager";
    ProgramSetup setup;
    setup.arguments = {"version"};
    setup.environment = {{"PZMCLI", "TRUE"}, {"LINES", "3"}};
    auto run = RunSimProgram(setup);
    EXPECT_EQ(run.output, kPagedVersion);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Program, OfflineOutputIsPagedWhenLinesIsSet) {
    if (zzShellShimsLinked) GTEST_SKIP() << "needs the pager";
    ProgramSetup setup;
    setup.arguments = {"version"};
    setup.environment = {{"PZMCLI", "TRUE"}, {"LINES", "3"}};
    auto run = RunSimProgram(setup);
    EXPECT_EQ(run.output, kPagedVersion);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Program, NoControllersOnTheEmptyMachine) {
    if (zzShellShimsLinked) GTEST_SKIP() << "needs the interpreter";
    // Any verb answered on a resolved target meets the controller check while its target is resolved,
    // before its own handler would run; "target" is such a verb with no handler of its own.
    runCases({{"ctrl all target", {"ctrl", "all", "target"},
               "\nError: No controllers detected. Possible causes:\n"
               "       \t- The driver for the installed controller(s) is not loaded.\n"
               "       \t- On LINUX, the scsi_generic (sg) driver module is not loaded.\n"
               "       \tSee the README file for more details.\n\n",
               1}},
             "empty");
}

TEST(Program, ConsoleReadsLinesUntilExitOrEndOfInput) {
    runCases({
        {"exit", {"-nocmdlinehistory"}, kConsoleReady + kVersion, 0, "version\nexit\nversion\n"},
        {"exit with a leading blank", {"-nocmdlinehistory"}, kConsoleReady, 0, " exit\nversion\n"},
        {"quit", {"-nocmdlinehistory"}, kConsoleReady, 0, "quit\nversion\n"},
        {"blank lines run nothing", {"-nocmdlinehistory"}, kConsoleReady + kVersion, 0, "\n   \nversion\n"},
        {"exit now is a command", {"-nocmdlinehistory"}, kConsoleReady + kInvalid, 0, "exit now\n"},
        {"end of input is exit", {"-nocmdlinehistory"}, kConsoleReady + kInvalid, 0, "badword\n"},
        {"exit on error in the console", {"-nocmdlinehistory", "-eoe"}, kConsoleReady + kInvalid + kExitOnError, 1,
         "badword\nversion\n"},
        {"a line too long is refused, not taken for exit", {"-nocmdlinehistory"},
         kConsoleReady + "Invalid Command - command line too long.\n" + kVersion, 0,
         std::string(1500, 'x') + "\nversion\n"},
        {"the longest line the buffer holds is a command", {"-nocmdlinehistory"}, kConsoleReady + kInvalid, 0,
         std::string(1022, 'x') + "\n"},
    });
}

TEST(Program, TheCommandLayerRunsOnlyForTheSuperUser) {
    shelltest::TemporaryDirectory dir;
    std::string machine = dir.write("guest.topology", "machine name=guest user=other\n");
    runCases({
        {"command mode", {"version"}, kNotRoot, 1},
        {"console", {"-nocmdlinehistory"}, kBanner + "Detecting Controllers...\n" + kNotRoot, 1, "version\n"},
    },
             machine);
}

TEST(Program, ASignalEndsTheRunWithItsNumber) {
    ProgramSetup setup;
    setup.arguments = {"-nocmdlinehistory"};
    auto started = shelltest::StartSimProgram(setup);
    ASSERT_GT(started.pid, 0);
    EXPECT_EQ(shelltest::ReadUntil(started.output, kConsoleReady), kConsoleReady);
    ::kill(started.pid, SIGTERM);
    EXPECT_EQ(shelltest::WaitForEnd(started.pid), SIGTERM);
    ::close(started.input);
    ::close(started.output);
}

} // namespace
