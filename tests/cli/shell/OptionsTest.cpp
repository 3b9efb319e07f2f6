#include "cli/shell/ProgramOptions.h"
#include "cli/shell/Settings.h"

#include "ShellRun.h"
#include "sim/MemoryFileSystem.h"
#include "transport/platform/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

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

// The whole file counts, however long: a key on its last line still wins.
// Merging stays in proportion to the file, whether its keys are new or
// replace one another.
TEST(ReadConfigFile, ReadsAndMergesLargeFilesWhole) {
    sim::MemoryFileSystem files;
    const platform::Platform& native = platform::native();
    platform::Platform fake(files, native.devices(), native.processes());
    platform::ScopedPlatform scope(fake);

    std::string repeated;
    for (int i = 0; i < 160000; ++i) repeated += "slot=1\n";
    repeated += "slot=9\n";
    // Every replacement brings its own leading blank before the key.
    const std::string lastWins = "ctrl" + std::string(160002, ' ') + "slot=\"9\" show";

    const int keys = 30000;
    std::string distinct, replaced = "show";
    for (int value : {1, 2}) {
        for (int i = 0; i < keys; ++i) distinct += "p" + std::to_string(i) + "=" + std::to_string(value) + "\n";
    }
    for (int i = 0; i < keys; ++i) replaced += "  p" + std::to_string(i) + "=\"2\"";
    replaced += " ";

    struct Case { const char* name; const std::string& file; const char* command; const std::string& merged; };
    const Case cases[] = {
        {"one key again and again", repeated, "ctrl slot=\"3\" show", lastWins},
        {"new keys, then each replaced", distinct, "show", replaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile("/root/qzdrx.cfg", c.file);
        std::string text = c.command;
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ReadConfigFile("/root/qzdrx.cfg", text), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(text, c.merged);
        // A merge that searches the whole text for every line takes minutes here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    }

    // A file beyond the bound is refused whole rather than read in part.
    files.addFile("/root/big.cfg", std::string((std::size_t(4) << 20) - 7, '#') + "\nraid=6");
    files.addFile("/root/huge.cfg", std::string((std::size_t(4) << 20) - 6, '#') + "\nraid=6");
    std::string text = "show";
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadConfigFile("/root/big.cfg", text), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, "show raid=\"6\"");
    text = "show";
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadConfigFile("/root/huge.cfg", text), EFBIG);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: The configuration file /root/huge.cfg is larger than 4 MiB and was not read.\n");
    EXPECT_EQ(text, "show");
}

// The merge rule, followed literally: the first place of key= in the text,
// replaced up to the next blank inclusive, or the word appended.
std::string mergedByTheRule(std::string text, const std::vector<std::pair<std::string, std::string>>& lines) {
    for (const auto& [key, word] : lines) {
        const std::size_t at = text.find(key + "=");
        if (at == std::string::npos) {
            text += word;
            continue;
        }
        const std::size_t blank = text.find(' ', at);
        text.replace(at, blank == std::string::npos ? text.size() - at : blank - at + 1, word + " ");
    }
    return text;
}

// Keys found inside longer names, keys with blanks and quotes in them, keys
// that end where a value begins: every file of a few short lines over a
// small alphabet merges as the rule says.
TEST(ReadConfigFile, FindsKeysAsPlainTextAnywhere) {
    sim::MemoryFileSystem files;
    const platform::Platform& native = platform::native();
    platform::Platform fake(files, native.devices(), native.processes());
    platform::ScopedPlatform scope(fake);
    const std::string alphabet = "ab \"\r";
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    auto pick = [&](std::size_t longest) {
        std::string text;
        for (std::size_t n = next(std::uint32_t(longest + 1)); n > 0; --n) text += alphabet[next(5)];
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string command = pick(6) + "=" + pick(3) + " " + pick(4) + "=" + pick(3) + "=" + pick(2);
        std::string file;
        std::vector<std::pair<std::string, std::string>> lines;
        for (std::size_t n = 1 + next(8); n > 0; --n) {
            const std::string key = pick(4), value = pick(3);
            file += key + "=" + value + "\n";
            std::string word = " " + key + "=" + value;
            word.erase(std::min(word.find('\r'), word.size()));
            lines.emplace_back(key, QuoteParameterValue(word));
        }
        SCOPED_TRACE(testing::Message() << "command [" << command << "] file [" << file << "]");
        files.addFile("/root/qzdrx.cfg", file);
        std::string text = command;
        EXPECT_EQ(ReadConfigFile("/root/qzdrx.cfg", text), 0);
        ASSERT_EQ(text, mergedByTheRule(command, lines));
    }

    // A key with a blank in it, merged again and again before other text,
    // leaves a new "=" in the same place each time.
    std::string file;
    std::vector<std::pair<std::string, std::string>> lines;
    for (int i = 0; i < 300; ++i) {
        file += "a b=" + std::to_string(i) + "\n";
        lines.emplace_back("a b", " a b=\"" + std::to_string(i) + "\"");
    }
    files.addFile("/root/qzdrx.cfg", file);
    std::string text = "x a b=\"1\" z=\"9\"";
    EXPECT_EQ(ReadConfigFile("/root/qzdrx.cfg", text), 0);
    EXPECT_EQ(text, mergedByTheRule("x a b=\"1\" z=\"9\"", lines));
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
