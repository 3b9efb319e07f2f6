#pragma once
// Byte order of the controller's structures. The controller keeps them
// little-endian; each structure with multi-byte fields is converted in place
// before it goes to the controller and after it came back.

#include <cstdint>
#include <functional>

namespace bmic {

// Converts the structure of the named layout in place; direction 2 (to the
// controller) or 0 (from it). A null layout names a structure without a
// converter. On a little-endian host the bytes do not change.
void convertStructure(const char* layout, std::uint8_t* buffer, std::uint32_t size, std::uint32_t direction);

// Calls visit(offset, width) for every 16-, 32- and 64-bit number of the named
// layout (array elements one by one, embedded structures walked in turn) that
// lies within size bytes. The layouts are those of the payload dictionary.
void forEachMultiByteField(const char* layout, std::uint32_t size,
                           const std::function<void(std::uint32_t offset, unsigned width)>& visit);

} // namespace bmic
