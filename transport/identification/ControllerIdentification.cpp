#include "transport/identification/ControllerIdentification.h"

#include "common/Convertible.h"
#include "core/GlobalCapabilityMask.h"
#include "transport/identification/ControllerModelRows.h"

#include <cstdio>
#include <vector>

bool Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport = false;

namespace {

constexpr const char* kNamePrefix = "ATTR_VALUE_CONTROLLER_NAME_";
constexpr const char* kFamilyPrefix = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_";
constexpr const char* kPciRowFamily = "GLENMOOR";

std::vector<PciIdControllerEntry> buildPciTable() {
    std::vector<PciIdControllerEntry> table;
    table.reserve(ControllerModelRows::kPciRowCount + 1);
    for (std::size_t i = 0; i < ControllerModelRows::kPciRowCount; ++i) {
        const auto& row = ControllerModelRows::kPciRows[i];
        table.push_back({row.subsystemVendorId, row.vendorId, row.deviceId, row.subsystemDeviceId,
                         std::string(kNamePrefix) + row.name, std::string(kFamilyPrefix) + kPciRowFamily});
    }
    table.push_back({});   // terminator
    return table;
}

const std::vector<PciIdControllerEntry>& pciTable() {
    static const std::vector<PciIdControllerEntry> table = buildPciTable();
    return table;
}

std::map<std::string, std::string>& nameMap() {
    static std::map<std::string, std::string> map;
    return map;
}

std::map<std::string, std::string>& familyMap() {
    static std::map<std::string, std::string> map;
    return map;
}

void buildMapsIfNeeded() {
    auto& names = nameMap();
    if (!names.empty()) return;
    auto& families = familyMap();
    families.clear();
    for (std::size_t i = 0; i < ControllerModelRows::kBoardRowCount; ++i) {
        const auto& row = ControllerModelRows::kBoardRows[i];
        char boardId[16];
        std::snprintf(boardId, sizeof boardId, "%u", row.boardId);
        std::string name = std::string(kNamePrefix) + row.name;
        names[boardId] = name;
        families[name] = std::string(kFamilyPrefix) + row.family;
    }
    families[ControllerIds::kGenericControllerName] = ControllerIds::kUnknownFirmwareFamily;
}

} // namespace

bool FindPciIdControllerName(const std::string& boardId, const std::string& pciId, std::string& name) {
    if (boardId.empty()) return false;
    std::uint32_t board = Common::Convertible::toUInt32(boardId);
    std::uint32_t pci = Common::Convertible::toUInt32(pciId);
    for (const auto& row : pciTable()) {
        if (row.subsystemVendorId == 0) break;
        if (row.subsystemVendorId == (board >> 16) && row.vendorId == (pci >> 16) &&
            row.deviceId == (pci & 0xFFFF) && row.subsystemDeviceId == (board & 0xFFFF)) {
            name = row.controllerName;
            return true;
        }
    }
    return false;
}

bool FindPciIdControllerFamily(const std::string& controllerName, std::string& family) {
    if (controllerName.empty()) return false;
    for (const auto& row : pciTable()) {
        if (row.subsystemVendorId == 0) break;
        if (row.controllerName == controllerName) {
            family = row.firmwareFamily;
            return true;
        }
    }
    return false;
}

std::string GetControllerNameByBoardId(const std::string& boardId, const std::string& pciId) {
    buildMapsIfNeeded();
    std::string name;
    if (FindPciIdControllerName(boardId, pciId, name)) return name;
    auto it = nameMap().find(boardId);
    if (it != nameMap().end()) return it->second;
    if (Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport)
        return ControllerIds::kGenericControllerName;
    return {};
}

std::string GetControllerFirmwareFamily(const std::string& controllerName) {
    GetControllerNameByBoardId(std::string(), std::string());
    std::string family;
    if (FindPciIdControllerFamily(controllerName, family)) return family;
    auto it = familyMap().find(controllerName);
    return it != familyMap().end() ? it->second : std::string();
}

std::span<const PciIdControllerEntry> PciIdControllerTable() { return pciTable(); }

const std::map<std::string, std::string>& ControllerNameByBoardId() {
    buildMapsIfNeeded();
    return nameMap();
}

const std::map<std::string, std::string>& FirmwareFamilyByControllerName() {
    buildMapsIfNeeded();
    return familyMap();
}
