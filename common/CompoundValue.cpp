#include "common/CompoundValue.h"

const char* const COMPOUND_ATTRIBUTE_VALUE_DELIMITER = "*-*";

CompoundAttributeValue::CompoundAttributeValue(bool allowDuplicates) : m_allowDuplicates(allowDuplicates) {}

CompoundAttributeValue::CompoundAttributeValue(const std::string& text, bool allowDuplicates)
    : m_allowDuplicates(allowDuplicates) {
    addSplit(text);
}

void CompoundAttributeValue::addSplit(const std::string& text) {
    if (text.empty()) return;
    const std::string delimiter(COMPOUND_ATTRIBUTE_VALUE_DELIMITER);
    const bool endsWithDelimiter =
        text.size() >= delimiter.size() && text.compare(text.size() - delimiter.size(), delimiter.size(), delimiter) == 0;
    std::string s = text;
    if (!endsWithDelimiter) s += delimiter;
    std::size_t position = 0;
    for (std::size_t found; (found = s.find(delimiter, position)) != std::string::npos;
         position = found + delimiter.size())
        Add(s.substr(position, found - position));
    if (endsWithDelimiter) Add(std::string());
}

bool CompoundAttributeValue::Contains(const std::string& part) const {
    for (const auto& existing : m_parts)
        if (existing == part) return true;
    return false;
}

void CompoundAttributeValue::Add(const std::string& part) {
    if (!m_allowDuplicates && Contains(part)) return;
    m_parts.push_back(part);
}

void CompoundAttributeValue::AddAll(const CompoundAttributeValue& other) {
    // A copy, so that adding a value to itself visits each part once.
    const Common::list<std::string> parts(other.m_parts);
    for (const auto& part : parts) Add(part);
}

void CompoundAttributeValue::AddParts(const std::string& text) { AddAll(CompoundAttributeValue(text, true)); }

void CompoundAttributeValue::RemoveAll(const CompoundAttributeValue& other) {
    const Common::list<std::string> parts(other.m_parts);
    for (const auto& part : parts) {
        if (!Contains(part)) continue;
        for (auto it = m_parts.begin(); it != m_parts.end();) {
            if (*it == part) it = m_parts.erase(it);
            else ++it;
        }
    }
}

void CompoundAttributeValue::RemoveParts(const std::string& text) { RemoveAll(CompoundAttributeValue(text, false)); }

void CompoundAttributeValue::Clear() { m_parts.clear(); }

std::string CompoundAttributeValue::Join(const std::string& delimiter) const {
    const std::string separator = delimiter.empty() ? std::string(COMPOUND_ATTRIBUTE_VALUE_DELIMITER) : delimiter;
    std::string text;
    for (auto it = m_parts.begin(); it != m_parts.end();) {
        text += *it;
        if (++it != m_parts.end()) text += separator;
    }
    return text;
}

bool CompoundAttributeValue::operator==(const CompoundAttributeValue& other) const {
    if (Count() != other.Count()) return false;
    for (const auto& part : m_parts)
        if (!other.Contains(part)) return false;
    return true;
}
