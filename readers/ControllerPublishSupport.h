#pragma once
// Small helpers shared by the controller publishers: the two ways of
// publishing, and the value constants of two-valued attributes.

#include "core/Attributes.h"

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

} // namespace Operations::PublishSupport
