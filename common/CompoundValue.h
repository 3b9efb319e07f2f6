#pragma once
// An attribute value made of several parts joined by "*-*" (mount points,
// the controller names of the allowed-controller mask, parts of diagnostic
// data). Parts keep their insertion order and compare as exact byte strings.

#include "common/Containers.h"

#include <cstdint>
#include <string>

extern const char* const COMPOUND_ATTRIBUTE_VALUE_DELIMITER;

class CompoundAttributeValue {
public:
    using const_iterator = Common::list<std::string>::const_iterator;

    explicit CompoundAttributeValue(bool allowDuplicates);
    // Splits text at every delimiter; a text ending with the delimiter has a
    // last, empty part, and an empty text has none.
    CompoundAttributeValue(const std::string& text, bool allowDuplicates);

    const_iterator Begin() const { return m_parts.begin(); }
    const_iterator End() const { return m_parts.end(); }
    std::uint64_t Count() const { return m_parts.size(); }

    bool Contains(const std::string& part) const;
    // Appends, unless duplicates are not allowed and an equal part is present.
    void Add(const std::string& part);
    void AddAll(const CompoundAttributeValue& other);
    void AddParts(const std::string& text);
    // Removes every part equal to a part of other.
    void RemoveAll(const CompoundAttributeValue& other);
    void RemoveParts(const std::string& text);
    void Clear();
    // An empty delimiter means "*-*".
    std::string Join(const std::string& delimiter = std::string()) const;

    // Same count, and every part of this value is contained in the other.
    bool operator==(const CompoundAttributeValue& other) const;

private:
    void addSplit(const std::string& text);

    Common::list<std::string> m_parts;
    bool m_allowDuplicates;
};
