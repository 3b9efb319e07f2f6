#include "cli/strings/Sizes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(Sizes, ValuesConvertIntoBlocks) {
    struct Case {
        int unit;
        int mode;
        double value;
        std::uint64_t blocks;
    };
    const Case cases[] = {
        {SIZE_UNIT_MB, SIZE_MODE_ROUND_UP_MB, 1.0, 4095},
        {SIZE_UNIT_MB, SIZE_MODE_BINARY, 1.0, 2048},
        {SIZE_UNIT_MB, SIZE_MODE_DECIMAL, 1.0, 2048},
        {SIZE_UNIT_MB, SIZE_MODE_ROUND_UP_MB, 0.0, 2047},
        {SIZE_UNIT_TB, SIZE_MODE_BINARY, 1.0, 2147483648ull},
        {SIZE_UNIT_GB, SIZE_MODE_BINARY, 1.5, 3145728},
        {SIZE_UNIT_KB, SIZE_MODE_BINARY, 1.5, 3},
        {SIZE_UNIT_BLOCKS, SIZE_MODE_BINARY, 7.9, 7},
        {SIZE_UNIT_BLOCKS, SIZE_MODE_BINARY, 1.5 * 9223372036854775808.0, 13835058055282163712ull},
        {SIZE_UNIT_AUTO, SIZE_MODE_BINARY, 5.0, 0},
        {SIZE_UNIT_AUTO, SIZE_MODE_ROUND_UP_MB, 5.0, 0},
        {6, SIZE_MODE_DECIMAL, 5.0, 0},
        // Values no caller passes still give a count.
        {SIZE_UNIT_BLOCKS, SIZE_MODE_BINARY, -3.0, 0},
        {SIZE_UNIT_BLOCKS, SIZE_MODE_BINARY, std::nan(""), 0},
        {SIZE_UNIT_BLOCKS, SIZE_MODE_BINARY, 1e30, std::numeric_limits<std::uint64_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " mode " << c.mode << " value " << c.value);
        EXPECT_EQ(ValueToBlocks(c.unit, c.mode, c.value), c.blocks);
    }
    EXPECT_EQ(ValueTextToBlocks(" 2.5 GB", SIZE_UNIT_GB, SIZE_MODE_BINARY), 5242880u);
}

TEST(Sizes, BlocksConvertIntoUnits) {
    EXPECT_EQ(BlocksToKB(3), 1u);
    EXPECT_EQ(BlocksToMB(3072), 1.5);
    EXPECT_EQ(BlocksToGB(2097152), 1.0);
    EXPECT_EQ(BlocksToTB(4294967296ull), 2.0);
    EXPECT_EQ(BlocksToMB(MBToBlocks(123.25)), 123.25);
}

TEST(Sizes, TextsReadLeadingNumbers) {
    EXPECT_EQ(TextToDouble("1.5 GB"), 1.5);
    EXPECT_EQ(TextToDouble(" 2e3"), 2000.0);
    EXPECT_EQ(TextToDouble(""), 0.0);
    EXPECT_EQ(TextToDouble("abc"), 0.0);
    EXPECT_EQ(TextToDouble(std::string("7\0" "5", 3)), 7.0);

    EXPECT_EQ(TextToNumber("  42abc"), 42u);
    EXPECT_EQ(TextToNumber("+7"), 7u);
    EXPECT_EQ(TextToNumber(""), 0u);
    EXPECT_EQ(TextToNumber("x1"), 0u);
    EXPECT_EQ(TextToNumber("-1"), 18446744073709551615ull);
    EXPECT_EQ(TextToNumber("18446744073709551616"), 0u);
    EXPECT_EQ(TextToNumber(std::string("12\0" "34", 5)), 12u);
}

struct TextCase {
    std::uint64_t blocks;
    const char* text;
    double value;
    int unit;
};

TEST(Sizes, BinaryTextsChooseTheUnitFromTheSize) {
    const TextCase cases[] = {
        {0, "0 MB", 0.0, SIZE_UNIT_MB},
        {2, "0 MB", 0.0, SIZE_UNIT_MB},
        {3, "1 KB", 1.0, SIZE_UNIT_KB},
        {512, "256 KB", 256.0, SIZE_UNIT_KB},
        {2048, "1024 KB", 1024.0, SIZE_UNIT_KB},
        {2049, "1 MB", 1.0, SIZE_UNIT_MB},
        {1048576, "512 MB", 512.0, SIZE_UNIT_MB},
        {2097152, "1024 MB", 1024.0, SIZE_UNIT_MB},
        {2097153, "1.0 GB", 1.0, SIZE_UNIT_GB},
        {3145728, "1.5 GB", 1.5, SIZE_UNIT_GB},
        {2621440, "1.2 GB", 1.2, SIZE_UNIT_GB},  // 1.25 exactly: the tie goes to the even digit
        {3670016, "1.8 GB", 1.8, SIZE_UNIT_GB},  // 1.75 exactly
        {4194304, "2.0 GB", 2.0, SIZE_UNIT_GB},
        {143305920, "68.3 GB", 68.3, SIZE_UNIT_GB},
        {286749488, "136.7 GB", 136.7, SIZE_UNIT_GB},
        {2147483648ull, "1024.0 GB", 1024.0, SIZE_UNIT_GB},
        {2147483649ull, "1.0 TB", 1.0, SIZE_UNIT_TB},
        {2576980378ull, "1.2 TB", 1.2, SIZE_UNIT_TB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocks);
        SizeText size;
        BinarySizeText(c.blocks, size);
        EXPECT_EQ(size.text, c.text);
        EXPECT_EQ(size.value, c.value);
        EXPECT_EQ(size.unit, c.unit);
        EXPECT_EQ(BlocksToSizeText(c.blocks, SIZE_MODE_BINARY), c.text);
        EXPECT_EQ(BlocksToSizeText(c.blocks, SIZE_MODE_ROUND_UP_MB), c.text);
        EXPECT_EQ(BlocksToSizeText(c.blocks, 7), c.text);
    }
}

TEST(Sizes, DecimalTextsPreferNominalCapacities) {
    const TextCase cases[] = {
        {0, "0 MB", 0.0, SIZE_UNIT_MB},
        {1953124, "999 MB", 999.0, SIZE_UNIT_MB},
        {1953125, "1.0 GB", 1.0, SIZE_UNIT_GB},
        {3123046, "1.5 GB", 1.5, SIZE_UNIT_GB},
        {3904297, "1.9 GB", 1.9, SIZE_UNIT_GB},  // 1999.000064 MB: the tenth is cut, not rounded
        {286749488, "146 GB", 146.0, SIZE_UNIT_GB},
        {286749489, "146.8 GB", 146.8, SIZE_UNIT_GB},
        {286749487, "146.8 GB", 146.8, SIZE_UNIT_GB},
        {585937500, "300 GB", 300.0, SIZE_UNIT_GB},
        {976773168, "500 GB", 500.0, SIZE_UNIT_GB},
        {644700, "330 MB", 330.0, SIZE_UNIT_MB},
        {2042808, "1.05 GB", 1.05, SIZE_UNIT_GB},
        {1953525168, "1 TB", 1.0, SIZE_UNIT_TB},
        {5860533168ull, "3 TB", 3.0, SIZE_UNIT_TB},
        {5860533169ull, "3000.5 GB", 3000.5, SIZE_UNIT_GB},
        {4294967296ull, "2199.0 GB", 2199.0, SIZE_UNIT_GB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocks);
        SizeText size;
        NominalOrDecimalSizeText(c.blocks, size);
        EXPECT_EQ(size.text, c.text);
        EXPECT_EQ(size.value, c.value);
        EXPECT_EQ(size.unit, c.unit);
        EXPECT_EQ(BlocksToSizeText(c.blocks, SIZE_MODE_DECIMAL), c.text);
    }
}

TEST(Sizes, NominalCapacityLeavesAnUnknownCountAlone) {
    SizeText size{"5 GB", 5.0, SIZE_UNIT_GB};
    bool found = true;
    NominalCapacityText(286749489, size, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(size.text, "5 GB");
    NominalCapacityText(286749488, size, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(size.text, "146 GB");
}

TEST(Sizes, SizeValuesInAChosenUnit) {
    struct Case {
        std::uint64_t blocks;
        int unitIn;
        int mode;
        double value;
        int unitOut;
    };
    const Case cases[] = {
        {4294967296ull, SIZE_UNIT_MB, SIZE_MODE_BINARY, 2097152.0, SIZE_UNIT_MB},
        {4294967296ull, SIZE_UNIT_AUTO, SIZE_MODE_BINARY, 2.0, SIZE_UNIT_TB},
        {4294967296ull, SIZE_UNIT_KB, SIZE_MODE_DECIMAL, 2199.0, SIZE_UNIT_GB},
        {4294967296ull, SIZE_UNIT_TB, SIZE_MODE_DECIMAL, 2199.0, SIZE_UNIT_GB},
        {3, SIZE_UNIT_KB, SIZE_MODE_BINARY, 1.0, SIZE_UNIT_KB},
        {3, 9, SIZE_MODE_BINARY, 0.0, 9},
        {3072, SIZE_UNIT_MB, SIZE_MODE_ROUND_UP_MB, 1.5, SIZE_UNIT_MB},
        {3145728, SIZE_UNIT_GB, SIZE_MODE_BINARY, 1.5, SIZE_UNIT_GB},
        {7, SIZE_UNIT_BLOCKS, SIZE_MODE_BINARY, 7.0, SIZE_UNIT_BLOCKS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blocks << " unit " << c.unitIn << " mode " << c.mode);
        int unit = c.unitIn;
        EXPECT_EQ(BlocksToSize(c.blocks, unit, c.mode), c.value);
        EXPECT_EQ(unit, c.unitOut);
    }
    int unit = SIZE_UNIT_MB;
    EXPECT_EQ(BlockTextToSize("1048576", unit, SIZE_MODE_BINARY), 512.0);

    int to = SIZE_UNIT_KB;
    double result = 0.0;
    EXPECT_EQ(ValueToSize(1.0, SIZE_UNIT_MB, to, result, SIZE_MODE_ROUND_UP_MB), 2047.0);
    EXPECT_EQ(result, 2047.0);
    EXPECT_EQ(ValueToSize(1.0, SIZE_UNIT_MB, to, result, SIZE_MODE_BINARY), 1024.0);
    EXPECT_EQ(ValueTextToSize("1 MB", SIZE_UNIT_MB, to, result, SIZE_MODE_BINARY), 1024.0);
}

TEST(Sizes, ValueTextsPrintThroughBlocks) {
    EXPECT_EQ(ValueToSizeText(1.5, SIZE_UNIT_GB, SIZE_MODE_BINARY), "1.5 GB");
    EXPECT_EQ(ValueToSizeText(5.0, SIZE_UNIT_AUTO, SIZE_MODE_BINARY), "0 MB");
    EXPECT_EQ(ValueToSizeText(5.0, 8, SIZE_MODE_BINARY), "0 MB");
    EXPECT_EQ(ValueTextToSizeText("4194304", SIZE_UNIT_BLOCKS, SIZE_MODE_BINARY), "2.0 GB");
    EXPECT_EQ(ValueTextToSizeText("976773168", SIZE_UNIT_BLOCKS, SIZE_MODE_DECIMAL), "500 GB");
    EXPECT_EQ(NumberTextToSizeText("1", SIZE_UNIT_MB, SIZE_MODE_ROUND_UP_MB), "1 MB");
    EXPECT_EQ(BlockTextToSizeText("abc", SIZE_MODE_BINARY), "0 MB");
    EXPECT_EQ(BlockTextToSizeText("abc", SIZE_MODE_DECIMAL), "0 MB");
    EXPECT_EQ(BlockTextToSizeText("585937500", SIZE_MODE_DECIMAL), "300 GB");
}

} // namespace
