#include "commands/BmicStructureOrder.h"

#include "commands/ControllerCommand.h"
#include "common/ByteOrder.h"

#include "common/Convert.h"
#include "commands/payload/PayloadDictionary.h"

#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace bmic {

namespace {

constexpr unsigned kMaxNesting = 8;

const StructureInstance* findStructure(const char* name, std::uint64_t& index) {
    for (index = 0; index < structureInstanceCount && index < kMaxStructureInstances; ++index)
        if (std::strncmp(structureInstances[index].name, name, kPayloadNameLength) == 0)
            return &structureInstances[index];
    return nullptr;
}

unsigned numberWidth(const std::string& type) {
    if (type == "WORD") return 2;
    if (type == "DWORD") return 4;
    if (type == "QWORD") return 8;
    return 0;
}

void walk(const char* layout, std::uint64_t base, std::uint32_t size, unsigned depth,
          const std::function<void(std::uint32_t, unsigned)>& visit) {
    std::uint64_t index = 0;
    if (depth > kMaxNesting || findStructure(layout, index) == nullptr) return;
    for (std::uint64_t m = 0; m < memberInstanceCount && m < kMaxMemberInstances; ++m) {
        const MemberInstance& member = memberInstances[m];
        if (member.structureIndex != index) continue;
        std::string type(member.typeName, strnlen(member.typeName, kPayloadNameLength));
        const std::string arrayMark = " []";
        if (type.size() > arrayMark.size() && type.compare(type.size() - arrayMark.size(), arrayMark.size(), arrayMark) == 0)
            type.resize(type.size() - arrayMark.size());
        const std::uint64_t start = base + member.offset;
        if (const unsigned width = numberWidth(type)) {
            for (std::uint64_t at = start; at + width <= start + member.size && at + width <= size; at += width)
                visit(static_cast<std::uint32_t>(at), width);
            continue;
        }
        std::uint64_t nested = 0;
        const StructureInstance* embedded = findStructure(type.c_str(), nested);
        if (embedded == nullptr || embedded->size == 0) continue;
        for (std::uint64_t at = start; at + embedded->size <= start + member.size && at < size; at += embedded->size)
            walk(embedded->name, at, size, depth + 1, visit);
    }
}

// Brings one field between host order and the controller's little-endian order.
template <class T>
void convertAt(std::uint8_t* buffer, std::uint32_t offset, T (*convert)(T)) {
    T value;
    std::memcpy(&value, buffer + offset, sizeof value);
    value = convert(value);
    std::memcpy(buffer + offset, &value, sizeof value);
}

} // namespace

void forEachMultiByteField(const char* layout, std::uint32_t size,
                           const std::function<void(std::uint32_t offset, unsigned width)>& visit) {
    if (layout == nullptr) return;
    // The walk searches the payload dictionary's tables once for every
    // embedded structure: every command would repeat it. Its fields are kept
    // per layout and size instead, for as long as the tables keep their
    // counts (they fill when the command module starts).
    using Fields = std::vector<std::pair<std::uint32_t, unsigned>>;
    static std::mutex guard;
    static std::map<std::pair<std::string, std::uint32_t>, std::shared_ptr<const Fields>> known;
    static std::pair<std::uint64_t, std::uint64_t> knownCounts;
    std::shared_ptr<const Fields> fields;
    {
        std::lock_guard<std::mutex> lock(guard);
        const std::pair<std::uint64_t, std::uint64_t> counts(structureInstanceCount, memberInstanceCount);
        if (counts != knownCounts) {
            known.clear();
            knownCounts = counts;
        }
        auto& entry = known[{std::string(layout), size}];
        if (!entry) {
            auto found = std::make_shared<Fields>();
            walk(layout, 0, size, 0,
                 [&found](std::uint32_t offset, unsigned width) { found->emplace_back(offset, width); });
            entry = std::move(found);
        }
        fields = entry;
    }
    for (const auto& [offset, width] : *fields) visit(offset, width);
}

void convertStructure(const char* layout, std::uint8_t* buffer, std::uint32_t size, std::uint32_t direction) {
    // The conversion is its own inverse: one walk serves both directions.
    (void)direction;
    if (layout == nullptr || buffer == nullptr || size == 0) return;
    // The controller's order is the host's: every field would stay as it is.
    if constexpr (std::endian::native == std::endian::little) return;
    forEachMultiByteField(layout, size, [buffer](std::uint32_t offset, unsigned width) {
        if (width == 2) convertAt<std::uint16_t>(buffer, offset, Common::toUInt16);
        if (width == 4) convertAt<std::uint32_t>(buffer, offset, Common::toUInt32);
        if (width == 8) convertAt<std::uint64_t>(buffer, offset, Common::toUInt64);
    });
}

std::uint32_t learnedLength(const std::vector<std::uint8_t>& buffer, std::uint32_t lengthField,
                            std::uint32_t structureSize) {
    if (static_cast<std::uint64_t>(lengthField) + 4 > buffer.size()) return structureSize;
    std::uint32_t declared = loadLittleEndian32(buffer.data() + lengthField);
    if (declared == 0 || declared > kMaxTransferLength) return structureSize;
    return declared;
}

bool declaresBeyondReach(const std::vector<std::uint8_t>& buffer, std::uint32_t lengthField) {
    if (static_cast<std::uint64_t>(lengthField) + 4 > buffer.size()) return false;
    return loadLittleEndian32(buffer.data() + lengthField) > kMaxTransferLength;
}

} // namespace bmic
