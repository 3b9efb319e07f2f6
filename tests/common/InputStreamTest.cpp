#include "common/InputStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using Common::InputStream;

namespace {

constexpr const char* kUnchanged = "<unchanged>";

// Reads lines until a read leaves the text unchanged (or a bound is hit).
std::vector<std::string> readAllLines(InputStream& stream) {
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) {
        std::string line = kUnchanged;
        stream.readLine(line);
        lines.push_back(line);
        if (line == kUnchanged) break;
    }
    return lines;
}

class TempFile {
public:
    explicit TempFile(const std::string& content) {
        char name[] = "/tmp/drxinputXXXXXX";
        const int fd = mkstemp(name);
        path = name;
        if (fd >= 0) {
            if (!content.empty()) {
                EXPECT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
            }
            close(fd);
        }
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

struct LineCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

} // namespace

TEST(InputStreamFromFile, LinesDropEveryCarriageReturnAndEndWithAnEmptyRead) {
    const LineCase cases[] = {
        {"CR LF line ends", "a\r\nb\r\n", {"a", "b", "", kUnchanged}},
        {"CR inside a line", "x\ry\n", {"xy", "", kUnchanged}},
        {"no final line feed", "last", {"last", kUnchanged}},
        {"empty first line", "\nz", {"", "z", kUnchanged}},
        {"LF then CR", "one\n\rtwo", {"one", "two", kUnchanged}},
        {"empty file", "", {"", kUnchanged}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.content);
        Common::InputStreamFromFile stream(file.path);
        ASSERT_TRUE(stream.isOpen());
        EXPECT_EQ(readAllLines(stream), c.lines);
        EXPECT_TRUE(stream.atEnd());
    }
}

TEST(InputStreamFromBuffer, LinesKeepACarriageReturnBeforeTheLineFeed) {
    const LineCase cases[] = {
        {"LF then CR", "one\n\rtwo", {"one", "two", kUnchanged}},
        {"CR LF", "one\r\ntwo", {"one\r", "two", kUnchanged}},
        {"no line feed", "whole text", {"whole text", kUnchanged}},
        {"final line feed", "a\n", {"a", kUnchanged}},
        {"empty lines", "\n\nb", {"", "", "b", kUnchanged}},
        {"empty text", "", {kUnchanged}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Common::InputStreamFromBuffer stream(c.content);
        EXPECT_TRUE(stream.isOpen());
        EXPECT_EQ(readAllLines(stream), c.lines);
        EXPECT_TRUE(stream.atEnd());
    }
}

TEST(InputStream, ReadersChosenBySetReader) {
    TempFile file("l1\nl2\r\nl3");
    Common::InputStreamFromFile fromFile(file.path);
    Common::InputStreamFromBuffer fromBuffer("l1\nl2\r\nl3");
    for (InputStream* stream : std::initializer_list<InputStream*>{&fromFile, &fromBuffer}) {
        std::string text;
        stream->setReader(&InputStream::readLine).read(text);
        EXPECT_EQ(text, "l1");
        stream->setReader(&InputStream::readChar).read(text);
        EXPECT_EQ(text, "l");
        stream->setReader(&InputStream::readBuffer).read(text);
        EXPECT_EQ(text, "2\r\nl3");
    }
    // A file read exactly to its end is not yet at its end: a second rest is empty.
    std::string rest = kUnchanged;
    fromFile.read(rest);
    EXPECT_EQ(rest, "");
    // The buffer is at its end: nothing changes, and a character read is empty.
    rest = kUnchanged;
    fromBuffer.read(rest);
    EXPECT_EQ(rest, kUnchanged);
    fromBuffer.readChar(rest);
    EXPECT_EQ(rest, "");
}

TEST(InputStreamFromFile, RestKeepsZeroBytesAndFollowsTheFirstLine) {
    const std::string content("head\nbody\0tail", 14);
    TempFile file(content);
    Common::InputStreamFromFile stream(file.path);
    std::string text;
    stream.readLine(text);
    stream.readBuffer(text);
    EXPECT_EQ(text, std::string("body\0tail", 9));
}

TEST(InputStreamFromFile, MissingFileIsNotOpenAndReadsNothing) {
    Common::InputStreamFromFile stream("/tmp/drx-no-such-dir/none.txt");
    EXPECT_FALSE(stream.isOpen());
    EXPECT_TRUE(stream.atEnd());
    std::string text = kUnchanged;
    stream.readLine(text);
    EXPECT_EQ(text, kUnchanged);
    stream.readBuffer(text);
    EXPECT_EQ(text, kUnchanged);
    stream.readChar(text);
    EXPECT_EQ(text, "");
}

TEST(InputStreamFromFile, RestOfADirectoryIsEmpty) {
    // A directory opens for reading, yet claims the largest size there is.
    Common::InputStreamFromFile stream("/tmp");
    std::string text = kUnchanged;
    stream.readBuffer(text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(stream.atEnd());
}

TEST(InputStreamFromFile, RestLargerThanOneReadPieceComesWhole) {
    std::string content(200001, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 253);
    TempFile file(content);
    Common::InputStreamFromFile stream(file.path);
    std::string text;
    stream.readChar(text);
    stream.readBuffer(text);
    EXPECT_EQ(text, content.substr(1));
}

TEST(InputStreamFromConsole, ReadsStandardInputLikeAFile) {
    TempFile file("p\r\nq");
    ASSERT_NE(std::freopen(file.path.c_str(), "rb", stdin), nullptr);
    Common::InputStreamFromConsole console;
    EXPECT_TRUE(console.isOpen());
    EXPECT_EQ(readAllLines(console), (std::vector<std::string>{"p", "q", kUnchanged}));
    std::string text = kUnchanged;
    console.readChar(text);
    EXPECT_EQ(text, "");
}
