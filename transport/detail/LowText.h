#pragma once
// Small text conversions of the device access layer: decimal fields of
// descriptors, hexadecimal addresses and the fixed number forms of its
// debug texts.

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

// Successive digit pairs into bytes, for min(text length / 2, capacity) bytes;
// the rest of the buffer is left as it was.
void hexPairsToBytes(std::string_view text, std::uint8_t* bytes, std::size_t capacity);

// Two upper-case digits per byte, joined by the separator.
std::string bytesToHex(const std::uint8_t* bytes, std::size_t count, std::string_view separator = {});

std::string hex8(std::uint8_t value);     // "%02X"
std::string hex16(std::uint16_t value);   // "%04X"
std::string hex32(std::uint32_t value);   // "%08X"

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
