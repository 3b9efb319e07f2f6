#include "discovery/DiscoverArrayController.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/payload/PayloadLayouts.h"
#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/identification/ControllerIdentification.h"
#include "transport/scan/AdapterIterator.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/senders/ConcreteDevices.h"

#include "common/Convert.h"
#include "common/SystemText.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

#define DRX_NAME(name) constexpr const char* name = #name
// Names published on array controllers (and failed ones) by this discovery.
namespace AC {
DRX_NAME(ATTR_NAME_DRIVER_VERSION);
DRX_NAME(ATTR_NAME_DRIVER_NAME);
DRX_NAME(ATTR_NAME_DRIVER_SUPPORTS_VOLTARA);
DRX_NAME(ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_TRUE);
DRX_NAME(ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_FALSE);
DRX_NAME(ATTR_NAME_DRIVER_ENABLES_VOLTARA);
DRX_NAME(ATTR_VALUE_DRIVER_ENABLES_VOLTARA_TRUE);
DRX_NAME(ATTR_VALUE_DRIVER_ENABLES_VOLTARA_FALSE);
DRX_NAME(ATTR_NAME_BUS_TYPE);
DRX_NAME(ATTR_VALUE_BUS_TYPE_PCI);
DRX_NAME(ATTR_NAME_BLADE_SLOT);
DRX_NAME(ATTR_NAME_PCI_DOMAIN);
DRX_NAME(ATTR_NAME_PCI_BUS);
DRX_NAME(ATTR_NAME_PCI_DEVICE);
DRX_NAME(ATTR_NAME_PCI_FUNCTION);
DRX_NAME(ATTR_NAME_SLOT);
DRX_NAME(ATTR_NAME_CABINET);
DRX_NAME(ATTR_NAME_CELL);
DRX_NAME(ATTR_NAME_IO_CABINET);
DRX_NAME(ATTR_NAME_IO_BAY);
DRX_NAME(ATTR_NAME_IO_CHASSIS);
DRX_NAME(ATTR_NAME_BLADE);
DRX_NAME(ATTR_NAME_ROOT_PORT);
DRX_NAME(ATTR_NAME_MEZZ_INFO);
DRX_NAME(ATTR_NAME_SUBSYSTEM_ID);
DRX_NAME(ATTR_NAME_SUBSYSTEM_ID_HEX);
DRX_NAME(ATTR_NAME_DEVICE_ID);
DRX_NAME(ATTR_NAME_DEVICE_ID_HEX);
DRX_NAME(ATTR_NAME_CONTROLLER_NAME);
DRX_NAME(ATTR_NAME_FIRMWARE_VERSION);
DRX_NAME(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QVM_KESTREL);
DRX_NAME(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET);
} // namespace AC
namespace FAC {
DRX_NAME(ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE);
} // namespace FAC
#undef DRX_NAME

constexpr const char* kUnknown = "UNKNOWN";

std::string decimal(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}

// The part before the next ":"; the rest continues after it. Without a ":"
// the part is the whole rest and the rest stays as it is.
std::string nextPart(std::string& rest) {
    const std::size_t at = rest.find(':');
    if (at == std::string::npos) return rest;
    std::string part = rest.substr(0, at);
    rest.erase(0, at + 1);
    return part;
}

struct Location {
    std::string kind;
    std::string slot = kUnknown;
    std::string bladeSlot = "NA";
    // Kind M.
    std::string rootPort = kUnknown, cabinet = kUnknown, blade = kUnknown, mezzanine = kUnknown;
    // Kind C.
    std::string cCabinet = kUnknown, cell = kUnknown, ioCabinet = kUnknown, ioBay = kUnknown, ioChassis = kUnknown,
                cSlot = kUnknown;
};

Location parseLocation(const std::string& text) {
    Location location;
    if (text == kUnknown) return location;
    std::string rest = text;
    const std::size_t colon = text.find(':');
    location.kind = colon == std::string::npos ? text : text.substr(0, colon);
    if (colon != std::string::npos) rest = text.substr(colon + 1);
    if (location.kind == "S") {
        location.slot = rest;
    } else if (location.kind == "T") {
        location.bladeSlot = nextPart(rest);
        location.slot = rest;
    } else if (location.kind == "M") {
        location.rootPort = nextPart(rest);
        location.slot = nextPart(rest);
        location.cabinet = nextPart(rest);
        location.blade = nextPart(rest);
        location.mezzanine = rest;
    } else if (location.kind == "C") {
        location.cCabinet = nextPart(rest);
        location.cell = nextPart(rest);
        location.ioCabinet = nextPart(rest);
        location.ioBay = nextPart(rest);
        location.ioChassis = nextPart(rest);
        location.cSlot = rest;
    }
    return location;
}

// 0150 reads 1.50 and 1234 12.34; other lengths stay as read.
std::string kestrelVersion(const std::string& version) {
    const std::string trimmed = Common::trim(version);
    if (trimmed.size() != 4) return version;
    std::string out;
    if (trimmed[0] != '0') out += trimmed[0];
    out += trimmed[1];
    out += '.';
    out += trimmed.substr(2, 2);
    return out;
}

void setText(Core::Device& device, const char* name, const std::string& text) {
    if (!text.empty()) device.SetAttribute(Core::AttributePair(name, Core::AttributeValue(text)));
}

std::string hexAsDecimal(const std::string& text) {
    std::uint32_t value = 0;
    Common::parseHex32(text, value);
    return decimal(value);
}

// What identify-controller tells discovery. Left at its start values when
// the command did not complete: nothing is derived from a buffer the
// controller never filled.
struct IdentifyFacts {
    bool read = false;
    std::uint16_t maxLogical = 32;
    std::uint16_t maxPhysical = 128;
    std::string firmware;
    std::string slot = kUnknown;
    Common::copy_ptr<IDENTIFY_CONTROLLER> data;
};

IdentifyFacts identify(const std::string& descriptor) {
    IdentifyFacts facts;
    ConcreteBMICDevice transport(descriptor, facts.maxLogical, facts.maxPhysical);
    SenseControllerCommand<IdentifyControllerTrait> command;
    if (!command.Send(transport)) return facts;
    const std::uint8_t* bytes = command.GetBuffer();
    const std::uint32_t size = command.GetBufferSize();
    if (size < IdentifyControllerTrait::size) return facts;
    facts.read = true;
    const auto word = [&](std::size_t at) { return std::uint16_t(bytes[at] | bytes[at + 1] << 8); };
    if (word(152) != 0) facts.maxLogical = word(152);
    if (word(156) != 0) facts.maxPhysical = word(156);
    facts.firmware.assign(reinterpret_cast<const char*>(bytes + 5), 4);
    facts.slot = decimal(bytes[189]);
    std::memcpy(static_cast<void*>(facts.data.get()), bytes, std::min<std::size_t>(size, sizeof(IDENTIFY_CONTROLLER)));
    return facts;
}

} // namespace

bool slotSortPredicate(std::string first, std::string second) {
    DescriptorFields a, b;
    ParseDeviceDescriptor(first, a);
    ParseDeviceDescriptor(second, b);
    const std::string& x = a[Descriptor::kSlot];
    const std::string& y = b[Descriptor::kSlot];
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char l, char r) {
        return static_cast<unsigned char>(l) < static_cast<unsigned char>(r);
    });
}

namespace ArrayControllerDiscovery {

void SortByLocation(std::vector<std::string>& descriptors) {
    const std::size_t n = descriptors.size();
    for (std::size_t c = n; c >= 2; --c)
        for (std::size_t i = 0; i + 1 < c; ++i)
            if (!slotSortPredicate(descriptors[i], descriptors[i + 1])) std::swap(descriptors[i], descriptors[i + 1]);
}

std::string ControllerId(const std::string& descriptor) {
    DescriptorFields fields;
    ParseDeviceDescriptor(descriptor, fields);
    const std::string key = Common::trim(fields[Descriptor::kSerialNumber]) + ":" + fields[Descriptor::kSlot] + ":" +
                            fields[Descriptor::kPciLocation] + ":" + fields[Descriptor::kControllerKey];
    unsigned char buffer[256] = {};
    std::memcpy(buffer, key.data(), std::min<std::size_t>(key.size(), 255));
    return decimal(static_cast<std::uint32_t>(crc32(0L, buffer, sizeof buffer)));
}

Core::DevicePtr BuildController(const std::string& descriptor) {
    DescriptorFields fields;
    ParseDeviceDescriptor(descriptor, fields);
    const std::string& status = fields[Descriptor::kStatus];
    const bool working = status == "OK";
    std::uint32_t boardId = 0, pciId = 0;
    Common::parseHex32(fields[Descriptor::kPciSubsystem], boardId);
    Common::parseHex32(fields[Descriptor::kPciIdentity], pciId);

    std::string domain = "FFFF", bus = "FF", device = "FF", function = "FF";
    const std::string& pci = fields[Descriptor::kPciLocation];
    if (pci.size() == 10) {
        domain = pci.substr(0, 4);
        bus = pci.substr(4, 2);
        device = pci.substr(6, 2);
        function = pci.substr(8, 2);
    }
    const std::string id = ControllerId(descriptor);
    const Location location = parseLocation(fields[Descriptor::kSlot]);

    const std::string name = GetControllerNameByBoardId(decimal(boardId), decimal(pciId));
    if (name.empty() || !IsControllerDiscoveryAllowed(name)) return Core::DevicePtr();
    const std::string family = GetControllerFirmwareFamily(name);

    Core::DevicePtr controller;
    std::string firmware;
    std::string identifySlot = kUnknown;
    if (working) {
        IdentifyFacts facts = identify(descriptor);
        firmware = facts.firmware;
        if (facts.read && family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QVM_KESTREL)
            firmware = kestrelVersion(firmware);
        identifySlot = facts.slot;
        auto* made = new Schema::ArrayController(descriptor, false, facts.maxLogical, facts.maxPhysical, id);
        if (facts.read) made->UpdateIdentifyFlags(facts.data);
        controller = Core::DevicePtr(made);
    } else {
        controller = Core::DevicePtr(new Schema::FailedArrayController(id));
        if (status.size() > 7) {
            const std::string code = status.substr(7);
            std::uint32_t value = 0;
            // A code longer than eight digits cannot be read and is not published.
            if (!code.empty() && Common::parseHex32(code, value) != 2)
                setText(*controller, FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE, decimal(value));
        }
    }

    Core::Device& c = *controller;
    const std::string& support = fields[14];
    setText(c, AC::ATTR_NAME_DRIVER_VERSION, fields[13]);
    setText(c, AC::ATTR_NAME_DRIVER_NAME, fields[12]);
    setText(c, AC::ATTR_NAME_DRIVER_SUPPORTS_VOLTARA, support.compare(0, 3, "YES") == 0
                                                          ? AC::ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_TRUE
                                                          : AC::ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_FALSE);
    setText(c, AC::ATTR_NAME_DRIVER_ENABLES_VOLTARA, support == "YES:ENABLED" ? AC::ATTR_VALUE_DRIVER_ENABLES_VOLTARA_TRUE
                                                                               : AC::ATTR_VALUE_DRIVER_ENABLES_VOLTARA_FALSE);
    setText(c, AC::ATTR_NAME_BUS_TYPE, AC::ATTR_VALUE_BUS_TYPE_PCI);
    if (location.bladeSlot != "NA") setText(c, AC::ATTR_NAME_BLADE_SLOT, location.bladeSlot);
    if (domain != "FFFF") setText(c, AC::ATTR_NAME_PCI_DOMAIN, hexAsDecimal(domain));
    if (bus != "FF") setText(c, AC::ATTR_NAME_PCI_BUS, hexAsDecimal(bus));
    if (device != "FF") setText(c, AC::ATTR_NAME_PCI_DEVICE, hexAsDecimal(device));
    if (function != "FF") setText(c, AC::ATTR_NAME_PCI_FUNCTION, hexAsDecimal(function));
    const std::string slot = location.slot == kUnknown ? identifySlot : location.slot;
    setText(c, AC::ATTR_NAME_SLOT, slot);
    if (location.kind == "C") {
        const auto orMinusOne = [](const std::string& part) { return part == kUnknown ? std::string("-1") : part; };
        setText(c, AC::ATTR_NAME_CABINET, orMinusOne(location.cCabinet));
        setText(c, AC::ATTR_NAME_CELL, orMinusOne(location.cell));
        setText(c, AC::ATTR_NAME_IO_CABINET, orMinusOne(location.ioCabinet));
        setText(c, AC::ATTR_NAME_IO_BAY, orMinusOne(location.ioBay));
        setText(c, AC::ATTR_NAME_IO_CHASSIS, orMinusOne(location.ioChassis));
        setText(c, AC::ATTR_NAME_SLOT, orMinusOne(location.cSlot));
    } else if (location.kind == "M") {
        setText(c, AC::ATTR_NAME_SLOT, location.slot);
        setText(c, AC::ATTR_NAME_CABINET, location.cabinet);
        setText(c, AC::ATTR_NAME_BLADE, location.blade);
        setText(c, AC::ATTR_NAME_ROOT_PORT, location.rootPort);
        setText(c, AC::ATTR_NAME_MEZZ_INFO, location.mezzanine);
    }
    setText(c, AC::ATTR_NAME_SUBSYSTEM_ID, decimal(boardId));
    setText(c, AC::ATTR_NAME_SUBSYSTEM_ID_HEX, fields[Descriptor::kPciSubsystem]);
    setText(c, AC::ATTR_NAME_DEVICE_ID, decimal(pciId));
    setText(c, AC::ATTR_NAME_DEVICE_ID_HEX, fields[Descriptor::kPciIdentity]);
    if (family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET) setText(c, AC::ATTR_NAME_SLOT, "0b");
    setText(c, AC::ATTR_NAME_CONTROLLER_NAME, name);
    if (working) setText(c, AC::ATTR_NAME_FIRMWARE_VERSION, firmware);
    return controller;
}

} // namespace ArrayControllerDiscovery

namespace Operations {

Core::OperationReturn DiscoverArrayController::visit(Schema::ModRoot& root) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    StorageAdapterIterator adapters;
    std::vector<std::string> descriptors(adapters.m_ArrayControllers.begin(), adapters.m_ArrayControllers.end());
    ArrayControllerDiscovery::SortByLocation(descriptors);
    for (const std::string& descriptor : descriptors) {
        Core::DevicePtr controller = ArrayControllerDiscovery::BuildController(descriptor);
        if (!controller.isNull()) root.OnDeviceAdded(controller);
    }
    return result;
}

} // namespace Operations
