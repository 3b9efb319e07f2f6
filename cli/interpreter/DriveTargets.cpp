// Physical and logical drives as targets: by list, number, "all",
// "allunassigned" or a property such as port=1I, status=failed or
// osname=/dev/sda.

#include "cli/console/KeywordTables.h"
#include "cli/facade/CMFacade.h"
#include "cli/interpreter/DriveList.h"
#include "cli/interpreter/TargetNames.h"
#include "cli/interpreter/TargetResolver.h"
#include "cli/shell/CommandLayer.h"
#include "cli/strings/StringMapper.h"
#include "cli/utils/SecretMask.h"

#include "core/DeviceFinder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace TargetNames;

namespace {

Core::DeviceList findAllWith(const Core::DevicePtr& start, const char* type, const char* association) {
    Core::DeviceList found;
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, type));
    finder.AddRequiredAssociation(association);
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

bool isSolidState(const Core::DevicePtr& drive) {
    return drive->HasAttributeValue(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS_SSD) ||
           drive->HasAttributeValue(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA_SSD);
}

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Keeps the first device of each volume identifier: one volume seen both as a
// logical drive and as a remote volume, or through two paths, is listed once.
Core::DeviceList firstOfEachVolume(Core::DeviceList& devices) {
    Common::set<std::string> taken;
    Core::DeviceList kept;
    for (const Core::DevicePtr& device : devices)
        if (taken.insert(device->GetValueAsString(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)).second) kept.push_back(device);
    return kept;
}

std::string displayTextUpper(const char* key) {
    std::string text = defaultStringMapper ? defaultStringMapper->GetString(key) : std::string(key);
    return ToUpperCopy(text);
}

} // namespace

bool CTargetResolver::ResolvePhysicalDrives(const std::string& word, const std::string& arrayLabel, bool solidState) {
    if (m_resolved.empty()) return false;
    const Core::DevicePtr start = m_resolved[0].first;
    if (!start) return false;

    if (word == "allunassigned") {
        m_resolved.clear();
        Core::DeviceList drives;
        Core::DeviceFinder finder(start);
        finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
        finder.AddCriterion(Core::AttributePair(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
        finder.FindAll(drives, Core::DeviceFinder::DOWN);
        if (solidState) KeepSolidStateDrives(drives);
        ReplaceResolvedDevices(drives);
    } else if (word == "all") {
        // An array names its drives through associations, not as children:
        // collect on the whole controller (or its storage system).
        Core::DevicePtr top = start;
        Core::DevicePtr parent = start->GetParent();
        if (parent && (start->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY) ||
                       (start->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
                        !parent->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_MOD_ROOT))))
            top = parent;
        m_resolved.clear();

        Core::DeviceList drives;
        if (!arrayLabel.empty()) {
            drives = FindAllOfType(top, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
        } else {
            for (auto child = top->ChildrenBegin(); child != top->ChildrenEnd(); ++child) {
                if (!*child || !(*child)->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY) ||
                    !(*child)->HasAssociation(ASSOCIATION_SPARE_DRIVE))
                    continue;
                Core::AssociationPtr spares = (*child)->FindAssociation(ASSOCIATION_SPARE_DRIVE);
                if (!spares) continue;
                for (auto d = spares->DevicesBegin(); d != spares->DevicesEnd(); ++d)
                    if (*d) drives.push_back(*d);
            }
            for (const Core::DevicePtr& d :
                 findAllWith(top, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ASSOCIATION_TRANSIENT_DATA_DRIVE))
                drives.push_back(d);
            const Core::DeviceList plain = FindAllOfType(top, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
            for (const Core::DevicePtr& d : plain)
                if (d->HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) drives.push_back(d);
            for (const Core::DevicePtr& d : plain)
                if (d->HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_HBA_MODE) ||
                    d->HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING))
                    drives.push_back(d);
            for (const Core::DevicePtr& d : FindAllOfType(top, ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN)) drives.push_back(d);
            for (const Core::DevicePtr& d : findAllWith(top, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ASSOCIATION_DATA_DRIVE))
                drives.push_back(d);
        }
        if (solidState) KeepSolidStateDrives(drives);
        ReplaceResolvedDevices(drives);
        m_arrayLabelFilter = arrayLabel;
        FilterDrivesByArrayLabel(arrayLabel);
    } else if (word.find('=') != std::string::npos) {
        ResolveByProperty(word, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    } else {
        const std::string expanded = ParsePhysicalDriveList(word, &m_printer, true);
        m_resolved.clear();
        // An empty expansion is a list refused above; handing it on would
        // read as the keyword form and pick every unassigned drive.
        if (!expanded.empty()) {
            CMFacade facade(m_printer);
            std::string refusal;
            bool allUnassigned = false;
            bool rangeUnassigned = false;
            Core::DeviceList drives = facade.ParseDriveList(CMFacade::GetController(start), refusal, expanded, "",
                                                            allUnassigned, rangeUnassigned);
            if (!refusal.empty()) m_printer.PrintError(refusal, "", 1);
            for (const Core::DevicePtr& drive : drives)
                if (drive && (!solidState || isSolidState(drive))) m_resolved.push_back(ResolvedEntry(drive, false));
        }
    }

    if (!m_resolved.empty()) return true;
    if (word == "all")
        m_printer.PrintError(solidState ? "The specified controller does not have any SSD physical drives on it."
                                        : "The specified controller does not have any physical drives on it.",
                             "", 1);
    else
        m_printer.PrintError(std::string("The specified controller does not have any") + (solidState ? " SSD" : "") +
                                 " physical drives identified by '" + MaskSecretParameters(word) + "'",
                             "", 1);
    return false;
}

bool CTargetResolver::ResolveLogicalDrives(const std::string& word) {
    if (m_resolved.empty()) return false;
    const Core::DevicePtr start = m_resolved[0].first;
    if (!start) return false;

    bool invalidNumber = false;
    if (word == "all") {
        m_resolved.clear();
        Core::DeviceList volumes = FindAllOfType(start, ATTR_VALUE_TYPE_LOGICAL_DRIVE);
        if (DRXKCL_PRIVATE::_gIsOfflineCLI)
            for (const Core::DevicePtr& v : FindAllOfType(start, ATTR_VALUE_TYPE_REMOTE_VOLUME)) volumes.push_back(v);
        ReplaceResolvedDevices(firstOfEachVolume(volumes));
    } else if (word.find('=') != std::string::npos) {
        ResolveByProperty(word, ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    } else if (!allDigits(word)) {
        m_printer.PrintError("Invalid parameters. \"logicaldrive " + word + "\"", "", 1);
        invalidNumber = true;
    } else {
        m_resolved.clear();
        // Users count logical drives from 1, the model from 0.
        const std::string number = CMFacade::DecrementNumberText(word);
        Core::DeviceList found;
        Core::DeviceFinder finder(start);
        finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE));
        finder.AddCriterion(Core::AttributePair(ATTR_NAME_DRIVE_NUMBER, number.c_str()));
        finder.FindAll(found, Core::DeviceFinder::DOWN);
        ReplaceResolvedDevices(found);
        if (m_resolved.empty()) {
            // Remote volumes keep the number they were given, uncounted.
            Core::DeviceList remote = FindAllOfType(start, ATTR_VALUE_TYPE_REMOTE_VOLUME);
            for (const Core::DevicePtr& volume : firstOfEachVolume(remote)) {
                if (volume->GetValueAsString(ATTR_NAME_VOLUME_NUMBER) != word) continue;
                Core::DeviceList one;
                one.push_back(volume);
                ReplaceResolvedDevices(one);
                break;
            }
        }
    }

    if (!m_resolved.empty()) return !invalidNumber;
    if (word != "all") {
        m_printer.PrintError("The specified device does not have a logicaldrive identified by \"" +
                                 MaskSecretParameters(word) + "\"",
                             "", 1);
    } else if (start->HasAttributeValue(ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD,
                                        ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE)) {
        m_printer.PrintError("One or more drives are locked due to a missing controller password.", "", 1);
    } else {
        m_printer.PrintError("The specified device does not have any logical drives.", "", 1);
    }
    return false;
}

bool CTargetResolver::ResolveByProperty(const std::string& word, const std::string& deviceType) {
    if (m_resolved.empty()) return false;
    const Core::DevicePtr start = m_resolved[0].first;
    m_resolved.clear();
    if (!start) return false;

    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, deviceType.c_str()));

    const std::vector<std::string> pieces = SplitCommandLine(word, false, '=');
    // "port=" and the like carry no value to select by.
    if (pieces.size() < 2) {
        m_printer.PrintError("Invalid parameters. " + MaskSecretParameters(word), "", 1);
        return false;
    }
    const std::string& name = pieces[0];
    const std::string& value = pieces[1];

    Core::DeviceList found;
    if (name == "port") {
        const std::string port = ToUpperCopy(value);
        finder.AddCriterion(Core::AttributePair(ATTR_NAME_PORT, port.c_str()));
        finder.FindAll(found, Core::DeviceFinder::DOWN);
    } else if (name == "status") {
        const std::string wanted = ToUpperCopy(value);
        const char* status = nullptr;
        if (wanted == displayTextUpper(ATTR_VALUE_STATUS_FAILED)) status = ATTR_VALUE_STATUS_FAILED;
        else if (wanted == displayTextUpper(ATTR_VALUE_STATUS_OK)) status = ATTR_VALUE_STATUS_OK;
        else if (wanted == ToUpperCopy("predictivefailure")) status = ATTR_VALUE_STATUS_PREDICTIVE_FAILURE;
        if (status == nullptr) {
            if (value == "?") m_printer.PrintLine("\nAvailable options are:\nfailed\nok\npredictivefailure\n", 0);
            else m_printer.PrintError("Invalid parameters. " + MaskSecretParameters(word), "", 1);
            return false;
        }
        finder.AddCriterion(Core::AttributePair(ATTR_NAME_STATUS, status));
        finder.FindAll(found, Core::DeviceFinder::DOWN);
    } else if (name == "osname") {
        Core::DeviceList candidates;
        finder.FindAll(candidates, Core::DeviceFinder::DOWN);
        for (const Core::DevicePtr& device : candidates) {
            if (!device->HasAssociation(ASSOCIATION_STORAGE_VOLUME_DEVICE)) continue;
            Core::AssociationPtr volumes = device->FindAssociation(ASSOCIATION_STORAGE_VOLUME_DEVICE);
            if (!volumes) continue;
            for (auto v = volumes->DevicesBegin(); v != volumes->DevicesEnd(); ++v)
                if (*v && (*v)->HasAttributeValue(ATTR_NAME_DRIVE_ACCESS_NAME, value)) found.push_back(device);
        }
    } else {
        m_printer.PrintError("Invalid parameters. " + MaskSecretParameters(word), "", 1);
        return false;
    }
    ReplaceResolvedDevices(found);
    return true;
}
