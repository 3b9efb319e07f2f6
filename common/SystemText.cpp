#include "common/SystemText.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/utsname.h>
#include <unistd.h>

regex_t gDirectoryEntryPattern;

namespace Common {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

std::uint64_t lenientHex(const std::string& text, std::size_t maxDigits) {
    std::string rest = text;
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) rest.erase(0, 2);
    else if (rest.size() >= 2 && (rest[0] == 'x' || rest[0] == 'X')) rest.erase(0, 1);
    std::uint64_t value = 0;
    std::uint64_t weight = 1;
    std::size_t digits = 0;
    for (std::size_t i = rest.size(); i > 0 && digits < maxDigits; --i, ++digits) {
        int digit = hexDigit(rest[i - 1]);
        if (digit < 0) break;
        value += weight * static_cast<std::uint64_t>(digit);
        weight *= 16;
    }
    return value;
}

std::string format(const char* pattern, int a, int b, int c, int d) {
    char text[64];
    std::snprintf(text, sizeof(text), pattern, a, b, c, d);
    return text;
}

} // namespace

int parseHex32(const std::string& text, std::uint32_t& value) {
    if (text.empty()) return 1;
    if (text.size() > 8) return 2;
    value = 0;
    std::uint32_t weight = 1;
    for (std::size_t i = text.size(); i > 0; --i) {
        int digit = hexDigit(text[i - 1]);
        if (digit < 0) return 4;
        value += weight * static_cast<std::uint32_t>(digit);
        weight *= 16;
    }
    return 0;
}

std::uint8_t hexToUInt8(const std::string& text) { return static_cast<std::uint8_t>(lenientHex(text, 2)); }
std::uint16_t hexToUInt16(const std::string& text) { return static_cast<std::uint16_t>(lenientHex(text, 4)); }
std::uint32_t hexToUInt32(const std::string& text) { return static_cast<std::uint32_t>(lenientHex(text, 8)); }
std::uint64_t hexToUInt64(const std::string& text) { return lenientHex(text, 16); }

std::string hexToBytes(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) bytes += static_cast<char>(hexToUInt8(text.substr(i, 2)));
    return bytes;
}

std::string extractDigitsAndDots(const unsigned char* bytes, std::uint16_t count) {
    std::string text;
    if (bytes == nullptr) return text;
    for (std::uint16_t i = 0; i < count; ++i)
        if ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == '.') text += static_cast<char>(bytes[i]);
    return text;
}

bool parseIPv4(unsigned char bytes[4], const std::string& text) {
    int n[4] = {0, 0, 0, 0};
    int read = std::sscanf(text.c_str(), "%d.%d.%d.%d", &n[0], &n[1], &n[2], &n[3]);
    bool valid = read == 4;
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(n[i] & 0xFF);
        if (n[i] < 0 || n[i] > 255) valid = false;
    }
    return valid;
}

std::string ipv4ToText(const unsigned char bytes[4]) {
    return format("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::string ipv4ToText(std::uint32_t address) {
    unsigned char bytes[4];
    std::memcpy(bytes, &address, sizeof bytes);
    return ipv4ToText(bytes);
}

std::string macToText(const unsigned char bytes[6]) {
    char text[32];
    std::snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return text;
}

int nearestMultipleOfFive(const unsigned char& percent) {
    static const int kStep[5] = {0, -1, -2, 2, 1};
    return percent + kStep[percent % 5];
}

unsigned indexOfString(const char** first, const char** last, const char* text) {
    unsigned index = 0;
    for (const char** entry = first; entry != last; ++entry, ++index)
        if (*entry != nullptr && text != nullptr && std::strcmp(*entry, text) == 0) break;
    return index;
}

int matchDirectoryEntry(const struct dirent* entry) {
    if (entry == nullptr) return 0;
    return regexec(&gDirectoryEntryPattern, entry->d_name, 0, nullptr, 0) == 0 ? 1 : 0;
}

} // namespace Common

namespace DRXCOMMON {
namespace {

bool systemName(struct utsname& name) {
    std::memset(&name, 0, sizeof name);
    return uname(&name) == 0;
}

} // namespace

bool IsRoot() { return geteuid() == 0; }

std::string GetOSName() {
    struct utsname name;
    return systemName(name) ? std::string(name.sysname) : std::string();
}

std::string GetHostName() {
    struct utsname name;
    return systemName(name) ? std::string(name.nodename) : std::string();
}

std::string GetOSRelease() {
    struct utsname name;
    return systemName(name) ? std::string(name.release) : std::string();
}

} // namespace DRXCOMMON
