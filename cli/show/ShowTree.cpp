// The headings that make the one-line drive listings read as a tree: the
// drive group or array a drive belongs to, and the enclosure that holds it.

#include "cli/show/ShowOp.h"

#include "cli/shell/CommandLayer.h"
#include "cli/strings/StringMapper.h"
#include "cli/utils/StorageUTILS.h"

#include <algorithm>

namespace {
const char* const kType = "ATTR_NAME_TYPE";
const char* const kDriveType = "ATTR_NAME_DRIVE_TYPE";
const char* const kArrayNumber = "ATTR_NAME_ARRAY_NUMBER";
const char* const kUniqueId = "ATTR_NAME_UNIQUE_ID";
const char* const kUnassigned = "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";
const char* const kHbaMode = "ATTR_VALUE_DRIVE_TYPE_HBA_MODE";
const char* const kHbaModePending = "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING";
const char* const k4Kn = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN";
const char* const kSpareAssociation = "ASSOCIATION_SPARE_DRIVE";

using DevicePtr = Common::shared_ptr<Core::Device>;

// The first device of a non-empty association; null otherwise.
DevicePtr firstAssociated(const DevicePtr& device, const char* name) {
    if (!device->HasAssociation(name)) return DevicePtr();
    Core::AssociationPtr association = device->FindAssociation(name);
    if (!association || association->DevicesBegin() == association->DevicesEnd()) return DevicePtr();
    return *association->DevicesBegin();
}

bool driveTypeIs(const DevicePtr& device, const char* value) {
    return device->HasAttribute(kDriveType) && device->GetValueAsString(kDriveType) == value;
}

// The array a spare is to be listed under next; the drive itself when none
// is left. Without a command's look-up object no array is handed out.
DevicePtr nextSpareArray(const DevicePtr& drive) {
    StorageUTILS* utils = DRXKCL_PRIVATE::storUtils.get();
    return utils == nullptr ? drive : utils->NextSpareArray(drive, false);
}
} // namespace

DevicePtr StorageUTILS::NextSpareArray(DevicePtr drive, bool reset) {
    if (reset) m_spareArrayKeys.clear();
    if (drive.isNull() || !drive->HasAttributeValue(kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") ||
        !drive->HasAttribute(kDriveType) || drive->HasAttributeValue(kDriveType, kUnassigned) ||
        !drive->HasAssociation(kSpareAssociation))
        return drive;
    Core::AssociationPtr arrays = drive->FindAssociation(kSpareAssociation);
    if (!arrays) return drive;
    const std::string driveName = m_facade.GetDeviceName(drive, 0);
    for (auto it = arrays->DevicesBegin(); it != arrays->DevicesEnd(); ++it) {
        if (it->isNull()) continue;
        const std::string key = (*it)->GetValueAsString(kArrayNumber) + ":" + driveName;
        if (std::find(m_spareArrayKeys.begin(), m_spareArrayKeys.end(), key) != m_spareArrayKeys.end()) continue;
        m_spareArrayKeys.push_back(key);
        return *it;
    }
    return drive;
}

std::string CShowOp::GetConfigTreeHeading(DevicePtr device) {
    std::string heading;
    if (device.isNull()) return heading;
    DevicePtr current = device;

    const bool is4Kn = current->HasAttributeValue(kType, k4Kn);
    const bool groupDue = (driveTypeIs(current, kUnassigned) && m_lastGroupKey != kUnassigned) ||
                          (driveTypeIs(current, kHbaMode) && m_lastGroupKey != kHbaMode) ||
                          (driveTypeIs(current, kHbaModePending) && m_lastGroupKey != kHbaModePending) ||
                          (is4Kn && m_lastGroupKey != k4Kn);
    if (groupDue) {
        const std::string oldKey = m_lastGroupKey;
        bool hba = false;
        if (!is4Kn) {
            const DevicePtr controller = CMFacade::GetController(current);
            const DevicePtr port = m_facade.GetPort(current);
            hba = (!controller.isNull() &&
                   controller->HasAttributeValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA")) ||
                  (!port.isNull() && port->HasAttributeValue("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"));
        }
        m_lastGroupKey = kUnassigned;
        if (hba) {
            heading = "\n   HBA Drives\n\n";
            m_lastGroupKey = kHbaMode;
        } else if (driveTypeIs(current, kHbaModePending)) {
            heading = "\n   Pending HBA Drives\n\n";
            m_lastGroupKey = kHbaModePending;
        } else {
            heading = "\n   unassigned\n\n";
        }
        if (is4Kn) {
            heading = oldKey == k4Kn ? "" : "\n   4K Blocksize Physical Drive \n\n";
            m_lastGroupKey = k4Kn;
        }
    }

    for (;;) {
        if (!current->HasParent() || m_configListing) return heading;
        const bool assignedDrive = current->HasAttributeValue(kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") &&
                                   current->HasAttribute(kDriveType) && !driveTypeIs(current, kUnassigned);
        DevicePtr next;
        if (assignedDrive) next = firstAssociated(current, "ASSOCIATION_DATA_DRIVE");
        if (assignedDrive && next.isNull()) next = firstAssociated(current, "ASSOCIATION_TRANSIENT_DATA_DRIVE");
        if (assignedDrive && next.isNull() && current->HasAssociation(kSpareAssociation)) {
            DevicePtr spareArray = nextSpareArray(current);
            if (!m_targetText.empty() && spareArray->HasAttribute("ATTR_NAME_ARRAY_LABEL")) {
                DevicePtr previous;
                while (spareArray.get() != previous.get() &&
                       spareArray->GetValueAsString("ATTR_NAME_ARRAY_LABEL") != m_targetText) {
                    previous = spareArray;
                    spareArray = nextSpareArray(current);
                }
            }
            if (spareArray->GetValueAsString(kUniqueId) == current->GetValueAsString(kUniqueId)) return "";
            next = spareArray;
        }
        if (next.isNull()) next = current->GetParent();
        if (next.isNull()) return heading;
        current = next;

        if (current->HasAttributeValue(kType, "ATTR_VALUE_TYPE_ARRAY") && current->HasAttribute(kArrayNumber) &&
            current->GetValueAsString(kArrayNumber) != m_lastGroupKey) {
            m_lastGroupKey = current->GetValueAsString(kArrayNumber);
            heading = current->HasAttributeValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")
                          ? "\n   VelarCache array "
                          : "\n   array ";
            if (current->HasAttribute("ATTR_NAME_ARRAY_LABEL"))
                heading += current->GetValueAsString("ATTR_NAME_ARRAY_LABEL");
            if (current->HasAttributeValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED")) heading += " (Failed)";
            heading += "\n\n";
            if (current->HasAttributeValue("ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE"))
                heading += CLIPrinter::WordWrap(GetDisplayText("STR_MSG_ARRAY_GAPS") + "\n\n", "", 79);
            if (current->HasAttributeValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"))
                heading += CLIPrinter::WordWrap(GetDisplayText("STR_MSG_ARRAY_RPI_IN_PROGRESS"), "", 79) + "\n" + "\n";
        }
    }
}

std::string CShowOp::GetEnclosureHeading(DevicePtr drive) {
    const std::string enclosure = m_facade.GetEnclosureName(drive, true);
    if (enclosure == m_lastEnclosure) return "";
    m_lastEnclosure = enclosure;
    return "\n" + enclosure + "\n\n";
}
