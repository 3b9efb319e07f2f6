// A drive that the host reaches through a host bus adapter or an enclosure
// without an array controller: interface and drive type, then its size, or
// in the detailed form its identity, temperature and wear.

#include "cli/show/ShowOp.h"

#include "cli/strings/ControllerDescription.h"

#include <string>

namespace {

struct DetailRow {
    const char* attribute;
    const char* label;
};

constexpr DetailRow kDetailRows[] = {
    {"ATTR_NAME_TOTAL_BLOCKS", "Size: "},
    {"ATTR_NAME_FIRMWARE_REVISION", "Firmware Revision: "},
    {"ATTR_NAME_SERIAL_NUMBER", "Serial Number: "},
    {"ATTR_NAME_DRIVE_MODEL", "Model: "},
    {"ATTR_NAME_CURRENT_TEMPERATURE", "Current Temperature (C): "},
};

const std::string kSeparator = ",";
const std::string kLineEnd;

// The controller or host bus adapter above the drive; the description of a
// device below an adapter is that adapter's, but the climb to a controller
// would pass the adapter by, as it carries no controller name.
CShowOp::DevicePtr owningAdapter(const CShowOp::DevicePtr& drive) {
    CShowOp::DevicePtr device = drive;
    while (device && !device->HasAttribute("ATTR_NAME_CONTROLLER_NAME") &&
           !device->HasAttributeValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA") && device->HasParent()) {
        CShowOp::DevicePtr parent = device->GetParent();
        if (!parent) break;
        device = parent;
    }
    return device ? device : drive;
}

} // namespace

void CShowOp::ShowNonArrayPhysicalDrive(DevicePtr drive) {
    if (!drive) return;
    if (!m_ssdInfo) m_printer.Print(HeaderIfChanged(GetControllerDescription(owningAdapter(drive))));

    const std::string indent = std::string(3, ' ') + std::string(3, ' ') + std::string(3, ' ');
    PrintSizeLine(drive, "ATTR_NAME_INTERFACE", indent + "Non Velar Array ", kLineEnd, 0, 0);
    PrintSizeLine(drive, "ATTR_NAME_DRIVE_TYPE", "Drive Type: ", " Drive\n", 2, 0);

    if (m_detail) {
        m_printer.PrintLine(kLineEnd);
        for (const auto& row : kDetailRows) PrintSizeLine(drive, row.attribute, row.label, "\n", 3, 0);
        ShowSSDWearout(drive);
    } else if (drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS")) {
        PrintSizeLine(drive, "ATTR_NAME_TOTAL_BLOCKS", kSeparator + " ", kLineEnd, 0, 0);
    } else {
        m_printer.Print(kSeparator + " ??? GB");
    }
    m_printer.PrintLine(kLineEnd);
}
