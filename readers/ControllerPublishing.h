#pragma once
// What the publishers share: reading a reply that the reader hands them (a
// missing buffer reads as all zero, and nothing past the structure is ever
// read), the logical drive count of the identify data, the spelling of
// two-valued attributes and the two ways of publishing.

#include "commands/payload/PayloadLayouts.h"
#include "common/Pointers.h"
#include "core/Attributes.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Operations::ControllerPublishing {

// A copy of the structure; all zero when there is no buffer. A buffer always
// spans at least one whole structure, so the copy stays inside it.
template <class T> T Read(const Common::copy_ptr<T>& buffer) {
    T value;
    std::memset(static_cast<void*>(&value), 0, sizeof value);
    if (buffer.get() != nullptr) std::memcpy(static_cast<void*>(&value), buffer.get(), sizeof value);
    return value;
}

// bConfiguredLogicalDrives, or wExtendedLogicalUnitCount when that byte is 0xFF.
inline std::uint16_t LogicalDriveCount(const IDENTIFY_CONTROLLER& identify) {
    return identify.bConfiguredLogicalDrives == 0xFF ? identify.wExtendedLogicalUnitCount
                                                     : identify.bConfiguredLogicalDrives;
}

inline bool Bit(std::uint64_t word, unsigned bit) {
    return (word >> bit & 1u) != 0;
}

// The value constant of an attribute: its name with ATTR_NAME_ turned into
// ATTR_VALUE_, then the suffix ("_TRUE", "_FAILED", ...).
inline std::string ValueOf(const std::string& name, const char* suffix) {
    std::string value = name;
    if (value.compare(0, 10, "ATTR_NAME_") == 0) value.replace(0, 10, "ATTR_VALUE_");
    return value + suffix;
}

// The value of a two-valued attribute.
inline std::string TwoValued(const std::string& name, bool on, const char* onSuffix = "_TRUE",
                             const char* offSuffix = "_FALSE") {
    return ValueOf(name, on ? onSuffix : offSuffix);
}

// Publishing ways: always (insert or replace, an empty value included), and
// only when the value renders as non-empty text (an empty text leaves an
// earlier value in place).
inline void Publish(Core::AttributeSource& device, const std::string& name,
                    const Core::AttributeValue& value) {
    device.SetAttribute(Core::AttributePair(name, value));
}
inline void Publish(Core::AttributeSource& device, const std::string& name, const std::string& text) {
    Publish(device, name, Core::AttributeValue(text));
}
inline void Publish(Core::AttributeSource& device, const std::string& name, const char* text) {
    Publish(device, name, std::string(text));
}
inline void PublishIfNotEmpty(Core::AttributeSource& device, const std::string& name,
                              const Core::AttributeValue& value) {
    device.SetAttributeIfNotEmpty(Core::AttributePair(name, value), false);
}
inline void PublishTrueFalse(Core::AttributeSource& device, const std::string& name, bool on) {
    Publish(device, name, TwoValued(name, on));
}
inline void PublishEnabledDisabled(Core::AttributeSource& device, const std::string& name, bool on) {
    Publish(device, name, TwoValued(name, on, "_ENABLED", "_DISABLED"));
}
// Present with its _TRUE value.
inline bool IsTrue(const Core::AttributeSource& device, const std::string& name) {
    return device.HasAttributeValue(name, TwoValued(name, true));
}

inline std::string Decimal(unsigned value) {
    return std::to_string(value);
}

} // namespace Operations::ControllerPublishing
