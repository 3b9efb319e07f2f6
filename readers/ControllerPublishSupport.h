#pragma once
// Small helpers shared by the controller publishers: the two ways of
// publishing, the value constants of two-valued attributes and bounded reads
// of raw (unconverted, little-endian) command replies.

#include "core/Attributes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Operations::PublishSupport {

// Inserts or replaces the attribute, an empty value included.
inline void Always(Core::AttributeSource& target, const std::string& name, const Core::AttributeValue& value) {
    target.SetAttribute(Core::AttributePair(name, value));
}

// Stores the attribute only when its value renders as non-empty text.
inline void IfNotEmpty(Core::AttributeSource& target, const std::string& name, const Core::AttributeValue& value) {
    target.SetAttributeIfNotEmpty(Core::AttributePair(name, value), false);
}

// The value constant of an attribute: its name with ATTR_NAME_ turned into
// ATTR_VALUE_ and the suffix appended ("_TRUE", "_FAILED", ...).
inline std::string ValueOf(const std::string& name, const char* suffix) {
    static const std::string kName = "ATTR_NAME_";
    const std::string stem = name.compare(0, kName.size(), kName) == 0 ? name.substr(kName.size()) : name;
    return "ATTR_VALUE_" + stem + suffix;
}

inline std::string TrueOrFalse(const std::string& name, bool on) { return ValueOf(name, on ? "_TRUE" : "_FALSE"); }

// A little-endian number of width bytes at offset; 0 when the field does not
// lie wholly inside the reply.
inline std::uint32_t Little(const std::uint8_t* data, std::size_t size, std::size_t offset, unsigned width) {
    if (data == nullptr || width == 0 || width > 4 || offset > size || size - offset < width) return 0;
    std::uint32_t value = 0;
    for (unsigned i = width; i-- > 0;) value = value << 8 | data[offset + i];
    return value;
}

// The text at the start of a reply, up to its first zero byte or the end of
// the reply, whichever comes first.
inline std::string LeadingText(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) return std::string();
    std::size_t length = 0;
    while (length < size && data[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(data), length);
}

} // namespace Operations::PublishSupport
