#include "commands/payload/TypeProxy.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pair of characters as a byte: a leading x/X is skipped; digits are read
// from the right, stopping at the first non-digit; no digit at the right
// gives 0.
unsigned char pairValue(char first, char second) {
    int low = hexDigit(second);
    if (low < 0) return 0;
    if (first == 'x' || first == 'X') return static_cast<unsigned char>(low);
    int high = hexDigit(first);
    return static_cast<unsigned char>(high < 0 ? low : low + 16 * high);
}

} // namespace

template <typename T, bool Hex>
void NumberArrayTypeProxy<T, Hex>::Format(const unsigned char* data, const std::uint64_t& size,
                                          std::string& text) const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    constexpr std::uint64_t width = sizeof(T);
    std::string out;
    const std::uint64_t count = data ? size / width : 0;
    out.reserve(count * (2 * width + 3));
    for (std::uint64_t i = 0; i < count; ++i) {
        T value;
        std::memcpy(&value, data + i * width, width);
        if (i) out += ' ';
        out += "0x";
        auto bits = static_cast<unsigned long long>(static_cast<std::make_unsigned_t<T>>(value));
        for (int shift = static_cast<int>(width * 8) - 4; shift >= 0; shift -= 4) out += kDigits[(bits >> shift) & 0xF];
    }
    text = std::move(out);
}

template <typename T, bool Hex>
void NumberArrayTypeProxy<T, Hex>::Parse(unsigned char* data, const std::uint64_t& size,
                                         const std::string& text) const {
    constexpr std::uint64_t width = sizeof(T);
    if (!data) return;
    const std::uint64_t count = size / width;
    std::string::size_type position = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        while (position < text.size() && text[position] == ' ') ++position;
        if (position >= text.size()) return;
        auto stop = text.find(' ', position);
        if (stop == std::string::npos) stop = text.size();
        std::string token = text.substr(position, stop - position);
        position = stop;

        if (token.size() >= 2 && (token[1] == 'x' || token[1] == 'X')) token.erase(0, 2);
        if (token.size() % 2) token.insert(token.begin(), '0');
        unsigned char* element = data + i * width;
        const std::uint64_t pairs = std::min<std::uint64_t>(width, token.size() / 2);
        for (std::uint64_t k = 0; k < pairs; ++k) element[k] = pairValue(token[2 * k], token[2 * k + 1]);
        std::reverse(element, element + width);
    }
}

template class NumberArrayTypeProxy<unsigned char, true>;
template class NumberArrayTypeProxy<unsigned short, true>;
template class NumberArrayTypeProxy<int, true>;
template class NumberArrayTypeProxy<unsigned int, true>;
template class NumberArrayTypeProxy<unsigned long long, true>;
