#pragma once
// The dictionary of controller payload layouts: every structure with its size,
// every member with its offset, size and type name. It is filled once at
// start-up (initializeCommandModule) and read by the diagnostic operations,
// which show any structure member by member through a PayloadStructure.
//
// Stored type names: BYTE, WORD, DWORD, QWORD, char, RESERVED or the name of
// a structure, followed by " []" for an array; an array member's size covers
// all of its elements.

#include "common/Containers.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kPayloadNameLength = 64;  // 63 characters and a NUL
inline constexpr std::size_t kMaxStructureInstances = 256;
inline constexpr std::size_t kMaxMemberInstances = 2560;

struct StructureInstance {
    char name[kPayloadNameLength];
    std::uint64_t size;  // 0 until the structure's registration ends
};

struct MemberInstance {
    std::uint64_t structureIndex;
    char name[kPayloadNameLength];
    std::uint64_t offset;
    std::uint64_t size;
    char typeName[kPayloadNameLength];
};

// Append-only; a record's position is its registration order.
extern StructureInstance structureInstances[kMaxStructureInstances];
extern std::uint64_t structureInstanceCount;
extern MemberInstance memberInstances[kMaxMemberInstances];
extern std::uint64_t memberInstanceCount;

// Registration. Names longer than 63 characters are cut; registrations beyond
// the table capacities are dropped. A "VA_" in the type name drops the type
// name's first three characters ("VA_WORD []" is stored as "WORD []").
void beginStructure(const char* structureName);
void addMember(const char* structureName, const char* memberName, const std::uint64_t& offset,
               const std::uint64_t& size, const char* typeName);
void endStructure(const char* structureName, const std::uint64_t& size);

// One registered structure laid over a caller's buffer, which it neither owns
// nor copies. A name that no structure bears gives an empty structure: size 0
// and no members.
class PayloadStructure {
public:
    PayloadStructure(const char* structureName, void* buffer);
    PayloadStructure(const char* structureName, std::uint64_t bufferAddress);
    ~PayloadStructure() = default;

    std::uint64_t GetSize() const;
    // The names live in the dictionary for the life of the program.
    Common::list<const char*> GetMemberNames() const;
    // Leaves the outputs unchanged when the structure has no such member.
    void GetMemberInfo(const char* memberName, std::string& typeText, std::uint64_t& size,
                       std::uint64_t& offset, bool& isStructure) const;
    // Empty text when the structure has no such member.
    std::string GetMemberValue(const char* memberName) const;
    void SetMemberValue(const char* memberName, const std::string& value) const;

private:
    const MemberInstance* findMember(const char* memberName) const;

    std::uint64_t m_index;
    unsigned char* m_buffer;
};
