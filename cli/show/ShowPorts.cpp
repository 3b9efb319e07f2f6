// A controller port: its name and mode on one line, or every property the
// port carries, the state of a managed cable included.

#include "cli/show/ShowOp.h"

#include "cli/strings/ControllerDescription.h"
#include "cli/strings/StringMapper.h"

namespace {
// The detail rows below the name, in print order; labels are the display
// texts of the attribute names.
constexpr const char* kPortDetailRows[] = {
    "ATTR_NAME_PORT_ID",
    "ATTR_NAME_PORT_MODE",
    "ATTR_NAME_PORT_CONNECTION_NUMBER",
    "ATTR_NAME_SAS_ADDRESS",
    "ATTR_NAME_PORT_LOCATION",
    "ATTR_NAME_PENDING_PORT_MODE",
    "ATTR_NAME_MANAGED_CABLE_CONNECTED",
    "ATTR_NAME_MANAGED_CABLE_NON_QZ_CABLE_CONNECTED",
    "ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS",
    "ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR",
    "ATTR_NAME_MANAGED_CABLE_FW_DISABLED",
    "ATTR_NAME_MANAGED_CABLE_LENGTH",
    "ATTR_NAME_MANAGED_CABLE_SERIALNO",
    "ATTR_NAME_MANAGED_CABLE_PARTNO",
};

std::string labelOf(const char* attribute) {
    return GetDisplayText(attribute) + ": ";
}
} // namespace

void CShowOp::ShowPort(DevicePtr port) {
    if (port.isNull()) return;
    m_printer.Print(HeaderIfChanged(GetControllerDescription(port)), 0);
    if (m_configNotes) m_printer.PrintLine("", 0);

    if (m_detail) {
        PrintSizeLine(port, "ATTR_NAME_PORT_NAME", labelOf("ATTR_NAME_PORT_NAME"), "\n", 1, 0);
        for (const char* attribute : kPortDetailRows)
            PrintSizeLine(port, attribute, labelOf(attribute), "\n", 3, 0);
        return;
    }
    PrintSizeLine(port, "ATTR_NAME_PORT_NAME", labelOf("ATTR_NAME_PORT_NAME"), "", 1, 0);
    if (port->HasAttribute("ATTR_NAME_PORT_MODE"))
        PrintSizeLine(port, "ATTR_NAME_PORT_MODE", " (", ")\n", 0, 0);
    else
        m_printer.PrintLine("", 0);
}
