#include "commands/payload/TypeProxy.h"

#include "common/Convert.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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
        // Each pair reads leniently: a leading x/X is skipped and digits are read
        // from the right up to the first non-digit.
        HexStringToBytes(token, element, width);
        std::reverse(element, element + width);
    }
}

template class NumberArrayTypeProxy<unsigned char, true>;
template class NumberArrayTypeProxy<unsigned short, true>;
template class NumberArrayTypeProxy<int, true>;
template class NumberArrayTypeProxy<unsigned int, true>;
template class NumberArrayTypeProxy<unsigned long long, true>;
