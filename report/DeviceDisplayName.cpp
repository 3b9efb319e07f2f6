#include "report/DeviceDisplayName.h"

#include "common/Convert.h"
#include "common/Convertible.h"
#include "core/DeviceFinder.h"
#include "schema/RizededAraNames.h"

#include <cstdint>
#include <iterator>

namespace {

DRX_RIZEDED_NAME(ATTR_NAME_TYPE);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_HBA);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_TAPE_DRIVE);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_DRIVE_CAGE);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_LOGICAL_DRIVE);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_ARRAY);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_SEP);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_EXPANDER);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_MOD_ROOT);
DRX_RIZEDED_NAME(ATTR_NAME_MARKETING_NAME);
DRX_RIZEDED_NAME(ATTR_NAME_ADAPTER_TYPE);
DRX_RIZEDED_NAME(ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA);
DRX_RIZEDED_NAME(ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_MODE);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_HBA);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_VELARARRAY);
DRX_RIZEDED_NAME(ATTR_NAME_HBA_MODE_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE);
DRX_RIZEDED_NAME(ATTR_NAME_SLOT);
DRX_RIZEDED_NAME(ATTR_VALUE_SLOT_UNKNOWN);
DRX_RIZEDED_NAME(ATTR_NAME_BLADE_SLOT);
DRX_RIZEDED_NAME(ATTR_NAME_CABINET);
DRX_RIZEDED_NAME(ATTR_NAME_CELL);
DRX_RIZEDED_NAME(ATTR_NAME_IO_CABINET);
DRX_RIZEDED_NAME(ATTR_NAME_IO_BAY);
DRX_RIZEDED_NAME(ATTR_NAME_IO_CHASSIS);
DRX_RIZEDED_NAME(ATTR_NAME_PORT);
DRX_RIZEDED_NAME(ATTR_VALUE_PORT_UNKNOWN);
DRX_RIZEDED_NAME(ATTR_NAME_BOX);
DRX_RIZEDED_NAME(ATTR_VALUE_BOX_UNKNOWN);
DRX_RIZEDED_NAME(ATTR_NAME_BAY);
DRX_RIZEDED_NAME(ATTR_VALUE_BAY_UNKNOWN);
DRX_RIZEDED_NAME(ATTR_NAME_INTERFACE);
DRX_RIZEDED_NAME(ATTR_VALUE_INTERFACE_SAS);
DRX_RIZEDED_NAME(ATTR_VALUE_INTERFACE_SATA);
DRX_RIZEDED_NAME(ATTR_VALUE_INTERFACE_SAS_SSD);
DRX_RIZEDED_NAME(ATTR_VALUE_INTERFACE_SATA_SSD);
DRX_RIZEDED_NAME(ATTR_VALUE_INTERFACE_NVME);
DRX_RIZEDED_NAME(ATTR_VALUE_INTERFACE_SAS_LOGICAL);
DRX_RIZEDED_NAME(ATTR_VALUE_INTERFACE_SATA_LOGICAL);
DRX_RIZEDED_NAME(ATTR_VALUE_INTERFACE_PARALLEL);
DRX_RIZEDED_NAME(ATTR_VALUE_INTERFACE_UNKNOWN);
DRX_RIZEDED_NAME(ATTR_NAME_SERIAL_NUMBER);
DRX_RIZEDED_NAME(ATTR_NAME_TOTAL_BLOCKS);
DRX_RIZEDED_NAME(ATTR_NAME_BLOCK_SIZE);
DRX_RIZEDED_NAME(ATTR_NAME_PRODUCT_ID);
DRX_RIZEDED_NAME(ATTR_NAME_VENDOR_ID);
DRX_RIZEDED_NAME(ATTR_NAME_LOCATION);
DRX_RIZEDED_NAME(ATTR_VALUE_LOCATION_INTERNAL);
DRX_RIZEDED_NAME(ATTR_NAME_DRIVE_NUMBER);
DRX_RIZEDED_NAME(ATTR_NAME_LOGICAL_DRIVE_TYPE);
DRX_RIZEDED_NAME(ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE);
DRX_RIZEDED_NAME(ATTR_NAME_PRIMARY_LUN);
DRX_RIZEDED_NAME(ATTR_NAME_ARRAY_TYPE);
DRX_RIZEDED_NAME(ATTR_VALUE_ARRAY_TYPE_CACHE);
DRX_RIZEDED_NAME(ATTR_NAME_ARRAY_LABEL);
DRX_RIZEDED_NAME(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
DRX_RIZEDED_NAME(ATTR_NAME_DRIVE_ACCESS_NAME);

using DevicePtr = Common::shared_ptr<Core::Device>;

struct Word {
    const char* value;
    const char* word;
};

// The word of the first row whose value the text equals, or the fallback.
template <std::size_t N>
const char* WordFor(const std::string& text, const Word (&words)[N], const char* fallback) {
    for (const auto& row : words)
        if (text == row.value) return row.word;
    return fallback;
}

const Word kBareDriveKinds[] = {
    {ATTR_VALUE_INTERFACE_SAS, "SAS HDD"},       {ATTR_VALUE_INTERFACE_SATA, "SATA HDD"},
    {ATTR_VALUE_INTERFACE_SAS_SSD, "SAS SSD"},   {ATTR_VALUE_INTERFACE_SATA_SSD, "SATA SSD"},
    {ATTR_VALUE_INTERFACE_NVME, "NVMe SSD"},
};

const Word kDriveInterfaces[] = {
    {ATTR_VALUE_INTERFACE_SAS_SSD, "SAS SSD"},          {ATTR_VALUE_INTERFACE_SATA_SSD, "SATA SSD"},
    {ATTR_VALUE_INTERFACE_SAS, "SAS HDD"},              {ATTR_VALUE_INTERFACE_SATA, "SATA HDD"},
    {ATTR_VALUE_INTERFACE_SAS_LOGICAL, "SAS Logical"},  {ATTR_VALUE_INTERFACE_SATA_LOGICAL, "SATA Logical"},
    {ATTR_VALUE_INTERFACE_PARALLEL, "Parallel SCSI"},   {ATTR_VALUE_INTERFACE_UNKNOWN, "Unknown"},
};

const Word kArrayInterfaces[] = {
    {ATTR_VALUE_INTERFACE_PARALLEL, "Parallel SCSI"},   {ATTR_VALUE_INTERFACE_SAS, "SAS"},
    {ATTR_VALUE_INTERFACE_SAS_LOGICAL, "SAS Logical"},  {ATTR_VALUE_INTERFACE_SAS_SSD, "SAS SSD"},
    {ATTR_VALUE_INTERFACE_SATA, "SATA"},                {ATTR_VALUE_INTERFACE_SATA_LOGICAL, "SATA Logical"},
    {ATTR_VALUE_INTERFACE_SATA_SSD, "SATA SSD"},
};

std::string Text(const DevicePtr& device, const char* name) { return device->GetValueAsString(name); }

std::string TypeOf(const DevicePtr& device) { return device ? Text(device, ATTR_NAME_TYPE) : std::string(); }

std::string ParentType(const DevicePtr& device) {
    if (!device->HasParent()) return std::string();
    return TypeOf(device->GetParent());
}

// A drive of a host bus adapter or of an enclosure outside any array controller.
std::string BareDriveDisplayName(const DevicePtr& drive) {
    std::string kind;
    if (drive->HasAttribute(ATTR_NAME_INTERFACE)) kind = WordFor(Text(drive, ATTR_NAME_INTERFACE), kBareDriveKinds, "");
    std::string serial;
    if (drive->HasAttribute(ATTR_NAME_SERIAL_NUMBER))
        serial = " (SN: " + Common::trim(Text(drive, ATTR_NAME_SERIAL_NUMBER)) + ")";
    std::string size;
    if (drive->HasAttribute(ATTR_NAME_TOTAL_BLOCKS))
        size = Common::formatSizeGBTB(Common::Convertible::toUInt64(Text(drive, ATTR_NAME_TOTAL_BLOCKS)) * 512u);
    return size + " " + kind + serial;
}

std::string LocationPart(const DevicePtr& drive, const char* name, const char* unknown) {
    const std::string text = Text(drive, name);
    return text == unknown ? std::string("Unknown") : text;
}

std::string OneBased(const std::string& text) {
    const std::uint16_t number = Common::Convertible::toUInt16(text);
    return std::to_string(static_cast<std::uint16_t>(number + 1u));
}

} // namespace

std::string GetDeviceDisplayName(const DevicePtr& device) {
    if (!device) return std::string();
    const std::string type = TypeOf(device);
    if (type == ATTR_VALUE_TYPE_ARRAY_CONTROLLER || type == ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER)
        return GetControllerDisplayName(device);
    if (type == ATTR_VALUE_TYPE_HBA) {
        const std::string model = Text(device, ATTR_NAME_MARKETING_NAME);
        return model.empty() ? std::string("Host Bus Adapter") : model;
    }
    if (type == ATTR_VALUE_TYPE_PHYSICAL_DRIVE || type == ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN ||
        type == ATTR_VALUE_TYPE_TAPE_DRIVE)
        return GetPhysicalDriveDisplayName(device);
    if (type == ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) return GetStorageEnclosureDisplayName(device);
    if (type == ATTR_VALUE_TYPE_DRIVE_CAGE)
        return device->HasAttribute(ATTR_NAME_PORT) ? "Drive Cage on Port " + Text(device, ATTR_NAME_PORT)
                                                    : std::string("Drive Cage");
    if (type == ATTR_VALUE_TYPE_LOGICAL_DRIVE) return GetLogicalDriveDisplayName(device);
    if (type == ATTR_VALUE_TYPE_ARRAY) return GetArrayDisplayName(device);
    if (type == ATTR_VALUE_TYPE_SEP) return GetSEPDisplayName(device);
    if (type == ATTR_VALUE_TYPE_EXPANDER) {
        const std::string parent = ParentType(device);
        if (parent == ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) return "Enclosure Expander";
        if (parent == ATTR_VALUE_TYPE_ARRAY_CONTROLLER) return "Controller Expander";
        return "Expander";
    }
    if (type == ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE) return BareDriveDisplayName(device);
    return std::string();
}

std::string GetControllerDisplayName(const DevicePtr& controller) {
    if (!controller) return std::string();
    if (TypeOf(controller) == ATTR_VALUE_TYPE_HBA)
        return controller->HasAttribute(ATTR_NAME_MARKETING_NAME) ? Text(controller, ATTR_NAME_MARKETING_NAME)
                                                                   : std::string("Host Bus Adapter");

    std::string name;
    if (controller->HasAttribute(ATTR_NAME_MARKETING_NAME)) {
        name = Text(controller, ATTR_NAME_MARKETING_NAME);
    } else {
        name = "Velar Array Controller";
        if (controller->HasAttributeValue(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA))
            name = "Velar HBA Controller";
        if (controller->HasAttributeValue(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER))
            name = "Generic Array Controller";
    }

    if (controller->HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA))
        name += " (HBA Mode)";
    else if (controller->HasAttributeValue(ATTR_NAME_HBA_MODE_SUPPORTED, ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE) &&
             controller->HasAttributeValue(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA) &&
             controller->HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_VELARARRAY))
        name += " (RAID Mode)";

    if (!controller->HasAttribute(ATTR_NAME_SLOT)) return name;
    const std::string slot = Text(controller, ATTR_NAME_SLOT);
    if (slot == ATTR_VALUE_SLOT_UNKNOWN)
        name += " in Unknown Slot";
    else if (slot == "0")
        name += " in Embedded Slot";
    else
        name += " in slot " + slot;

    const char* location[] = {ATTR_NAME_CABINET, ATTR_NAME_CELL, ATTR_NAME_IO_CABINET, ATTR_NAME_IO_BAY,
                              ATTR_NAME_IO_CHASSIS};
    for (const char* part : location)
        if (!controller->HasAttribute(part)) return name;
    name += " (";
    for (std::size_t i = 0; i < std::size(location); ++i) {
        if (i != 0) name += ",";
        name += Text(controller, location[i]);
    }
    return name + ")";
}

std::string GetPhysicalDriveDisplayName(const DevicePtr& drive) {
    if (!drive) return "Unknown drive name";
    const std::string type = TypeOf(drive);
    std::string name = "Unknown drive name";
    if (type == ATTR_VALUE_TYPE_TAPE_DRIVE) {
        name = "Tape Drive ";
    } else if (type == ATTR_VALUE_TYPE_PHYSICAL_DRIVE || type == ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN) {
        std::string description;
        if (drive->HasAttribute(ATTR_NAME_TOTAL_BLOCKS)) {
            // Both factors come from the device; the product wraps rather than traps.
            const std::uint64_t blocks = Common::Convertible::toUInt64(Text(drive, ATTR_NAME_TOTAL_BLOCKS));
            const std::uint64_t blockSize = Common::Convertible::toUInt64(Text(drive, ATTR_NAME_BLOCK_SIZE));
            description = Common::formatSizeGBTB(blocks * blockSize);
        }
        if (drive->HasAttribute(ATTR_NAME_INTERFACE)) {
            if (!description.empty()) description += " ";
            description += WordFor(Text(drive, ATTR_NAME_INTERFACE), kDriveInterfaces, "");
        }
        if (!description.empty()) description = "(" + description + ") ";
        name = (type == ATTR_VALUE_TYPE_PHYSICAL_DRIVE ? "Physical Drive " : "Physical Drive 4Kn ") + description;
    }

    if (!drive->HasAttribute(ATTR_NAME_BOX)) return name;
    std::string separator;
    if (drive->HasAttribute(ATTR_NAME_PORT)) {
        name += LocationPart(drive, ATTR_NAME_PORT, ATTR_VALUE_PORT_UNKNOWN);
        separator = ":";
    }
    const std::string box = LocationPart(drive, ATTR_NAME_BOX, ATTR_VALUE_BOX_UNKNOWN);
    if (box != "0") {
        name += separator + box;
        separator = ":";
    }
    if (drive->HasAttribute(ATTR_NAME_BAY)) name += separator + LocationPart(drive, ATTR_NAME_BAY, ATTR_VALUE_BAY_UNKNOWN);
    return name;
}

std::string GetStorageEnclosureDisplayName(const DevicePtr& enclosure) {
    if (!enclosure) return std::string();
    std::string base = "Storage Enclosure";
    std::string marketing;
    bool hasMarketing = false;
    if (enclosure->HasAttribute(ATTR_NAME_MARKETING_NAME)) {
        marketing = Text(enclosure, ATTR_NAME_MARKETING_NAME);
        if (marketing != "Storage Enclosure") {
            base = marketing;
            hasMarketing = true;
        } else {
            marketing.clear();
        }
    }
    if (marketing.empty() && enclosure->HasAttribute(ATTR_NAME_PRODUCT_ID)) base = Text(enclosure, ATTR_NAME_PRODUCT_ID);
    const bool hasSerial =
        enclosure->HasAttribute(ATTR_NAME_SERIAL_NUMBER) && !Text(enclosure, ATTR_NAME_SERIAL_NUMBER).empty();
    if (enclosure->HasAttributeValue(ATTR_NAME_LOCATION, ATTR_VALUE_LOCATION_INTERNAL) && !(hasMarketing && hasSerial))
        base = "Internal Drive Cage";

    const std::string port = enclosure->HasAttribute(ATTR_NAME_PORT) ? Text(enclosure, ATTR_NAME_PORT) : std::string();
    const std::string box = enclosure->HasAttribute(ATTR_NAME_BOX) ? Text(enclosure, ATTR_NAME_BOX) : std::string();
    if (!port.empty() && !box.empty()) return base + " at Port " + port + " : Box " + box;
    if (!port.empty()) return base + " at Port " + port;
    if (!box.empty()) return base + " at Box " + box;
    return base;
}

std::string GetLogicalDriveDisplayName(const DevicePtr& drive) {
    if (!drive) return std::string();
    std::string name = "Logical Drive " + OneBased(Text(drive, ATTR_NAME_DRIVE_NUMBER));
    if (drive->HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE) &&
        drive->HasAttribute(ATTR_NAME_PRIMARY_LUN))
        name += " (VelarCache for Logical Drive " + OneBased(Text(drive, ATTR_NAME_PRIMARY_LUN)) + ")";
    return name;
}

std::string GetArrayDisplayName(const DevicePtr& array) {
    if (!array) return std::string();
    std::string name = WordFor(Text(array, ATTR_NAME_INTERFACE), kArrayInterfaces, "Unknown");
    name += array->HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE) ? " VelarCache Array " : " Array ";
    return name + Text(array, ATTR_NAME_ARRAY_LABEL);
}

std::string GetSEPDisplayName(const DevicePtr& sep) {
    if (!sep) return std::string();
    std::string name = "SEP";
    if (sep->HasAttribute(ATTR_NAME_MARKETING_NAME)) name = Text(sep, ATTR_NAME_MARKETING_NAME);
    if (name != "SEP") return name;
    if (ParentType(sep) == ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) name = "Enclosure SEP";
    std::string vendor;
    if (sep->HasAttribute(ATTR_NAME_VENDOR_ID)) vendor = Common::trim(Text(sep, ATTR_NAME_VENDOR_ID)) + " ";
    std::string product;
    if (sep->HasAttribute(ATTR_NAME_PRODUCT_ID)) product = Common::trim(Text(sep, ATTR_NAME_PRODUCT_ID));
    return name + " (" + vendor + product + ")";
}

std::string GetStorageVolumeDisplayName(const DevicePtr& volume) {
    if (!volume) return std::string();
    std::string name;
    if (volume->HasAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) name = Text(volume, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    if (volume->HasAttribute(ATTR_NAME_DRIVE_ACCESS_NAME)) name += " " + Text(volume, ATTR_NAME_DRIVE_ACCESS_NAME);
    return name;
}

void DescribeControllerSlot(const DevicePtr& controller, bool& embedded, std::string& slotKey, std::string& slotText,
                            std::string& displayName) {
    embedded = false;
    slotKey.clear();
    slotText = "Unknown";
    displayName.clear();
    if (!controller || !controller->HasAttribute(ATTR_NAME_MARKETING_NAME) || !controller->HasAttribute(ATTR_NAME_SLOT))
        return;
    const std::string name = Text(controller, ATTR_NAME_MARKETING_NAME);
    const std::string slot = Text(controller, ATTR_NAME_SLOT);
    const bool inBladeBay =
        controller->HasAttribute(ATTR_NAME_BLADE_SLOT) && Text(controller, ATTR_NAME_BLADE_SLOT) != "0";
    const std::string bay = inBladeBay ? Text(controller, ATTR_NAME_BLADE_SLOT) : std::string();

    if (slot == ATTR_VALUE_SLOT_UNKNOWN) {
        displayName = name + " in Unknown Slot";
    } else if (slot != "0") {
        if (inBladeBay) {
            displayName = name + " in Blade Bay " + bay + " : Slot " + slot;
            slotText = "Blade Bay " + bay + " : Slot " + slot;
            slotKey = bay + ":" + slot;
        } else {
            displayName = name + " in Slot " + slot;
            slotText = "Slot " + slot;
            slotKey = slot;
        }
    } else {
        embedded = true;
        if (inBladeBay) {
            displayName = name + " in Blade Bay " + bay + " : Embedded (Slot 0)";
            slotText = "Blade Bay " + bay + " Embedded (Slot 0)";
            slotKey = bay + ":0";
        } else {
            displayName = "Embedded " + name + " (Slot 0)";
            slotText = "Embedded";
            slotKey = "0";
        }
    }
}

bool IsControllerOrHostBusAdapter(const DevicePtr& device) {
    const std::string type = TypeOf(device);
    return type == ATTR_VALUE_TYPE_ARRAY_CONTROLLER || type == ATTR_VALUE_TYPE_HBA;
}

DevicePtr FindOwningAdapterOrSelf(const DevicePtr& device) {
    if (!device) return device;
    DevicePtr current = device;
    while (current->HasParent()) {
        if (IsControllerOrHostBusAdapter(current)) break;
        DevicePtr parent = current->GetParent();
        if (!parent) break;
        current = parent;
    }
    return IsControllerOrHostBusAdapter(current) ? current : device;
}

std::string GetAssociatedDeviceDisplayName(const Common::map<std::string, Core::AttributeValue>& criteria,
                                           const DevicePtr& device) {
    if (!device) return std::string();
    const DevicePtr adapter = FindOwningAdapterOrSelf(device);
    Core::DeviceFinder finder(adapter);
    for (auto it = criteria.begin(); it != criteria.end(); ++it)
        finder.AddCriterion(Core::AttributePair(it->first, it->second));
    const DevicePtr found = finder.Find(Core::DeviceFinder::DOWN);
    if (!found || TypeOf(found) == ATTR_VALUE_TYPE_MOD_ROOT) return std::string();
    return GetDeviceDisplayName(found);
}
