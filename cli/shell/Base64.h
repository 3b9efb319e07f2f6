#pragma once
// Base64 text (the standard alphabet with "=" padding, no line breaks) for
// files a command produces where they cannot be written to disk.

#include "common/OutputStream.h"

#include <cstdint>
#include <string>

bool IsBase64Char(unsigned char c);
std::string Base64Encode(const unsigned char* bytes, std::int32_t length);
// Stops at the first "=" or character outside the alphabet; a lone leftover
// character gives no byte.
std::string Base64Decode(const std::string& text);
std::string Base64EncodeBuffer(Common::OutputStreamToBuffer& buffer);
// Empty when the file cannot be read.
std::string Base64EncodeFile(const std::string& path);
// Leaves the output alone when the input cannot be read.
void Base64DecodeFile(const std::string& inputPath, const std::string& outputPath);
