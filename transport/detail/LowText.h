#pragma once
// Small text conversions of the device access layer: decimal fields of
// descriptors and the printf-style forms of its debug texts. Hexadecimal
// forms come from common/Convert.h.

#include "common/Convertible.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lowio {

// Decimal fields: leading white space, one optional sign, digits up to the
// first other character; no digits reads as 0.
inline std::uint8_t readUInt8(std::string_view text) { return Common::Convertible::toUInt8(std::string(text)); }
inline std::uint16_t readUInt16(std::string_view text) { return Common::Convertible::toUInt16(std::string(text)); }
inline std::int32_t readInt32(std::string_view text) { return Common::Convertible::toInt32(std::string(text)); }
inline std::uint32_t readUInt32(std::string_view text) { return Common::Convertible::toUInt32(std::string(text)); }

// printf-style formatting into a string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Debug-log texts of this layer, by level mask.
enum : unsigned {
    kLogAdapter = 8,
    kLogBmic = 16,
    kLogScsi = 32,
    kLogCsmi = 64,
    kLogCsmiPayload = 0x2000,
    kLogNodeOpen = 0x10F0,
};
bool debugActive();
void debugLine(unsigned mask, const std::string& text);
void debugHexDump(unsigned mask, const std::uint8_t* bytes, std::size_t count);

} // namespace lowio
