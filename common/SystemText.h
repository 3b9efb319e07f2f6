#pragma once
// Small stateless text functions for hexadecimal identifiers, version fields,
// IPv4 and MAC addresses and the cache-ratio step, three questions to the
// operating system, and the name filter of directory scans. Malformed input
// always gives a defined value.

#include <cstdint>
#include <regex.h>
#include <string>

struct dirent;

// The pattern of the directory scan in progress. The scan compiles it just
// before it runs, so scans must not overlap.
extern regex_t gDirectoryEntryPattern;

namespace Common {

// The value of one hexadecimal digit of either case; -1 for any other character.
int hexDigit(char c);

// 0 success, 1 empty text, 2 more than 8 characters, 4 a character that is no
// hexadecimal digit (value then holds the digits to its right). The value is
// untouched for 1 and 2.
int parseHex32(const std::string& text, std::uint32_t& value);

// Lenient readers: an optional "0x"/"x" prefix, then at most 2, 4, 8 or 16
// digits read from the end backwards up to the first non-digit; 0 without one.
std::uint8_t hexToUInt8(const std::string& text);
std::uint16_t hexToUInt16(const std::string& text);
std::uint32_t hexToUInt32(const std::string& text);
std::uint64_t hexToUInt64(const std::string& text);

// One byte per two characters (a last single character makes one more).
std::string hexToBytes(const std::string& text);

// The ASCII digits and full stops among the first count bytes, in order.
std::string extractDigitsAndDots(const unsigned char* bytes, std::uint16_t count);

// Four dotted decimal numbers; each number's low byte is stored even when the
// text is rejected. True only for four numbers in 0..255.
bool parseIPv4(unsigned char bytes[4], const std::string& text);
std::string ipv4ToText(const unsigned char bytes[4]);
// The four bytes of the value in memory order (network order prints as usual).
std::string ipv4ToText(std::uint32_t address);
std::string macToText(const unsigned char bytes[6]);

// Ratios ending in 1, 2, 6 or 7 go down, those ending in 3, 4, 8 or 9 go up.
int nearestMultipleOfFive(const unsigned char& percent);

// Index of the first entry equal to text; the number of entries when none is.
unsigned indexOfString(const char** first, const char** last, const char* text);

// 1 when the entry's name matches gDirectoryEntryPattern, else 0.
int matchDirectoryEntry(const struct dirent* entry);

} // namespace Common

namespace DRXCOMMON {

bool IsRoot();
// Fields of uname; empty when uname fails.
std::string GetOSName();
std::string GetHostName();
std::string GetOSRelease();

} // namespace DRXCOMMON
