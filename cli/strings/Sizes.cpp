#include "cli/strings/Sizes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "common/Convertible.h"

namespace {

constexpr std::uint64_t kBlocksPerKB = 2;
constexpr std::uint64_t kBlocksPerMB = 2048;
constexpr std::uint64_t kBlocksPerGB = 2097152;    // 2^21
constexpr std::uint64_t kBlocksPerTB = 2147483648; // 2^31
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Constants, not objects made at start-up: a size text may be asked for while
// other units are still being set up.
constexpr const char* g_unitTB = "TB";
constexpr const char* g_unitGB = "GB";
constexpr const char* g_unitMB = "MB";
constexpr const char* g_unitKB = "KB";

// A value to a whole block count: the integral part of every value from 0 to
// just below 2^64. Negative values and NaN give 0 and larger values the
// largest count, so no conversion leaves the range of the type.
std::uint64_t Truncate(double value) {
    if (!(value >= 0.0)) return 0;
    if (value >= kTwoTo64) return std::numeric_limits<std::uint64_t>::max();
    if (value < kTwoTo63) return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value - kTwoTo63)) | (std::uint64_t{1} << 63);
}

// The printed number, one blank and the unit text; the value is the number as
// printed, read back.
void Assemble(const char* number, const char* unitText, int unit, SizeText& size) {
    size.text = std::string(number) + " " + unitText;
    size.value = std::strtod(number, nullptr);
    size.unit = unit;
}

// Exact block counts of the marketed drive capacities.
struct NominalCapacity {
    std::uint64_t blocks;
    const char* number;
    int unit;
};

constexpr NominalCapacity kNominalCapacities[] = {
    {636508, "330", SIZE_UNIT_MB},        {644700, "330", SIZE_UNIT_MB},
    {1082808, "550", SIZE_UNIT_MB},       {1091000, "550", SIZE_UNIT_MB},
    {2042808, "1.05", SIZE_UNIT_GB},      {2051000, "1.05", SIZE_UNIT_GB},
    {4110000, "2.1", SIZE_UNIT_GB},       {8371888, "4.3", SIZE_UNIT_GB},
    {8377808, "4.3", SIZE_UNIT_GB},       {8380080, "4.3", SIZE_UNIT_GB},
    {8386000, "4.3", SIZE_UNIT_GB},       {17765308, "9.1", SIZE_UNIT_GB},
    {17765332, "9.1", SIZE_UNIT_GB},      {71132960, "36", SIZE_UNIT_GB},
    {117210240, "60", SIZE_UNIT_GB},      {117231408, "60", SIZE_UNIT_GB},
    {143374738, "72", SIZE_UNIT_GB},      {195371568, "100", SIZE_UNIT_GB},
    {234441648, "120", SIZE_UNIT_GB},     {286749488, "146", SIZE_UNIT_GB},
    {292968750, "150", SIZE_UNIT_GB},     {312581808, "160", SIZE_UNIT_GB},
    {390721968, "200", SIZE_UNIT_GB},     {488397168, "250", SIZE_UNIT_GB},
    {585929308, "300", SIZE_UNIT_GB},     {585937500, "300", SIZE_UNIT_GB},
    {781250000, "400", SIZE_UNIT_GB},     {781422768, "400", SIZE_UNIT_GB},
    {879097968, "450", SIZE_UNIT_GB},     {976773168, "500", SIZE_UNIT_GB},
    {1172123568, "600", SIZE_UNIT_GB},    {1465149168, "750", SIZE_UNIT_GB},
    {1562824368, "800", SIZE_UNIT_GB},    {1953525168, "1", SIZE_UNIT_TB},
    {3907029168, "2", SIZE_UNIT_TB},      {5860533168, "3", SIZE_UNIT_TB},
};

const char* UnitText(int unit) {
    switch (unit) {
    case SIZE_UNIT_TB: return g_unitTB;
    case SIZE_UNIT_GB: return g_unitGB;
    case SIZE_UNIT_KB: return g_unitKB;
    default: return g_unitMB;
    }
}

} // namespace

std::uint64_t TBToBlocks(double value) { return Truncate(value * static_cast<double>(kBlocksPerTB)); }
std::uint64_t GBToBlocks(double value) { return Truncate(value * static_cast<double>(kBlocksPerGB)); }
std::uint64_t MBToBlocks(double value) { return Truncate(value * static_cast<double>(kBlocksPerMB)); }
std::uint64_t MBToBlocksRoundUp(double value) { return MBToBlocks(value) + (kBlocksPerMB - 1); }
std::uint64_t KBToBlocks(double value) { return Truncate(value + value); }

std::uint64_t ValueToBlocks(int unit, int mode, double value) {
    switch (unit) {
    case SIZE_UNIT_BLOCKS: return Truncate(value);
    case SIZE_UNIT_TB: return TBToBlocks(value);
    case SIZE_UNIT_GB: return GBToBlocks(value);
    case SIZE_UNIT_MB: return mode == SIZE_MODE_ROUND_UP_MB ? MBToBlocksRoundUp(value) : MBToBlocks(value);
    case SIZE_UNIT_KB: return KBToBlocks(value);
    default: return 0;
    }
}

std::uint64_t ValueTextToBlocks(const std::string& text, int unit, int mode) {
    return ValueToBlocks(unit, mode, TextToDouble(text));
}

std::uint64_t BlocksToKB(std::uint64_t blocks) { return blocks >> 1; }
double BlocksToMB(std::uint64_t blocks) { return static_cast<double>(blocks) * (1.0 / kBlocksPerMB); }
double BlocksToGB(std::uint64_t blocks) { return static_cast<double>(blocks) * (1.0 / kBlocksPerGB); }
double BlocksToTB(std::uint64_t blocks) { return static_cast<double>(blocks) * (1.0 / kBlocksPerTB); }

double TextToDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::uint64_t TextToNumber(const std::string& text) {
    unsigned long long target = 0;
    Common::Convertible::parseUInt64(target, text);
    return target;
}

void DecimalSizeText(std::uint64_t blocks, SizeText& size) {
    const std::uint64_t mb = Truncate(static_cast<double>(blocks) * 512.0 / 1000000.0);
    char number[64];
    if (mb <= 999) {
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(mb));
        Assemble(number, g_unitMB, SIZE_UNIT_MB, size);
    } else {
        // The tenth is cut, never rounded; there is no TB step.
        std::snprintf(number, sizeof number, "%lld.%1lld", static_cast<long long>(mb / 1000),
                      static_cast<long long>((mb % 1000) / 100));
        Assemble(number, g_unitGB, SIZE_UNIT_GB, size);
    }
}

void BinarySizeText(std::uint64_t blocks, SizeText& size) {
    char number[64];
    if (blocks > kBlocksPerTB) {
        std::snprintf(number, sizeof number, "%-3.1f", BlocksToTB(blocks));
        Assemble(number, g_unitTB, SIZE_UNIT_TB, size);
    } else if (blocks > kBlocksPerGB) {
        std::snprintf(number, sizeof number, "%-3.1f", BlocksToGB(blocks));
        Assemble(number, g_unitGB, SIZE_UNIT_GB, size);
    } else if (blocks > kBlocksPerMB) {
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(Truncate(BlocksToMB(blocks))));
        Assemble(number, g_unitMB, SIZE_UNIT_MB, size);
    } else if (blocks < 3) {
        Assemble("0", g_unitMB, SIZE_UNIT_MB, size);
    } else {
        std::snprintf(number, sizeof number, "%0.0f", static_cast<double>(BlocksToKB(blocks)));
        Assemble(number, g_unitKB, SIZE_UNIT_KB, size);
    }
}

void NominalCapacityText(std::uint64_t blocks, SizeText& size, bool& found) {
    found = false;
    for (const auto& row : kNominalCapacities) {
        if (row.blocks != blocks) continue;
        Assemble(row.number, UnitText(row.unit), row.unit, size);
        found = true;
        return;
    }
}

void NominalOrDecimalSizeText(std::uint64_t blocks, SizeText& size) {
    bool found = false;
    NominalCapacityText(blocks, size, found);
    if (!found) DecimalSizeText(blocks, size);
}

std::string BlocksToSizeText(std::uint64_t blocks, int mode) {
    SizeText size;
    if (mode == SIZE_MODE_DECIMAL)
        NominalOrDecimalSizeText(blocks, size);
    else
        BinarySizeText(blocks, size);
    return size.text;
}

std::string ValueToSizeText(double value, int unit, int mode) {
    return BlocksToSizeText(ValueToBlocks(unit, mode, value), mode);
}

std::string ValueTextToSizeText(const std::string& text, int unit, int mode) {
    return ValueToSizeText(TextToDouble(text), unit, mode);
}

std::string NumberTextToSizeText(const std::string& text, int unit, int mode) {
    return ValueTextToSizeText(text, unit, mode);
}

std::string BlockTextToSizeText(const std::string& text, int mode) {
    return BlocksToSizeText(TextToNumber(text), mode);
}

double BlocksToSize(std::uint64_t blocks, int& unit, int mode) {
    if (mode == SIZE_MODE_DECIMAL) {
        SizeText size;
        NominalOrDecimalSizeText(blocks, size);
        unit = size.unit;
        return size.value;
    }
    switch (unit) {
    case SIZE_UNIT_BLOCKS: return static_cast<double>(blocks);
    case SIZE_UNIT_TB: return BlocksToTB(blocks);
    case SIZE_UNIT_GB: return BlocksToGB(blocks);
    case SIZE_UNIT_MB: return BlocksToMB(blocks);
    case SIZE_UNIT_KB: return static_cast<double>(BlocksToKB(blocks));
    case SIZE_UNIT_AUTO: {
        SizeText size;
        BinarySizeText(blocks, size);
        unit = size.unit;
        return size.value;
    }
    default: return 0.0;
    }
}

double BlockTextToSize(const std::string& text, int& unit, int mode) {
    return BlocksToSize(TextToNumber(text), unit, mode);
}

double ValueToSize(double value, int fromUnit, int& toUnit, double& result, int mode) {
    result = BlocksToSize(ValueToBlocks(fromUnit, mode, value), toUnit, mode);
    return result;
}

double ValueTextToSize(const std::string& text, int fromUnit, int& toUnit, double& result, int mode) {
    return ValueToSize(TextToDouble(text), fromUnit, toUnit, result, mode);
}
