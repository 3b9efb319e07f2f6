#pragma once
// Controller identification: turns an adapter's board id and PCI id into the
// controller-name constant under which the system knows the model, and a
// controller name into its firmware family.
//
// Board id: subsystem vendor id in bits 31-16, subsystem device id in bits
// 15-0. PCI id: vendor id in bits 31-16, device id in bits 15-0. Both are
// passed as unsigned decimal text ("%u").

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace ControllerIds {

// PCI vendor id of the maker of the Velar Array controllers.
inline constexpr std::uint16_t kMakerPciVendorId = 0x1C5E;
// PCI vendor id the maker's older boards still carry.
inline constexpr std::uint16_t kFormerBrandPciVendorId = 0x0E21;
// Board id (and PCI id) given to SCSI hosts of the maker's virtual
// controller driver, which have no PCI function of their own.
inline constexpr std::uint32_t kVirtualControllerBoardId = 0x1C5EF000;
inline constexpr const char* kVirtualControllerBoardIdText = "1C5EF000";

// The name of a controller no table knows, and its family.
inline constexpr const char* kGenericControllerName = "ATTR_VALUE_CONTROLLER_NAME_GENERIC";
inline constexpr const char* kUnknownFirmwareFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN";

} // namespace ControllerIds


struct PciIdControllerEntry {
    std::uint16_t subsystemVendorId = 0;   // 0 ends the table
    std::uint16_t vendorId = 0;
    std::uint16_t deviceId = 0;
    std::uint16_t subsystemDeviceId = 0;
    std::string controllerName;
    std::string firmwareFamily;
};

// The controller name of an adapter: the PCI-id table first (all four ids
// must match), then the board-id map, then the generic name when generic
// controller support is on; empty when nothing knows the board.
std::string GetControllerNameByBoardId(const std::string& boardId, const std::string& pciId);

// The firmware family of a controller-name constant; empty when unknown.
std::string GetControllerFirmwareFamily(const std::string& controllerName);

// Scans of the PCI-id table; each writes its output only on a match.
bool FindPciIdControllerName(const std::string& boardId, const std::string& pciId, std::string& name);
bool FindPciIdControllerFamily(const std::string& controllerName, std::string& family);

// Read access for the allowed-controller capability. The PCI-id table's rows
// end with the terminator row (all ids 0, empty texts).
std::span<const PciIdControllerEntry> PciIdControllerTable();
// Board-id text to controller name, in ascending text order; built on first use.
const std::map<std::string, std::string>& ControllerNameByBoardId();
// Controller name to firmware family; built on first use.
const std::map<std::string, std::string>& FirmwareFamilyByControllerName();
