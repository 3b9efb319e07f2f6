#include "report/ReportFormat.h"

#include "common/Clock.h"
#include "common/Convert.h"
#include "common/Convertible.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace {

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::int64_t UnitOf(bool base2, int exponent) {
    std::int64_t unit = 1;
    for (int step = 0; step < exponent / 3; ++step)
        unit *= base2 ? 1024 : 1000;
    return unit;
}

int ChooseExponent(std::int64_t size, bool base2) {
    for (int exponent = 15; exponent >= 3; exponent -= 3)
        if (size >= UnitOf(base2, exponent)) return exponent;
    return 0;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Format(const char* pattern, std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, static_cast<unsigned long long>(value));
    return text;
}

bool IsOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
    for (auto candidate : names)
        if (name == candidate) return true;
    return false;
}

} // namespace

std::string GetCurrentDateTimeText() {
    const std::time_t now = Common::clock().wallTime();
    std::tm local{};
    localtime_r(&now, &local);
    char date[90];
    std::strftime(date, sizeof date, "%A %B %d, %Y", &local);
    const unsigned hour = static_cast<unsigned>(local.tm_hour);
    const unsigned shown = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    char text[160];
    std::snprintf(text, sizeof text, "%s %u:%02u:%02u%s", date, shown, static_cast<unsigned>(local.tm_min),
                  static_cast<unsigned>(local.tm_sec), hour < 12 ? "AM" : "PM");
    return text;
}

std::string FormatSizeValue(std::int64_t size, bool base2, int& exponent, bool alwaysOneDecimal,
                            bool dropDecimal) {
    if (exponent == 0)
        exponent = ChooseExponent(size, base2);
    else if (exponent % 3 != 0 || exponent < 3 || exponent > 15)
        exponent = 0;
    const std::int64_t unit = UnitOf(base2, exponent);
    const std::int64_t whole = size / unit;
    std::int64_t digit = 0;
    if (exponent != 0) digit = base2 ? (size % unit) * 10 / unit : (size % unit) / (unit / 10);
    std::string text = std::to_string(whole);
    if (alwaysOneDecimal || (digit != 0 && !dropDecimal)) text += "." + std::to_string(digit);
    return text;
}

std::string FormatSizeWithUnit(std::int64_t size, bool base2, bool oneDecimal, bool decimalUnitNames) {
    int exponent = 0;
    std::string text = FormatSizeValue(size, base2, exponent, oneDecimal, !oneDecimal);
    // By exponent / 3: bytes have no unit word.
    static constexpr const char* kUnitWords[2][6] = {{"", " KB", " MB", " GB", " TB", " PB"},
                                                     {"", " KiB", " MiB", " GiB", " TiB", " PiB"}};
    const bool iec = base2 && !decimalUnitNames;
    if (exponent >= 0 && exponent <= 15) text += kUnitWords[iec ? 1 : 0][exponent / 3];
    return text;
}

std::string FormatPercentText(const std::string& number, int decimals) {
    const float value = static_cast<float>(std::strtod(number.c_str(), nullptr));
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, static_cast<double>(value));
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, static_cast<double>(value));
    return text + "%";
}

std::string OneBasedNumberText(const std::string& text) {
    std::uint32_t value = 0;
    Common::Convertible::parseUInt32(value, text);
    return Format("%llu", static_cast<std::uint32_t>(value + 1u));
}

// strtoull reads what "%llx" reads, without scanf's undefined overflow.
std::uint64_t ParseHexUInt64(const std::string& text) {
    return std::strtoull(text.c_str(), nullptr, 16);
}

std::string HexToDecimalText(const std::string& text) {
    return Format("%llu", ParseHexUInt64(text));
}

std::string SplitCamelCaseWords(const std::string& name) {
    if (name.size() < 2) return name;
    std::string out;
    bool blankAfter = false;
    for (std::size_t i = 1; i < name.size(); ++i) {
        const char prev = name[i - 1];
        const char cur = name[i];
        bool setFlag = false;
        if (IsLower(prev)) {
            out += prev;
            if (!IsLower(cur)) {
                out += ' ';
                setFlag = true;
            }
        } else if (IsDigit(prev)) {
            out += prev;
            if (IsLower(cur)) {
                out += ' ';
                setFlag = true;
            }
        } else {
            // The last capital of a run gets a blank before it when a
            // lower-case letter follows.
            if (IsLower(cur) && i > 1 && !blankAfter) out += ' ';
            out += prev;
        }
        blankAfter = setFlag;
    }
    out += name.back();
    return out;
}

std::string TitleCaseWords(const std::string& name, const std::string& separator) {
    std::string out;
    bool wordStart = true;
    for (char c : name) {
        if (c == '_') {
            wordStart = true;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (wordStart) {
            if (!out.empty()) out += separator;
            out += static_cast<char>(std::toupper(byte));
            wordStart = false;
        } else {
            out += static_cast<char>(std::tolower(byte));
        }
    }
    return out;
}

std::string StripAttributeNamePrefix(const std::string& name) {
    static constexpr std::string_view kPrefix = "ATTR_NAME_";
    return StartsWith(name, kPrefix) ? name.substr(kPrefix.size()) : name;
}

std::string StripAttributeValuePrefix(const std::string& attributeName, const std::string& valueName) {
    if (StartsWith(attributeName, "ATTR_NAME_") && StartsWith(valueName, "ATTR_VALUE_") &&
        valueName.size() > attributeName.size() + 1)
        return valueName.substr(attributeName.size() + 1);
    return valueName;
}

std::string ReverseHexGroups(const std::string& text) {
    static constexpr std::string_view kMark = " 0x";
    std::string out = text;
    bool remove = true;
    for (std::size_t at = out.find(kMark); at != std::string::npos; at = out.find(kMark, at)) {
        if (remove)
            out.erase(at, kMark.size());
        else
            at += kMark.size();
        remove = !remove;
    }
    const std::size_t length = out.size();
    if (length < 6) return out;
    for (std::size_t k = 0; k < length / 2; k += 7) {
        const std::size_t other = length - k - 6;
        const std::string first = out.substr(k, 6);
        const std::string second = out.substr(other, 6);
        out.replace(k, 6, second);
        out.replace(other, 6, first);
    }
    return out;
}

std::string GetAttributeDisplayLabel(const Core::AttributeValue& value) {
    const auto* pair = value.value().valuePtr<Core::AttributePair>();
    return TitleCaseWords(StripAttributeNamePrefix(pair ? pair->first : std::string()), " ");
}

std::string FormatAttributeValueUnits(const std::string& name, const std::string& value,
                                      const std::string& deviceType, std::uint64_t unitSize) {
    const auto size = [&] {
        return static_cast<std::int64_t>(unitSize * Common::Convertible::toUInt64(value));
    };
    if (name == "ATTR_NAME_SECTORS") return value;
    if (IsOneOf(name, {"ATTR_NAME_DRIVE_NUMBER", "ATTR_NAME_BUS", "ATTR_NAME_HBA_PORT"}))
        return OneBasedNumberText(value);
    if (IsOneOf(name, {"ATTR_NAME_USEABLE_BLOCKS", "ATTR_NAME_STRIPE_SIZE", "ATTR_NAME_DISK_EXTENT_SIZE"}))
        return FormatSizeWithUnit(size(), true, false, false);
    if (name == "ATTR_NAME_FREE_BLOCKS") return FormatSizeWithUnit(size(), true, true, true);
    if (name == "ATTR_NAME_TOTAL_BLOCKS") {
        if (deviceType == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" ||
            deviceType == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")
            return Common::formatSizeGBTB(static_cast<std::uint64_t>(size()));
        return value;
    }
    if (name == "ATTR_NAME_MNP_DELAY") return value == "0" ? "Disabled" : value + " min";
    if (IsOneOf(name, {"ATTR_NAME_CACHE_SIZE_READ", "ATTR_NAME_CACHE_SIZE_WRITE",
                       "ATTR_NAME_CONTROLLER_MEMORY_SIZE", "ATTR_NAME_CACHE_SIZE_TOTAL",
                       "ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC", "ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC"}))
        return FormatSizeWithUnit(size(), true, false, false);
    if (IsOneOf(name, {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "ATTR_NAME_EXPAND_PERCENT_COMPLETE",
                       "ATTR_NAME_REBUILD_PERCENT_COMPLETE", "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"}))
        return FormatPercentText(value, 0);
    if (name == "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED") return FormatPercentText(value, 2);
    return value;
}
