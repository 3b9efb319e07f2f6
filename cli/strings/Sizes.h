#pragma once
// Sizes. Every size is a block count: an unsigned 64-bit count of 512-byte
// blocks. Conversions are binary (1 KB = 2 blocks, 1 MB = 2048, 1 GB = 2^21,
// 1 TB = 2^31) except the decimal size texts of physical drives, which print
// the nominal capacity of a known drive size or decimal MB and GB.
// Nothing here reports an error: a text without a number reads as 0, and a
// unit code outside the list converts to 0.

#include <cstdint>
#include <string>

// Unit codes; callers pass them as plain numbers.
enum SizeUnit : int {
    SIZE_UNIT_BLOCKS = 0,
    SIZE_UNIT_TB = 1,
    SIZE_UNIT_GB = 2,
    SIZE_UNIT_MB = 3,
    SIZE_UNIT_KB = 4,
    SIZE_UNIT_AUTO = 5,
};

// Size modes; any value other than 1 is binary for size texts.
enum SizeMode : int {
    SIZE_MODE_BINARY = 0,
    SIZE_MODE_DECIMAL = 1,
    SIZE_MODE_ROUND_UP_MB = 2,
};

// Into blocks (the product truncated to a whole count).
std::uint64_t TBToBlocks(double value);
std::uint64_t GBToBlocks(double value);
std::uint64_t MBToBlocks(double value);
std::uint64_t MBToBlocksRoundUp(double value);
std::uint64_t KBToBlocks(double value);
std::uint64_t ValueToBlocks(int unit, int mode, double value);
std::uint64_t ValueTextToBlocks(const std::string& text, int unit, int mode);

// Out of blocks.
std::uint64_t BlocksToKB(std::uint64_t blocks);
double BlocksToMB(std::uint64_t blocks);
double BlocksToGB(std::uint64_t blocks);
double BlocksToTB(std::uint64_t blocks);

// Readers of texts (up to the first NUL byte).
double TextToDouble(const std::string& text);
std::uint64_t TextToNumber(const std::string& text);

// A size text with the number it shows and that number's unit (1 TB, 2 GB,
// 3 MB, 4 KB).
struct SizeText {
    std::string text;
    double value = 0.0;
    int unit = SIZE_UNIT_MB;
};

void DecimalSizeText(std::uint64_t blocks, SizeText& size);
void BinarySizeText(std::uint64_t blocks, SizeText& size);
void NominalCapacityText(std::uint64_t blocks, SizeText& size, bool& found);
void NominalOrDecimalSizeText(std::uint64_t blocks, SizeText& size);

std::string BlocksToSizeText(std::uint64_t blocks, int mode);
std::string ValueToSizeText(double value, int unit, int mode);
std::string ValueTextToSizeText(const std::string& text, int unit, int mode);
std::string BlockTextToSizeText(const std::string& text, int mode);
// The leading number of the text in the given unit, shown as a size text.
std::string NumberTextToSizeText(const std::string& text, int unit, int mode);

double BlocksToSize(std::uint64_t blocks, int& unit, int mode);
double BlockTextToSize(const std::string& text, int& unit, int mode);
double ValueToSize(double value, int fromUnit, int& toUnit, double& result, int mode);
double ValueTextToSize(const std::string& text, int fromUnit, int& toUnit, double& result, int mode);
