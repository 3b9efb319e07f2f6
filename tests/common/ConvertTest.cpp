#include "common/Convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Common::vector<std::string> listOf(std::initializer_list<const char*> texts) {
    Common::vector<std::string> v;
    for (const char* text : texts) v.push_back(text);
    return v;
}

std::string render(const Common::vector<std::string>& v) {
    std::string text;
    for (std::uint64_t i = 0; i < v.size(); ++i) text += "[" + v[static_cast<unsigned long>(i)] + "]";
    return text;
}

TEST(Trim, RemovesWhiteSpaceAndNulFromTheChosenEnds) {
    const std::string padded = std::string("\t\n a b \n\t");
    const std::string blanksAndNuls = std::string(" \0 \0", 4);
    EXPECT_EQ(Common::trim(padded), "a b");
    EXPECT_EQ(Common::trim(blanksAndNuls), "");
    EXPECT_EQ(Common::trimLeft("  x  "), "x  ");
    EXPECT_EQ(Common::trimRight("  x  "), "  x");
    EXPECT_EQ(Common::trim("\v\f\rx"), "x");
    EXPECT_EQ(Common::trim("\xa0x\xa0"), "\xa0x\xa0");
    EXPECT_TRUE(IsTrimmable(0));
    EXPECT_FALSE(IsTrimmable('x'));
    EXPECT_FALSE(Common::isBlankChar('\v'));
    EXPECT_TRUE(Common::isBlankChar('\r'));
}

TEST(Case, ChangesOnlyAsciiLetters) {
    EXPECT_EQ(Common::toLower("AbC-1\xc4"), "abc-1\xc4");
    EXPECT_EQ(Common::toUpper("aBc-1\xe4"), "ABC-1\xe4");
}

TEST(IsNumeric, TrimsItsArgumentInPlace) {
    struct Case {
        std::string text;
        bool numeric;
        std::string after;
    };
    const Case cases[] = {
        {" 123 ", true, "123"}, {"", false, ""}, {"12a", false, "12a"}, {"-5", false, "-5"}, {"1 2", false, "1 2"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(Common::isNumeric(text), c.numeric) << c.text;
        EXPECT_EQ(text, c.after);
    }
}

TEST(StripQuotes, KeepsWhatLiesBetweenTheOuterQuotes) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"say \"hi\" now", "hi"}, {"\"a\"b\"", "a\"b"}, {"plain", "plain"}, {"one \" mark", "one \" mark"}, {"\"\"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Common::stripQuotes(c.text), c.expected) << c.text;
}

TEST(SplitString, KeepsEmptyPiecesAndTrimsEachOne) {
    struct Case {
        std::string text;
        std::string delimiter;
        std::string expected;
    };
    const Case cases[] = {
        {"a, b ,c", ",", "[a][b][c]"}, {"a,,b", ",", "[a][][b]"}, {",a,", ",", "[][a][]"},
        {"", ",", "[]"},               {"abc", ";", "[abc]"},     {"a, b,c", ", ", "[a][b,c]"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(Common::splitString(c.text, c.delimiter)), c.expected) << c.text;
}

TEST(ReplaceAll, NeverSearchesInsertedText) {
    struct Case {
        std::string text, search, replacement, expected;
    };
    const Case cases[] = {
        {"aa", "a", "aa", "aaaa"}, {"abc", "x", "y", "abc"}, {"a-b-c", "-", "", "abc"}, {"abc", "", "z", "abc"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        Common::replaceAll(text, c.search, c.replacement);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(Join, AlwaysUsesACommaWhateverTheSeparator) {
    EXPECT_EQ(Common::joinWithCommas({"a", "b", "c"}, ", "), "a,b,c");
    EXPECT_EQ(Common::joinWithCommas({}, ", "), "");
    EXPECT_EQ(Common::joinWithCommas({"x"}, ";"), "x");
    EXPECT_EQ(listOf({"a", "b", "c"}).join(" - "), "a,b,c");
    EXPECT_EQ(listOf({}).join(","), "");
    EXPECT_EQ(listOf({"x"}).join(","), "x");
}

TEST(TextLists, CompareByContainmentIgnoringOrderAndRepetition) {
    struct Case {
        std::vector<const char*> self, other;
        bool containsAll, sameElements;
    };
    const Case cases[] = {
        {{}, {"a"}, false, false},
        {{}, {}, false, true},
        {{"a", "b"}, {}, true, false},
        {{"a"}, {"a", "a"}, true, false},
        {{"a", "b"}, {"b", "a"}, true, true},
        {{"a", "a"}, {"a", "b"}, false, true},
        {{"a", "b"}, {"a", "a"}, true, false},
        {{"A"}, {"a"}, false, false},
    };
    for (const auto& c : cases) {
        Common::vector<std::string> self, other;
        for (const char* t : c.self) self.push_back(t);
        for (const char* t : c.other) other.push_back(t);
        SCOPED_TRACE(render(self) + " / " + render(other));
        EXPECT_EQ(self.containsAll(other), c.containsAll);
        EXPECT_EQ(self.sameElements(other), c.sameElements);
    }
    EXPECT_EQ(render(listOf({"a", "b"}).missingFrom(listOf({"b", "c", "c", "d"}))), "[c][c][d]");
    EXPECT_TRUE(listOf({"x", "y"}).contains("y"));
    EXPECT_FALSE(listOf({"x", "y"}).contains("Y"));
}

TEST(HexText, FormatsUpperCaseDigits) {
    const unsigned char bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(FormatByteArrayHex(bytes, 2), "0x0A 0xFF");
    EXPECT_EQ(FormatByteArrayHex(bytes, 0), "");
    EXPECT_EQ(ToHexString(bytes, 2, ":"), "0A:FF");
    EXPECT_EQ(ToHexString(bytes, 2, ""), "0AFF");
    EXPECT_EQ(ToHexString(nullptr, 2, ":"), "");
    EXPECT_EQ(ToHexString(bytes, 0, ":"), "");
    EXPECT_EQ(Common::toHexByte(0x0B), "0B");
    EXPECT_EQ(Common::toHexWord(0x1234), "1234");
    EXPECT_EQ(Common::toHexWord(0x00AB), "00AB");
    EXPECT_EQ(FormatHex32(0xDEADBEEF), "DEADBEEF");
    EXPECT_EQ(FormatHex32(0x1), "00000001");
    EXPECT_EQ(ByteToString(200), "200");
    EXPECT_EQ(ByteToString(0), "0");
}

TEST(HexStringToBytes, FillsOnlyWhatPairsAndTheBufferAllow) {
    struct Case {
        std::string text;
        std::size_t length;
        std::vector<unsigned char> expected; // the buffer starts as 0xEE bytes
    };
    const Case cases[] = {
        {"0AfF7", 8, {0x0A, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"zz", 2, {0x00, 0xEE}},
        {"x5", 2, {0x05, 0xEE}},
        {"1z", 2, {0x00, 0xEE}},
        {"0102", 1, {0x01}},
        {"7", 2, {0xEE, 0xEE}},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> buffer(c.length, 0xEE);
        HexStringToBytes(c.text, buffer.data(), buffer.size());
        EXPECT_EQ(buffer, c.expected) << c.text;
    }
    HexStringToBytes("01", nullptr, 4);
}

TEST(FormatSize, UsesWholeGigabytesAndOneTruncatedTerabyteDecimal) {
    struct Case {
        std::uint64_t bytes;
        std::string expected;
    };
    const Case cases[] = {
        {0, "0 GB"},
        {146000000000ull, "146 GB"},
        {73407865856ull, "72 GB"},
        {73407865857ull, "73 GB"},
        {999999999999ull, "999 GB"},
        {1000000000000ull, "1 TB"},
        {1099999999999ull, "1 TB"},
        {1500000000000ull, "1.5 TB"},
        {2999999999999ull, "2.9 TB"},
        {18446744073709551615ull, "18446744 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(Common::formatSizeGBTB(c.bytes), c.expected) << c.bytes;
}

TEST(ByteOrder, LeavesValuesUnchangedOnThisLittleEndianHost) {
    EXPECT_EQ(Common::toUInt16(0x1234), 0x1234);
    EXPECT_EQ(Common::toUInt16FromInt(0x71234), 0x1234);
    EXPECT_EQ(Common::toUInt32(0x12345678u), 0x12345678u);
    EXPECT_EQ(Common::toUInt32FromInt(-1), 0xFFFFFFFFu);
    EXPECT_EQ(Common::toUInt64(0x0102030405060708ull), 0x0102030405060708ull);
    EXPECT_EQ(Common::toUInt64FromULong(5ul), 5u);
}

} // namespace
