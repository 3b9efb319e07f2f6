#include "commands/payload/CommandModule.h"

#include "commands/payload/PayloadDictionary.h"

#include <cstddef>
#include <cstdint>

bool Interface::CommandMod::m_enableProfiling = false;

namespace {

struct LayoutStructureRow {
    const char* name;
    std::uint64_t size;
    std::size_t firstMember;
    std::size_t memberCount;
};

struct LayoutMemberRow {
    const char* name;
    std::uint64_t offset;
    std::uint64_t size;
    const char* typeName;  // as registration passes it: base types carry "VA_"
};

#include "commands/payload/PayloadLayoutRows.inc"

bool s_commandModuleInitialized = false;

} // namespace

void initializeCommandModule(const bool& enableProfiling) {
    if (s_commandModuleInitialized) return;
    s_commandModuleInitialized = true;
    Interface::CommandMod::m_enableProfiling = enableProfiling;
    for (const LayoutStructureRow& structure : kLayoutStructures) {
        beginStructure(structure.name);
        for (std::size_t i = 0; i < structure.memberCount; ++i) {
            const LayoutMemberRow& member = kLayoutMembers[structure.firstMember + i];
            addMember(structure.name, member.name, member.offset, member.size, member.typeName);
        }
        endStructure(structure.name, structure.size);
    }
}
