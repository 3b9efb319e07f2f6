// Devices named the way a user types them on the command line ("array A",
// "logicaldrive 1", "physicaldrive 1I:1:3") or described in words
// (controllers, enclosures). The ordering keys of displays ask for a pad width
// so that number and location parts sort by text; messages ask for none.

#include "cli/facade/CMFacade.h"

#include "cli/facade/FacadeNames.h"
#include "cli/strings/AttributeFormat.h"
#include "cli/strings/ControllerDescription.h"
#include "cli/strings/StringMapper.h"

using namespace FacadeNames;

std::string CMFacade::GetDeviceName(DevicePtr device, unsigned int padWidth) const {
    if (device.isNull()) return "";
    const std::string type = device->GetValueAsString(ATTR_NAME_TYPE);
    std::string name;
    if (!device->HasAttribute(ATTR_NAME_TYPE))
        name = "";
    else if (type == ATTR_VALUE_TYPE_ARRAY_CONTROLLER || type == ATTR_VALUE_TYPE_STORAGE_SYSTEM)
        name = GetControllerDescription(device);
    else if (type == ATTR_VALUE_TYPE_ARRAY)
        name = GetArrayName(device, padWidth);
    else if (type == ATTR_VALUE_TYPE_LOGICAL_DRIVE)
        name = GetLogicalDriveName(device, padWidth);
    else if (type == ATTR_VALUE_TYPE_PHYSICAL_DRIVE || type == ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN)
        name = GetPhysicalDriveName(device, padWidth, true);
    else if (type == ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)
        name = GetEnclosureName(device, false);
    else if (type == ATTR_VALUE_TYPE_SEP || type == ATTR_VALUE_TYPE_EXPANDER)
        name = GetSEPOrExpanderName(device);
    if (name.empty()) name = device->GetValueAsString(ATTR_NAME_UNIQUE_ID);
    return name;
}

std::string CMFacade::GetArrayName(DevicePtr device, unsigned int padWidth) const {
    if (device.isNull()) return "";
    DevicePtr current = device;
    while (current->HasParent() && !current->HasAttribute(ATTR_NAME_ARRAY_LABEL))
        current = current->GetParent();
    if (!current->HasAttribute(ATTR_NAME_ARRAY_LABEL)) return "";
    return "array " + ZeroPad(current->GetValueAsString(ATTR_NAME_ARRAY_LABEL), padWidth);
}

std::string CMFacade::GetLogicalDriveName(DevicePtr device, unsigned int padWidth) const {
    if (device.isNull()) return "";
    const char* numberAttribute = nullptr;
    if (device->HasAttribute(ATTR_NAME_DRIVE_NUMBER))
        numberAttribute = ATTR_NAME_DRIVE_NUMBER;
    else if (device->HasAttribute(ATTR_NAME_VOLUME_NUMBER))
        numberAttribute = ATTR_NAME_VOLUME_NUMBER;
    else
        return "";
    // Drive numbers are stored from 0 and shown from 1.
    std::string number = FormatAttributeValue(numberAttribute, device->GetValueAsString(numberAttribute),
                                              device->GetValueAsString(ATTR_NAME_TYPE));
    return "logicaldrive " + ZeroPad(number, padWidth);
}

std::string CMFacade::GetPhysicalDriveName(DevicePtr device, unsigned int padWidth, bool withPrefix) const {
    if (device.isNull()) return "";
    DevicePtr probe = device;
    if (!HasBoxBayLocation(probe, false)) return "";
    std::string name;
    if (withPrefix)
        name = device->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN)
                   ? "4K Blocksize Physical Drive "
                   : "physicaldrive ";
    if (device->HasAttribute(ATTR_NAME_PORT))
        name += ZeroPad(device->GetValueAsString(ATTR_NAME_PORT), padWidth) + ":";
    if (device->HasAttribute(ATTR_NAME_BOX))
        name += ZeroPad(device->GetValueAsString(ATTR_NAME_BOX), padWidth) + ":";
    if (device->HasAttribute(ATTR_NAME_BAY))
        name += ZeroPad(device->GetValueAsString(ATTR_NAME_BAY), padWidth);
    return name;
}

std::string CMFacade::GetEnclosureName(DevicePtr device, bool withStatus) const {
    if (device.isNull()) return "";
    const std::string indent = withStatus ? "   " : "";
    DevicePtr enclosure = GetEnclosure(device);
    if (!enclosure->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) return "";

    std::string name = indent + GetDisplayText(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    bool named = false;
    // A marketing name that only repeats the generic text counts as none.
    const std::string marketing = enclosure->GetValueAsString(ATTR_NAME_MARKETING_NAME);
    const bool hasMarketing =
        enclosure->HasAttribute(ATTR_NAME_MARKETING_NAME) && marketing != "Storage Enclosure";
    if (hasMarketing) {
        name = indent + marketing;
        named = true;
    }
    if ((!hasMarketing || marketing.empty()) && enclosure->HasAttribute(ATTR_NAME_PRODUCT_ID)) {
        name = indent + enclosure->GetValueAsString(ATTR_NAME_PRODUCT_ID);
        named = true;
    }
    const bool hasSerial = !enclosure->GetValueAsString(ATTR_NAME_SERIAL_NUMBER).empty();
    if (enclosure->HasAttributeValue(ATTR_NAME_LOCATION, ATTR_VALUE_LOCATION_INTERNAL) &&
        !(named && hasSerial))
        name = indent + GetDisplayText(ATTR_VALUE_LOCATION_INTERNAL) + " " + "Drive Cage";

    if (enclosure->HasAttribute(ATTR_NAME_PORT)) {
        std::string port = enclosure->GetValueAsString(ATTR_NAME_PORT);
        if (port.empty() || port == "  ") port = GetDisplayText(STR_UNKNOWN);
        name += " at Port " + port;
    }
    const std::string box = enclosure->GetValueAsString(ATTR_NAME_BOX);
    if (!box.empty()) name += ", Box " + box;
    if (withStatus)
        name += enclosure->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK)
                    ? ", OK"
                    : ", Not OK: Check device status detail";
    return name;
}
