#include "transport/detail/LowText.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace lowio {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}
} // namespace

void hexPairsToBytes(std::string_view text, std::uint8_t* bytes, std::size_t capacity) {
    if (!bytes) return;
    std::size_t pairs = text.size() / 2;
    if (pairs > capacity) pairs = capacity;
    for (std::size_t i = 0; i < pairs; ++i)
        bytes[i] = static_cast<std::uint8_t>(hexDigit(text[2 * i]) << 4 | hexDigit(text[2 * i + 1]));
}

std::string bytesToHex(const std::uint8_t* bytes, std::size_t count, std::string_view separator) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    if (!bytes) return out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += separator;
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string hex8(std::uint8_t value) { return format("%02X", value); }
std::string hex16(std::uint16_t value) { return format("%04X", value); }
std::string hex32(std::uint32_t value) { return format("%08X", value); }

std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), pattern, args);
        out.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return out;
}

} // namespace lowio
