#pragma once
// Raw rows of the controller identification tables (see ControllerModelRows.cpp).

#include <cstddef>
#include <cstdint>

namespace ControllerModelRows {

struct BoardRow {
    std::uint32_t boardId;
    const char* name;     // after "ATTR_VALUE_CONTROLLER_NAME_"
    const char* family;   // after "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_"
};

// Every PCI-id row belongs to one firmware family.
struct PciRow {
    std::uint16_t subsystemVendorId;
    std::uint16_t vendorId;
    std::uint16_t deviceId;
    std::uint16_t subsystemDeviceId;
    const char* name;
};

extern const BoardRow kBoardRows[];
extern const std::size_t kBoardRowCount;
extern const PciRow kPciRows[];
extern const std::size_t kPciRowCount;

} // namespace ControllerModelRows
