#pragma once
// The common polymorphic base of maps, pairs, stacks, attribute values and
// operation results. Its text form is empty unless a class gives one.
//
// It also hosts the text-to-number conversions. They never fail: leading white
// space and one sign are accepted, digits are read up to the first other
// character, a text without digits gives 0, and values wrap in their width.

#include <cstdint>
#include <string>

namespace Common {

class Convertible {
public:
    virtual ~Convertible() = default;
    virtual std::string toString() const { return std::string(); }

    static void parseUInt64(unsigned long long& target, const std::string& text);
    static void parseUInt32(std::uint32_t& target, const std::string& text);
    static void parseInt32(std::int32_t& target, const std::string& text);
    static void parseUInt16(std::uint16_t& target, const std::string& text);
    static void parseUInt8(std::uint8_t& target, const std::string& text);

    static std::uint64_t toUInt64(const std::string& text);
    static std::uint64_t toUInt64Zeroed(const std::string& text);
    static std::uint64_t toUInt64FromText(const std::string& text);
    static std::uint32_t toUInt32(const std::string& text);
    static std::uint32_t toUInt32Zeroed(const std::string& text);
    static std::int32_t toInt32(const std::string& text);
    static std::int32_t toInt32Alt(const std::string& text);
    static std::int32_t toInt(const std::string& text);
    static std::uint16_t toUInt16(const std::string& text);
    static std::uint16_t toUInt16Zeroed(const std::string& text);
    static std::uint8_t toUInt8(const std::string& text);
    static std::uint8_t toUInt8Zeroed(const std::string& text);

    // strtod in the C locale; the text after the number is ignored, no number gives 0.
    static double toDouble(const std::string& text);
    static float toFloat(const std::string& text);
};

} // namespace Common

// The decimal reader under the names the view model and the report texts use:
// white space, one sign, digits up to the first other character (the text read
// up to its first NUL), wrapping modulo 2^64; a "-" negates. Always writes.
void ParseUnsignedLong(unsigned long& result, const std::string& text);
unsigned long ToUnsignedLong(const std::string& text);
