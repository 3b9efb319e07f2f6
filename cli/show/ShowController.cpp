// The controller display in its three forms, the failed controller, the boot
// volume lines of the detail form and the totals of "show ssdinfo summary".

#include "cli/show/ShowOp.h"

#include "cli/strings/ControllerDescription.h"

#include "core/DeviceFinder.h"

#include "common/Convert.h"
#include "common/Convertible.h"

#include <cstdio>

namespace {
const char* const kSerialNumber = "ATTR_NAME_CONTROLLER_SERIAL_NUMBER";
const char* const kPredictiveSupported = "ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED";
const char* const kPredictive = "ATTR_NAME_PREDICTIVE_SPARE_REBUILD";

const char* const kPredictiveNote =
    "\n\nNote: Predictive Spare Activation Mode is enabled, physical drives that are in predictive failure "
    "state will not be available for use as data or spare drives.\n";

// Location lines below the summary line, in print order.
struct LocationLine {
    const char* label;
    const char* attribute;
};
constexpr LocationLine kLocationLines[] = {
    {"   Cabinet: ", "ATTR_NAME_CABINET"},       {"   Cell: ", "ATTR_NAME_CELL"},
    {"   IO Cabinet: ", "ATTR_NAME_IO_CABINET"}, {"   IO Bay: ", "ATTR_NAME_IO_BAY"},
    {"   IO Chassis: ", "ATTR_NAME_IO_CHASSIS"},
};

// A boot volume identifier that names no volume.
const std::string kNoBootVolume(32, '0');

Common::shared_ptr<Core::Device> findBelow(const Common::shared_ptr<Core::Device>& start, const char* type,
                                           const char* idAttribute, const std::string& id) {
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type)));
    finder.AddCriterion(Core::AttributePair(idAttribute, Core::AttributeValue(id.c_str())));
    return finder.Find(Core::DeviceFinder::DOWN);
}

std::string decimal(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}
} // namespace

void CShowOp::ShowController(DevicePtr controller) {
    if (controller.isNull()) return;
    if (m_ssdInfo)
        ShowControllerSSDInfo(controller);
    else if (m_detail)
        ShowControllerDetail(controller);
    else
        ShowControllerSummary(controller);
}

void CShowOp::ShowControllerSSDInfo(const DevicePtr& controller) {
    if (!m_ssdSummary) m_printer.PrintLine(GetControllerDescription(controller), 0);
    ShowSolidStateDrives(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    ShowSolidStateDrives(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
}

void CShowOp::ShowControllerSummary(const DevicePtr& controller) {
    m_printer.Print(GetControllerDescription(controller), 40);
    if (m_configNotes &&
        controller->HasAttributeValue(kPredictiveSupported, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE") &&
        controller->HasAttributeValue(kPredictive, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"))
        m_printer.PrintLine(kPredictiveNote, 0);
    if (controller->HasAttribute(kSerialNumber) && !controller->GetValueAsString(kSerialNumber).empty()) {
        m_printer.Print("  (", 0);
        PrintSizeLine(controller, kSerialNumber, "sn: ", "", 0, 18);
        m_printer.PrintLine(")", 0);
    } else {
        m_printer.PrintLine("", 0);
    }
    for (const LocationLine& line : kLocationLines) PrintSizeLine(controller, line.attribute, line.label, "\n", 1, 0);
}

void CShowOp::ShowControllerDetail(const DevicePtr& controller) {
    ControllerDetail detail;
    detail.hbaMode = controller->HasAttributeValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    m_printer.PrintLine(GetControllerDescription(controller), 0);
    ShowControllerNotesAndIdentity(controller, detail);
    ShowControllerFirmwareAndSettings(controller, detail);
    ShowControllerCacheAndBackupPower(controller, detail);
    ShowControllerPairingTemperaturesAndPorts(controller, detail);
    ShowControllerEncryption(controller, detail);
    ShowControllerDriverPciAndModes(controller, detail);
    ShowControllerPowerSensorsAndBoot(controller, detail);
}

void CShowOp::ShowFailedController(DevicePtr controller) {
    if (controller.isNull() || !controller->HasAttribute("ATTR_NAME_MARKETING_NAME")) return;
    std::string text = "\n" + controller->GetValueAsString("ATTR_NAME_MARKETING_NAME");
    if (controller->HasAttribute("ATTR_NAME_SLOT")) text += " in Slot " + controller->GetValueAsString("ATTR_NAME_SLOT");
    text += " (Controller lockup error";
    if (controller->HasAttribute("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE")) {
        const std::uint16_t code = Common::Convertible::toUInt16(
            controller->GetValueAsString("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE"));
        if (code != 0) text += " code: " + Common::toHexWord(code) + "h";
    }
    text += ")\n";
    m_printer.PrintLine(text, 0);
}

void CShowOp::ShowBootVolume(DevicePtr controller, const std::string& attributeName) {
    std::string label;
    if (attributeName == "ATTR_NAME_BOOT_VOLUME_PRIMARY")
        label = "Primary Boot Volume: ";
    else if (attributeName == "ATTR_NAME_BOOT_VOLUME_SECONDARY")
        label = "Secondary Boot Volume: ";
    else
        return;
    if (controller.isNull() || !controller->HasAttribute(attributeName)) return;

    const std::string id = controller->GetValueAsString(attributeName);
    if (id == kNoBootVolume) {
        m_printer.PrintLine("   " + label + "None", 0);
        return;
    }
    DevicePtr found = findBelow(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", id);
    if (found.isNull())
        found = findBelow(controller, "ATTR_VALUE_TYPE_REMOTE_VOLUME", "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", id);
    std::string name;
    if (!found.isNull()) {
        name = m_facade.GetLogicalDriveName(found, 0);
    } else {
        found = findBelow(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DRIVE_UNIQUE_ID", id);
        if (!found.isNull()) name = m_facade.GetPhysicalDriveName(found, 0, true);
    }
    if (found.isNull())
        m_printer.PrintLine("   " + label + "Unknown (" + id + ")", 0);
    else
        m_printer.PrintLine("   " + label + name + " (" + id + ")", 0);
}

void CShowOp::ShowSSDSummary() {
    auto line = [this](const char* label, int32_t count) { m_printer.PrintLine(std::string("   ") + label + decimal(count), 0); };
    line("Total Solid State Drives with Wearout Status: ", m_numSSDWearout_summary);
    line("Total Velar Array Solid State Drives: ", m_numSSDs_summary);
    if (m_totalNonSASSDs_summary != 0) {
        line("Total Non Velar Array Solid State Drives: ", m_totalNonSASSDs_summary);
        line("Total Solid State NVMe Drives: ", m_totalSSDNVMe_summary);
    }
    line("Total Solid State SATA Drives: ", m_totalSSDSATA_summary);
    line("Total Solid State SAS Drives: ", m_totalSSDSAS_summary);
    // Wraps like the counters themselves rather than overflowing.
    line("Total Solid State Drives: ",
         static_cast<int32_t>(static_cast<uint32_t>(m_totalSSDSATA_summary) + static_cast<uint32_t>(m_totalSSDSAS_summary)));
    m_printer.PrintLine("", 0);
    m_numSSDs_summary = m_totalNonSASSDs_summary = m_totalSSDSAS_summary = m_totalSSDSATA_summary =
        m_totalSSDNVMe_summary = m_numSSDWearout_summary = 0;
}
