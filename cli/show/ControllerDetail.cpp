// The first four sections of the detailed controller listing: notes and
// identity, firmware and operating settings, cache and backup power, then
// pairing, temperatures and ports. Each section only reads what discovery
// stored on the controller (and, for backup power and pairing, on the
// devices below it) and prints through the operation's printer.

#include "cli/show/ShowOp.h"

#include "cli/strings/StringMapper.h"

#include "core/DeviceFinder.h"

#include "common/Convertible.h"

#include <cstdio>
#include <string>

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;

const char* const kType = "ATTR_NAME_TYPE";

bool equals(const DevicePtr& device, const char* name, const char* value) {
    return device->HasAttributeValue(name, value);
}

std::string value(const DevicePtr& device, const char* name) { return device->GetValueAsString(name); }

// A label made of the display text of a key.
std::string labelOf(const char* key) { return GetDisplayText(key) + ": "; }

// Attribute lines whose label is a fixed text of the listing.
struct AttributeRow {
    const char* label;
    const char* attribute;
};

// --- Notes and identity -----------------------------------------------------

// A note printed when up to two attributes hold the given values. A note
// whose text is a key prints the key's display text.
struct Note {
    const char* name1;
    const char* value1;
    const char* name2;   // null: one condition
    const char* value2;
    const char* text;
    bool textIsKey;
};

constexpr Note kNotes[] = {
    {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE",
     "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED",
     "\nNote: Predictive Spare Activation Mode is enabled, physical drives that are in predictive failure state "
     "will not be available for use as data or spare drives.\n",
     false},
    {"ATTR_NAME_ORCHIDE_CACHE_SUPPORTED", "ATTR_VALUE_ORCHIDE_CACHE_SUPPORTED_TRUE", "ATTR_NAME_ORCHIDE_CACHE_INSTALLED",
     "ATTR_VALUE_ORCHIDE_CACHE_INSTALLED_FALSE",
     "This controller supports optional write cache but none was detected. Adding write cache will improve "
     "performance and enable the creation of RAID 5 volumes.",
     false},
    {"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE", "ATTR_NAME_ADAPTER_TYPE",
     "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY",
     "Cache Module flash memory is not installed. Unsupported Configuration: Cache Module functionality is "
     "limited. Action: Install the flash memory to remove these limitations.",
     false},
    {"ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR", "ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE", nullptr,
     nullptr,
     "Array Controller read cache was configured for this controller, but the system was unable to allocate the "
     "requested system memory. The read cache memory is set to 0MB.",
     false},
    {"ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT", "ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE", nullptr, nullptr,
     "Configuration is disabled on this controller because encryption is currently turned off.", false},
    {"ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE", nullptr, nullptr,
     "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE", true},
};

const char* const kCacheVolumesNote =
    "QZR VelarCache is currently enabled on this controller and certain operations are not available until QZR "
    "VelarCache is disabled. These operations include, but are not limited to expansion, migration, and heal "
    "array. To disable QZR VelarCache, delete the QZR VelarCache array on the controller.";

constexpr AttributeRow kIdentityRows[] = {
    {"Bus Interface: ", "ATTR_NAME_BUS_TYPE"},
    {"Cabinet: ", "ATTR_NAME_CABINET"},
    {"Cell: ", "ATTR_NAME_CELL"},
    {"IO Cabinet: ", "ATTR_NAME_IO_CABINET"},
    {"IO Bay: ", "ATTR_NAME_IO_BAY"},
    {"IO Chassis: ", "ATTR_NAME_IO_CHASSIS"},
    {"Slot: ", "ATTR_NAME_SLOT"},
    {"Serial Number: ", "ATTR_NAME_CONTROLLER_SERIAL_NUMBER"},
    {"Cache Serial Number: ", "ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER"},
};

// NVRAM checksum results that make the controller status point at the NVRAM.
struct NvramMessage {
    const char* value;
    const char* text;
};
constexpr NvramMessage kNvramMessages[] = {
    {"ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID",
     "Board ID could not be read (Read-Only Table failed checksum test). Unrecoverable error."},
    {"ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP",
     "Bootstrap NVRAM image failed checksum test, but a backup image was found and successfully restored. A "
     "system restart is needed."},
    {"ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED",
     "Bootstrap NVRAM image failed checksum test and could not be restored. This error may or may not be "
     "recoverable. A firmware update might be able to correct the error."},
};

constexpr AttributeRow kRedundancyRows[] = {
    {"Redundancy State: ", "ATTR_NAME_REDUNDANT_STATE"},
    {"Redundancy Status: ", "ATTR_NAME_REDUNDANCY_STATUS"},
    {"Redundancy Mode: ", "ATTR_NAME_REDUNDANCY_MODE"},
};

// --- Firmware and settings --------------------------------------------------

// Operating settings printed only for a controller that carries logical
// drives; the surface scan lines stand between the second and third row.
constexpr AttributeRow kPrioritySettings[] = {
    {"Rebuild Priority: ", "ATTR_NAME_REBUILD_PRIORITY"},
    {"Expand Priority: ", "ATTR_NAME_EXPAND_PRIORITY"},
};
constexpr AttributeRow kParallelScanCounts[] = {
    {"Current Parallel Surface Scan Count: ", "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT"},
    {"Max Parallel Surface Scan Count: ", "ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT"},
};
constexpr AttributeRow kQueueAndPolicySettings[] = {
    {"Queue Depth: ", "ATTR_NAME_QUEUE_DEPTH"},
    {"Monitor and Performance Delay: ", "ATTR_NAME_MNP_DELAY"},
    {"Elevator Sort: ", "ATTR_NAME_ELEVATOR_SORT"},
    {"Degraded Performance Optimization: ", "ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION"},
    {"Inconsistency Repair Policy: ", "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY"},
};

// Settings the firmware must say it supports; the second support flag, when
// given, is only asked when the first holds.
struct SupportedSetting {
    const char* label;
    const char* attribute;
    const char* support1;
    const char* support1True;
    const char* support2;
    const char* support2True;
};
constexpr SupportedSetting kSupportedSettings[] = {
    {"Wait for Cache Room: ", "ATTR_NAME_WAIT_FOR_CACHE_ROOM", "ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM",
     "ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_TRUE", nullptr, nullptr},
    {"Surface Analysis Inconsistency Notification: ", "ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION",
     "ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL",
     "ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_TRUE", nullptr, nullptr},
    {"Raid1 Write Buffering: ", "ATTR_NAME_RAID1_WRITE_BUFFERING", "ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING",
     "ATTR_VALUE_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING_TRUE",
     "ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING",
     "ATTR_VALUE_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING_TRUE"},
};

// --- Cache and backup power -------------------------------------------------

// The models whose cache can be split into a read and a write part: the
// ORCHIDE family's LSI and AHCI models and the BRISKET family's base model.
constexpr const char* kSplitCacheModels[] = {
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G510",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G520",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E410",
};

constexpr AttributeRow kCacheRows[] = {
    {"Cache Board Present: ", "ATTR_NAME_CACHE_BOARD_PRESENT"},
    {"Cache Status: ", "ATTR_NAME_CACHE_STATUS"},
};
constexpr AttributeRow kCacheSizeRows[] = {
    {"Read Cache Size: ", "ATTR_NAME_CACHE_SIZE_READ"},
    {"Write Cache Size: ", "ATTR_NAME_CACHE_SIZE_WRITE"},
};

// --- Pairing, temperatures and ports ------------------------------------------

constexpr AttributeRow kAdapterRows[] = {
    {"Host Bus Adapter Port: ", "ATTR_NAME_HBA_PORT"},
    {"SATA NCQ Supported: ", "ATTR_NAME_NCQ_SUPPORTED"},
};
constexpr AttributeRow kPairingRows[] = {
    {"Controller Pairing Status: ", "ATTR_NAME_PAIRING_STATUS"},
    {"Paired Controller Serial Number: ", "ATTR_NAME_PAIRED_CONTROLLER_SERIAL_NUMBER"},
};

// Firmware families whose controller temperature is not shown.
constexpr const char* kNoControllerTemperatureFamilies[] = {
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SKYWARDEN",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUSKWARD",
};

} // namespace

bool CShowOp::IsRaidOnly(const DevicePtr& controller, const ControllerDetail& detail) {
    if (detail.hbaMode) return false;
    return !m_facade.IsHBAModeActiveOrPending(controller);
}

void CShowOp::ShowControllerNotesAndIdentity(const DevicePtr& controller, ControllerDetail& detail) {
    for (const Note& note : kNotes) {
        if (!equals(controller, note.name1, note.value1)) continue;
        if (note.name2 != nullptr && !equals(controller, note.name2, note.value2)) continue;
        m_printer.PrintLine(note.textIsKey ? GetDisplayText(note.text) : std::string(note.text), 0);
    }
    if (controller->HasAttribute("ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT")) {
        std::uint32_t count = 0;
        Common::Convertible::parseUInt32(count, value(controller, "ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT"));
        if (count != 0) m_printer.PrintLine(kCacheVolumesNote, 0);
    }

    for (const AttributeRow& row : kIdentityRows) PrintSizeLine(controller, row.attribute, row.label, "\n", 1, 0);

    if (!detail.hbaMode && equals(controller, "ATTR_NAME_IS_PQX_SUPPORTED", "ATTR_VALUE_IS_PQX_SUPPORTED_TRUE"))
        m_printer.PrintLine("   RAID 6 (PQX) Status: Enabled", 0);

    detail.nvramStatus = "OK";
    if (equals(controller, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK")) {
        PrintSizeLine(controller, "ATTR_NAME_STATUS", "Controller Status: ", "\n", 1, 0);
    } else {
        for (const NvramMessage& message : kNvramMessages) {
            if (equals(controller, "ATTR_NAME_NVRAM_CHECKSUM_STATUS", message.value)) {
                detail.nvramStatus = message.text;
                break;
            }
        }
        if (detail.nvramStatus != "OK")
            m_printer.PrintLine("   Controller Status: Check the NVRAM status", 0);
        else
            PrintSizeLine(controller, "ATTR_NAME_STATUS", "Controller Status: ", "\n", 1, 0);
    }

    for (const AttributeRow& row : kRedundancyRows) PrintSizeLine(controller, row.attribute, row.label, "\n", 1, 0);
}

void CShowOp::ShowControllerFirmwareAndSettings(const DevicePtr& controller, ControllerDetail& detail) {
    detail.controllers.clear();
    {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue("ATTR_VALUE_TYPE_ARRAY_CONTROLLER")));
        finder.FindAll(detail.controllers, Core::DeviceFinder::DOWN);
    }
    detail.hasLogicalDrives = controller->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT") &&
                              value(controller, "ATTR_NAME_LOGICAL_DRIVE_COUNT") != "0";

    PrintSizeLine(controller, "ATTR_NAME_HARDWARE_REVISION", "Hardware Revision: ", "\n", 1, 0);

    // Controllers of the newer firmware stacks call their firmware the RAID stack.
    const bool raidStack =
        equals(controller, "ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_TOPAZIO") ||
        equals(controller, "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE") ||
        equals(controller, "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET");
    const std::string firmwareLabel = raidStack ? "RAID Stack Version: " : labelOf("ATTR_NAME_FIRMWARE_VERSION");
    if (controller->HasAttribute("ATTR_NAME_FIRMWARE_BUILD"))
        m_printer.PrintLine("   " + firmwareLabel + value(controller, "ATTR_NAME_FIRMWARE_VERSION") + "-" +
                                value(controller, "ATTR_NAME_FIRMWARE_BUILD"),
                            0);
    else
        PrintSizeLine(controller, "ATTR_NAME_FIRMWARE_VERSION", firmwareLabel, "\n", 1, 0);

    for (const char* key : {"ATTR_NAME_ORCHIDE_HBA_FIRMWARE_REV", "ATTR_NAME_ORCHIDE_HBA_MODE_OPTION_ROM_REV"})
        if (controller->HasAttribute(key)) m_printer.PrintLine("   " + labelOf(key) + value(controller, key), 0);
    if (controller->HasAttribute("ATTR_NAME_ORCHIDE_OPTION_ROM_FW_BUILD"))
        m_printer.PrintLine("   " + GetDisplayText("ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION") + ":" +
                                value(controller, "ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION") + "-" +
                                value(controller, "ATTR_NAME_ORCHIDE_OPTION_ROM_FW_BUILD"),
                            0);
    else
        PrintSizeLine(controller, "ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION",
                      labelOf("ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION"), "\n", 1, 0);

    if (detail.hasLogicalDrives) {
        for (const AttributeRow& row : kPrioritySettings) PrintSizeLine(controller, row.attribute, row.label, "\n", 1, 0);

        const char* const aggressive = "ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE";
        std::string delay;
        std::string mode;
        if (!controller->HasAttribute(aggressive)) {
            delay = "0 secs";
            mode = "Disabled";
        } else if (!equals(controller, aggressive, "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE")) {
            delay = "Not Available";
            mode = GetDisplayText("ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE");
        } else {
            std::string seconds = "0";
            if (controller->HasAttribute("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED")) {
                // Counted in tenths of a second.
                std::uint32_t tenths = 0;
                Common::Convertible::parseUInt32(tenths, value(controller, "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"));
                char text[16];
                std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(tenths / 10u));
                seconds = text;
            } else if (controller->HasAttribute("ATTR_NAME_SURFACE_ANALYSIS_DELAY")) {
                seconds = value(controller, "ATTR_NAME_SURFACE_ANALYSIS_DELAY");
            }
            delay = seconds + " secs";
            mode = seconds == "0" ? std::string("Disabled")
                                  : GetDisplayText("ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE");
        }
        m_printer.PrintLine("   Surface Scan Delay: " + delay, 0);
        m_printer.PrintLine("   " + labelOf(aggressive) + mode, 0);

        PrintSizeLine(controller, "ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", "Parallel Surface Scan Supported: ",
                      "\n", 1, 0);
        if (equals(controller, "ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED",
                   "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE"))
            for (const AttributeRow& row : kParallelScanCounts)
                PrintSizeLine(controller, row.attribute, row.label, "\n", 1, 0);
        for (const AttributeRow& row : kQueueAndPolicySettings)
            PrintSizeLine(controller, row.attribute, row.label, "\n", 1, 0);
    }

    if (IsRaidOnly(controller, detail)) {
        for (const SupportedSetting& row : kSupportedSettings) {
            if (!equals(controller, row.support1, row.support1True)) continue;
            if (row.support2 != nullptr && !equals(controller, row.support2, row.support2True)) continue;
            PrintSizeLine(controller, row.attribute, row.label, "\n", 1, 0);
        }
        if (value(controller, "ATTR_NAME_BUS_TYPE") == "ATTR_VALUE_BUS_TYPE_PCI")
            PrintSizeLine(controller, "ATTR_NAME_POST_PROMPT_TIMEOUT", "Post Prompt Timeout: ", " secs\n", 1, 0);
    }
}

void CShowOp::ShowControllerCacheAndBackupPower(const DevicePtr& controller, ControllerDetail& detail) {
    for (const AttributeRow& row : kCacheRows) PrintSizeLine(controller, row.attribute, row.label, "\n", 1, 0);
    PrintSizeLine(controller, "ATTR_NAME_CACHE_STATE", labelOf("ATTR_NAME_CACHE_STATE"), "\n", 1, 0);

    bool splitCacheModel = false;
    for (const char* model : kSplitCacheModels)
        if (equals(controller, "ATTR_NAME_CONTROLLER_NAME", model)) {
            splitCacheModel = true;
            break;
        }
    if (detail.hasLogicalDrives) {
        PrintSizeLine(controller, "ATTR_NAME_CACHE_RATIO", "Cache Ratio: ", "\n", 1, 0);
        for (const AttributeRow& row : kCacheSizeRows) PrintSizeLine(controller, row.attribute, row.label, "\n", 1, 0);
    } else if (splitCacheModel && equals(controller, "ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE")) {
        for (const AttributeRow& row : kCacheSizeRows) PrintSizeLine(controller, row.attribute, row.label, "\n", 1, 0);
    }

    if (IsRaidOnly(controller, detail))
        PrintSizeLine(controller, "ATTR_NAME_DRIVE_WRITE_CACHE", "Drive Write Cache: ", "\n", 1, 0);

    const bool hostBusAdapter = equals(controller, kType, "ATTR_VALUE_TYPE_HBA") ||
                                equals(controller, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA");
    PrintSizeLine(controller, "ATTR_NAME_CONTROLLER_MEMORY_SIZE",
                  hostBusAdapter ? labelOf("ATTR_NAME_CONTROLLER_MEMORY_SIZE") : std::string("Total Cache Size: "),
                  "\n", 1, 0);
    PrintSizeLine(controller, "ATTR_NAME_CACHE_SIZE_TOTAL", "Total Cache Memory Available: ", "\n", 1, 0);

    if (IsRaidOnly(controller, detail)) {
        PrintSizeLine(controller, "ATTR_NAME_NO_BATTERY_WRITE_CACHE", "No-Battery Write Cache: ", "\n", 1, 0);
        for (const char* key : {"ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED", "ATTR_NAME_SSD_CACHING_VERSION"})
            PrintSizeLine(controller, key, labelOf(key), "\n", 1, 0);
    }

    for (const DevicePtr& device : detail.controllers) {
        const char* const source =
            equals(device, "ATTR_NAME_GLOWWORM_INSTALLED", "ATTR_VALUE_GLOWWORM_INSTALLED_TRUE") ? "Capacitors"
                                                                                                  : "Batteries";
        if (device->HasAttribute("ATTR_NAME_BATTERY_PACK_COUNT")) {
            const std::string count = value(device, "ATTR_NAME_BATTERY_PACK_COUNT");
            if (count != "0") m_printer.PrintLine(std::string("   Cache Backup Power Source: ") + source, 0);
            m_printer.PrintLine("   Battery/Capacitor Count: " + count, 0);
        }
        if (device->HasAttribute("ATTR_NAME_BATTERY_STATUS")) {
            const char* status = "OK";
            if (equals(device, "ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED"))
                status = "Recharging";
            else if (equals(device, "ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_FAILED"))
                status = "Failed (Replace Batteries)";
            m_printer.PrintLine(std::string("   Battery/Capacitor Status: ") + status, 0);
        }
        if (device->HasAttribute("ATTR_NAME_BATTERY_FAILED_LIST")) {
            const Core::AttributeValue failed = device->GetValue("ATTR_NAME_BATTERY_FAILED_LIST");
            const auto* packs = failed.value().valuePtr<Common::list<Core::AttributeValue>>();
            if (packs != nullptr)
                for (const Core::AttributeValue& pack : *packs)
                    m_printer.PrintLine("   Failed Battery Location: Battery " +
                                            CMFacade::IncrementNumberText(pack.text()),
                                        0);
        }
    }
}

void CShowOp::ShowControllerPairingTemperaturesAndPorts(const DevicePtr& controller, ControllerDetail& detail) {
    if (IsRaidOnly(controller, detail))
        for (const AttributeRow& row : kAdapterRows) PrintSizeLine(controller, row.attribute, row.label, "\n", 1, 0);

    // Only enclosures cabled straight to the controller are judged here.
    for (auto child = controller->ChildrenBegin(); child != controller->ChildrenEnd(); ++child) {
        const DevicePtr& device = *child;
        if (value(device, kType) != "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE") continue;
        if (!equals(device, "ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED"))
            continue;
        m_printer.Print("   ", 0);
        m_printer.PrintLine(GetDisplayText("STR_WARN_NOT_RECOMMENDED_REDUNDANT_CABLING"), 0);
    }

    if (controller->HasAttribute("ATTR_NAME_NVRAM_CHECKSUM_STATUS") && detail.nvramStatus != "OK")
        m_printer.PrintLine("   " + labelOf("ATTR_NAME_NVRAM_CHECKSUM_STATUS") + detail.nvramStatus, 0);

    DevicePtr paired;
    {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue("ATTR_VALUE_TYPE_PAIRED_CONTROLLER")));
        paired = finder.Find(Core::DeviceFinder::DOWN);
    }
    if (!paired.isNull())
        for (const AttributeRow& row : kPairingRows) PrintSizeLine(paired, row.attribute, row.label, "\n", 1, 0);

    if (IsRaidOnly(controller, detail) &&
        equals(controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED",
               "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE")) {
        const char* mode =
            equals(controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED")
                ? "Activate on physical drive predictive failure"
                : "Activate on physical drive failure (default)";
        m_printer.PrintLine("   " + labelOf("ATTR_NAME_SPARE_MODE") + mode, 0);
    }

    bool controllerTemperature = true;
    for (const char* family : kNoControllerTemperatureFamilies)
        if (equals(controller, "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", family)) {
            controllerTemperature = false;
            break;
        }
    struct Temperature {
        const char* key;
        const char* unit;
        bool shown;
    };
    const Temperature temperatures[] = {
        {"ATTR_NAME_CONTROLLER_TEMPERATURE", " (C): ", controllerTemperature},
        {"ATTR_NAME_CACHE_MODULE_TEMPERATURE", " (C): ", true},
        {"ATTR_NAME_SUPERCAP_TEMPERATURE", "  (C): ", true},
    };
    for (const Temperature& t : temperatures)
        if (t.shown && controller->HasAttribute(t.key))
            m_printer.PrintLine("   " + GetDisplayText(t.key) + t.unit + value(controller, t.key), 0);

    if (controller->HasAttribute("ATTR_NAME_PORTS_INTERNAL")) {
        const std::string total = value(controller, "ATTR_NAME_PORTS");
        const std::string internal = value(controller, "ATTR_NAME_PORTS_INTERNAL");
        const std::string external = value(controller, "ATTR_NAME_PORTS_EXTERNAL");
        const std::string internalText = GetDisplayText("ATTR_NAME_PORTS_INTERNAL");
        const std::string externalText = GetDisplayText("ATTR_NAME_PORTS_EXTERNAL");
        std::string tail;
        if (internal != "0" && external != "0")
            tail = " (" + internal + " " + internalText + " / " + external + " " + externalText + " )";
        else if (internal != "0")
            tail = " " + internalText + " only";
        else
            tail = " " + externalText + " only";
        m_printer.PrintLine("   " + labelOf("ATTR_NAME_PORTS") + total + tail, 0);
    } else {
        PrintSizeLine(controller, "ATTR_NAME_PORTS", labelOf("ATTR_NAME_PORTS"), "\n", 1, 0);
    }
}
