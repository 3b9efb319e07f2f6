#pragma once
// What the controller publishers share: reading a reply that the reader hands
// them (a missing buffer reads as all zero, and nothing past the structure is
// ever read), the logical drive count of the identify data, and the spelling
// of two-valued attributes.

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

// The value of a two-valued attribute: its name with ATTR_NAME_ turned into
// ATTR_VALUE_, then the suffix.
inline std::string TwoValued(const char* name, bool on, const char* onSuffix = "_TRUE",
                             const char* offSuffix = "_FALSE") {
    std::string value = name;
    if (value.compare(0, 10, "ATTR_NAME_") == 0) value.replace(0, 10, "ATTR_VALUE_");
    return value + (on ? onSuffix : offSuffix);
}

inline void Publish(Core::AttributeSource& device, const char* name, const Core::AttributeValue& value) {
    device.SetAttribute(Core::AttributePair(name, value));
}
inline void Publish(Core::AttributeSource& device, const char* name, const std::string& text) {
    device.SetAttribute(Core::AttributePair(name, Core::AttributeValue(text)));
}
inline void Publish(Core::AttributeSource& device, const char* name, const char* text) {
    Publish(device, name, std::string(text));
}
inline void PublishTrueFalse(Core::AttributeSource& device, const char* name, bool on) {
    Publish(device, name, TwoValued(name, on));
}
inline void PublishEnabledDisabled(Core::AttributeSource& device, const char* name, bool on) {
    Publish(device, name, TwoValued(name, on, "_ENABLED", "_DISABLED"));
}
// Present with its _TRUE value.
inline bool IsTrue(const Core::AttributeSource& device, const char* name) {
    return device.HasAttributeValue(name, TwoValued(name, true));
}

inline std::string Decimal(unsigned value) {
    return std::to_string(value);
}

} // namespace Operations::ControllerPublishing
