#include "commands/BmicStructureOrder.h"

#include "commands/ControllerCommand.h"

#include <bit>

namespace bmic {

void convertStructure(const char* layout, std::uint8_t* buffer, std::uint32_t size, std::uint32_t direction) {
    (void)direction;
    if (layout == nullptr || buffer == nullptr || size == 0) return;
    if constexpr (std::endian::native == std::endian::little) return;
}

std::uint32_t learnedLength(const std::vector<std::uint8_t>& buffer, std::uint32_t lengthField,
                            std::uint32_t structureSize) {
    if (static_cast<std::uint64_t>(lengthField) + 4 > buffer.size()) return structureSize;
    std::uint32_t declared = static_cast<std::uint32_t>(buffer[lengthField]) |
                             static_cast<std::uint32_t>(buffer[lengthField + 1]) << 8 |
                             static_cast<std::uint32_t>(buffer[lengthField + 2]) << 16 |
                             static_cast<std::uint32_t>(buffer[lengthField + 3]) << 24;
    if (declared == 0 || declared > kMaxTransferLength) return structureSize;
    return declared;
}

} // namespace bmic
