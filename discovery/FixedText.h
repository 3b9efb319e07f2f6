#pragma once
// Fixed-width character fields of controller replies: a field ends at its
// width or at its first zero byte, whichever comes first.

#include <cstddef>
#include <cstring>
#include <string>

namespace Operations {

inline std::string FixedText(const void* field, std::size_t width) {
    const char* text = static_cast<const char*>(field);
    const void* end = std::memchr(text, 0, width);
    return std::string(text, end ? static_cast<const char*>(end) - text : width);
}

} // namespace Operations
