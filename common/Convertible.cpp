#include "common/Convertible.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace Common {
namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads the text as NUL-terminated data: white space, one sign, then digits up
// to the first other character, accumulated in the target's width so that the
// value wraps; a "-" negates in that width. Never fails.
template <class Target>
Target parseDecimal(const std::string& text) {
    using Unsigned = std::make_unsigned_t<Target>;
    const char* p = text.c_str();
    while (isSpace(*p)) ++p;
    bool negate = false;
    if (*p == '+') {
        ++p;
    } else if (*p == '-') {
        negate = true;
        ++p;
    }
    Unsigned value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = static_cast<Unsigned>(static_cast<std::uint64_t>(value) * 10u + static_cast<std::uint64_t>(*p - '0'));
    if (negate) value = static_cast<Unsigned>(0u - static_cast<std::uint64_t>(value));
    return static_cast<Target>(value);
}

} // namespace

void Convertible::parseUInt64(unsigned long long& target, const std::string& text) {
    target = parseDecimal<unsigned long long>(text);
}
void Convertible::parseUInt32(std::uint32_t& target, const std::string& text) { target = parseDecimal<std::uint32_t>(text); }
void Convertible::parseInt32(std::int32_t& target, const std::string& text) { target = parseDecimal<std::int32_t>(text); }
void Convertible::parseUInt16(std::uint16_t& target, const std::string& text) { target = parseDecimal<std::uint16_t>(text); }
void Convertible::parseUInt8(std::uint8_t& target, const std::string& text) { target = parseDecimal<std::uint8_t>(text); }

std::uint64_t Convertible::toUInt64(const std::string& text) { return parseDecimal<std::uint64_t>(text); }
std::uint64_t Convertible::toUInt64Zeroed(const std::string& text) { return parseDecimal<std::uint64_t>(text); }
std::uint64_t Convertible::toUInt64FromText(const std::string& text) { return parseDecimal<std::uint64_t>(text); }
std::uint32_t Convertible::toUInt32(const std::string& text) { return parseDecimal<std::uint32_t>(text); }
std::uint32_t Convertible::toUInt32Zeroed(const std::string& text) { return parseDecimal<std::uint32_t>(text); }
std::int32_t Convertible::toInt32(const std::string& text) { return parseDecimal<std::int32_t>(text); }
std::int32_t Convertible::toInt32Alt(const std::string& text) { return parseDecimal<std::int32_t>(text); }
std::int32_t Convertible::toInt(const std::string& text) { return parseDecimal<std::int32_t>(text); }
std::uint16_t Convertible::toUInt16(const std::string& text) { return parseDecimal<std::uint16_t>(text); }
std::uint16_t Convertible::toUInt16Zeroed(const std::string& text) { return parseDecimal<std::uint16_t>(text); }
std::uint8_t Convertible::toUInt8(const std::string& text) { return parseDecimal<std::uint8_t>(text); }
std::uint8_t Convertible::toUInt8Zeroed(const std::string& text) { return parseDecimal<std::uint8_t>(text); }

// The process never leaves the C locale, so "." is the decimal point.
double Convertible::toDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
// Values beyond single precision become infinities, as the hardware conversion
// gives: rounding to nearest keeps everything below FLT_MAX plus half its last
// step at FLT_MAX, and the rest overflows.
float Convertible::toFloat(const std::string& text) {
    const double value = toDouble(text);
    const double overflow = std::ldexp(2.0 - std::ldexp(1.0, -24), FLT_MAX_EXP - 1);
    if (value >= overflow) return HUGE_VALF;
    if (value <= -overflow) return -HUGE_VALF;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

} // namespace Common

static_assert(sizeof(unsigned long) == 8, "the reader wraps modulo 2^64");

void ParseUnsignedLong(unsigned long& result, const std::string& text) {
    result = Common::parseDecimal<unsigned long>(text);
}

unsigned long ToUnsignedLong(const std::string& text) {
    unsigned long result = 0;
    ParseUnsignedLong(result, text);
    return result;
}
