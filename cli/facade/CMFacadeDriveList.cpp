// Drive lists of the command line turned into physical drives, and drives
// found by their port:box:bay (or box:bay) location. Every comparison is an
// exact text comparison, as the locations are typed and stored.
//
// A list reaches the parser normalised by the command interpreter: upper
// case, ranges expanded into single items, each item that a range produced
// marked with "*" at its end. The marker lets a range run over empty bays,
// while a bay named on its own must hold a drive.

#include "cli/facade/CMFacade.h"

#include "cli/facade/FacadeNames.h"

#include "core/Attributes.h"
#include "core/DeviceFinder.h"

using namespace FacadeNames;

namespace {

using DevicePtr = CMFacade::DevicePtr;

Core::AttributePair criterion(const char* name, const std::string& value) {
    return Core::AttributePair(name, Core::AttributeValue(value));
}

// Cut at every separator; empty pieces are kept.
Common::vector<std::string> split(const std::string& text, char separator) {
    Common::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return pieces;
}

const std::string& lastPart(const Common::vector<std::string>& parts) {
    return parts[static_cast<unsigned long>(parts.size() - 1)];
}

// Drives in predictive failure are never picked while the controller rebuilds
// onto spares ahead of the failure.
bool predictiveSpareRebuildActive(const DevicePtr& controller) {
    return controller->HasAttributeValue(ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED,
                                         ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE) &&
           controller->HasAttributeValue(ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                         ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
}

DevicePtr firstOfType(const DevicePtr& start, const char* type) {
    Core::DeviceFinder finder(start);
    finder.AddCriterion(criterion(ATTR_NAME_TYPE, type));
    return finder.Find(2);
}

// The drive of the given type at the location, at or below the start. The
// drives of that type below the start decide whether locations carry a port.
DevicePtr findAtLocation(const DevicePtr& start, const char* type, const Common::vector<std::string>& parts) {
    DevicePtr sample = firstOfType(start, type);
    if (sample.isNull()) return DevicePtr();
    const std::uint64_t expected = sample->HasAttribute(ATTR_NAME_PORT) ? 3 : 2;
    if (parts.size() != expected) return DevicePtr();

    const std::string& last = lastPart(parts);
    const std::string bay = last.substr(0, last.find('*'));
    Core::DeviceFinder finder(start);
    finder.AddCriterion(criterion(ATTR_NAME_TYPE, type));
    if (expected == 3) {
        finder.AddCriterion(criterion(ATTR_NAME_PORT, parts[0]));
        finder.AddCriterion(criterion(ATTR_NAME_BOX, parts[1]));
    } else {
        finder.AddCriterion(criterion(ATTR_NAME_BOX, parts[0]));
    }
    finder.AddCriterion(criterion(ATTR_NAME_BAY, bay));
    return finder.Find(2);
}

} // namespace

CMFacade::DeviceList CMFacade::ParseDriveList(DevicePtr controller, std::string& errorText,
                                              const std::string& list, const std::string& driveType,
                                              bool& allUnassigned, bool& rangeUnassigned) const {
    DeviceList result;
    allUnassigned = false;
    rangeUnassigned = false;
    if (controller.isNull()) return result;
    const bool skipPredictiveFailures = predictiveSpareRebuildActive(controller);
    const std::string wantedInterface =
        driveType.empty() ? "" : ToAttributeValue(ATTR_NAME_INTERFACE, driveType);

    if (list == "all" || list == "allunassigned" || list.empty()) {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(criterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
        finder.AddCriterion(criterion(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
        if (!driveType.empty()) finder.AddCriterion(criterion(ATTR_NAME_INTERFACE, wantedInterface));
        finder.FindAll(result, 2);
        allUnassigned = true;
        for (auto it = result.begin(); it != result.end(); ++it) {
            if (!(*it)->HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) {
                allUnassigned = false;
                break;
            }
        }
        if (skipPredictiveFailures) {
            for (auto it = result.begin(); it != result.end();) {
                if ((*it)->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_PREDICTIVE_FAILURE))
                    it = result.erase(it);
                else
                    ++it;
            }
        }
        return result;
    }

    Common::vector<std::string> items = split(list, ',');
    Common::set<std::string> seen;
    bool namedExplicitly = false;
    allUnassigned = true;
    for (std::uint64_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[static_cast<unsigned long>(i)];
        Common::vector<std::string> parts = split(item, ':');
        DevicePtr drive = FindDrivesByLocation(controller, parts);
        const bool rangeItem = lastPart(parts).find('*') != std::string::npos;
        if (!rangeItem) namedExplicitly = true;

        if (drive.isNull()) {
            if (rangeItem || item.empty() || item == "?") continue;
            errorText = "Cannot create array. Cannot add physical drive " + item;
            break;
        }
        if (skipPredictiveFailures &&
            drive->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_PREDICTIVE_FAILURE))
            continue;
        if (!driveType.empty() && drive->GetValueAsString(ATTR_NAME_INTERFACE) != wantedInterface) continue;

        const bool unassigned =
            drive->HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
        if (rangeItem && unassigned) rangeUnassigned = true;
        if (!rangeItem && !unassigned) allUnassigned = false;

        if (!seen.insert(drive->GetValueAsString(ATTR_NAME_DEVICE_NUMBER)).second) {
            errorText = "There cannot be duplicate drives specified.";
            break;
        }
        result.push_back(drive);
    }
    if (!namedExplicitly) allUnassigned = false;
    return result;
}

CMFacade::DevicePtr CMFacade::FindDrivesByLocation(DevicePtr start, const LocationParts& parts) const {
    if (start.isNull()) return start;
    // Starting at an array confines the search to its data drives.
    if (start->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY) &&
        start->HasAssociation(ASSOCIATION_DATA_DRIVE)) {
        Core::AssociationPtr data = start->FindAssociation(ASSOCIATION_DATA_DRIVE);
        for (auto it = data->DevicesBegin(); it != data->DevicesEnd(); ++it) {
            DevicePtr found = FindDrivesByLocation(*it, parts);
            if (!found.isNull()) {
                start = found;
                break;
            }
        }
    }
    if (parts.size() < 2) return DevicePtr();
    DevicePtr drive = findAtLocation(start, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, parts);
    if (drive.isNull()) drive = findAtLocation(start, ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN, parts);
    return drive;
}

bool CMFacade::HasBoxBayLocation(DevicePtr& device, bool tape) const {
    if (device.isNull()) return false;
    const char* type = ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
    if (tape)
        type = ATTR_VALUE_TYPE_TAPE_DRIVE;
    else if (device->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN))
        type = ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;
    device = firstOfType(device, type);
    return !device.isNull() && device->HasAttribute(ATTR_NAME_BOX) && device->HasAttribute(ATTR_NAME_BAY);
}

bool CMFacade::HasPortLocation(DevicePtr& device) const {
    if (device.isNull()) return false;
    device = firstOfType(device, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    return !device.isNull() && device->HasAttribute(ATTR_NAME_PORT);
}
