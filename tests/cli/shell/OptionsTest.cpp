#include "cli/shell/ProgramOptions.h"
#include "cli/shell/Settings.h"

#include "ShellRun.h"
#include "sim/MemoryFileSystem.h"
#include "transport/platform/Platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(QuoteParameterValue, QuotesEverythingAfterTheFirstEquals) {
    struct Case { const char* word; const char* quoted; };
    const Case cases[] = {
        {"raid=5", "raid=\"5\""}, {"a=b=c", "a=\"b=c\""}, {"raid=", "raid=\"\""}, {"show", "show"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteParameterValue(c.word), c.quoted) << c.word;
}

TEST(ReadConfigFile, MergesKeyValueLinesIntoTheCommandText) {
    shelltest::TemporaryDirectory dir;
    struct Case { const char* command; const char* file; const char* merged; };
    const Case cases[] = {
        // A key not in the text is appended with its own leading blank.
        {"ctrl slot=\"1\" create type=\"ld\"", "raid=6\n", "ctrl slot=\"1\" create type=\"ld\" raid=\"6\""},
        // A key in the text is replaced where it stands.
        {"ctrl slot=\"1\" create raid=\"5\" size=\"100\"", "raid=6\n",
         "ctrl slot=\"1\" create  raid=\"6\" size=\"100\""},
        {"ctrl slot=\"1\" create raid=\"5\"", "raid=6\r\n", "ctrl slot=\"1\" create  raid=\"6\" "},
        // Lines that are not key=value are skipped.
        {"show", "nokey\na=b=c\nsize=1\n", "show size=\"1\""},
        {"", "raid=5", " raid=\"5\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = dir.write("config", c.file);
        std::string text = c.command;
        testing::internal::CaptureStdout();
        EXPECT_EQ(ReadConfigFile(path, text), 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(text, c.merged);
    }
}

TEST(ReadConfigFile, ReportsWhatItCannotUse) {
    shelltest::TemporaryDirectory dir;
    std::string text = "show";
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadConfigFile(dir.path() + "/missing.cfg", text), ENOENT);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Cannot open " + dir.path() + "/missing.cfg\n");

    std::string path = dir.write("bad.cfg", "no key here\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadConfigFile(path, text), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Contents of configfile not in key=value format.\n");
    EXPECT_EQ(text, "show");
}

// The file is read through the platform; lines are pieces of at most 511
// bytes, and a NUL ends the text of its piece.
TEST(ReadConfigFile, ReadsLinesOfTheFileThePlatformGives) {
    sim::MemoryFileSystem files;
    const platform::Platform& native = platform::native();
    platform::Platform fake(files, native.devices(), native.processes());
    platform::ScopedPlatform scope(fake);
    struct Case { std::string file; const char* merged; const char* printed; };
    const std::string error = "ERROR: Contents of configfile not in key=value format.\n";
    const Case cases[] = {
        {"password=Pa55\n", "show password=\"Pa55\"", ""},
        {std::string("raid=6") + '\0' + "size=1\nspares=2", "show raid=\"6\" spares=\"2\"", ""},
        // 511 bytes without "=", then the rest of the line as a line of its own.
        {std::string(511, 'k') + "=v\n", "show =\"v\"", error.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.merged);
        files.addFile("/root/qzdrx.cfg", c.file);
        std::string text = "show";
        testing::internal::CaptureStdout();
        EXPECT_EQ(ReadConfigFile("/root/qzdrx.cfg", text), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(text, c.merged);
    }

    std::string text = "show";
    testing::internal::CaptureStdout();
    EXPECT_NE(ReadConfigFile("/root/missing.cfg", text), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Cannot open /root/missing.cfg\n");
    EXPECT_EQ(text, "show");
}

// A directory is no configuration file: refused with its error number rather
// than read as an empty file.
TEST(ReadConfigFile, ADirectoryCannotBeRead) {
    shelltest::TemporaryDirectory dir;
    std::string text = "show";
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadConfigFile(dir.path(), text), EISDIR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Cannot open " + dir.path() + "\n");
    EXPECT_EQ(text, "show");
}

TEST(SecretWords, PasswordsKeysAndAnswersAreSecrets) {
    struct Case { const char* word; bool secret; };
    const Case cases[] = {
        {"password=abc", true}, {"spassword=abc", true}, {"curpassword=x", true}, {"ctrlpassword=x", true},
        {"newpassword=x", true}, {"masterkey=k", true}, {"MasterKey=k", true}, {"answer=blue", true},
        {"masterkeycache=enable", false}, {"question=pet", false}, {"password", false}, {"raid=5", false},
        {"user=crypto", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSecretWord(c.word), c.secret) << c.word;
}

class ProgramOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { restore(); }
    void TearDown() override { restore(); }
    static void restore() {
        QZDRXCLI::logToConsole = false;
        QZDRXCLI::bDoCmdLineHistory = true;
        QZDRXCLI::isExitOnError = false;
        QZDRXCLI::bDoBeep = true;
        QZDRXCLI::doPage = false;
        QZDRXCLI::sRemoteServerAddress.clear();
    }
    ProgramOptions read(std::vector<std::string> words) {
        m_storage = words;
        m_storage.insert(m_storage.begin(), "qzdrxcli");
        m_argv.clear();
        for (auto& w : m_storage) m_argv.push_back(w.data());
        return ReadProgramOptions(int(m_argv.size()), m_argv.data());
    }
    std::vector<std::string> m_storage;
    std::vector<char*> m_argv;
};

TEST_F(ProgramOptionsTest, OptionsAreReadLeftToRight) {
    struct Case { std::vector<std::string> words; std::string text, server, config; bool mopup; };
    const std::vector<Case> cases = {
        {{"-help", "ctrl", "all"}, "help", "", "", false},
        {{"-h"}, "help", "", "", false},
        {{"ctrl", "-h"}, "ctrl -h", "", "", false},
        {{"ctrl", "-help", "-server", "h:1"}, "help", "", "", false},
        {{"-server"}, "-server", "", "", false},
        {{"-server", "a:1", "-server", "b:2", "show"}, "show", "b:2", "", false},
        {{"-server", "-page"}, "", "-page", "", false},
        {{"-configfile", "f", "-configfile"}, "-configfile", "", "f", false},
        {{"ctrl", "slot=1", "-mopup", "show"}, "ctrl slot=\"1\"", "", "", true},
        {{"-unknown", "raid=5"}, "-unknown raid=\"5\"", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        restore();
        ProgramOptions options = read(c.words);
        EXPECT_EQ(options.commandText, c.text);
        EXPECT_EQ(QZDRXCLI::sRemoteServerAddress, c.server);
        EXPECT_EQ(options.configFile, c.config);
        EXPECT_EQ(options.mopup, c.mopup);
    }
}

TEST_F(ProgramOptionsTest, SwitchesSetTheSettings) {
    ProgramOptions options = read({"-debuglog", "-nocmdlinehistory", "-eoe", "-nobeep", "-page"});
    EXPECT_EQ(options.commandText, "");
    EXPECT_TRUE(QZDRXCLI::logToConsole);
    EXPECT_FALSE(QZDRXCLI::bDoCmdLineHistory);
    EXPECT_TRUE(QZDRXCLI::isExitOnError);
    EXPECT_FALSE(QZDRXCLI::bDoBeep);
    EXPECT_TRUE(QZDRXCLI::doPage);
    restore();
    read({"-exitonerror"});
    EXPECT_TRUE(QZDRXCLI::isExitOnError);
}

TEST_F(ProgramOptionsTest, SecretsAreBlankedInTheArgumentVectorOnly) {
    ProgramOptions options = read({"ctrl", "slot=1", "setmasterkey", "masterkey=K3y!", "password=Pa55", "answer=Rex"});
    EXPECT_EQ(options.commandText, "ctrl slot=\"1\" setmasterkey masterkey=\"K3y!\" password=\"Pa55\" answer=\"Rex\"");
    EXPECT_STREQ(m_argv[1], "ctrl");
    EXPECT_STREQ(m_argv[2], "slot=1");
    EXPECT_STREQ(m_argv[4], "              ");
    EXPECT_STREQ(m_argv[5], "             ");
    EXPECT_STREQ(m_argv[6], "          ");
}

} // namespace
