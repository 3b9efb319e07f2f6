#include "cli/shell/Base64.h"

#include "ShellRun.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, EncodesWithPaddingAndNoLineBreaks) {
    struct Case { std::string bytes, text; };
    const Case cases[] = {
        {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""},
        {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(reinterpret_cast<const unsigned char*>(c.bytes.data()), std::int32_t(c.bytes.size())),
                  c.text);
    }
    // Sixty bytes give eighty characters on one line.
    std::string sixty(60, 'x');
    std::string text = Base64Encode(reinterpret_cast<const unsigned char*>(sixty.data()), 60);
    std::string expected;
    for (int i = 0; i < 20; ++i) expected += "eHh4";
    EXPECT_EQ(text, expected);
}

TEST(Base64, DecodingStopsAtPaddingOrAForeignCharacter) {
    struct Case { std::string text, bytes; };
    const Case cases[] = {
        {"YWJj", "abc"},
        {"YWI=YWJj", "ab"},
        {"YWJjY", "abc"},          // a lone leftover character gives nothing
        {"YWJjYQ", "abca"},
        {"YWJjYWI", "abcab"},
        {"YW Jj", "a"},            // a blank ends the decoding
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;

    // A line break after the first 76 characters ends the decoding there.
    std::string first(76, 'Q');
    EXPECT_EQ(Base64Decode(first + "\nQUFB").size(), 57u);
}

TEST(Base64, BufferAndFileForms) {
    Common::OutputStreamToBuffer buffer;
    EXPECT_EQ(Base64EncodeBuffer(buffer), "");
    buffer.write("ab", 2);
    buffer.write("c", 1);
    EXPECT_EQ(Base64EncodeBuffer(buffer), "YWJj");

    shelltest::TemporaryDirectory dir;
    std::string in = dir.write("in.txt", "YWJj\n");
    Base64DecodeFile(in, dir.path() + "/out.bin");
    EXPECT_EQ(dir.read("out.bin"), "abc");
    EXPECT_EQ(Base64EncodeFile(dir.path() + "/out.bin"), "YWJj");
    EXPECT_EQ(Base64EncodeFile(dir.path() + "/missing"), "");
    dir.write("kept.bin", "kept");
    Base64DecodeFile(dir.path() + "/missing", dir.path() + "/kept.bin");
    EXPECT_EQ(dir.read("kept.bin"), "kept");
}

} // namespace
