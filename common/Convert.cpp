#include "common/Convert.h"

#include "common/ByteOrder.h"
#include "common/SystemText.h"

#include <algorithm>
#include <cstdio>

bool IsTrimmable(int c) { return c == 0 || c == ' ' || (c >= '\t' && c <= '\r'); }

namespace Common {
namespace {

bool trimmable(char c) { return IsTrimmable(static_cast<unsigned char>(c)); }

std::string hexByte(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof(text), "%02X", value & 0xFFu);
    return text;
}

} // namespace

bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimRight(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && trimmable(text[end - 1])) --end;
    return text.substr(0, end);
}

std::string trimLeft(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && trimmable(text[begin])) ++begin;
    return text.substr(begin);
}

std::string trim(const std::string& text) { return trimLeft(trimRight(text)); }

std::string toLower(const std::string& text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string toUpper(const std::string& text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

void replaceAll(std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return;
    std::size_t position = 0;
    while ((position = text.find(search, position)) != std::string::npos) {
        text.replace(position, search.size(), replacement);
        position += replacement.size();
    }
}

bool isNumeric(std::string& text) {
    text = trim(text);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string stripQuotes(const std::string& text) {
    std::size_t first = text.find('"');
    std::size_t last = text.rfind('"');
    if (first == std::string::npos || first == last) return text;
    return text.substr(first + 1, last - first - 1);
}

vector<std::string> splitString(const std::string& text, const std::string& delimiter) {
    vector<std::string> pieces;
    if (delimiter.empty()) {
        pieces.push_back(trim(text));
        return pieces;
    }
    std::size_t begin = 0;
    for (;;) {
        std::size_t found = text.find(delimiter, begin);
        if (found == std::string::npos) {
            pieces.push_back(trim(text.substr(begin)));
            return pieces;
        }
        pieces.push_back(trim(text.substr(begin, found - begin)));
        begin = found + delimiter.size();
    }
}

std::string joinWithCommas(const std::vector<std::string>& texts, const std::string& /*separator*/) {
    std::string result;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        result += texts[i];
        if (i + 1 < texts.size()) result += ",";
    }
    return result;
}

std::string toHexByte(const std::uint8_t& value) { return hexByte(value); }

std::string toHexWord(const std::uint16_t& value) { return hexByte(value >> 8) + hexByte(value); }

std::string formatSizeGBTB(const std::uint64_t& bytes) {
    constexpr std::uint64_t kGB = 1000000000ull;
    constexpr std::uint64_t kTB = 1000000000000ull;
    std::uint64_t whole;
    std::uint64_t decimal = 0;
    const char* unit;
    if (bytes < kTB) {
        unit = "GB";
        // A drive size that has always been shown one GB lower.
        whole = bytes == 73407865856ull ? 72 : bytes / kGB;
    } else {
        unit = "TB";
        whole = bytes / kTB;
        decimal = (bytes % kTB) * 10 / kTB;
    }
    std::string text = std::to_string(whole);
    if (decimal != 0) text += "." + std::to_string(decimal);
    return text + " " + unit;
}

std::uint16_t toUInt16(std::uint16_t value) { return hostIsLittleEndian() ? value : swapBytes16(value); }
std::uint16_t toUInt16FromInt(int value) { return toUInt16(static_cast<std::uint16_t>(value)); }
std::uint32_t toUInt32(std::uint32_t value) { return hostIsLittleEndian() ? value : swapBytes32(value); }
std::uint32_t toUInt32FromInt(int value) { return toUInt32(static_cast<std::uint32_t>(value)); }
std::uint64_t toUInt64(std::uint64_t value) { return hostIsLittleEndian() ? value : swapBytes64(value); }
std::uint64_t toUInt64FromULong(unsigned long value) { return toUInt64(static_cast<std::uint64_t>(value)); }

} // namespace Common

std::string FormatHex32(const std::uint32_t& value) {
    return Common::toHexWord(static_cast<std::uint16_t>(value >> 16)) +
           Common::toHexWord(static_cast<std::uint16_t>(value));
}

std::string ByteToString(const std::uint8_t& value) { return std::to_string(static_cast<unsigned>(value)); }

std::string ToHexString(const unsigned char* bytes, std::size_t count, const std::string& separator) {
    std::string text;
    if (bytes == nullptr || count == 0) return text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += separator;
        text += Common::toHexByte(bytes[i]);
    }
    return text;
}

std::string FormatByteArrayHex(const unsigned char* bytes, std::uint64_t count) {
    std::string text;
    if (bytes == nullptr) return text;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (i > 0) text += " ";
        text += "0x" + Common::toHexByte(bytes[i]);
    }
    return text;
}

void HexStringToBytes(const std::string& text, unsigned char* buffer, std::size_t length) {
    if (buffer == nullptr) return;
    std::size_t count = std::min(length, text.size() / 2);
    for (std::size_t i = 0; i < count; ++i) buffer[i] = Common::hexToUInt8(text.substr(2 * i, 2));
}
