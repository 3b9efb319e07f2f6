#include "discovery/DiscoverHostBusAdapter.h"

#include "common/Convert.h"
#include "common/SystemText.h"
#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "transport/scan/AdapterIterator.h"
#include "transport/scan/DeviceDescriptor.h"

#include <cstdio>
#include <memory>

namespace {

#define DRX_NAME(name) constexpr const char* name = #name
namespace HBA {
DRX_NAME(ATTR_NAME_ADAPTER_TYPE);
DRX_NAME(ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
DRX_NAME(ATTR_VALUE_ADAPTER_TYPE_NVME);
DRX_NAME(ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA);
DRX_NAME(ATTR_NAME_BUS_TYPE);
DRX_NAME(ATTR_VALUE_BUS_TYPE_PCI);
DRX_NAME(ATTR_NAME_PCI_DOMAIN);
DRX_NAME(ATTR_NAME_PCI_BUS);
DRX_NAME(ATTR_NAME_PCI_DEVICE);
DRX_NAME(ATTR_NAME_PCI_FUNCTION);
DRX_NAME(ATTR_NAME_SLOT);
DRX_NAME(ATTR_VALUE_SLOT_UNKNOWN);
DRX_NAME(ATTR_NAME_SUBSYSTEM_ID);
DRX_NAME(ATTR_NAME_SUBSYSTEM_ID_HEX);
DRX_NAME(ATTR_NAME_DEVICE_ID);
DRX_NAME(ATTR_NAME_DEVICE_ID_HEX);
DRX_NAME(ATTR_NAME_HBA_NAME);
DRX_NAME(ATTR_NAME_MARKETING_NAME);
DRX_NAME(ATTR_NAME_STATUS);
DRX_NAME(ATTR_VALUE_STATUS_OK);
DRX_NAME(ATTR_NAME_FIRMWARE_VERSION);
DRX_NAME(ATTR_NAME_OPTION_ROM_VERSION);
DRX_NAME(ATTR_NAME_SERIAL_NUMBER);
} // namespace HBA
#undef DRX_NAME

constexpr const char kDefaultDisplayName[] = "Host Bus Adapter";

// The maker's adapter models, by PCI subsystem id in decimal: display name
// and model word.
struct AdapterModel {
    const char* subsystemId;
    const char* displayName;
    const char* hbaName;
};
constexpr AdapterModel kAdapterModels[] = {
    {"475922945", "Velar QB110 12Gb SAS Host Bus Adapter", "ATTR_VALUE_HBA_NAME_QB110"}, // 1C5E:0201
    {"475922946", "Velar QB120 12Gb SAS Host Bus Adapter", "ATTR_VALUE_HBA_NAME_QB120"}, // 1C5E:0202
    {"475922947", "Velar QB140 12Gb SAS Host Bus Adapter", "ATTR_VALUE_HBA_NAME_QB140"}, // 1C5E:0203
    {"475922948", "Velar QB180 Tri-Mode Host Bus Adapter", "ATTR_VALUE_HBA_NAME_QB180"}, // 1C5E:0204
    {"475923201", "Velar QN100 NVMe Solid State Drive", "ATTR_VALUE_HBA_NAME_QN100"},    // 1C5E:0301
};

Common::map<std::string, std::string> gDisplayNames;

void set(Core::Device& adapter, const char* name, const std::string& value) {
    adapter.SetAttributeIfNotEmpty(Core::AttributePair(name, Core::AttributeValue(value)));
}

std::string decimal(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}

} // namespace

namespace HostBusAdapterDiscovery {

std::string GetHostBusAdapterDisplayName(const Core::Device& adapter) {
    std::string name = kDefaultDisplayName;
    if (gDisplayNames.empty())
        for (const auto& row : kAdapterModels)
            gDisplayNames[row.subsystemId] = row.displayName;
    if (adapter.HasAttribute(HBA::ATTR_NAME_SUBSYSTEM_ID)) {
        auto it = gDisplayNames.find(adapter.GetValueAsString(HBA::ATTR_NAME_SUBSYSTEM_ID));
        if (it != gDisplayNames.end()) name = it->second;
    }
    return name;
}

void SetHostBusAdapterName(Core::Device& adapter) {
    if (!adapter.HasAttribute(HBA::ATTR_NAME_SUBSYSTEM_ID)) return;
    static Common::map<std::string, std::string> names;
    if (names.empty())
        for (const auto& row : kAdapterModels)
            names[row.subsystemId] = row.hbaName;
    auto it = names.find(adapter.GetValueAsString(HBA::ATTR_NAME_SUBSYSTEM_ID));
    if (it != names.end()) set(adapter, HBA::ATTR_NAME_HBA_NAME, it->second);
}

bool IdentifyHostBusAdapter(Core::Device& adapter, const std::string& descriptor) {
    DescriptorFields fields;
    ParseDeviceDescriptor(descriptor, fields);

    const std::string& kind = fields[Descriptor::kDeviceKind];
    set(adapter, HBA::ATTR_NAME_ADAPTER_TYPE,
        kind == "CSMI_HBA"      ? HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA
        : kind == "NVME_DEVICE" ? HBA::ATTR_VALUE_ADAPTER_TYPE_NVME
                                : HBA::ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA);
    std::uint32_t subsystemId = 0, deviceId = 0;
    Common::parseHex32(fields[Descriptor::kPciSubsystem], subsystemId);
    Common::parseHex32(fields[Descriptor::kPciIdentity], deviceId);
    set(adapter, HBA::ATTR_NAME_BUS_TYPE, HBA::ATTR_VALUE_BUS_TYPE_PCI);

    bool added = false;
    const std::string& location = fields[Descriptor::kPciLocation];
    if (location.size() == 10) {
        struct Part {
            std::size_t at, width;
            const char* name;
        };
        const Part parts[] = {{0, 4, HBA::ATTR_NAME_PCI_DOMAIN},
                              {4, 2, HBA::ATTR_NAME_PCI_BUS},
                              {6, 2, HBA::ATTR_NAME_PCI_DEVICE},
                              {8, 2, HBA::ATTR_NAME_PCI_FUNCTION}};
        for (const auto& part : parts) {
            const std::string text = location.substr(part.at, part.width);
            if (text == std::string(part.width, 'F')) continue;
            std::uint32_t value = 0;
            Common::parseHex32(text, value);
            set(adapter, part.name, decimal(value));
        }
        added = true;
    }

    std::string slot = "UNKNOWN";
    const std::string& slotField = fields[Descriptor::kSlot];
    if (slotField != "UNKNOWN") {
        const auto colon = slotField.find(':');
        if (colon != std::string::npos && slotField.substr(0, colon) == "S")
            slot = slotField.substr(colon + 1);
    }
    if (slot == "UNKNOWN") slot = HBA::ATTR_VALUE_SLOT_UNKNOWN;
    set(adapter, HBA::ATTR_NAME_SLOT, slot);

    set(adapter, HBA::ATTR_NAME_SUBSYSTEM_ID, decimal(subsystemId));
    set(adapter, HBA::ATTR_NAME_SUBSYSTEM_ID_HEX, FormatHex32(subsystemId));
    set(adapter, HBA::ATTR_NAME_DEVICE_ID, decimal(deviceId));
    set(adapter, HBA::ATTR_NAME_DEVICE_ID_HEX, FormatHex32(deviceId));
    SetHostBusAdapterName(adapter);

    std::string displayName = GetHostBusAdapterDisplayName(adapter);
    if (displayName == kDefaultDisplayName && !fields[Descriptor::kMarketingName].empty())
        displayName = fields[Descriptor::kMarketingName];
    set(adapter, HBA::ATTR_NAME_MARKETING_NAME, displayName);

    set(adapter, HBA::ATTR_NAME_STATUS, HBA::ATTR_VALUE_STATUS_OK);
    set(adapter, HBA::ATTR_NAME_FIRMWARE_VERSION, fields[Descriptor::kFirmwareVersion]);
    set(adapter, HBA::ATTR_NAME_OPTION_ROM_VERSION, fields[Descriptor::kOptionRomVersion]);
    set(adapter, HBA::ATTR_NAME_SERIAL_NUMBER, fields[Descriptor::kSerialNumber]);
    return added;
}

} // namespace HostBusAdapterDiscovery

namespace Operations {

Core::OperationReturn DiscoverHostBusAdapter::visit(Schema::ModRoot& root) {
    StorageAdapterIterator adapters;
    for (const auto* list : {&adapters.m_CSMIAdapters, &adapters.m_NVMEDevices, &adapters.m_OtherAdapters}) {
        for (const auto& descriptor : *list) {
            auto adapter = std::make_unique<Schema::HostBusAdapter>(descriptor);
            if (!HostBusAdapterDiscovery::IdentifyHostBusAdapter(*adapter, descriptor)) continue;
            root.OnDeviceAdded(Core::DevicePtr(adapter.release()));
        }
    }
    return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

} // namespace Operations
