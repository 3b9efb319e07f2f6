#include "cli/shell/Base64.h"

#include <cctype>
#include <cstdio>

namespace {

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool readWholeFile(const std::string& path, std::string& content) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        content.resize(std::size_t(size));
        ok = std::fread(content.data(), 1, content.size(), file) == content.size();
    }
    std::fclose(file);
    return ok;
}

} // namespace

bool IsBase64Char(unsigned char c) { return std::isalnum(c) || c == '+' || c == '/'; }

std::string Base64Encode(const unsigned char* bytes, std::int32_t length) {
    std::string out;
    if (!bytes || length <= 0) return out;
    out.reserve((std::size_t(length) + 2) / 3 * 4);
    std::int32_t i = 0;
    for (; i + 2 < length; i += 3) {
        unsigned v = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    if (i < length) {
        unsigned v = unsigned(bytes[i]) << 16;
        if (i + 1 < length) v |= unsigned(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += i + 1 < length ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Decode(const std::string& text) {
    std::string out;
    unsigned group[4];
    int held = 0;
    for (unsigned char c : text) {
        if (c == '=' || !IsBase64Char(c)) break;
        group[held++] = unsigned(kAlphabet.find(char(c)));
        if (held == 4) {
            out += char(group[0] << 2 | group[1] >> 4);
            out += char((group[1] & 15) << 4 | group[2] >> 2);
            out += char((group[2] & 3) << 6 | group[3]);
            held = 0;
        }
    }
    if (held >= 2) out += char(group[0] << 2 | group[1] >> 4);
    if (held == 3) out += char((group[1] & 15) << 4 | group[2] >> 2);
    return out;
}

std::string Base64EncodeBuffer(Common::OutputStreamToBuffer& buffer) {
    std::size_t size = buffer.size();
    if (size == 0) return std::string();
    const char* bytes = buffer.c_str();
    return Base64Encode(reinterpret_cast<const unsigned char*>(bytes), std::int32_t(size));
}

std::string Base64EncodeFile(const std::string& path) {
    std::string content;
    if (!readWholeFile(path, content)) return std::string();
    return Base64Encode(reinterpret_cast<const unsigned char*>(content.data()), std::int32_t(content.size()));
}

void Base64DecodeFile(const std::string& inputPath, const std::string& outputPath) {
    std::string content;
    if (!readWholeFile(inputPath, content)) return;
    std::string bytes = Base64Decode(content);
    std::FILE* out = std::fopen(outputPath.c_str(), "wb");
    if (!out) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}
