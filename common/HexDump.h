#pragma once
// The rows of a hexadecimal dump, shared by the debug log and the logger.

#include <cstddef>
#include <string>

namespace Common::HexDumpFormat {

inline constexpr const char* kRuler = "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF";
inline constexpr const char* kSeparator =
    "      ----------------------------------------------------------------";

// The row of up to 16 bytes starting at offset: " %03X  ", "%02X " per byte,
// padded and cut to 54 characters so the characters always start under the
// ruler's "0123456789ABCDEF", then each byte, or "." when not printable.
std::string row(std::size_t offset, const unsigned char* bytes, std::size_t count);

} // namespace Common::HexDumpFormat
