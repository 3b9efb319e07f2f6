#include "common/SystemText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <string>

namespace {

TEST(ParseHex32, ReportsWhyATextIsNotAnIdentifier) {
    struct Case {
        std::string text;
        int status;
        std::uint32_t value; // what the target holds afterwards; it starts as 0x55
    };
    const Case cases[] = {
        {"", 1, 0x55},         {"123456789", 2, 0x55}, {"DEADbeef", 0, 0xDEADBEEF},
        {"12G4", 4, 0x4},      {"0x1F", 4, 0x1F},       {"7", 0, 0x7},
    };
    for (const auto& c : cases) {
        std::uint32_t value = 0x55;
        EXPECT_EQ(Common::parseHex32(c.text, value), c.status) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(LenientHex, DropsAPrefixAndReadsTrailingDigitsWithinTheWidth) {
    struct Case {
        std::string text;
        std::uint8_t u8;
        std::uint16_t u16;
        std::uint32_t u32;
        std::uint64_t u64;
    };
    const Case cases[] = {
        {"0x1F", 0x1F, 0x1F, 0x1F, 0x1F},
        {"1f", 0x1F, 0x1F, 0x1F, 0x1F},
        {"x7", 0x7, 0x7, 0x7, 0x7},
        {"X", 0, 0, 0, 0},
        {"ABC", 0xBC, 0xABC, 0xABC, 0xABC},
        {"1G", 0, 0, 0, 0},
        {"0x", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"123456789", 0x89, 0x6789, 0x23456789, 0x123456789ull},
        {"G12", 0x12, 0x12, 0x12, 0x12},
        {"11223344556677889", 0x89, 0x7889, 0x56677889, 0x1223344556677889ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Common::hexToUInt8(c.text), c.u8);
        EXPECT_EQ(Common::hexToUInt16(c.text), c.u16);
        EXPECT_EQ(Common::hexToUInt32(c.text), c.u32);
        EXPECT_EQ(Common::hexToUInt64(c.text), c.u64);
    }
    EXPECT_EQ(Common::hexToBytes("0aFF7"), std::string("\x0a\xff\x07", 3));
    EXPECT_EQ(Common::hexToBytes(""), "");
}

TEST(ExtractDigitsAndDots, KeepsARevisionOutOfAFixedField) {
    const unsigned char field[] = {'1', '.', '2', '3', ' ', 0, 'a', '4'};
    EXPECT_EQ(Common::extractDigitsAndDots(field, 6), "1.23");
    EXPECT_EQ(Common::extractDigitsAndDots(field, 8), "1.234");
    EXPECT_EQ(Common::extractDigitsAndDots(field, 0), "");
}

TEST(Addresses, ParseAndPrint) {
    struct Case {
        std::string text;
        bool valid;
        unsigned char bytes[4];
    };
    const Case cases[] = {
        {"192.168.0.1", true, {192, 168, 0, 1}},
        {"10.0.0.256", false, {10, 0, 0, 0}},
        {"1.2.3", false, {1, 2, 3, 0}},
        {"-1.2.3.4", false, {255, 2, 3, 4}},
        {"", false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        unsigned char bytes[4] = {9, 9, 9, 9};
        EXPECT_EQ(Common::parseIPv4(bytes, c.text), c.valid) << c.text;
        EXPECT_EQ(std::memcmp(bytes, c.bytes, 4), 0) << c.text;
    }
    const unsigned char address[4] = {10, 1, 2, 254};
    EXPECT_EQ(Common::ipv4ToText(address), "10.1.2.254");
    std::uint32_t inMemoryOrder;
    std::memcpy(&inMemoryOrder, address, 4);
    EXPECT_EQ(Common::ipv4ToText(inMemoryOrder), "10.1.2.254");
    const unsigned char mac[6] = {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
    EXPECT_EQ(Common::macToText(mac), "00:11:22:AA:BB:CC");
}

TEST(NearestMultipleOfFive, RoundsOnesAndTwosDownAndThreesAndFoursUp) {
    const struct {
        unsigned char percent;
        int expected;
    } cases[] = {{42, 40}, {43, 45}, {100, 100}, {0, 0}, {1, 0}, {7, 5}, {9, 10}, {253, 255}, {254, 255}, {255, 255}};
    for (const auto& c : cases) EXPECT_EQ(Common::nearestMultipleOfFive(c.percent), c.expected) << int(c.percent);
}

TEST(IndexOfString, GivesTheFirstMatchOrTheCount) {
    const char* table[] = {"zero", "one", "two", "one"};
    EXPECT_EQ(Common::indexOfString(table, table + 4, "one"), 1u);
    EXPECT_EQ(Common::indexOfString(table, table + 4, "ONE"), 4u);
    EXPECT_EQ(Common::indexOfString(table, table, "zero"), 0u);
}

TEST(MatchDirectoryEntry, AppliesTheCompiledPatternCaseSensitively) {
    struct Case {
        const char* pattern;
        const char* name;
        int kept;
    };
    const Case cases[] = {
        {"^fd0$", "fd0", 1},       {"^fd0$", "fd01", 0},    {"^fd0$", "xfd0", 0},
        {"^usb-", "usb-Disk", 1}, {"^usb-", "USB-Disk", 0}, {"^usb-", "ata-usb-", 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(regcomp(&gDirectoryEntryPattern, c.pattern, REG_NOSUB), 0);
        struct dirent entry {};
        std::strncpy(entry.d_name, c.name, sizeof(entry.d_name) - 1);
        EXPECT_EQ(Common::matchDirectoryEntry(&entry), c.kept) << c.pattern << " " << c.name;
        regfree(&gDirectoryEntryPattern);
    }
}

TEST(SystemQuestions, AnswerFromUname) {
    EXPECT_EQ(DRXCOMMON::GetOSName(), "Linux");
    EXPECT_FALSE(DRXCOMMON::GetOSRelease().empty());
    DRXCOMMON::GetHostName();
    DRXCOMMON::IsRoot();
}

} // namespace
