#pragma once
// Text and number helpers shared by every subsystem: trimming and case,
// splitting and joining, hexadecimal and decimal formatting, the size text and
// the byte-order conversions of controller structures. None keeps state,
// reports an error or throws; every input gives a defined result. The C locale
// applies throughout. The text-to-number conversions live on
// Common::Convertible.

#include "common/Containers.h"
#include "common/Convertible.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// White space in the C locale, and the NUL character.
bool IsTrimmable(int c);

namespace Common {

// Space, tab, carriage return and line feed only.
bool isBlankChar(char c);

std::string trimRight(const std::string& text);
std::string trimLeft(const std::string& text);
std::string trim(const std::string& text);
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);

// Replaces every occurrence, left to right; inserted text is never searched
// again. An empty search text changes nothing.
void replaceAll(std::string& text, const std::string& search, const std::string& replacement);

// Trims the text in place, then answers whether it is non-empty and all digits.
bool isNumeric(std::string& text);

// The text between the first and the last double quote; the whole text when
// it holds fewer than two.
std::string stripQuotes(const std::string& text);

// The trimmed pieces between occurrences of the delimiter; empty pieces stay.
// An empty delimiter gives the whole text, trimmed, as the one piece.
vector<std::string> splitString(const std::string& text, const std::string& delimiter);

// The separator is not used: elements are always joined by ",".
std::string joinWithCommas(const std::vector<std::string>& texts, const std::string& separator = ",");

std::string toHexByte(const std::uint8_t& value);
std::string toHexWord(const std::uint16_t& value);

// Decimal units: whole GB below 10^12 bytes, TB with at most one truncated
// decimal from there on.
std::string formatSizeGBTB(const std::uint64_t& bytes);

// Between host order and the little-endian order of controller structures.
std::uint16_t toUInt16(std::uint16_t value);
std::uint16_t toUInt16FromInt(int value);
std::uint32_t toUInt32(std::uint32_t value);
std::uint32_t toUInt32FromInt(int value);
std::uint64_t toUInt64(std::uint64_t value);
std::uint64_t toUInt64FromULong(unsigned long value);

} // namespace Common

// Eight upper-case hexadecimal digits, most significant first.
std::string FormatHex32(const std::uint32_t& value);
// The byte in decimal, without leading zeros.
std::string ByteToString(const std::uint8_t& value);
// Two upper-case digits per byte with the separator between bytes; empty for
// a null pointer or no bytes.
std::string ToHexString(const unsigned char* bytes, std::size_t count, const std::string& separator);
// "0x" and two upper-case digits per byte, single blanks between.
std::string FormatByteArrayHex(const unsigned char* bytes, std::uint64_t count);
// Fills the buffer from pairs of hexadecimal digits, at most length bytes and
// at most half the text; the rest of the buffer is left alone.
void HexStringToBytes(const std::string& text, unsigned char* buffer, std::size_t length);
