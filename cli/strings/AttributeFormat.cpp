#include "cli/strings/AttributeFormat.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "cli/strings/Sizes.h"
#include "common/Convertible.h"
#include "schema/RizededAraNames.h"

namespace {

DRX_RIZEDED_NAME(ATTR_NAME_SECTORS);
DRX_RIZEDED_NAME(ATTR_NAME_DRIVE_NUMBER);
DRX_RIZEDED_NAME(ATTR_NAME_BUS);
DRX_RIZEDED_NAME(ATTR_NAME_HBA_PORT);
DRX_RIZEDED_NAME(ATTR_NAME_PARITY_GROUP_NUMBER);
DRX_RIZEDED_NAME(ATTR_NAME_MIRROR_GROUP_NUMBER);
DRX_RIZEDED_NAME(ATTR_NAME_USEABLE_BLOCKS);
DRX_RIZEDED_NAME(ATTR_NAME_STRIPE_SIZE);
DRX_RIZEDED_NAME(ATTR_NAME_DISK_EXTENT_SIZE);
DRX_RIZEDED_NAME(ATTR_NAME_FREE_BLOCKS);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_ARRAY);
DRX_RIZEDED_NAME(ATTR_NAME_TOTAL_BLOCKS);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
DRX_RIZEDED_NAME(ATTR_NAME_MNP_DELAY);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_SIZE_READ);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_SIZE_WRITE);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_MEMORY_SIZE);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_SIZE_TOTAL);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC);
DRX_RIZEDED_NAME(ATTR_NAME_ERASE_PERCENT_COMPLETE);
DRX_RIZEDED_NAME(ATTR_NAME_REBUILD_PERCENT_COMPLETE);
DRX_RIZEDED_NAME(ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE);
DRX_RIZEDED_NAME(ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED);
DRX_RIZEDED_NAME(ATTR_NAME_EXPAND_PERCENT_COMPLETE);
DRX_RIZEDED_NAME(ATTR_NAME_READ_CACHE_HIT_RATE);
DRX_RIZEDED_NAME(ATTR_NAME_WRITE_CACHE_HIT_RATE);
DRX_RIZEDED_NAME(STR_MB);
DRX_RIZEDED_NAME(STR_UNITS_MINUTES);
DRX_RIZEDED_NAME(STR_DISABLED);

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names)
        if (name == candidate) return true;
    return false;
}

// Free space below 15 MB shows as none. An array shows whole MB, a fraction
// above .49 counted as one more; other devices show the size in binary units.
std::string FormatFreeSpace(const std::string& value, const std::string& deviceType,
                            QZWMTCOMMON::StringMapper& mapper) {
    std::string blocks = value;
    if (TextToDouble(value) * 512.0 / 1024.0 / 1024.0 < 15.0) blocks = "0";
    if (deviceType != ATTR_VALUE_TYPE_ARRAY) return BlockTextToSizeText(blocks, SIZE_MODE_BINARY);
    int unit = SIZE_UNIT_MB;
    double mb = BlockTextToSize(blocks, unit, SIZE_MODE_BINARY);
    if (mb - std::floor(mb) > 0.49) mb += 1.0;
    // STR_MB begins with a blank of its own: number and unit stand two blanks apart.
    return std::to_string(static_cast<long long>(mb)) + " " + mapper.GetString(STR_MB);
}

} // namespace

std::string FormatPercentage(const std::string& number, int decimals) {
    const double read = TextToDouble(number);
    // Shown in single precision; a reading beyond its range shows as infinite.
    float value;
    if (read > FLT_MAX)
        value = std::numeric_limits<float>::infinity();
    else if (read < -FLT_MAX)
        value = -std::numeric_limits<float>::infinity();
    else
        value = static_cast<float>(read);
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : decimals, static_cast<double>(value));
    return std::string(text) + "%";
}

std::string FormatOneBased(const std::string& number) {
    std::uint32_t value = 0;
    Common::Convertible::parseUInt32(value, number);
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value + 1u));
    return text;
}

namespace {

// How a value of each named attribute is shown; any other name shows the
// display text of its value.
enum class Shown { Sectors, OneBased, BinaryBlocks, FreeSpace, TotalBlocks, MnpDelay, CacheSize, Percent, Percent2 };

// One look-up per value instead of comparing the name with every rule's.
const std::unordered_map<std::string_view, Shown>& shownRules() {
    static const std::unordered_map<std::string_view, Shown> rules = [] {
        std::unordered_map<std::string_view, Shown> table;
        auto add = [&table](Shown how, std::initializer_list<const char*> names) {
            for (const char* name : names) table.emplace(name, how);
        };
        add(Shown::Sectors, {ATTR_NAME_SECTORS});
        add(Shown::OneBased, {ATTR_NAME_DRIVE_NUMBER, ATTR_NAME_BUS, ATTR_NAME_HBA_PORT, ATTR_NAME_PARITY_GROUP_NUMBER,
                              ATTR_NAME_MIRROR_GROUP_NUMBER});
        add(Shown::BinaryBlocks, {ATTR_NAME_USEABLE_BLOCKS, ATTR_NAME_STRIPE_SIZE, ATTR_NAME_DISK_EXTENT_SIZE});
        add(Shown::FreeSpace, {ATTR_NAME_FREE_BLOCKS});
        add(Shown::TotalBlocks, {ATTR_NAME_TOTAL_BLOCKS});
        add(Shown::MnpDelay, {ATTR_NAME_MNP_DELAY});
        add(Shown::CacheSize, {ATTR_NAME_CACHE_SIZE_READ, ATTR_NAME_CACHE_SIZE_WRITE, ATTR_NAME_CONTROLLER_MEMORY_SIZE,
                               ATTR_NAME_CACHE_SIZE_TOTAL, ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC,
                               ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC});
        add(Shown::Percent, {ATTR_NAME_ERASE_PERCENT_COMPLETE, ATTR_NAME_REBUILD_PERCENT_COMPLETE,
                             ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, ATTR_NAME_READ_CACHE_HIT_RATE,
                             ATTR_NAME_WRITE_CACHE_HIT_RATE});
        add(Shown::Percent2, {ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, ATTR_NAME_EXPAND_PERCENT_COMPLETE});
        return table;
    }();
    return rules;
}

} // namespace

std::string FormatAttributeValue(const std::string& name, const std::string& value,
                                 const std::string& deviceType,
                                 const Common::shared_ptr<QZWMTCOMMON::StringMapper>& mapper) {
    const auto rule = shownRules().find(name);
    if (rule == shownRules().end()) return mapper->GetString(value);
    switch (rule->second) {
    case Shown::Sectors:
        return value;
    case Shown::OneBased:
        return FormatOneBased(value);
    case Shown::BinaryBlocks:
        return BlockTextToSizeText(value, SIZE_MODE_BINARY);
    case Shown::FreeSpace:
        return FormatFreeSpace(value, deviceType, *mapper);
    case Shown::TotalBlocks:
        if (IsOneOf(deviceType, {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE,
                                 ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN}))
            return BlockTextToSizeText(value, SIZE_MODE_DECIMAL);
        return value;
    case Shown::MnpDelay:
        if (value == "0") return mapper->GetString(STR_DISABLED);
        return value + " " + mapper->GetString(STR_UNITS_MINUTES);
    case Shown::CacheSize:
        return NumberTextToSizeText(value, SIZE_UNIT_BLOCKS, SIZE_MODE_BINARY);
    case Shown::Percent:
        return FormatPercentage(value, 0);
    case Shown::Percent2:
        return FormatPercentage(value, 2);
    }
    return mapper->GetString(value);
}

std::string FormatAttributeValue(const std::string& name, const std::string& value,
                                 const std::string& deviceType) {
    const Common::shared_ptr<QZWMTCOMMON::StringMapper> mapper = defaultStringMapper;
    return FormatAttributeValue(name, value, deviceType, mapper);
}
