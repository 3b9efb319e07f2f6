#pragma once
// Byte order of the controller's structures. The controller keeps them
// little-endian; each structure with multi-byte fields is converted in place
// before it goes to the controller and after it came back.

#include <cstdint>

namespace bmic {

// Converts the structure of the named layout in place; direction 2 (to the
// controller) or 0 (from it). A null layout names a structure without a
// converter. On a little-endian host the bytes do not change.
void convertStructure(const char* layout, std::uint8_t* buffer, std::uint32_t size, std::uint32_t direction);

} // namespace bmic
