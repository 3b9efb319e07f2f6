// The display of a physical drive behind an array controller (also a 4K-native
// or an unassigned drive): a block of label and value lines in the detailed
// form, one line in lists. Everything printed was read by discovery; nothing
// is sent to the drive.

#include "cli/show/ShowOp.h"

#include "cli/shell/CommandLayer.h"
#include "cli/strings/ControllerDescription.h"
#include "cli/strings/StringMapper.h"

#include "core/DeviceFinder.h"

#include "common/Convertible.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kIndentStep = 3;

std::string indentText(int level) { return std::string(static_cast<std::size_t>(level * kIndentStep), ' '); }

// A plain detail line: the label is either fixed or the display text of the
// attribute name itself followed by ": ".
struct DetailRow {
    const char* attribute;
    const char* label;   // null: the attribute's own display text
};

std::string rowLabel(const DetailRow& row) {
    return row.label ? std::string(row.label) : GetDisplayText(row.attribute) + ": ";
}

constexpr DetailRow kBoxBayRows[] = {
    {"ATTR_NAME_PORT", "Port: "},
    {"ATTR_NAME_BOX", "Box: "},
    {"ATTR_NAME_BAY", "Bay: "},
};

constexpr DetailRow kBusIdRows[] = {
    {"ATTR_NAME_SCSI_BUS", "SCSI Bus: "},
    {"ATTR_NAME_SCSI_ID", "SCSI ID: "},
};

constexpr DetailRow kSpeedRows[] = {
    {"ATTR_NAME_NATIVE_BLOCK_SIZE", nullptr},
    {"ATTR_NAME_TRANSFER_RATE", "Transfer Speed: "},
    {"ATTR_NAME_ROTATIONAL_SPEED", "Rotational Speed: "},
};

constexpr DetailRow kIdentityRows[] = {
    {"ATTR_NAME_SERIAL_NUMBER", "Serial Number: "},
    {"ATTR_NAME_DRIVE_MODEL", "Model: "},
    {"ATTR_NAME_NCQ_CAPABLE", "SATA NCQ Capable: "},
    {"ATTR_NAME_NCQ_ENABLED", "SATA NCQ Enabled: "},
};

constexpr DetailRow kEraseAndTemperatureRows[] = {
    {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "Erase Percent Complete: "},
    {"ATTR_NAME_CURRENT_TEMPERATURE", "Current Temperature (C): "},
    {"ATTR_NAME_MAXIMUM_TEMPERATURE", "Maximum Temperature (C): "},
};

constexpr DetailRow kEncryptionRows[] = {
    {"ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", nullptr},
    {"ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME", nullptr},
    {"ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_NEEDS_KEY", nullptr},
    {"ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY", nullptr},
    {"ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY", nullptr},
    {"ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_NVRAM_KEY", nullptr},
    {"ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING", nullptr},
    {"ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK", nullptr},
    {"ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND", nullptr},
    {"ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TOVRA_CONNECTION_ISSUE", nullptr},
};

constexpr DetailRow kCreatorRows[] = {
    {"ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER", nullptr},
    {"ATTR_NAME_SANITIZE_ERASE_SUPPORTED", nullptr},
};

constexpr DetailRow kUnrestrictedSanitizeRow[] = {
    {"ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED", nullptr},
};

constexpr const char kAllZeroUniqueId[] = "00000000000000000000000000000000";

constexpr const char kUnsupportedMemberWarning[] =
    "      This physical drive is part of a logical drive that is not supported by the current "
    "configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) "
    "or modification to the controller will result in the loss of all existing data on the disabled "
    "logical drive(s).";

std::string decimal(long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    return buffer;
}

// The estimated sanitize time: seconds on a solid state drive, minutes on a
// rotating one; no text for other interfaces.
std::string sanitizeTimeText(const CShowOp::DevicePtr& drive) {
    const std::int32_t v = Common::Convertible::toInt32(drive->GetValueAsString("ATTR_NAME_SANITIZE_ESTIMATED_TIME"));
    const std::string interface = drive->GetValueAsString("ATTR_NAME_INTERFACE");
    if (interface == "ATTR_VALUE_INTERFACE_SAS_SSD" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD")
        return decimal(v / 60) + " minute(s) " + decimal(v % 60) + " second(s)";
    if (interface == "ATTR_VALUE_INTERFACE_SAS" || interface == "ATTR_VALUE_INTERFACE_SATA")
        return decimal(v / 60) + " hour(s)" + " " + decimal(v % 60) + " minute(s)";
    return std::string();
}

// Byte-wise equality of the drive's unique id with a boot volume attribute of
// its controller; an absent controller attribute matches nothing.
bool isBootVolume(const CShowOp::DevicePtr& controller, const std::string& uniqueId, const char* attribute) {
    if (!controller || !controller->HasAttribute(attribute)) return false;
    return controller->GetValueAsString(attribute) == uniqueId;
}

} // namespace

void CShowOp::ShowPhysicalDrive(DevicePtr drive, bool showGroupHeader) {
    if (!drive) return;
    int level = 2;

    if (!m_ssdInfo) m_printer.Print(HeaderIfChanged(GetControllerDescription(drive)));

    if (m_configListing && !m_pdGroupStarted) {
        m_printer.PrintLine("");
        m_pdGroupStarted = true;
        m_arraySpaced = false;
    }

    const std::string detailIndent = indentText(level + 1);

    // Always asked, so that the remembered group follows every drive shown.
    const std::string groupHeading = GetConfigTreeHeading(drive);
    if (showGroupHeader) m_printer.Print(groupHeading);

    if (m_physicalView) {
        if (groupHeading.find("unassigned") != std::string::npos) {
            m_lastEnclosure.clear();
            m_printer.Print("\n\n   Unassigned\n" + GetEnclosureHeading(drive));
        } else {
            m_printer.Print(GetEnclosureHeading(drive));
        }
    }

    DevicePtr located = drive;
    const bool boxBay = m_facade.HasBoxBayLocation(located, false);
    const bool hasPort = drive->HasAttribute("ATTR_NAME_PORT");

    auto printRows = [&](const DetailRow* first, const DetailRow* last) {
        for (const DetailRow* row = first; row != last; ++row)
            PrintSizeLine(drive, row->attribute, rowLabel(*row), "\n", level, 0);
    };

    if (!m_detail) {
        // One line: name, location, interface, size, status and remarks.
        if (boxBay) {
            m_printer.Print("      physicaldrive ");
            PrintSizeLine(drive, "ATTR_NAME_PORT", "", ":", 0, 0);
            PrintSizeLine(drive, "ATTR_NAME_BOX", "", ":", 0, 0);
            PrintSizeLine(drive, "ATTR_NAME_BAY", "", "", 0, 0);
            if (hasPort) {
                PrintSizeLine(drive, "ATTR_NAME_PORT", " (port ", "", 0, 0);
                PrintSizeLine(drive, "ATTR_NAME_BOX", ":box ", "", 0, 6);
            } else {
                PrintSizeLine(drive, "ATTR_NAME_BOX", " (box ", "", 0, 0);
            }
            PrintSizeLine(drive, "ATTR_NAME_BAY", ":bay ", "", 0, 6);
        } else {
            PrintSizeLine(drive, "ATTR_NAME_SCSI_BUS", "   physicaldrive ", ":", 1, 0);
            PrintSizeLine(drive, "ATTR_NAME_SCSI_ID", "", "", 0, 3);
            PrintSizeLine(drive, "ATTR_NAME_SCSI_BUS", " (port ", "", 0, 0);
            PrintSizeLine(drive, "ATTR_NAME_SCSI_ID", ":id ", "", 0, 6);
        }
        PrintSizeLine(drive, "ATTR_NAME_INTERFACE", ", ", "", 0, 0);
        if (drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS"))
            PrintSizeLine(drive, "ATTR_NAME_TOTAL_BLOCKS", ", ", "", 0, 0);
        else
            m_printer.Print(", ??? GB");
        PrintSizeLine(drive, "ATTR_NAME_STATUS", ", ", "", 0, 0);

        if (drive->HasAssociation("ASSOCIATION_SPARE_DRIVE")) {
            std::string spare = ", spare";
            if (drive->HasAttributeValue("ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE")) {
                spare = ", active spare";
                if (drive->HasAssociation("ASSOCIATION_ACTIVE_SPARE")) {
                    auto association = drive->FindAssociation("ASSOCIATION_ACTIVE_SPARE");
                    if (association && association->DevicesBegin() != association->DevicesEnd() &&
                        *association->DevicesBegin())
                        spare += " for " + m_facade.GetPhysicalDriveName(*association->DevicesBegin(), 0, false);
                }
            }
            m_printer.Print(spare);
        }

        // An all-zero id is what a drive without a boot record reports, and
        // what a controller without boot volumes reports as well.
        if (drive->HasAttribute("ATTR_NAME_DRIVE_UNIQUE_ID")) {
            const std::string uniqueId = drive->GetValueAsString("ATTR_NAME_DRIVE_UNIQUE_ID");
            if (uniqueId != kAllZeroUniqueId) {
                const DevicePtr controller = CMFacade::GetController(drive);
                if (isBootVolume(controller, uniqueId, "ATTR_NAME_BOOT_VOLUME_PRIMARY"))
                    m_printer.Print(", primary bootvolume");
                else if (isBootVolume(controller, uniqueId, "ATTR_NAME_BOOT_VOLUME_SECONDARY"))
                    m_printer.Print(", secondary bootvolume");
            }
        }
        m_printer.PrintLine(")");
        return;
    }

    // Heading line of the detailed block.
    if (boxBay) {
        if (hasPort) {
            PrintSizeLine(drive, "ATTR_NAME_PORT", "physicaldrive ", ":", level, 0);
            PrintSizeLine(drive, "ATTR_NAME_BOX", "", ":", 0, 0);
        } else {
            PrintSizeLine(drive, "ATTR_NAME_BOX", "physicaldrive ", ":", level, 0);
        }
        PrintSizeLine(drive, "ATTR_NAME_BAY", "", "\n", 0, 0);
    } else {
        PrintSizeLine(drive, "ATTR_NAME_SCSI_BUS", "physicaldrive ", ":", level, 0);
        PrintSizeLine(drive, "ATTR_NAME_SCSI_ID", "", "\n", 0, 0);
    }
    level = 3;

    if (boxBay) {
        if (drive->HasAttributeValue("ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"))
            PrintSizeLine(drive, "ATTR_NAME_MASKED_FROM_HBA_HAS_RIS",
                          GetDisplayText("ATTR_NAME_MASKED_FROM_HBA_HAS_RIS") + ": ", "\n", level, 0);
        printRows(std::begin(kBoxBayRows), std::end(kBoxBayRows));
        ShowMultipathInformation(drive);
        if (drive->HasAttribute("ATTR_NAME_LOCATION_HINT") &&
            !drive->HasAttributeValue("ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_NONE"))
            PrintSizeLine(drive, "ATTR_NAME_LOCATION_HINT", "Location Hint: ", "\n", level, 0);
    } else {
        printRows(std::begin(kBusIdRows), std::end(kBusIdRows));
    }

    // A drive the controller refuses to use shows the reason instead of its
    // status, even when that reason has no text.
    if (drive->HasAttribute("ATTR_NAME_QVM_SUPPORT"))
        m_printer.PrintLine(detailIndent + "Status: " + GetDisplayText(drive->GetValueAsString("ATTR_NAME_QVM_SUPPORT")));
    else
        PrintSizeLine(drive, "ATTR_NAME_STATUS", "Status: ", "\n", level, 0);

    if (drive->HasAttributeValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"))
        PrintSizeLine(drive, "ATTR_NAME_LAST_FAILURE_REASON", GetDisplayText("ATTR_NAME_LAST_FAILURE_REASON") + ": ",
                      "\n", level, 0);

    PrintSizeLine(drive, "ATTR_NAME_DRIVE_TYPE", "Drive Type: ", " Drive\n", level, 0);
    PrintSizeLine(drive, "ATTR_NAME_INTERFACE", "Interface Type: ", "\n", level, 0);
    PrintSizeLine(drive, "ATTR_NAME_TRANSFER_MODE", "Transfer Mode: ", "\n", level, 0);

    if (drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS"))
        PrintSizeLine(drive, "ATTR_NAME_TOTAL_BLOCKS", "Size: ", "\n", level, 0);
    else
        m_printer.PrintLine(detailIndent + "Size: ??? GB");

    if (!DRXKCL_PRIVATE::_gIsOfflineCLI)
        PrintSizeLine(drive, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", GetDisplayText("ATTR_NAME_DRIVE_EXPOSED_TO_OS") + ": ",
                      "\n", level, 0);

    printRows(std::begin(kSpeedRows), std::end(kSpeedRows));

    // The firmware line always ends, so it stands even without a revision.
    PrintSizeLine(drive, "ATTR_NAME_FIRMWARE_REVISION", "Firmware Revision: ", "", level, 0);
    if (drive->HasAttributeValue("ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE")) {
        std::string note = " (" + GetDisplayText("STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE");
        if (drive->HasAttribute("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION")) {
            CLIStringMapper mapper;
            note += " " + mapper.GetFormattedString("STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION",
                                                    drive->GetValueAsString("ATTR_NAME_FIRMWARE_REVISION"),
                                                    drive->GetValueAsString("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION"), "",
                                                    "", "", "", "", "", "", "");
        }
        m_printer.Print(note + ")");
    }
    m_printer.PrintLine("");

    printRows(std::begin(kIdentityRows), std::end(kIdentityRows));

    if (drive->HasAttribute("ATTR_NAME_ERASE_PATTERN"))
        PrintSizeLine(drive, "ATTR_NAME_ERASE_PATTERN", "Erase Pattern: ", "\n", level, 0);
    else if (drive->HasAttributeValue("ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE"))
        m_printer.PrintLine(detailIndent + "Erase Pattern: " + GetDisplayText("STR_SANITIZE_ERASE"));

    printRows(std::begin(kEraseAndTemperatureRows), std::end(kEraseAndTemperatureRows));

    ShowSSDWearout(drive);

    // PHY lines: one rate per PHY, "Not Attached" for a PHY that is not OK.
    {
        Core::DeviceList phys;
        Core::DeviceFinder finder(drive);
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_PHY")));
        finder.FindAll(phys, Core::DeviceFinder::DOWN);
        if (!phys.empty()) {
            std::string rates;
            long long count = 0;
            for (const auto& phy : phys) {
                ++count;
                if (!rates.empty()) rates += ", ";
                if (!phy->HasAttributeValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
                    rates += GetDisplayText("ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED");
                else if (phy->HasAttribute("ATTR_NAME_NEGOTIATED_LINK_RATE"))
                    rates += GetDisplayText(phy->GetValueAsString("ATTR_NAME_NEGOTIATED_LINK_RATE"));
            }
            m_printer.PrintLine(detailIndent + "PHY Count: " + decimal(count));
            m_printer.PrintLine(detailIndent + "PHY Transfer Rate: " + rates);
        }
    }

    if (drive->HasAttributeValue("ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE"))
        m_printer.PrintLine(kUnsupportedMemberWarning);

    const DevicePtr controller = CMFacade::GetController(drive);
    if (controller && controller->HasAttributeValue("ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT",
                                                    "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE")) {
        std::string verdict;
        if (drive->HasAttributeValue("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS",
                                     "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK"))
            verdict = GetDisplayText("ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK");
        else if (drive->HasAttributeValue("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS",
                                          "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK"))
            verdict = "Not Applicable";
        else
            verdict = GetDisplayText("ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL");
        m_printer.PrintLine(detailIndent + GetDisplayText("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS") + ": " + verdict);
        if (drive->HasAttributeValue("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS",
                                     "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK")) {
            PrintSizeLine(drive, "ATTR_NAME_CARRIER_APPLICATION_VERSION",
                          GetDisplayText("ATTR_NAME_CARRIER_APPLICATION_VERSION") + ": ", "\n", level, 0);
            PrintSizeLine(drive, "ATTR_NAME_CARRIER_BOOTLOADER_VERSION",
                          GetDisplayText("ATTR_NAME_CARRIER_BOOTLOADER_VERSION") + ": ", "\n", level, 0);
        }
    }

    printRows(std::begin(kEncryptionRows), std::end(kEncryptionRows));

    ShowOSDiskNames(drive, level, detailIndent);

    printRows(std::begin(kCreatorRows), std::end(kCreatorRows));
    if (drive->HasAttribute("ATTR_NAME_SANITIZE_ESTIMATED_TIME"))
        m_printer.PrintLine(detailIndent + "Sanitize Estimated Max Erase Time: " + sanitizeTimeText(drive));
    printRows(std::begin(kUnrestrictedSanitizeRow), std::end(kUnrestrictedSanitizeRow));

    // Unlike the one-line form, every id takes part here, the all-zero one
    // included.
    if (drive->HasAttribute("ATTR_NAME_DRIVE_UNIQUE_ID")) {
        const std::string uniqueId = drive->GetValueAsString("ATTR_NAME_DRIVE_UNIQUE_ID");
        if (isBootVolume(controller, uniqueId, "ATTR_NAME_BOOT_VOLUME_PRIMARY"))
            m_printer.Print(detailIndent + "bootvolume" + ": primary");
        else if (isBootVolume(controller, uniqueId, "ATTR_NAME_BOOT_VOLUME_SECONDARY"))
            m_printer.Print(detailIndent + "bootvolume" + ": secondary");
    }
    m_printer.PrintLine("");
}
