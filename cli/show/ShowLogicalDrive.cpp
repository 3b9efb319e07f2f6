// The display of a logical drive: one line in lists; in the detailed form its
// geometry, status, parity initialization, operating-system disks, the drives
// of its mirror and parity groups, and its caching and encryption state. The
// only command it causes is the SSD cache statistics read of a drive that
// offers it.

#include "cli/show/ShowOp.h"

#include "cli/strings/AttributeFormat.h"
#include "cli/strings/ControllerDescription.h"
#include "cli/strings/StringMapper.h"

#include "core/DeviceFinder.h"
#include "core/OperationReturn.h"

#include "common/Convertible.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr int kDetailLevel = 3;
const std::string kPrefix(kDetailLevel * 3, ' ');

// The display text of an attribute of the device; an absent percentage
// reads as zero.
std::string displayText(const CShowOp::DevicePtr& device, const char* attribute) {
    return FormatAttributeValue(attribute, device->GetValueAsString(attribute),
                                device->GetValueAsString("ATTR_NAME_TYPE"));
}

std::string labelOf(const char* attribute) { return GetDisplayText(attribute) + ": "; }

// The lines shared by the rows below: the label is either fixed or the
// display text of the attribute name followed by ": ".
struct Row {
    const char* attribute;
    const char* label;   // null: the attribute's own display text
    const char* ending;
};

constexpr Row kGeometryRows[] = {
    {"ATTR_NAME_HEADS", "Heads: ", "\n"},
    {"ATTR_NAME_SECTORS", "Sectors Per Track: ", "\n"},
    {"ATTR_NAME_CYLINDERS", "Cylinders: ", "\n"},
    {"ATTR_NAME_STRIPE_SIZE", "Strip Size: ", "\n"},
};

constexpr Row kModeRows[] = {
    {"ATTR_NAME_MULTI_DOMAIN_STATUS", "MultiDomain Status: ", "\n"},
    {"ATTR_NAME_ARRAY_ACCELERATOR", "Caching:  ", "\n"},
    {"ATTR_NAME_ACCELERATION_MODE", nullptr, "\n"},
};

constexpr Row kEraseRows[] = {
    {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "Unique Identifier: ", "\n"},
    {"ATTR_NAME_ERASE_STATUS", "Erase Status: ", "\n"},
    {"ATTR_NAME_ERASE_PATTERN", "Erase Pattern: ", "\n"},
    {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "Erase Percent Complete: ", "\n"},
};

constexpr Row kCacheLunRows[] = {
    {"ATTR_NAME_LU_CACHE_STATE", nullptr, "\n"},
    {"ATTR_NAME_STARTING_DIRTY_CACHE_LINES", nullptr, "\n"},
    {"ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT", nullptr, "\n"},
};

constexpr Row kEncryptionRows[] = {
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", nullptr, "\n"},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", nullptr, "\n"},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT", nullptr, "\n"},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING", nullptr, "\n"},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING", nullptr, "\n"},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING", nullptr, "\n"},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE", nullptr, "\n"},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP", nullptr, "\n"},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS", nullptr, "\n"},
};

// Statistics lines; a missing hit rate still shows, as 0.
struct StatisticsRow {
    const char* attribute;
    bool zeroWhenAbsent;
};

constexpr StatisticsRow kStatisticsRows[] = {
    {"ATTR_NAME_READ_CACHE_HITS", false},  {"ATTR_NAME_READ_CACHE_MISSES_TOTAL", false},
    {"ATTR_NAME_READ_CACHE_HIT_RATE", true}, {"ATTR_NAME_WRITE_CACHE_HITS", false},
    {"ATTR_NAME_WRITE_CACHE_MISSES_TOTAL", false}, {"ATTR_NAME_WRITE_CACHE_HIT_RATE", true},
};

// Logical drive types whose encryption state is shown.
constexpr const char* kEncryptableTypes[] = {
    "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA",
    "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY",
    "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP",
    "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN",
    "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE",
};

// The data share of one full stripe, in KB. The level rules subtract parity
// drives and divide by the group count; a drive count or group count that
// cannot carry the level (no array above the drive, a group count missing or
// zero) gives 0 rather than a wrapped-around figure.
std::string fullStripeText(const CMFacade& facade, const std::string& raid, std::uint64_t strip,
                           std::int64_t driveCount, std::int32_t parityGroups) {
    std::uint64_t parityShare = 0;
    bool perGroup = false;
    if (raid == "ATTR_VALUE_RAID_5") parityShare = 1;
    else if (raid == "ATTR_VALUE_RAID_6") parityShare = 2;
    else if (raid == "ATTR_VALUE_RAID_50") perGroup = true, parityShare = 1;
    else if (raid == "ATTR_VALUE_RAID_60") perGroup = true, parityShare = 2;

    const std::uint64_t groups = perGroup ? static_cast<std::uint64_t>(parityGroups > 0 ? parityGroups : 0) : 1;
    const std::uint64_t drives = driveCount > 0 ? static_cast<std::uint64_t>(driveCount) : 0;
    if (drives == 0 || groups == 0 || drives < parityShare * groups) return "0";

    std::uint64_t fullStripe = drives * strip;
    return facade.CalculateFullStripeSize(raid, fullStripe, strip, drives, static_cast<std::int32_t>(groups));
}

} // namespace

void CShowOp::ShowLogicalDrive(DevicePtr logicalDrive) {
    if (!logicalDrive) return;
    const DevicePtr& ld = logicalDrive;
    int level = 2;

    m_printer.Print(HeaderIfChanged(GetControllerDescription(ld)));

    // Status text, with the progress of the work under way.
    const std::string status = ld->GetValueAsString("ATTR_NAME_STATUS");
    std::string statusText;
    if (!m_detail && status == "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS")
        statusText = displayText(ld, "ATTR_NAME_ERASE_STATUS");
    else
        statusText = displayText(ld, "ATTR_NAME_STATUS");
    if (status == "ATTR_VALUE_STATUS_EXPANDING" || status == "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION") {
        if (ld->HasAttributeValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
                                  "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE"))
            statusText = GetDisplayText("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING");
        else
            statusText = GetDisplayText("ATTR_VALUE_STATUS_TRANSFORMING");
        statusText += ", " + displayText(ld, "ATTR_NAME_EXPAND_PERCENT_COMPLETE") + " complete";
    } else if (ld->HasAttributeValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
                                     "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE")) {
        statusText = "Encryption Rekey Running, " + displayText(ld, "ATTR_NAME_EXPAND_PERCENT_COMPLETE") + " complete";
    } else if (status == "ATTR_VALUE_STATUS_RECOVERING") {
        statusText += ", " + displayText(ld, "ATTR_NAME_REBUILD_PERCENT_COMPLETE") + " complete";
    }

    if (m_configListing && !m_ldGroupStarted) {
        m_printer.PrintLine("");
        m_ldGroupStarted = true;
    }

    m_printer.Print(GetConfigTreeHeading(ld));

    if (m_physicalView) m_lastEnclosure.clear();

    // While rapid parity initialization runs or waits the drive is not
    // usable; both forms say so first.
    std::string notice;
    if (status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS") notice = GetDisplayText("STR_MSG_LD_RPI_IN_PROGRESS");
    else if (status == "ATTR_VALUE_STATUS_RPI_QUEUED") notice = GetDisplayText("STR_MSG_LD_PARITY_RPI_QUEUED");
    if (!notice.empty()) m_printer.PrintLine(CLIPrinter::WordWrap("\n" + notice, "", 79));

    if (!m_detail) {
        PrintSizeLine(ld, "ATTR_NAME_DRIVE_NUMBER", "      logicaldrive ", "", 0, 0);
        PrintSizeLine(ld, "ATTR_NAME_USEABLE_BLOCKS", " (", "", 0, 0);
        PrintSizeLine(ld, "ATTR_NAME_RAID", ", RAID ", "", 0, 0);
        std::string tail = ", " + statusText;
        if (ld->HasAttributeValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"))
            tail += ", cached";
        else if (ld->HasAttributeValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"))
            tail += ", " + GetDisplayText("ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN") + " " +
                    CMFacade::IncrementNumberText(ld->GetValueAsString("ATTR_NAME_PRIMARY_LUN"));
        if (ld->HasAttributeValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP") ||
            ld->HasAttributeValue("ATTR_NAME_LOGICAL_DRIVE_TYPE",
                                  "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"))
            tail += ", Backup";
        m_printer.PrintLine(tail + ")");
        return;
    }

    auto printRows = [&](const Row* first, const Row* last) {
        for (const Row* row = first; row != last; ++row)
            PrintSizeLine(ld, row->attribute, row->label ? std::string(row->label) : labelOf(row->attribute),
                          row->ending, level, 0);
    };

    PrintSizeLine(ld, "ATTR_NAME_DRIVE_NUMBER", "Logical Drive: ", "\n", level, 0);
    level = kDetailLevel;
    PrintSizeLine(ld, "ATTR_NAME_USEABLE_BLOCKS", "Size: ", "\n", level, 0);
    PrintSizeLine(ld, "ATTR_NAME_RAID", "Fault Tolerance: ", "\n", level, 0);

    const std::string raid = ld->GetValueAsString("ATTR_NAME_RAID");
    std::int32_t parityGroups = 0;
    if (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60") {
        PrintSizeLine(ld, "ATTR_NAME_PARITY_GROUP_COUNT", "Number of Parity Groups: ", "\n", level, 0);
        parityGroups = Common::Convertible::toInt32(ld->GetValueAsString("ATTR_NAME_PARITY_GROUP_COUNT"));
    }

    printRows(std::begin(kGeometryRows), std::end(kGeometryRows));

    if (ld->HasAttribute("ATTR_NAME_STRIPE_SIZE") && ld->HasAttribute("ATTR_NAME_RAID")) {
        const std::uint64_t strip = Common::Convertible::toUInt64(ld->GetValueAsString("ATTR_NAME_STRIPE_SIZE"));
        const std::int64_t drives = ld->HasParent() ? m_facade.CountDataDrives(ld->GetParent()) : -1;
        m_printer.PrintLine(kPrefix + "Full Stripe Size: " + fullStripeText(m_facade, raid, strip, drives, parityGroups) +
                            " KB");
    }

    m_printer.PrintLine(kPrefix + "Status: " + statusText);

    printRows(std::begin(kModeRows), std::end(kModeRows));

    if (status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS" || status == "ATTR_VALUE_STATUS_RPI_QUEUED")
        m_printer.PrintLine(kPrefix + "Parity Initialization Status: " + GetDisplayText(status));
    else
        PrintSizeLine(ld, "ATTR_NAME_PARITY_INITIALIZATION_STATUS", "Parity Initialization Status: ", "\n", level, 0);

    if (status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS" &&
        ld->HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED"))
        PrintSizeLine(ld, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "Parity Initialization Progress: ",
                      " complete\n", level, 0);
    else if (ld->HasAttributeValue("ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                                   "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS") &&
             ld->HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"))
        PrintSizeLine(ld, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "Parity Initialization Progress: ",
                      " complete\n", level, 0);

    printRows(std::begin(kEraseRows), std::end(kEraseRows));

    if (ld->HasAttributeValue("ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
                              "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE"))
        PrintSizeLine(ld, "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
                      labelOf("ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM"), "\n", level, 0);

    ShowOSDiskNames(ld, level, kPrefix);

    if (ld->HasAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE")) {
        auto volumes = ld->FindAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE");
        if (volumes && volumes->DevicesBegin() != volumes->DevicesEnd()) {
            const DevicePtr first = *volumes->DevicesBegin();
            if (first && first->HasAttributeValue("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"))
                m_printer.PrintLine(kPrefix + "OS Status: LOCKED");
        }
    }

    {
        const Core::AttributeValue state = ld->GetValue("ATTR_NAME_STATE");
        if (const auto* messages = state.value().valuePtr<Common::list<Core::AttributeValue>>())
            for (const auto& message : *messages) m_printer.PrintLine("   Logical Drive Message: " + message.text());
    }

    PrintSizeLine(ld, "ATTR_NAME_LOGICAL_DRIVE_NAME", "Logical Drive Label: ", "\n", level, 0);

    // The member drives of each mirror group, then of each parity group, one
    // line each, through a show operation of their own that inherits only
    // the controller heading already printed.
    auto showGroups = [&](const char* groupType, const char* numberAttribute, const char* label) {
        Core::DeviceList groups;
        Core::DeviceFinder finder(ld);
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(groupType)));
        finder.FindAll(groups, Core::DeviceFinder::DOWN);
        for (const auto& group : groups) {
            PrintSizeLine(group, numberAttribute, label, ":\n", level, 0);
            auto members = group->FindAssociation("ASSOCIATION_DATA_DRIVE");
            if (!members) continue;
            for (auto it = members->DevicesBegin(); it != members->DevicesEnd(); ++it) {
                if (!*it) continue;
                m_printer.Print("      ");
                CShowOp nested(false, m_printer, false, true, false, true, false, false, false, false, false);
                nested.SetLastHeader(m_lastHeader);
                nested.ShowPhysicalDrive(*it, false);
            }
        }
    };
    showGroups("ATTR_VALUE_TYPE_MIRROR_GROUP", "ATTR_NAME_MIRROR_GROUP_NUMBER", "Mirror Group ");
    if (ld->HasAttribute("ATTR_NAME_PARITY_GROUP_COUNT"))
        showGroups("ATTR_VALUE_TYPE_PARITY_GROUP", "ATTR_NAME_PARITY_GROUP_NUMBER", "Parity Group ");

    PrintSizeLine(ld, "ATTR_NAME_BACKUP_TIMESTAMP", labelOf("ATTR_NAME_BACKUP_TIMESTAMP"), "\n", level, 0);
    PrintSizeLine(ld, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "Drive Type: ", "\n", level, 0);

    // --- Caching, statistics, acceleration and encryption -----------------
    if (ld->HasAttributeValue("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE") ||
        ld->HasAttributeValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN")) {
        if (status != "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER")
            PrintSizeLine(ld, "ATTR_NAME_CACHE_WRITE_POLICY", labelOf("ATTR_NAME_CACHE_WRITE_POLICY"), "\n", level, 0);
        // The requested and the current policy use different constants that
        // share their texts; only a different text is worth a line.
        if (ld->HasAttribute("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED") &&
            GetDisplayText(ld->GetValueAsString("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED")) !=
                GetDisplayText(ld->GetValueAsString("ATTR_NAME_CACHE_WRITE_POLICY")))
            PrintSizeLine(ld, "ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED", labelOf("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED"),
                          "\n", level, 0);
        PrintSizeLine(ld, "ATTR_NAME_CACHE_WRITE_POLICY_STATUS", labelOf("ATTR_NAME_CACHE_WRITE_POLICY_STATUS"), "\n",
                      level, 0);
        PrintSizeLine(ld, "ATTR_NAME_CACHING_ASSOCIATION", labelOf("ATTR_NAME_CACHING_ASSOCIATION"), "\n", level, 0);
        for (const char* lun : {"ATTR_NAME_PRIMARY_LUN", "ATTR_NAME_CACHE_LUN"})
            if (ld->HasAttribute(lun))
                m_printer.PrintLine(kPrefix + labelOf(lun) + CMFacade::IncrementNumberText(ld->GetValueAsString(lun)));
        printRows(std::begin(kCacheLunRows), std::end(kCacheLunRows));
    }

    if (ld->HasOperation("OPERATION_READ_SSD_CACHE_STATS")) {
        auto operation = ld->GetOperation("OPERATION_READ_SSD_CACHE_STATS");
        if (operation) {
            const Core::OperationReturn result = ld->PerformOperation(operation);
            if (result.IsSuccess()) {
                for (const auto& row : kStatisticsRows) {
                    std::string value;
                    if (result.HasAttribute(row.attribute))
                        value = FormatAttributeValue(row.attribute, result.GetValueAsString(row.attribute), "");
                    else if (row.zeroWhenAbsent)
                        value = "0";
                    else
                        continue;
                    m_printer.PrintLine(kPrefix + labelOf(row.attribute) + value);
                }
            }
        }
    }

    if (!ld->HasAttributeValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"))
        PrintSizeLine(ld, "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", labelOf("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR"), "\n",
                      level, 0);

    const DevicePtr controller = CMFacade::GetController(ld);
    if (controller && controller->HasAttributeValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE")) {
        bool encryptable = false;
        for (const char* type : kEncryptableTypes)
            encryptable = encryptable || ld->HasAttributeValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", type);
        if (encryptable) printRows(std::begin(kEncryptionRows), std::end(kEncryptionRows));
    }
}
