#include "commands/payload/PayloadDictionary.h"

#include "commands/payload/TypeProxyFactory.h"

#include <cstring>

StructureInstance structureInstances[kMaxStructureInstances];
std::uint64_t structureInstanceCount = 0;
MemberInstance memberInstances[kMaxMemberInstances];
std::uint64_t memberInstanceCount = 0;

namespace {

constexpr std::uint64_t kNoStructure = ~std::uint64_t{0};
constexpr char kArraySuffix[] = " []";
constexpr std::size_t kArraySuffixLength = sizeof(kArraySuffix) - 1;

// NUL-fills the whole field; at most 63 characters are kept.
void storeName(char (&field)[kPayloadNameLength], const char* text) {
    std::memset(field, 0, kPayloadNameLength);
    if (text) std::strncpy(field, text, kPayloadNameLength - 1);
}

bool sameName(const char* stored, const char* wanted) {
    return wanted && std::strncmp(stored, wanted, kPayloadNameLength) == 0;
}

std::uint64_t findStructure(const char* name) {
    for (std::uint64_t i = 0; i < structureInstanceCount; ++i)
        if (sameName(structureInstances[i].name, name)) return i;
    return kNoStructure;
}

bool namesStructure(const char* typeName) {
    std::string base(typeName);
    if (base.size() >= kArraySuffixLength &&
        base.compare(base.size() - kArraySuffixLength, kArraySuffixLength, kArraySuffix) == 0)
        base.resize(base.size() - kArraySuffixLength);
    return findStructure(base.c_str()) != kNoStructure;
}

} // namespace

void beginStructure(const char* structureName) {
    if (structureInstanceCount >= kMaxStructureInstances) return;
    StructureInstance& record = structureInstances[structureInstanceCount];
    storeName(record.name, structureName);
    record.size = 0;
    ++structureInstanceCount;
}

void addMember(const char* structureName, const char* memberName, const std::uint64_t& offset,
               const std::uint64_t& size, const char* typeName) {
    std::uint64_t index = findStructure(structureName);
    if (index == kNoStructure || memberInstanceCount >= kMaxMemberInstances) return;
    const char* stored = typeName ? typeName : "";
    if (std::strstr(stored, "VA_")) stored += std::min<std::size_t>(3, std::strlen(stored));
    MemberInstance& record = memberInstances[memberInstanceCount];
    record.structureIndex = index;
    storeName(record.name, memberName);
    record.offset = offset;
    record.size = size;
    storeName(record.typeName, stored);
    ++memberInstanceCount;
}

void endStructure(const char* structureName, const std::uint64_t& size) {
    std::uint64_t index = findStructure(structureName);
    if (index != kNoStructure) structureInstances[index].size = size;
}

PayloadStructure::PayloadStructure(const char* structureName, void* buffer)
    : m_index(findStructure(structureName)), m_buffer(static_cast<unsigned char*>(buffer)) {}

PayloadStructure::PayloadStructure(const char* structureName, std::uint64_t bufferAddress)
    : PayloadStructure(structureName, reinterpret_cast<void*>(static_cast<std::uintptr_t>(bufferAddress))) {}

std::uint64_t PayloadStructure::GetSize() const {
    return m_index == kNoStructure ? 0 : structureInstances[m_index].size;
}

Common::list<const char*> PayloadStructure::GetMemberNames() const {
    Common::list<const char*> names;
    if (m_index == kNoStructure) return names;
    for (std::uint64_t i = 0; i < memberInstanceCount; ++i)
        if (memberInstances[i].structureIndex == m_index) names.push_back(memberInstances[i].name);
    return names;
}

const MemberInstance* PayloadStructure::findMember(const char* memberName) const {
    if (m_index == kNoStructure) return nullptr;
    for (std::uint64_t i = 0; i < memberInstanceCount; ++i) {
        const MemberInstance& member = memberInstances[i];
        if (member.structureIndex == m_index && sameName(member.name, memberName)) return &member;
    }
    return nullptr;
}

void PayloadStructure::GetMemberInfo(const char* memberName, std::string& typeText, std::uint64_t& size,
                                     std::uint64_t& offset, bool& isStructure) const {
    const MemberInstance* member = findMember(memberName);
    if (!member) return;
    isStructure = namesStructure(member->typeName);
    if (isStructure || TypeProxyFactory::Find(member->typeName))
        typeText = member->typeName;
    else
        typeText = kUnknownTypeName;
    size = member->size;
    offset = member->offset;
}

std::string PayloadStructure::GetMemberValue(const char* memberName) const {
    std::string text;
    const MemberInstance* member = findMember(memberName);
    if (!member || !m_buffer) return text;
    const unsigned char* bytes = m_buffer + member->offset;
    if (auto proxy = TypeProxyFactory::Find(member->typeName))
        proxy->Format(bytes, member->size, text);
    else
        HexTypeProxy().Format(bytes, member->size, text);
    return text;
}

void PayloadStructure::SetMemberValue(const char* memberName, const std::string& value) const {
    const MemberInstance* member = findMember(memberName);
    if (!member || !m_buffer) return;
    unsigned char* bytes = m_buffer + member->offset;
    if (auto proxy = TypeProxyFactory::Find(member->typeName))
        proxy->Parse(bytes, member->size, value);
    else
        HexTypeProxy().Parse(bytes, member->size, value);
}
