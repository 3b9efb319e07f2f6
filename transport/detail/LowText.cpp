#include "transport/detail/LowText.h"

#include "common/Convert.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace lowio {

void hexPairsToBytes(std::string_view text, std::uint8_t* bytes, std::size_t capacity) {
    HexStringToBytes(std::string(text), bytes, capacity);
}

std::string bytesToHex(const std::uint8_t* bytes, std::size_t count, std::string_view separator) {
    return ToHexString(bytes, count, std::string(separator));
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
