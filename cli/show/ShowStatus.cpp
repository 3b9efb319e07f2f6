// "show status": a short status per device. A spare drive that serves several
// arrays is reached once per array by a target list such as "array all"; it
// is listed at its first occurrence only, for the whole command.

#include "cli/show/ShowOp.h"

#include "cli/strings/AttributeFormat.h"
#include "cli/strings/ControllerDescription.h"
#include "cli/strings/StringMapper.h"

#include "core/DeviceFinder.h"

#include <algorithm>

namespace {
const char* const kBlanks = "   ";

std::string valueOf(const Common::shared_ptr<Core::Device>& device, const char* name) {
    return device->GetValueAsString(name);
}

std::string formatted(const Common::shared_ptr<Core::Device>& device, const char* name) {
    return FormatAttributeValue(name, device->GetValueAsString(name), "");
}
} // namespace

Common::vector<std::string> CStatusOp::m_sPrintedSparesList;

CStatusOp::CStatusOp(const CLIPrinter& printer) : CPerformOp(printer), m_facade(m_printer) {
    m_sPrintedSparesList.clear();
}

CStatusOp::CStatusOp(const CStatusOp& other) : CPerformOp(other), m_facade(other.m_facade) {}

CStatusOp& CStatusOp::operator=(const CStatusOp& other) {
    CPerformOp::operator=(other);
    m_facade = other.m_facade;
    return *this;
}

CStatusOp::~CStatusOp() = default;

bool CStatusOp::Execute(const DevicePtr& device, Common::shared_ptr<Core::DeviceOperation>&) {
    if (device.isNull()) {
        m_printer.PrintError("Cannot show status for this device.", "", 1);
    } else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") ||
               m_facade.IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")) {
        PrintPhysicalDriveStatus(device);
    } else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        PrintLogicalDriveStatus(device);
    } else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_ARRAY")) {
        PrintArrayStatus(device);
    } else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
        PrintControllerStatus(device);
    } else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")) {
        PrintEnclosureStatus(device);
    } else {
        m_printer.PrintError("Cannot show status for this device.", "", 1);
    }
    return false;
}

void CStatusOp::PrintEnclosureStatus(DevicePtr device) {
    std::string name;
    if (device->HasAttributeValue("ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"))
        name = GetDisplayText("ATTR_VALUE_LOCATION_INTERNAL") + " " + "Drive Cage ";
    else
        name = GetDisplayText("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");

    std::string marketingName;
    if (device->HasAttribute("ATTR_NAME_MARKETING_NAME")) {
        marketingName = valueOf(device, "ATTR_NAME_MARKETING_NAME");
        if (marketingName == "Storage Enclosure")
            marketingName.clear();
        else
            name = marketingName;
    }
    if (marketingName.empty() && device->HasAttribute("ATTR_NAME_PRODUCT_ID"))
        name = valueOf(device, "ATTR_NAME_PRODUCT_ID");
    m_printer.Print(kBlanks + name, 0);

    std::string rest;
    if (device->HasAttribute("ATTR_NAME_PORT")) rest += " at Port " + valueOf(device, "ATTR_NAME_PORT") + ":";
    if (device->HasAttribute("ATTR_NAME_BOX")) rest += " Box " + valueOf(device, "ATTR_NAME_BOX") + ": ";
    if (device->HasAttribute("ATTR_NAME_STATUS"))
        rest += GetDisplayText(valueOf(device, "ATTR_NAME_STATUS")) + "\n";
    m_printer.PrintLine(rest, 0);
}

void CStatusOp::PrintControllerStatus(DevicePtr device) {
    m_printer.Print(GetControllerDescription(device), 0);
    m_printer.Print("\n", 0);

    m_printer.PrintWrappedValue(formatted(device, "ATTR_NAME_STATUS"),
                                std::string(kBlanks) + "Controller Status: ", "\n", 0);
    if (device->HasAttribute("ATTR_NAME_CACHE_STATUS"))
        m_printer.PrintWrappedValue(formatted(device, "ATTR_NAME_CACHE_STATUS"),
                                    std::string(kBlanks) + "Cache Status: ", "\n", 0);
    if (device->HasAttribute("ATTR_NAME_BATTERY_STATUS"))
        m_printer.PrintWrappedValue(formatted(device, "ATTR_NAME_BATTERY_STATUS"),
                                    std::string(kBlanks) + "Battery/Capacitor Status: ", "\n", 0);

    Core::DeviceFinder finder(device);
    finder.AddCriterion(
        Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_PAIRED_CONTROLLER")));
    const DevicePtr paired = finder.Find(Core::DeviceFinder::DOWN);
    if (!paired.isNull())
        m_printer.PrintWrappedValue(formatted(paired, "ATTR_NAME_PAIRING_STATUS"),
                                    std::string(kBlanks) + "Controller Pairing Status: ", "\n", 0);
    m_printer.PrintLine("", 0);
}

void CStatusOp::PrintArrayStatus(DevicePtr device) {
    m_printer.PrintLine(std::string(kBlanks) + "array " + valueOf(device, "ATTR_NAME_ARRAY_LABEL") + ": " +
                            CMFacade::GetSizeText(device, "ATTR_NAME_STATUS"),
                        0);
}

void CStatusOp::PrintLogicalDriveStatus(DevicePtr device) {
    const std::string head =
        std::string(kBlanks) + "logicaldrive " + formatted(device, "ATTR_NAME_DRIVE_NUMBER") + " (" +
        formatted(device, "ATTR_NAME_USEABLE_BLOCKS") + ", " + formatted(device, "ATTR_NAME_RAID") + "):";
    const std::string status = valueOf(device, "ATTR_NAME_STATUS");
    std::string statusText;
    if (status != "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS")
        statusText = FormatAttributeValue("ATTR_NAME_STATUS", status, "");
    else
        statusText = formatted(device, "ATTR_NAME_ERASE_STATUS");

    if (status == "ATTR_VALUE_STATUS_EXPANDING")
        statusText = GetDisplayText("ATTR_VALUE_STATUS_TRANSFORMING") + ", " +
                     formatted(device, "ATTR_NAME_EXPAND_PERCENT_COMPLETE") + " complete";
    else if (status == "ATTR_VALUE_STATUS_RECOVERING")
        statusText += ", " + formatted(device, "ATTR_NAME_REBUILD_PERCENT_COMPLETE") + " complete";
    m_printer.PrintLine(head + " " + statusText, 0);
}

void CStatusOp::PrintPhysicalDriveStatus(DevicePtr device) {
    std::string line;
    DevicePtr located = device;
    if (m_facade.HasBoxBayLocation(located, false)) {
        const std::string box = valueOf(device, "ATTR_NAME_BOX");
        const std::string bay = valueOf(device, "ATTR_NAME_BAY");
        std::string portPart;
        std::string portLabel;
        if (device->HasAttribute("ATTR_NAME_PORT") &&
            valueOf(device, "ATTR_NAME_PORT") != "ATTR_VALUE_PORT_UNKNOWN") {
            portPart = valueOf(device, "ATTR_NAME_PORT") + ":";
            portLabel = "port " + portPart;
        }
        line = std::string(kBlanks) + "physicaldrive " + portPart + box + ":" + bay + " (" + portLabel +
               "box " + box + ":bay " + bay;
    } else {
        const std::string bus = CMFacade::IncrementNumberText(valueOf(device, "ATTR_NAME_SCSI_BUS"));
        const std::string id = valueOf(device, "ATTR_NAME_SCSI_ID");
        line = std::string(kBlanks) + "physicaldrive " + bus + ":" + id + " (port " + bus + ":id " + id;
    }
    located = DevicePtr();

    if (device->HasAttribute("ATTR_NAME_TOTAL_BLOCKS"))
        line += ", " + CMFacade::GetSizeText(device, "ATTR_NAME_TOTAL_BLOCKS");
    else
        line += ", ??? GB";

    std::string spareText;
    if (device->HasAssociation("ASSOCIATION_SPARE_DRIVE")) {
        spareText = ", spare";
        if (device->HasAttributeValue("ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"))
            spareText = ", active spare";
        const std::string id = valueOf(device, "ATTR_NAME_UNIQUE_ID");
        if (std::find(m_sPrintedSparesList.begin(), m_sPrintedSparesList.end(), id) !=
            m_sPrintedSparesList.end())
            return;
        m_sPrintedSparesList.push_back(id);
    }
    line += spareText + "): " + CMFacade::GetSizeText(device, "ATTR_NAME_STATUS");
    m_printer.PrintLine(line, 0);
}
