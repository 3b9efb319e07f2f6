#include "common/HexDump.h"

#include <cstdio>

namespace Common::HexDumpFormat {

std::string row(std::size_t offset, const unsigned char* bytes, std::size_t count) {
    constexpr std::size_t kHexColumns = 54;
    char piece[32];
    std::snprintf(piece, sizeof piece, " %03zX  ", offset);
    std::string text = piece;
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(piece, sizeof piece, "%02X ", bytes[i]);
        text += piece;
    }
    text.resize(kHexColumns, ' ');
    for (std::size_t i = 0; i < count; ++i) {
        // Printable in the C locale, whatever locale the process runs in.
        const bool printable = bytes[i] >= 0x20 && bytes[i] < 0x7F;
        text += printable ? static_cast<char>(bytes[i]) : '.';
    }
    return text;
}

} // namespace Common::HexDumpFormat
