#include "common/Convertible.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

using Common::Convertible;

TEST(DecimalParse, ReadsSignAndDigitsAndWrapsInTheTargetWidth) {
    struct Case {
        std::string text;
        std::uint32_t u32;
        std::int32_t i32;
        std::uint16_t u16;
        std::uint8_t u8;
        std::uint64_t u64;
    };
    const Case cases[] = {
        {"12abc", 12, 12, 12, 12, 12},
        {" -5", 4294967291u, -5, 65531, 251, 18446744073709551611ull},
        {"", 0, 0, 0, 0, 0},
        {"0x1F", 0, 0, 0, 0, 0},
        {"+7", 7, 7, 7, 7, 7},
        {"+-7", 0, 0, 0, 0, 0},
        {"- 7", 0, 0, 0, 0, 0},
        {"-", 0, 0, 0, 0, 0},
        {"\t\n 42", 42, 42, 42, 42, 42},
        {"300", 300, 300, 300, 44, 300},
        {"4294967296", 0, 0, 0, 0, 4294967296ull},
        {"18446744073709551617", 1, 1, 1, 1, 1},
        {std::string("7\0" "9", 3), 7, 7, 7, 7, 7},
        {"2147483648", 2147483648u, -2147483647 - 1, 0, 0, 2147483648ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(Convertible::toUInt32(c.text), c.u32);
        EXPECT_EQ(Convertible::toInt32(c.text), c.i32);
        EXPECT_EQ(Convertible::toUInt16(c.text), c.u16);
        EXPECT_EQ(Convertible::toUInt8(c.text), c.u8);
        EXPECT_EQ(Convertible::toUInt64(c.text), c.u64);

        // The parse forms overwrite whatever the target held.
        std::uint32_t u32 = 99;
        std::int32_t i32 = 99;
        std::uint16_t u16 = 99;
        std::uint8_t u8 = 99;
        unsigned long u64 = 99;
        Convertible::parseUInt32(u32, c.text);
        Convertible::parseInt32(i32, c.text);
        Convertible::parseUInt16(u16, c.text);
        Convertible::parseUInt8(u8, c.text);
        ParseUnsignedLong(u64, c.text);
        EXPECT_EQ(u32, c.u32);
        EXPECT_EQ(i32, c.i32);
        EXPECT_EQ(u16, c.u16);
        EXPECT_EQ(u8, c.u8);
        EXPECT_EQ(u64, c.u64);
    }
}

TEST(DecimalParse, UnsignedLongReadsOneSignAndWrapsModulo2To64) {
    struct Case {
        std::string text;
        unsigned long value;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"  42", 42},
        {"42abc", 42},
        {"4 2", 4},
        {"+7", 7},
        {"-1", 18446744073709551615ul},
        {"-0", 0},
        {"+-3", 0},
        {"--3", 0},
        {"18446744073709551616", 0},
        {"18446744073709551617", 1},
        {std::string("12\0" "34", 5), 12},
        {"- 5", 0},
        {"\v\f\r9", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        unsigned long result = 99;
        ParseUnsignedLong(result, c.text);
        EXPECT_EQ(result, c.value);
        EXPECT_EQ(ToUnsignedLong(c.text), c.value);
    }
}

TEST(DecimalParse, FloatingPointFollowsTheCLibrary) {
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {{"1.5GB", 1.5}, {"  -2.25", -2.25}, {"abc", 0.0}, {"", 0.0}, {"3e2x", 300.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Convertible::toDouble(c.text), c.value) << c.text;
        EXPECT_EQ(Convertible::toFloat(c.text), static_cast<float>(c.value)) << c.text;
    }
    // Beyond single precision: what rounds to the largest float stays finite.
    const struct {
        const char* text;
        float value;
    } large[] = {
        {"1e300", HUGE_VALF},
        {"-1e300", -HUGE_VALF},
        {"3.4028235e38", FLT_MAX},
        {"-3.4028235e38", -FLT_MAX},
        {"3.40282357e38", HUGE_VALF},
    };
    for (const auto& c : large) EXPECT_EQ(Convertible::toFloat(c.text), c.value) << c.text;
}

} // namespace
