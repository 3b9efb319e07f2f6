// A storage enclosure: its one-line name and status, or in the detail form
// its status and identity, drive bays, location and paths, the blocks of its
// expanders and enclosure processors (discovered and read afresh first) and
// one line per drive inside it.

#include "cli/show/ShowOp.h"

#include "cli/strings/ControllerDescription.h"
#include "cli/strings/StringMapper.h"

#include "core/Attributes.h"
#include "core/DeviceFinder.h"

#include "common/Convert.h"
#include "common/Convertible.h"

#include <cstdio>

namespace {
const char* const kSixBlanks = "      ";

// Detail lines before the serial number and between it and the drive bays;
// labels are the display texts of the attribute names.
constexpr const char* kStatusAndIdentityRows[] = {"ATTR_NAME_FAN_STATUS", "ATTR_NAME_TEMPERATURE_STATUS",
                                                  "ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_NAME_VENDOR_ID",
                                                  "ATTR_NAME_DRIVE_MODEL"};
constexpr const char* kLocationRows[] = {"ATTR_NAME_PORT", "ATTR_NAME_BOX", "ATTR_NAME_LOCATION"};

std::string labelOf(const char* attribute) {
    return GetDisplayText(attribute) + ": ";
}

Core::DeviceList below(const Common::shared_ptr<Core::Device>& device, const char* type) {
    Core::DeviceList found;
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type)));
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

void performIfOffered(const Common::shared_ptr<Core::Device>& device, const char* operationName) {
    if (!device->HasOperation(operationName)) return;
    const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(operationName);
    if (!operation.isNull()) device->PerformOperation(operation);
}

// One line per path of a multi-domain enclosure.
std::string pathLine(const Core::AttributeValue& element) {
    std::string port, box, bay, status;
    bool active = false;
    if (const auto* map = element.value().valuePtr<Core::AttributeMap>()) {
        for (const auto& entry : *map) {
            const std::string value = entry.second.text();
            if (entry.first == "ATTR_NAME_PORT")
                port = value;
            else if (entry.first == "ATTR_NAME_BOX")
                box = value;
            else if (entry.first == "ATTR_NAME_BAY")
                bay = value;
            else if (entry.first == "ATTR_NAME_MULTI_DOMAIN_STATUS")
                status = value;
            else if (entry.first == "ATTR_NAME_IS_PATH_ACTIVE")
                active = value == "ATTR_VALUE_IS_PATH_ACTIVE_TRUE";
        }
    }
    std::string line =
        std::string(kSixBlanks) + (active ? "Active " : "Standby ") + "Path: " + port + ":" + box;
    if (!bay.empty()) line += ":" + bay;
    return line + ", " + GetDisplayText(status);
}
} // namespace

void CShowOp::ShowEnclosure(DevicePtr enclosure) {
    if (enclosure.isNull()) return;
    const std::string name = m_facade.GetEnclosureName(enclosure, true);
    m_printer.Print(HeaderIfChanged(GetControllerDescription(enclosure)), 0);
    m_printer.PrintLine("", 0);
    m_printer.Print(name, 0);

    if (m_detail) {
        m_printer.PrintLine("", 0);
        for (const char* attribute : kStatusAndIdentityRows)
            PrintAttributeLine(enclosure, attribute, labelOf(attribute), "\n", 2, 0);
        // Printed whenever the enclosure reports one, even if it is all blanks.
        if (enclosure->HasAttribute("ATTR_NAME_SERIAL_NUMBER") &&
            !enclosure->GetValueAsString("ATTR_NAME_SERIAL_NUMBER").empty())
            m_printer.PrintLine(std::string(kSixBlanks) + labelOf("ATTR_NAME_SERIAL_NUMBER") +
                                    Common::trim(enclosure->GetValueAsString("ATTR_NAME_SERIAL_NUMBER")),
                                0);
        PrintAttributeLine(enclosure, "ATTR_NAME_FIRMWARE_REVISION", labelOf("ATTR_NAME_FIRMWARE_REVISION"),
                           "\n", 2, 0);

        std::uint32_t bays = 0;
        for (const DevicePtr& cage : below(enclosure, "ATTR_VALUE_TYPE_DRIVE_CAGE")) {
            if (cage.isNull() || !cage->HasAttribute("ATTR_NAME_DRIVE_BAYS")) continue;
            std::uint32_t count = 0;
            Common::Convertible::parseUInt32(count, cage->GetValueAsString("ATTR_NAME_DRIVE_BAYS"));
            bays += count;
        }
        if (bays != 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%u", bays);
            m_printer.PrintLine(std::string(kSixBlanks) + labelOf("ATTR_NAME_DRIVE_BAYS") + text, 0);
        }
        for (const char* attribute : kLocationRows)
            PrintAttributeLine(enclosure, attribute, labelOf(attribute), "\n", 2, 0);

        if (enclosure->HasAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS")) {
            const Core::AttributeValue paths = enclosure->GetValue("ATTR_NAME_MULTI_DOMAIN_PATHS");
            if (const auto* list = paths.value().valuePtr<Common::list<Core::AttributeValue>>())
                for (const Core::AttributeValue& element : *list)
                    m_printer.PrintLine(pathLine(element), 0);
        }

        performIfOffered(enclosure, "OPERATION_DISCOVER_SEPS");
        performIfOffered(enclosure, "OPERATION_DISCOVER_EXPANDERS");
        for (const DevicePtr& expander : below(enclosure, "ATTR_VALUE_TYPE_EXPANDER"))
            if (!expander.isNull()) ShowSEP(expander);
        for (const DevicePtr& sep : below(enclosure, "ATTR_VALUE_TYPE_SEP")) {
            if (sep.isNull()) continue;
            Core::Device::ReenumeratePredicate everything;
            sep->Reenumerate(everything);
            performIfOffered(sep, "OPERATION_READ_SEP_INFO");
            ShowSEP(sep);
        }

        auto showDrives = [&](const Core::DeviceList& drives) {
            for (const DevicePtr& drive : drives) {
                if (drive.isNull()) continue;
                CShowOp nested(false, m_printer, false, true, false, true, false, false, true, false, true);
                nested.SetLastHeader(m_lastHeader);
                nested.ShowPhysicalDrive(drive, false);
            }
        };
        m_printer.PrintLine("\n   Physical Drives", 0);
        const Core::DeviceList drives = below(enclosure, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        showDrives(drives);
        if (drives.empty()) m_printer.PrintLine(std::string(kSixBlanks) + "None attached", 0);
        const Core::DeviceList drives4kn = below(enclosure, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
        if (!drives4kn.empty()) {
            m_printer.PrintLine("\n   4K Blocksize Physical Drives", 0);
            showDrives(drives4kn);
        }
    }
    m_printer.PrintLine("", 0);
}
