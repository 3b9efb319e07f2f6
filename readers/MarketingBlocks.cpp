#include "readers/MarketingBlocks.h"

#include "common/Convertible.h"
#include "readers/PhysicalDriveInfoNames.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

Common::map<std::string, std::string> gMarketingBlocksTable;

namespace {

namespace PDN = Operations::PhysicalDriveNames;

struct MarketingRow {
    const char* reported;
    const char* marketing;
};

constexpr MarketingRow kMarketingRows[] = {
    {"644700", "675840"},         {"636508", "675840"},         {"1091000", "1126400"},
    {"1082808", "1126400"},       {"2051000", "2202010"},       {"2042808", "2202010"},
    {"4110000", "4404020"},       {"8386000", "9017758"},       {"8380080", "9017758"},
    {"8377808", "9017758"},       {"8371888", "9017758"},       {"17765332", "19084088"},
    {"17765308", "19084088"},     {"71132960", "75497478"},     {"117210240", "125829120"},
    {"117231408", "125829120"},   {"143374738", "150994948"},   {"234441648", "251658240"},
    {"286749488", "306184198"},   {"292968750", "314572800"},   {"312581808", "335544320"},
    {"488397168", "524288000"},   {"585937500", "629145600"},   {"585929308", "629145600"},
    {"781250000", "838860800"},   {"879097968", "943718400"},   {"976773168", "1048576000"},
    {"1172123568", "1258291200"}, {"1465149168", "1572864000"}, {"1953525168", "2147483648"},
    {"3907029168", "4294967296"}, {"5860533168", "6442450944"}, {"7814037168", "8589934592"},
};

constexpr unsigned kDefaultBlockSize = 512;

void fillTable() {
    if (!gMarketingBlocksTable.empty()) return;
    for (const auto& row : kMarketingRows)
        gMarketingBlocksTable[row.reported] = row.marketing;
}

} // namespace

std::string GetMarketingBlocks(const Core::Device& device) {
    fillTable();
    if (!device.HasAttribute(PDN::ATTR_NAME_TOTAL_BLOCKS)) return std::string();
    const std::string total = device.GetValueAsString(PDN::ATTR_NAME_TOTAL_BLOCKS);
    auto found = gMarketingBlocksTable.find(total);
    if (found != gMarketingBlocksTable.end()) return found->second;

    unsigned blockSize = kDefaultBlockSize;
    if (device.HasAttribute(PDN::ATTR_NAME_BLOCK_SIZE))
        blockSize = Common::Convertible::toUInt16(device.GetValueAsString(PDN::ATTR_NAME_BLOCK_SIZE));
    // A block size of 0 says nothing about the drive; the capacity is then
    // counted in the usual 512-byte blocks rather than divided by zero.
    if (blockSize == 0) blockSize = kDefaultBlockSize;

    double bytes = static_cast<double>(Common::Convertible::toUInt64Zeroed(total)) * blockSize;
    unsigned thousands = 0;
    while (bytes >= 1000) {
        bytes /= 1000;
        ++thousands;
    }
    // One decimal, cut rather than rounded.
    char text[64];
    std::snprintf(text, sizeof text, "%f", bytes);
    std::string cut = text;
    const auto point = cut.find('.');
    if (point != std::string::npos && point + 2 <= cut.size()) cut.resize(point + 2);
    double value = std::strtod(cut.c_str(), nullptr);
    for (unsigned i = 0; i < thousands; ++i)
        value *= 1024;
    // The label rule rounds up to the next ten; a count it would carry past
    // the 64-bit range (a reply near 2^64 blocks) saturates at the largest
    // count, as the drive's own capacity does.
    constexpr std::uint64_t kLargest = UINT64_MAX;
    const double blocks = value / blockSize;
    if (!(blocks < 0x1p64)) return std::to_string(kLargest);
    const auto whole = static_cast<std::uint64_t>(blocks);
    if (whole / 10 >= kLargest / 10) return std::to_string(kLargest);
    return std::to_string((whole / 10 + 1) * 10);
}
