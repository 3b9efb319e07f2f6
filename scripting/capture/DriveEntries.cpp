#include "scripting/capture/DriveEntries.h"

#include "core/DeviceFinder.h"
#include "scripting/helpers/DeviceReferences.h"
#include "scripting/helpers/ScriptConverters.h"

#include <algorithm>

namespace Scripting {
namespace {

constexpr const char* kType = "ATTR_NAME_TYPE";

std::vector<DeviceRef> associated(const DeviceRef& device, const std::string& name) {
    std::vector<DeviceRef> drives;
    if (!device || !device->HasAssociation(name)) return drives;
    auto association = device->FindAssociation(name);
    if (!association) return drives;
    for (auto drive = association->DevicesBegin(); drive != association->DevicesEnd(); ++drive)
        drives.push_back(*drive);
    return drives;
}

std::vector<DeviceRef> below(const DeviceRef& device, const std::vector<std::pair<std::string, std::string>>& criteria) {
    std::vector<DeviceRef> found;
    if (!device) return found;
    Core::DeviceFinder finder(device);
    for (const auto& [name, value] : criteria)
        finder.AddCriterion(Core::AttributePair(name, Core::AttributeValue(value)));
    Core::DeviceList list;
    finder.FindAll(list, Core::DeviceFinder::DOWN);
    for (auto& d : list) found.push_back(d);
    return found;
}

std::string entry(const DeviceRef& drive, bool withDetails, bool withType) {
    if (withDetails) return DetailedDriveEntry(drive);
    if (withType) return TypedDriveEntry(drive);
    return DriveLocationText(drive);
}

std::string text(const DeviceRef& device, const char* name) {
    std::string value;
    GetDeviceAttribute(device, name, value);
    return value;
}

} // namespace

std::string DriveStatusText(const DeviceRef& drive) {
    std::string status = text(drive, "ATTR_NAME_STATUS");
    // A status shorter than its usual prefix gives no words rather than a cut
    // past its end.
    status.erase(0, std::min<std::size_t>(status.size(), 18));
    std::replace(status.begin(), status.end(), '_', ' ');
    Capitalize(status);
    return status;
}

std::string DetailedDriveEntry(const DeviceRef& drive) {
    std::string out = DriveLocationText(drive) + " (" + DriveDescription(drive) + ")";
    if (text(drive, "ATTR_NAME_STATUS") != "ATTR_VALUE_STATUS_OK") out += DriveStatusText(drive);
    return out;
}

std::string TypedDriveEntry(const DeviceRef& drive) {
    std::string out = DriveLocationText(drive);
    const std::string interface = text(drive, "ATTR_NAME_INTERFACE");
    if (!interface.empty()) out += ";" + DriveTypeKeyword(interface);
    return out;
}

std::vector<std::string> ListDriveEntries(const DeviceRef& device, const std::string& association, bool withDetails,
                                          bool withType) {
    std::vector<std::string> entries;
    for (const auto& drive : associated(device, association)) entries.push_back(entry(drive, withDetails, withType));
    return entries;
}

std::vector<std::string> ListUnassignedDrivesOfType(const DeviceRef& controller, bool withDetails, bool withType,
                                                    bool use4Kn) {
    std::vector<std::string> entries;
    for (const auto& drive :
         below(controller, {{kType, use4Kn ? "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" : "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                            {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}}))
        entries.push_back(entry(drive, withDetails, withType));
    return entries;
}

std::vector<std::string> ListUnassignedDrives(const DeviceRef& controller) {
    return ListUnassignedDrivesOfType(controller, false, false, false);
}

std::vector<std::string> ListSpareDrives(const DeviceRef& controller, const std::string& arrayLabel) {
    std::vector<std::string> entries;
    for (const auto& array : below(controller, {{kType, "ATTR_VALUE_TYPE_ARRAY"}})) {
        if (!array->HasAttributeValue("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED")) continue;
        if (text(array, "ATTR_NAME_ARRAY_LABEL") == arrayLabel) continue;
        for (auto& spare : ListDriveEntries(array, "ASSOCIATION_SPARE_DRIVE", false, false))
            entries.push_back(std::move(spare));
    }
    return entries;
}

std::vector<std::string> ListUnauthenticatedDriveComments(const DeviceRef& array) {
    std::vector<std::string> comments;
    const std::pair<const char*, const char*> kinds[] = {{"ASSOCIATION_DATA_DRIVE", "data"},
                                                         {"ASSOCIATION_SPARE_DRIVE", "spare"}};
    for (const auto& [association, kind] : kinds)
        for (const auto& drive : associated(array, association))
            if (drive->HasAttributeValue("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS",
                                         "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL"))
                comments.push_back(std::string("; The ") + kind + " hard drive located at: " + DriveLocationText(drive) +
                                   " could not be authenticated as a genuine QZR hard drive.\n");
    return comments;
}

std::string AssociationDriveType(const DeviceRef& device, const std::string& association, bool display) {
    std::string result;
    DeviceRef typed;
    for (const auto& drive : associated(device, association)) {
        if (!drive->HasAttribute("ATTR_NAME_INTERFACE")) continue;
        if (display)
            GetDeviceAttributeDisplay(drive, "ATTR_NAME_INTERFACE", result);
        else
            result = DriveTypeKeyword(text(drive, "ATTR_NAME_INTERFACE"));
        if (!result.empty()) {
            typed = drive;
            break;
        }
    }
    if (!typed || typed->HasAttributeValue("ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT",
                                           "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE"))
        return result;
    // The script's own words for shingled drives, which the reader accepts;
    // a display text keeps the readable mark.
    if (!display) return result == "SAS" || result == "SATA" ? result + "SMR" : result;
    return result + " SMR";
}

} // namespace Scripting
