#include "common/DebugLog.h"
#include "common/OutputStream.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using Common::OutputStreamToBuffer;

namespace {

std::string pattern(std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

struct TempDir {
    TempDir() {
        char name[] = "/tmp/drxstreamXXXXXX";
        path = mkdtemp(name) ? name : "";
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string path;
};

} // namespace

TEST(OutputStreamToBuffer, CollectsEveryWriteAcrossBlocks) {
    // Writes are split so that some end exactly on a block boundary.
    struct Case {
        const char* name;
        std::vector<std::size_t> writes;
        bool readBetween;   // ask for the text after every write
    } cases[] = {
        {"nothing written", {}, false},
        {"one empty write", {0}, false},
        {"one full block", {8192}, false},
        {"a block and one byte", {8193}, false},
        {"three blocks in pieces", {5000, 3192, 1, 16383}, false},
        {"reads between writes", {10, 8182, 7}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputStreamToBuffer stream;
        std::string expected;
        for (std::size_t length : c.writes) {
            const std::string piece = pattern(length);
            stream.write(piece.data(), piece.size());
            expected += piece;
            EXPECT_EQ(stream.size(), expected.size());
            if (c.readBetween) {
                EXPECT_EQ(stream.getString(), expected);
            }
        }
        EXPECT_EQ(stream.isEmpty(), expected.empty());
        EXPECT_EQ(stream.getString(), expected);
        EXPECT_EQ(std::string(stream.c_str()), expected.c_str());
        EXPECT_EQ(stream.size(), expected.size());
    }
}

TEST(OutputStreamToBuffer, KeepsZeroBytesAndStartsAfreshAfterClear) {
    OutputStreamToBuffer stream;
    stream.write("a\0b", 3);
    EXPECT_EQ(stream.getString(), std::string("a\0b", 3));
    stream.clear();
    EXPECT_EQ(stream.size(), 0u);
    EXPECT_TRUE(stream.getString().empty());
    stream.write("new", 3);
    EXPECT_EQ(stream.getString(), "new");
}

TEST(OutputStreamToBuffer, ReadCopiesFromTheTextAndThePendingBlocks) {
    struct Case {
        const char* name;
        bool consolidated;   // the bytes sit in the joined text, else still in blocks
        std::size_t offset;
        std::size_t length;
        const char* copied;   // what the 10-byte destination holds afterwards
        std::size_t count;
    } cases[] = {
        {"tail from the blocks", false, 5, 10, "56789AB   ", 7},
        {"tail from the text", true, 5, 10, "56789AB   ", 7},
        {"offset at the end", false, 12, 10, "          ", 0},
        {"offset beyond the end", true, 13, 10, "          ", 0},
        {"middle", false, 2, 3, "234", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputStreamToBuffer stream;
        stream.write("0123456789AB", 12);
        if (c.consolidated) stream.getString();
        char destination[10];
        std::fill(std::begin(destination), std::end(destination), '#');
        EXPECT_EQ(stream.read(c.offset, destination, c.length), c.count);
        EXPECT_EQ(std::string(destination, c.length), c.copied);
    }
    // Half the bytes joined, half still pending.
    OutputStreamToBuffer split;
    split.write("0123456", 7);
    split.getString();
    split.write("789AB", 5);
    char destination[10];
    EXPECT_EQ(split.read(5, destination, 10), 7u);
    EXPECT_EQ(std::string(destination, 10), "56789AB   ");

    // Joined text, then three blocks: reads that cross from the text into the
    // first block, from a full block into the next, and into the last one.
    OutputStreamToBuffer many;
    many.write("xyz", 3);
    many.getString();
    const std::string body = pattern(2 * 8192 + 5);
    many.write(body.data(), body.size());
    const struct {
        std::size_t offset, length, count;
    } reads[] = {{1, 6, 6}, {3 + 8190, 4, 4}, {3 + 16380, 10, 9}, {3 + 16384, 10, 5}};
    const std::string all = "xyz" + body;
    for (const auto& r : reads) {
        SCOPED_TRACE(r.offset);
        std::string got(r.length, '#');
        EXPECT_EQ(many.read(r.offset, got.data(), r.length), r.count);
        EXPECT_EQ(got, all.substr(r.offset, r.count) + std::string(r.length - r.count, ' '));
    }
}

TEST(OutputStreamToFile, AppendsTruncatesOrIgnoresWrites) {
    TempDir dir;
    const std::string path = dir.path + "/out.txt";
    std::ofstream(path) << "old";
    {
        Common::OutputStreamToFile stream(path, true);
        EXPECT_TRUE(stream.isOpen());
        stream.write("+new", 4);
        EXPECT_EQ(slurp(path), "old+new");   // flushed after every write
    }
    {
        Common::OutputStreamToFile stream(path, false);
        EXPECT_EQ(slurp(path), "");
        stream.write("fresh", 5);
        stream.close();
        stream.write("ignored", 7);
        stream.close();
    }
    EXPECT_EQ(slurp(path), "fresh");

    Common::OutputStreamToFile nowhere(dir.path + "/missing/out.txt", false);
    EXPECT_FALSE(nowhere.isOpen());
    nowhere.write("x", 1);
    EXPECT_NE(access((dir.path + "/missing").c_str(), F_OK), 0);
}

TEST(OutputStreamToFile, TheLogFormWritesTheApplicationLogInTheCurrentDirectory) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    {
        Common::OutputStreamToFile log(false);
        log.write("entry", 5);
    }
    {
        Common::OutputStreamToFile log(true);
        log.write("+more", 5);
    }
    std::filesystem::current_path(previous);
    EXPECT_EQ(slurp(dir.path + "/application.exe.log"), "entry+more");
}

TEST(OutputStreamToConsole, PrintsTheTextUpToItsEndOrItsLength) {
    Common::OutputStreamToConsole console;
    testing::internal::CaptureStdout();
    console.write("abc\0def", 7);
    console.write("ghijkl", 3);   // no NUL within the length: nothing beyond it is read
    console.write("", 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "abcghi");
}

TEST(OutputStreamToLog, WritesTheTextAsOneTraceLineUnchanged) {
    setenv("TZ", "UTC", 1);
    tzset();
    testsupport::FakeClock clock;
    Common::ScopedClock installed(clock);
    Common::OutputStreamToLog log;
    log.write("before %d\n", 10);   // the debug log is off: dropped

    auto sink = Common::shared_ptr<OutputStreamToBuffer>(new OutputStreamToBuffer);
    DebugLogAddStream(1, Common::shared_ptr<Common::OutputStream>(sink));
    const std::string text = "100% %s done";
    log.write(text.c_str(), text.size());
    DebugLogClear();
    EXPECT_EQ(sink->getString(), "[2027-01-15 08:00:00] 100% %s done\n");
    EXPECT_EQ(Common::getApplicationName(), "application.exe");
}
