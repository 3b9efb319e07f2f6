#pragma once
// Named attribute values and the attribute store that devices, results,
// filter verdicts and capabilities share. An attribute set is always in
// ascending byte order of name; every store clones the value, so a caller
// keeps its own copy.

#include "common/Any.h"
#include "common/Containers.h"
#include "common/Convertible.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Core {

// Counts the changes that can alter what a search of a tree by device type
// finds: a child added or removed, a device marked gone or back, a type set
// or removed. A search may reuse what it found while the count stands still.
std::uint64_t TreeShapeGeneration();
void NoteTreeShapeChange();

class AttributeValue : public Common::Convertible {
public:
    // Holds the empty std::string.
    AttributeValue();
    // Holds a std::string copy of the text, not the pointer.
    AttributeValue(const char* text);
    AttributeValue(char* text) : AttributeValue(static_cast<const char*>(text)) {}
    // Takes over a holder as it is, an empty one included.
    explicit AttributeValue(const Common::Any& holder) : m_value(holder) {}
    template <class T>
    AttributeValue(const T& value) : m_value(value) {}

    AttributeValue(const AttributeValue& other) = default;
    AttributeValue& operator=(const AttributeValue& other) = default;
    ~AttributeValue() override = default;

    // Assigning a C string stores the pointer itself (decoders keep fixed texts).
    AttributeValue& operator=(const char* text) {
        m_value = text;
        return *this;
    }
    AttributeValue& operator=(char* text) {
        m_value = text;
        return *this;
    }
    template <class T>
    AttributeValue& operator=(const T& value) {
        m_value = value;
        return *this;
    }

    bool operator==(const AttributeValue& other) const { return m_value == other.m_value; }

    const Common::Any& value() const { return m_value; }
    Common::Any& value() { return m_value; }
    // The held value's text; the empty text for an empty holder.
    std::string text() const { return m_value.toString(); }

private:
    Common::Any m_value;
};

using AttributePair = Common::pair<std::string, AttributeValue>;
using AttributeMap = Common::map<std::string, AttributeValue>;

class AttributeSource;

class AttributeSubscriber {
public:
    virtual ~AttributeSubscriber() = default;
    virtual void SetAttribute(const AttributePair& attribute) = 0;
    virtual void RemoveAttribute(const std::string& name) = 0;

    // SetAttribute once for every attribute of the source, in name order.
    void SetAttributes(const AttributeSource& source);
};

class AttributeSource : public AttributeSubscriber {
public:
    using const_iterator = AttributeMap::const_iterator;

    AttributeSource() = default;
    AttributeSource(const AttributeSource& other);
    AttributeSource& operator=(const AttributeSource& other);
    ~AttributeSource() override = default;

    void SetAttribute(const AttributePair& attribute) override;
    void RemoveAttribute(const std::string& name) override;

    // Names and texts are looked at where they lie: a literal makes no string.
    AttributeValue GetValue(std::string_view name) const;
    std::string GetValueAsString(std::string_view name) const;
    bool HasAttribute(std::string_view name) const;
    bool HasAttributeValue(std::string_view name, std::string_view text) const;
    bool IsAttributeTrue(std::string_view name) const;
    bool IsAttributeFalse(std::string_view name) const;

    const_iterator AttributesBegin() const;
    const_iterator AttributesEnd() const;

    void SetAttributeIfNotEmpty(const AttributePair& attribute, bool force = false);
    void ClearAttributes();

    // The set itself, for code that reads stored values in place.
    const AttributeMap& Attributes() const { return m_attributes; }
    // The value of the type attribute where the set keeps it, null without
    // one: searches by type read it without a look-up.
    const AttributeValue* TypeValue() const { return m_type; }

private:
    bool valueHasSuffix(std::string_view name, const char* suffix) const;
    void findType();

    AttributeMap m_attributes;
    const AttributeValue* m_type = nullptr;   // in a node of m_attributes
};

// Marker base of everything that carries or announces attributes.
class AttributePublisher {
public:
    virtual ~AttributePublisher() = default;
};

} // namespace Core
