// qzdrxscripting as a user meets it: its output, its error file and its exit
// status, run on the simulated machine.

// GCC 12 reports members of std::regex's internal std::function as maybe
// uninitialized where the regex compiler copies its states; they are set by
// the constructor it copies from.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "ProgramRun.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

using scripttest::ProgramSetup;
using scripttest::readText;
using scripttest::RunProgram;
using scripttest::TempDir;
using scripttest::writeText;

namespace {

const char* const kUsage =
    "usage: ( [-c filename] | [ -i filename] ) [-e filename ] [-internal | -external] [ -reset ]\n"
    "\t-c \tCaptures configuration to filename. Default output file is drxoutput.ini\n"
    "\t-i \tCreates configuration from filename. Default input file is drxinput.ini\n"
    "\t-e \tSets the error filename. Default error file is error.ini\n"
    "\t-internal \tRestricts operations to internal controllers\n"
    "\t-external \tRestricts operations to external controllers\n"
    "\t-reset \tResets the controller configuration before applying a new one. Used with -i option\n";

std::vector<std::string> filesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Program, CommandLinesThatOnlyShowTheUsage) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"-bogus"},
        {"-i", "a.ini", "-c", "b.ini"},
        {"-e", "err.ini"},
        {"-c", "-internal", "-external"},
        {"-slot", "-c"},
        {"-i-with-reset"},
    };
    for (const auto& arguments : lines) {
        SCOPED_TRACE(arguments.empty() ? "(none)" : arguments[0]);
        TempDir dir;
        writeText(dir.file("a.ini"), "Action= Configure\n");
        const auto run = RunProgram({arguments, dir.path});
        EXPECT_EQ(run.output, kUsage);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"a.ini"});
    }
}

TEST(Program, SyntaxListsTheKeywordsWithoutARootCheck) {
    TempDir dir;
    const auto golden = readText(std::string(DRX_TEST_DATA_DIR) + "/golden/syntax.txt");
    ASSERT_TRUE(golden);
    const std::string other = std::string(DRX_TEST_DATA_DIR) + "/machines/not-root.topology";
    writeText(dir.file("in.ini"), "");
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"-syntax"}, {"-SYNTAX", "-c", "x.ini", "-i", "in.ini", "-internal", "-external"}}) {
        const auto run = RunProgram({arguments, dir.path, other});
        EXPECT_EQ(run.output, *golden);
        EXPECT_EQ(run.exitCode, 0);
    }
    const auto bad = RunProgram({{"-syntax", "nonsense"}, dir.path});
    EXPECT_EQ(bad.output, "");
    EXPECT_EQ(bad.exitCode, 0);
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"in.ini"});
}

TEST(Program, AnUnreadableInputFileIsReportedInErrorIni) {
    TempDir dir;
    const auto run = RunProgram({{"-e", "other.ini", "-I", "missing.ini"}, dir.path});
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitCode, 2867 & 0xFF);
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"error.ini"});
    EXPECT_EQ(readText(dir.file("error.ini")).value_or(""),
              "ERROR: (2867) Failure opening input file, File: missing.ini\n");
}

TEST(Program, RefusalsWithTheirErrorFileAndStatus) {
    const std::string notRoot = std::string(DRX_TEST_DATA_DIR) + "/machines/not-root.topology";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string machine;
        const char* errorFile;
        int code;
        const char* line;
    };
    const Case cases[] = {
        {"not administrator", {"-c"}, notRoot, "error.ini", 3026,
         "ERROR: (3026) You need to have administrator rights to continue.\n"},
        {"-reset with -c", {"-c", "cap.ini", "-reset", "-e", "err.txt"}, "demo", "err.txt", 2817,
         "ERROR: (2817) Invalid Action, -reset cannot be combined with a Capture\n"},
        {"no controllers", {"-c"}, "empty", "error.ini", 2821, "ERROR: (2821) No controllers detected\n"},
        {"-external", {"-c", "-external"}, "demo", "error.ini", 2821, "ERROR: (2821) No controllers detected\n"},
        {"a -slot that matches nothing", {"-slot", "9", "-c"}, "demo", "error.ini", 2821,
         "ERROR: (2821) No controllers detected\n"},
        {"an unwritable capture file", {"-c", "missing/cap.ini"}, "demo", "error.ini", 2866,
         "ERROR: (2866) Failure opening capture file, File name: missing/cap.ini\n"},
        {"no controllers to apply to", {"-i", "in.ini"}, "empty", "error.ini", 2821,
         "ERROR: (2821) No controllers detected\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeText(dir.file("in.ini"), "Action= Configure\n");
        const auto run = RunProgram({c.arguments, dir.path, c.machine});
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.exitCode, c.code & 0xFF);
        EXPECT_EQ(readText(dir.file(c.errorFile)).value_or("<none>"), c.line);
        EXPECT_FALSE(scripttest::AppLockExists());
    }
}

TEST(Program, ASecondInstanceIsRefused) {
    TempDir dir;
    sem_t* held = ::sem_open(scripttest::TestAppLockName().c_str(), O_CREAT | O_EXCL, 0644, 0);
    ASSERT_NE(held, SEM_FAILED);
    const auto run = RunProgram({{"-c"}, dir.path});
    ::sem_close(held);
    ::sem_unlink(scripttest::TestAppLockName().c_str());
    EXPECT_EQ(run.exitCode, 3027 & 0xFF);
    EXPECT_EQ(readText(dir.file("error.ini")).value_or("<none>"),
              "ERROR: (3027) Another instance of QZDRX is already running (possibly a service). Please terminate "
              "the QZDRX application before running qzdrxscripting. \n");
}

TEST(Program, AScriptIsReadAndCheckedButNotApplied) {
    struct Case {
        const char* what;
        std::string name;
        std::string script;
        int code;
        std::string errorFile;
    };
    const Case cases[] = {
        {"refused lines", "in.ini",
         "Action= Configure\nMethod= Custom\nController= Slot 1\nRaid= 7\nControllerPassword= Secret1\n"
         "EncryptionPasswordd= Secret2\n",
         3001 & 0xFF,
         "ERROR: (2842) Invalid Raid, line 4: \"RAID= 7\"\n"
         "ERROR: (3001) Invalid Command, line 6: \"ENCRYPTIONPASSWORDD= ********\"\n"},
        {"an accepted script", "in.ini", "Action= Configure\nMethod= Custom\nController= Slot 1\n", 2817 & 0xFF,
         "ERROR: (2817) Invalid Action, applying a script is not available in this build\n"},
        {"an accepted XML script", "in.XML",
         "<?xml version=\"1.0\"?>\n<Config.document>\n<Action>Reconfigure</Action>\n<Method>Custom</Method>\n"
         "</Config.document>\n",
         2817 & 0xFF, "ERROR: (2817) Invalid Action, applying a script is not available in this build\n"},
        {"reconfigure without Custom", "in.ini", "Action= Reconfigure\n", 2818 & 0xFF,
         "ERROR: (2818) Invalid Method, Not valid for Action= Reconfigure\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeText(dir.file(c.name), c.script);
        const auto run = RunProgram({{"-i", c.name}, dir.path});
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_EQ(readText(dir.file("error.ini")).value_or("<none>"), c.errorFile);
        // Only a script that was read whole goes on to find the controllers.
        EXPECT_EQ(readText(dir.file("output.txt")).value_or("<none>"), c.code == (3001 & 0xFF) ? "<none>" : "");
    }

    TempDir dir;
    writeText(dir.file("in.ini"), "Method= Custom\n");
    const auto run = RunProgram({{"-i", "in.ini", "-reset"}, dir.path});
    EXPECT_EQ(readText(dir.file("error.ini")).value_or("<none>"),
              "ERROR: (2817) Invalid Action, -reset cannot be combined with Action= Reconfigure\n");
}

TEST(Program, TheProcessLockIsHeldForTheRunAndRemovedAfterIt) {
    TempDir dir;
    writeText(dir.file("drxinput.ini"), "Action= Configure\n");
    auto started = scripttest::StartProgram({{"-i", "-timer"}, dir.path});
    ASSERT_GT(started.pid, 0);
    const std::string shown = scripttest::ReadUntil(started.output, "Hit return to continue...");
    EXPECT_TRUE(std::regex_match(shown, std::regex("Configuration completed in [0-9]+ seconds\n"
                                                   "Completed with errors\n"
                                                   "Hit return to continue...")))
        << shown;
    EXPECT_TRUE(scripttest::AppLockExists());
    ASSERT_EQ(::write(started.input, "\n", 1), 1);
    EXPECT_EQ(scripttest::WaitForEnd(started.pid), 2817 & 0xFF);
    ::close(started.input);
    ::close(started.output);
    EXPECT_FALSE(scripttest::AppLockExists());
    EXPECT_TRUE(std::filesystem::exists(dir.file("error.ini")));
}

TEST(Program, AnInterruptRemovesTheLockAndWritesNoErrorFile) {
    TempDir dir;
    writeText(dir.file("drxinput.ini"), "Action= Configure\n");
    auto started = scripttest::StartProgram({{"-i", "-timer"}, dir.path});
    ASSERT_GT(started.pid, 0);
    scripttest::ReadUntil(started.output, "Hit return to continue...");
    EXPECT_TRUE(scripttest::AppLockExists());
    ::kill(started.pid, SIGINT);
    EXPECT_EQ(scripttest::WaitForEnd(started.pid), SIGINT);
    ::close(started.input);
    ::close(started.output);
    EXPECT_FALSE(scripttest::AppLockExists());
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"drxinput.ini", "output.txt"}));
}

TEST(Program, TheDemoMachinesCapturesAreScriptsItTakesBack) {
    for (const char* name : {"cap.ini", "cap.xml"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto captured = RunProgram({{"-c", name}, dir.path});
        EXPECT_EQ(captured.output, "");
        EXPECT_EQ(captured.exitCode, 0);
        EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{name});
        const std::string text = readText(dir.file(name)).value_or("");
        EXPECT_NE(text.find("Controller"), std::string::npos);
        if (std::string(name) == "cap.xml") {
            EXPECT_EQ(std::system(("xmllint --noout '" + dir.file(name) + "'").c_str()), 0);
        }

        // Read back and checked; applying stops before any controller is written.
        const auto applied = RunProgram({{"-i", name}, dir.path});
        EXPECT_EQ(applied.exitCode, 2817 & 0xFF);
        EXPECT_EQ(readText(dir.file("error.ini")).value_or("<none>"),
                  "ERROR: (2817) Invalid Action, applying a script is not available in this build\n");
    }
}
