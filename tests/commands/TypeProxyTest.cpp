// Text forms of the number proxies and of the hex dump used for members
// without a proxy of their own.

#include "commands/payload/TypeProxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::unique_ptr<TypeProxy> proxyOfWidth(int width) {
    switch (width) {
    case 1: return std::make_unique<NumberArrayTypeProxy<unsigned char, true>>();
    case 2: return std::make_unique<NumberArrayTypeProxy<unsigned short, true>>();
    case -4: return std::make_unique<NumberArrayTypeProxy<int, true>>();
    case 4: return std::make_unique<NumberArrayTypeProxy<unsigned int, true>>();
    default: return std::make_unique<NumberArrayTypeProxy<unsigned long long, true>>();
    }
}

TEST(TypeProxy, HexDumpIsTheUnknownType) {
    HexTypeProxy hex;
    EXPECT_EQ(hex.GetTypeName(), "[unknown]");
    std::string text = "stale";
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0xAB};
    std::uint64_t size = 4;
    hex.Format(bytes.data(), size, text);
    EXPECT_EQ(text, "0x01 0x02 0x03 0x04");
    size = 0;
    hex.Format(bytes.data(), size, text);
    EXPECT_EQ(text, "");
}

TEST(TypeProxy, NumbersShowMostSignificantDigitsFirst) {
    struct Case {
        int width;  // -4: the signed 32-bit proxy
        Bytes bytes;
        const char* text;
    };
    const Case cases[] = {
        {2, {0x34, 0x12}, "0x1234"},
        {1, {0x34, 0x12}, "0x34 0x12"},
        {4, {0xFF, 0xFF, 0xFF, 0xFF}, "0xFFFFFFFF"},
        {-4, {0xFF, 0xFF, 0xFF, 0xFF}, "0xFFFFFFFF"},
        {8, {0x01, 0, 0, 0, 0, 0, 0, 0x80}, "0x8000000000000001"},
        {2, {0x0A, 0x00, 0xFF}, "0x000A"},  // a trailing partial element is not shown
        {2, {0x01, 0x00, 0x02, 0x00}, "0x0001 0x0002"},
        {4, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = "stale";
        std::uint64_t size = c.bytes.size();
        proxyOfWidth(c.width)->Format(c.bytes.data(), size, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(TypeProxy, ParseIsTheReverseOfFormat) {
    struct Case {
        int width;
        const char* text;
        Bytes before;
        Bytes after;
    };
    const Case cases[] = {
        {2, "0x1234 0X00ff", {0, 0, 0, 0}, {0x34, 0x12, 0xFF, 0x00}},
        {2, "  0x1234", {0, 0}, {0x34, 0x12}},
        {2, "0x1234 0x5678 0x9ABC", {0, 0}, {0x34, 0x12}},
        {1, "5", {0xEE}, {0x05}},
        {1, "0x5", {0xEE}, {0x05}},
        // One pair fills the most significant byte; the other keeps the field's former second byte.
        {2, "0x5", {0xAA, 0xBB}, {0xBB, 0x05}},
        {1, "0x0A 0xFF 0x7", {0, 0, 0}, {0x0A, 0xFF, 0x07}},
        {1, "zz 1z x5", {9, 9, 9}, {0x00, 0x00, 0x05}},
        // Only blanks separate values: "12\t0x34" is one token, odd, read as "012..."
        {1, "0x12\t0x34", {0, 0}, {0x01, 0}},
        {4, "0xDEADBEEF", {0, 0, 0, 0}, {0xEF, 0xBE, 0xAD, 0xDE}},
        {8, "0x8000000000000001", Bytes(8, 0), {0x01, 0, 0, 0, 0, 0, 0, 0x80}},
        {2, "0x1234", {0x11, 0x22, 0x33}, {0x34, 0x12, 0x33}},  // the partial element stays
        {1, "0x01", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Bytes bytes = c.before;
        std::uint64_t size = bytes.size();
        proxyOfWidth(c.width)->Parse(bytes.data(), size, c.text);
        EXPECT_EQ(bytes, c.after);
    }
}

TEST(TypeProxy, FormattedTextParsesBackToTheSameBytes) {
    const Bytes original = {0x00, 0x7F, 0x80, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x10, 0x55, 0xAA};
    for (int width : {1, 2, -4, 4, 8}) {
        SCOPED_TRACE(width);
        auto proxy = proxyOfWidth(width);
        std::string text;
        std::uint64_t size = original.size();
        proxy->Format(original.data(), size, text);
        Bytes copy(original.size(), 0xCC);
        proxy->Parse(copy.data(), size, text);
        EXPECT_EQ(copy, original);
    }
}

} // namespace
