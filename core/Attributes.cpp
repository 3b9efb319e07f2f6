#include "core/Attributes.h"

#include "core/KeelMod.h"

#include <atomic>
#include <cstring>

namespace Core {

namespace {
std::atomic<std::uint64_t> gTreeShapeGeneration{0};

bool isTypeName(const std::string& name) {
    return std::strcmp(name.c_str(), Interface::KeelMod::Device::ATTR_NAME_TYPE) == 0;
}
} // namespace

std::uint64_t TreeShapeGeneration() { return gTreeShapeGeneration.load(std::memory_order_relaxed); }

void NoteTreeShapeChange() { gTreeShapeGeneration.fetch_add(1, std::memory_order_relaxed); }

AttributeValue::AttributeValue() : m_value(std::string()) {}

AttributeValue::AttributeValue(const char* text) : m_value(std::string(text ? text : "")) {}

void AttributeSubscriber::SetAttributes(const AttributeSource& source) {
    for (auto it = source.AttributesBegin(); it != source.AttributesEnd(); ++it)
        SetAttribute(*it);
}

AttributeSource::AttributeSource(const AttributeSource& other) : AttributeSubscriber(other), m_attributes(other.m_attributes) {
    findType();
}

AttributeSource& AttributeSource::operator=(const AttributeSource& other) {
    if (this != &other) {
        const bool typed = HasAttribute(Interface::KeelMod::Device::ATTR_NAME_TYPE) ||
                           other.HasAttribute(Interface::KeelMod::Device::ATTR_NAME_TYPE);
        m_attributes = other.m_attributes;
        findType();
        if (typed) NoteTreeShapeChange();
    }
    return *this;
}

void AttributeSource::findType() {
    const auto it = m_attributes.findText(Interface::KeelMod::Device::ATTR_NAME_TYPE);
    m_type = it == m_attributes.end() ? nullptr : &it->second;
}

void AttributeSource::SetAttribute(const AttributePair& attribute) {
    // Replacing keeps the attribute's place; a new name lands in name order.
    m_attributes.insert(attribute);
    if (isTypeName(attribute.first)) {
        findType();
        NoteTreeShapeChange();
    }
}

void AttributeSource::RemoveAttribute(const std::string& name) {
    m_attributes.erase(name);
    if (isTypeName(name)) {
        findType();
        NoteTreeShapeChange();
    }
}

AttributeValue AttributeSource::GetValue(std::string_view name) const {
    auto it = m_attributes.findText(name);
    if (it == m_attributes.end())
        return AttributeValue();
    return it->second;
}

std::string AttributeSource::GetValueAsString(std::string_view name) const {
    auto it = m_attributes.findText(name);
    if (it == m_attributes.end())
        return std::string();
    return it->second.text();
}

bool AttributeSource::HasAttribute(std::string_view name) const {
    return m_attributes.findText(name) != m_attributes.end();
}

namespace {

// Whether a value's text form is the given text; held texts are compared
// where they lie instead of through a copy.
bool textIs(const AttributeValue& value, std::string_view text) {
    const Common::Any& held = value.value();
    if (const std::string* string = held.valuePtr<std::string>())
        return *string == text;
    if (const char* const* chars = held.valuePtr<const char*>())
        return *chars ? std::string_view(*chars) == text : text.empty();
    return value.text() == text;
}

} // namespace

bool AttributeSource::HasAttributeValue(std::string_view name, std::string_view text) const {
    auto it = m_attributes.findText(name);
    return it != m_attributes.end() && textIs(it->second, text);
}

bool AttributeSource::valueHasSuffix(std::string_view name, const char* suffix) const {
    auto it = m_attributes.findText(name);
    if (it == m_attributes.end())
        return false;
    // ATTR_NAME_X holds ATTR_VALUE_X_TRUE: VALUE is one character longer than NAME.
    const std::string text = it->second.text();
    const std::size_t skip = name.size() + 1;
    if (text.size() < skip)
        return false;
    return text.compare(skip, std::string::npos, suffix) == 0;
}

bool AttributeSource::IsAttributeTrue(std::string_view name) const { return valueHasSuffix(name, "_TRUE"); }

bool AttributeSource::IsAttributeFalse(std::string_view name) const { return valueHasSuffix(name, "_FALSE"); }

AttributeSource::const_iterator AttributeSource::AttributesBegin() const { return m_attributes.begin(); }

AttributeSource::const_iterator AttributeSource::AttributesEnd() const { return m_attributes.end(); }

void AttributeSource::SetAttributeIfNotEmpty(const AttributePair& attribute, bool force) {
    if (!force && textIs(attribute.second, std::string_view()))
        return;
    SetAttribute(attribute);
}

void AttributeSource::ClearAttributes() {
    const bool typed = HasAttribute(Interface::KeelMod::Device::ATTR_NAME_TYPE);
    m_attributes = AttributeMap();
    m_type = nullptr;
    if (typed) NoteTreeShapeChange();
}

} // namespace Core
