// The detailed controller listing of hand-built controllers that carry only
// the attributes a case is about, so that the whole listing below the header
// is the handful of lines the case expects: notes, identity and status,
// firmware and settings, cache and backup power, pairing, temperatures and
// ports, encryption, driver, PCI and modes, power, sensors and boot.

#include "cli/shell/CLIPrinter.h"
#include "cli/shell/CommandLayer.h"
#include "cli/show/ShowOp.h"

#include "support/AttributeNode.h"
#include "support/RootedFileSystem.h"
#include "transport/platform/Platform.h"

#include "common/OutputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using DevicePtr = Core::DevicePtr;
using Attributes = std::vector<std::pair<std::string, std::string>>;

void set(const DevicePtr& device, const Attributes& attributes) {
    for (const auto& [name, text] : attributes)
        device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(text.c_str())));
}

DevicePtr device(const char* id, const char* type, const Attributes& attributes) {
    DevicePtr node = testnodes::Node(id, {{"ATTR_NAME_TYPE", type}});
    set(node, attributes);
    return node;
}

DevicePtr controller(const Attributes& attributes) {
    return device("controller", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", attributes);
}

std::string listing(const DevicePtr& controller) {
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    CShowOp op(true, printer, false, false, false, true, false, false, false, false, false);
    Common::shared_ptr<Core::DeviceOperation> operation;
    EXPECT_FALSE(op.Execute(controller, operation));
    return out.getString();
}

// The listing without its header line.
std::string body(const DevicePtr& controller) {
    const std::string text = listing(controller);
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(end + 1);
}

struct Case {
    const char* what;
    Attributes attributes;
    std::string expected;   // everything below the header
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(body(controller(c.attributes)), c.expected);
    }
}

const char* const kPredictiveNote =
    "\nNote: Predictive Spare Activation Mode is enabled, physical drives that are in predictive failure state will "
    "not be available for use as data or spare drives.\n\n";
const char* const kCacheVolumesNote =
    "QZR VelarCache is currently enabled on this controller and certain operations are not available until QZR "
    "VelarCache is disabled. These operations include, but are not limited to expansion, migration, and heal array. "
    "To disable QZR VelarCache, delete the QZR VelarCache array on the controller.\n";

TEST(ControllerDetailSections, ABareControllerShowsItsHeaderAlone) {
    EXPECT_EQ(listing(controller({})), "Unknown Controller\n");
    EXPECT_EQ(listing(controller({{"ATTR_NAME_MARKETING_NAME", "Velar Array C310"}, {"ATTR_NAME_SLOT", "4"}})),
              "Velar Array C310 in Slot 4\n   Slot: 4\n");
}

TEST(ControllerDetailSections, NotesAndWarnings) {
    check({
        {"every note, in order",
         {{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"},
          {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"},
          {"ATTR_NAME_ORCHIDE_CACHE_SUPPORTED", "ATTR_VALUE_ORCHIDE_CACHE_SUPPORTED_TRUE"},
          {"ATTR_NAME_ORCHIDE_CACHE_INSTALLED", "ATTR_VALUE_ORCHIDE_CACHE_INSTALLED_FALSE"},
          {"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY"},
          {"ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR", "ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE"},
          {"ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT", "ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE"},
          {"ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE"},
          {"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "2"}},
         std::string(kPredictiveNote) +
             "This controller supports optional write cache but none was detected. Adding write cache will improve "
             "performance and enable the creation of RAID 5 volumes.\n"
             "Cache Module flash memory is not installed. Unsupported Configuration: Cache Module functionality is "
             "limited. Action: Install the flash memory to remove these limitations.\n"
             "Array Controller read cache was configured for this controller, but the system was unable to allocate "
             "the requested system memory. The read cache memory is set to 0MB.\n"
             "Configuration is disabled on this controller because encryption is currently turned off.\n"
             "WARNING: Missing or failed battery/capacitor. A VelarCache with write-back cache write policy has been "
             "detected with No Battery Write Cache enabled. To prevent data loss caused by a power outage, connect a "
             "battery/capacitor as soon as possible.\n" +
             kCacheVolumesNote +
             "   Spare Activation Mode: Activate on physical drive predictive failure\n"},
        {"detached flash memory on another adapter",
         {{"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA"}},
         ""},
        {"cache volume count 0", {{"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "0"}}, ""},
        {"cache volume count 00", {{"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "00"}}, ""},
        {"cache volume count without digits", {{"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", " +x1"}}, ""},
        {"cache volume count -1", {{"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "-1"}}, kCacheVolumesNote},
    });
}

TEST(ControllerDetailSections, IdentityStatusAndRedundancy) {
    check({
        {"every identity line, RAID 6 and redundancy",
         {{"ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI"},
          {"ATTR_NAME_CABINET", "2"},
          {"ATTR_NAME_CELL", "3"},
          {"ATTR_NAME_IO_CABINET", "4"},
          {"ATTR_NAME_IO_BAY", "5"},
          {"ATTR_NAME_IO_CHASSIS", "6"},
          {"ATTR_NAME_SLOT", "7"},
          {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "  SN0042  "},
          {"ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER", "CSN9"},
          {"ATTR_NAME_IS_PQX_SUPPORTED", "ATTR_VALUE_IS_PQX_SUPPORTED_TRUE"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_REDUNDANT_STATE", "ATTR_VALUE_REDUNDANT_STATE_ACTIVE"},
          {"ATTR_NAME_REDUNDANCY_STATUS", "ATTR_VALUE_REDUNDANCY_STATUS_OK"},
          {"ATTR_NAME_REDUNDANCY_MODE", "ATTR_VALUE_REDUNDANCY_MODE_ACTIVE_STANDBY"}},
         "   Bus Interface: PCI\n"
         "   Cabinet: 2\n"
         "   Cell: 3\n"
         "   IO Cabinet: 4\n"
         "   IO Bay: 5\n"
         "   IO Chassis: 6\n"
         "   Slot: 7\n"
         "   Serial Number: SN0042\n"
         "   Cache Serial Number: CSN9\n"
         "   RAID 6 (PQX) Status: Enabled\n"
         "   Controller Status: OK\n"
         "   Redundancy State: Active\n"
         "   Redundancy Status: OK\n"
         "   Redundancy Mode: Active-Standby\n"},
        {"no RAID 6 line in HBA mode",
         {{"ATTR_NAME_IS_PQX_SUPPORTED", "ATTR_VALUE_IS_PQX_SUPPORTED_TRUE"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
         "   Controller Mode: HBA\n"
         "   Controller Mode Reboot: Not Required\n"},
        {"status not OK hides a failed NVRAM",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
          {"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED"}},
         "   Controller Status: Not OK\n"},
        {"NVRAM restored from its backup",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP"}},
         "   Controller Status: Check the NVRAM status\n"
         "   NVRAM Status: Bootstrap NVRAM image failed checksum test, but a backup image was found and successfully "
         "restored. A system restart is needed.\n"},
        {"no status, NVRAM board id unreadable",
         {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID"}},
         "   Controller Status: Check the NVRAM status\n"
         "   NVRAM Status: Board ID could not be read (Read-Only Table failed checksum test). Unrecoverable error.\n"},
        {"no status, NVRAM OK", {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK"}}, ""},
    });
}

TEST(ControllerDetailSections, FirmwareLines) {
    check({
        {"ORCHIDE firmware with build",
         {{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE"},
          {"ATTR_NAME_FIRMWARE_VERSION", "8.32"},
          {"ATTR_NAME_FIRMWARE_BUILD", "0"}},
         "   RAID Stack Version: 8.32-0\n"},
        {"TOPAZIO build without version",
         {{"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_TOPAZIO"}, {"ATTR_NAME_FIRMWARE_BUILD", "0"}},
         "   RAID Stack Version: -0\n"},
        {"BRISKET without build",
         {{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET"},
          {"ATTR_NAME_FIRMWARE_VERSION", "5.00"}},
         "   RAID Stack Version: 5.00\n"},
        {"other family", {{"ATTR_NAME_FIRMWARE_VERSION", "1.04"}}, "   Firmware Version: 1.04\n"},
        {"HBA firmware and option ROM with build",
         {{"ATTR_NAME_ORCHIDE_HBA_FIRMWARE_REV", "3.1"},
          {"ATTR_NAME_ORCHIDE_HBA_MODE_OPTION_ROM_REV", "2.2"},
          {"ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION", "1.00"},
          {"ATTR_NAME_ORCHIDE_OPTION_ROM_FW_BUILD", "12"}},
         "   HBA Firmware Version: 3.1\n"
         "   HBA Mode Option ROM Version: 2.2\n"
         "   Option ROM Version:1.00-12\n"},
        {"option ROM without build",
         {{"ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION", "1.00"}},
         "   Option ROM Version: 1.00\n"},
    });
}

TEST(ControllerDetailSections, OperatingSettingsNeedLogicalDrives) {
    const Attributes settings = {
        {"ATTR_NAME_REBUILD_PRIORITY", "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH"},
        {"ATTR_NAME_EXPAND_PRIORITY", "ATTR_VALUE_EXPAND_PRIORITY_HIGH"},
        {"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE"},
        {"ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "35"},
        {"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "9"},
        {"ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE"},
        {"ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "2"},
        {"ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT", "4"},
        {"ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_32"},
        {"ATTR_NAME_MNP_DELAY", "60"},
        {"ATTR_NAME_ELEVATOR_SORT", "ATTR_VALUE_ELEVATOR_SORT_DISABLED"},
        {"ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION", "ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED"},
        {"ATTR_NAME_INCONSISTENCY_REPAIR_POLICY", "ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED"},
    };
    Attributes withDrives = settings;
    withDrives.push_back({"ATTR_NAME_LOGICAL_DRIVE_COUNT", "00"});
    Attributes withoutDrives = settings;
    withoutDrives.push_back({"ATTR_NAME_LOGICAL_DRIVE_COUNT", "0"});
    check({
        {"logical drive count 00",
         withDrives,
         "   Rebuild Priority: MediumHigh\n"
         "   Expand Priority: High\n"
         "   Surface Scan Delay: 3 secs\n"
         "   Surface Scan Mode: Idle\n"
         "   Parallel Surface Scan Supported: Yes\n"
         "   Current Parallel Surface Scan Count: 2\n"
         "   Max Parallel Surface Scan Count: 4\n"
         "   Queue Depth: 32\n"
         "   Monitor and Performance Delay: 60  min\n"
         "   Elevator Sort: Disabled\n"
         "   Degraded Performance Optimization: Enabled\n"
         "   Inconsistency Repair Policy: Enabled\n"},
        {"logical drive count 0", withoutDrives, ""},
        {"no logical drive count", settings, ""},
    });
}

TEST(ControllerDetailSections, SurfaceScanLines) {
    const std::pair<std::string, std::string> drives = {"ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"};
    const std::pair<std::string, std::string> idle = {"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE",
                                                      "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE"};
    check({
        {"idle, 9 tenths", {drives, idle, {"ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "9"}},
         "   Surface Scan Delay: 0 secs\n   Surface Scan Mode: Disabled\n"},
        {"idle, whole seconds", {drives, idle, {"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "7"}},
         "   Surface Scan Delay: 7 secs\n   Surface Scan Mode: Idle\n"},
        {"idle, no delay", {drives, idle}, "   Surface Scan Delay: 0 secs\n   Surface Scan Mode: Disabled\n"},
        {"high priority",
         {drives,
          {"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE"},
          {"ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "35"}},
         "   Surface Scan Delay: Not Available\n   Surface Scan Mode: High\n"},
        {"no scan mode", {drives}, "   Surface Scan Delay: 0 secs\n   Surface Scan Mode: Disabled\n"},
        {"parallel scan not supported",
         {drives,
          {"ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_FALSE"},
          {"ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "2"}},
         "   Surface Scan Delay: 0 secs\n   Surface Scan Mode: Disabled\n   Parallel Surface Scan Supported: No\n"},
    });
}

TEST(ControllerDetailSections, SettingsTheFirmwareSupports) {
    const Attributes supported = {
        {"ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_TRUE"},
        {"ATTR_NAME_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE"},
        {"ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL",
         "ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_TRUE"},
        {"ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION",
         "ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE"},
        {"ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING", "ATTR_VALUE_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING_TRUE"},
        {"ATTR_NAME_RAID1_WRITE_BUFFERING", "ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE"},
        {"ATTR_NAME_POST_PROMPT_TIMEOUT", "15"},
    };
    Attributes pci = supported;
    pci.push_back({"ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI"});
    pci.push_back({"ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING",
                   "ATTR_VALUE_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING_TRUE"});
    Attributes scsi = supported;
    scsi.push_back({"ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_SCSI"});
    Attributes pending = pci;
    pending.push_back({"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"});
    check({
        {"all four on PCI",
         pci,
         "   Bus Interface: PCI\n"
         "   Wait for Cache Room: Enabled\n"
         "   Surface Analysis Inconsistency Notification: Enabled\n"
         "   Raid1 Write Buffering: Enabled\n"
         "   Post Prompt Timeout: 15 secs\n"},
        {"RAID 1 buffering not configurable, bus not PCI",
         scsi,
         "   Bus Interface: SCSI\n"
         "   Wait for Cache Room: Enabled\n"
         "   Surface Analysis Inconsistency Notification: Enabled\n"},
        {"HBA mode pending", pending, "   Bus Interface: PCI\n   HBA Mode Enabled: True\n"},
    });
}

TEST(ControllerDetailSections, CacheLines) {
    const Attributes sizes = {{"ATTR_NAME_CACHE_SIZE_READ", "2097152"},
                              {"ATTR_NAME_CACHE_SIZE_WRITE", "4194304"},
                              {"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_25_75"}};
    Attributes split = sizes;
    split.push_back({"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_VELAR_G510"});
    split.push_back({"ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE"});
    Attributes notSplit = sizes;
    notSplit.push_back({"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310"});
    notSplit.push_back({"ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE"});
    Attributes splitWithoutFlag = sizes;
    splitWithoutFlag.push_back({"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_VELAR_E410"});
    Attributes withDrives = sizes;
    withDrives.push_back({"ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"});
    const Attributes raidOnly = {
        {"ATTR_NAME_DRIVE_WRITE_CACHE", "ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED"},
        {"ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED"},
        {"ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED", "ATTR_VALUE_SSD_CACHING_RAID5_WRITEBACK_ENABLED_TRUE"},
        {"ATTR_NAME_SSD_CACHING_VERSION", "2"},
        {"ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE"},
        {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"},
        {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES"},
        {"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "4194304"},
        {"ATTR_NAME_CACHE_SIZE_TOTAL", "2097152"},
    };
    Attributes hbaPending = raidOnly;
    hbaPending.push_back({"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"});
    Attributes hbaAdapter = {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA"},
                             {"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "4194304"}};
    check({
        {"split-cache model without logical drives", split,
         "   Read Cache Size: 1024 MB\n   Write Cache Size: 2.0 GB\n"},
        {"other model without logical drives", notSplit, ""},
        {"split-cache model without the split flag", splitWithoutFlag, ""},
        {"logical drives", withDrives,
         "   Surface Scan Delay: 0 secs\n"
         "   Surface Scan Mode: Disabled\n"
         "   Cache Ratio: 25% Read / 75% Write\n"
         "   Read Cache Size: 1024 MB\n"
         "   Write Cache Size: 2.0 GB\n"},
        {"board, status, details and the RAID-only lines", raidOnly,
         "   Cache Board Present: True\n"
         "   Cache Status: Temporarily Disabled\n"
         "   Cache Status Details: Cache disabled; low batteries.\n"
         "   Drive Write Cache: Enabled\n"
         "   Total Cache Size: 2.0 GB\n"
         "   Total Cache Memory Available: 1024 MB\n"
         "   No-Battery Write Cache: Enabled\n"
         "   SSD Caching RAID5 WriteBack Enabled: True\n"
         "   SSD Caching Version: 2\n"},
        {"HBA mode pending", hbaPending,
         "   Cache Board Present: True\n"
         "   Cache Status: Temporarily Disabled\n"
         "   Cache Status Details: Cache disabled; low batteries.\n"
         "   Total Cache Size: 2.0 GB\n"
         "   Total Cache Memory Available: 1024 MB\n"
         "   HBA Mode Enabled: True\n"},
        {"HBA adapter names its memory", hbaAdapter, "   Controller Memory Size: 2.0 GB\n"},
    });
}

TEST(ControllerDetailSections, BackupPowerOfOneController) {
    check({
        {"no packs", {{"ATTR_NAME_BATTERY_PACK_COUNT", "0"}}, "   Battery/Capacitor Count: 0\n"},
        {"capacitors, count with a leading zero, failed",
         {{"ATTR_NAME_GLOWWORM_INSTALLED", "ATTR_VALUE_GLOWWORM_INSTALLED_TRUE"},
          {"ATTR_NAME_BATTERY_PACK_COUNT", "02"},
          {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_FAILED"}},
         "   Cache Backup Power Source: Capacitors\n"
         "   Battery/Capacitor Count: 02\n"
         "   Battery/Capacitor Status: Failed (Replace Batteries)\n"},
        {"capacitors without a count, recharging",
         {{"ATTR_NAME_GLOWWORM_INSTALLED", "ATTR_VALUE_GLOWWORM_INSTALLED_TRUE"},
          {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED"}},
         "   Battery/Capacitor Status: Recharging\n"},
        {"status in other letters counts as good",
         {{"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_failed"}},
         "   Battery/Capacitor Status: OK\n"},
        {"failed list that is no list", {{"ATTR_NAME_BATTERY_FAILED_LIST", "3"}}, ""},
    });
}

TEST(ControllerDetailSections, BackupPowerOfEveryArrayControllerBelow) {
    DevicePtr top = controller({{"ATTR_NAME_BATTERY_PACK_COUNT", "1"},
                                {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_OK"}});
    Common::list<Core::AttributeValue> failed;
    failed.push_back(Core::AttributeValue(static_cast<std::uint8_t>(0)));
    failed.push_back(Core::AttributeValue(static_cast<std::uint8_t>(2)));
    failed.push_back(Core::AttributeValue("1.7"));
    failed.push_back(Core::AttributeValue("none"));
    failed.push_back(Core::AttributeValue(Common::Any()));
    top->SetAttribute(Core::AttributePair("ATTR_NAME_BATTERY_FAILED_LIST", Core::AttributeValue(failed)));
    DevicePtr holder = testnodes::Attach(top, device("holder", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {}));
    testnodes::Attach(holder, device("below", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                     {{"ATTR_NAME_GLOWWORM_INSTALLED", "ATTR_VALUE_GLOWWORM_INSTALLED_TRUE"},
                                      {"ATTR_NAME_BATTERY_PACK_COUNT", "2"},
                                      {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED"},
                                      {"ATTR_NAME_BATTERY_FAILED_LIST", "1"}}));
    Common::list<Core::AttributeValue> none;
    DevicePtr empty = testnodes::Attach(top, device("empty", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {}));
    empty->SetAttribute(Core::AttributePair("ATTR_NAME_BATTERY_FAILED_LIST", Core::AttributeValue(none)));
    EXPECT_EQ(body(top),
              "   Cache Backup Power Source: Batteries\n"
              "   Battery/Capacitor Count: 1\n"
              "   Battery/Capacitor Status: OK\n"
              "   Failed Battery Location: Battery 1\n"
              "   Failed Battery Location: Battery 3\n"
              "   Failed Battery Location: Battery 2\n"
              "   Failed Battery Location: Battery 1\n"
              "   Failed Battery Location: Battery 1\n"
              "   Cache Backup Power Source: Capacitors\n"
              "   Battery/Capacitor Count: 2\n"
              "   Battery/Capacitor Status: Recharging\n");
}

TEST(ControllerDetailSections, AdapterSpareModeTemperaturesAndPorts) {
    check({
        {"adapter port and NCQ",
         {{"ATTR_NAME_HBA_PORT", "0"}, {"ATTR_NAME_NCQ_SUPPORTED", "ATTR_VALUE_NCQ_SUPPORTED_FALSE"}},
         "   Host Bus Adapter Port: 1\n   SATA NCQ Supported: False\n"},
        {"adapter port 7", {{"ATTR_NAME_HBA_PORT", "7"}}, "   Host Bus Adapter Port: 8\n"},
        {"adapter lines and spare mode stay out while HBA mode is pending",
         {{"ATTR_NAME_HBA_PORT", "7"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"},
          {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"}},
         "   HBA Mode Enabled: True\n"},
        {"spare activation by default",
         {{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"}},
         "   Spare Activation Mode: Activate on physical drive failure (default)\n"},
        {"ORCHIDE hides the controller temperature",
         {{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE"},
          {"ATTR_NAME_CONTROLLER_TEMPERATURE", "50"},
          {"ATTR_NAME_CACHE_MODULE_TEMPERATURE", "40"},
          {"ATTR_NAME_SUPERCAP_TEMPERATURE", "30"}},
         "   Cache Module Temperature (C): 40\n   Capacitor Temperature  (C): 30\n"},
        {"DUSKWARD hides it too",
         {{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUSKWARD"},
          {"ATTR_NAME_CONTROLLER_TEMPERATURE", "50"}},
         ""},
        {"no family", {{"ATTR_NAME_CONTROLLER_TEMPERATURE", "50"}}, "   Controller Temperature (C): 50\n"},
        {"ports of both kinds",
         {{"ATTR_NAME_PORTS", "8"}, {"ATTR_NAME_PORTS_INTERNAL", "4"}, {"ATTR_NAME_PORTS_EXTERNAL", "4"}},
         "   Number of Ports: 8 (4 Internal / 4 External )\n"},
        {"internal ports only",
         {{"ATTR_NAME_PORTS", "4"}, {"ATTR_NAME_PORTS_INTERNAL", "4"}, {"ATTR_NAME_PORTS_EXTERNAL", "0"}},
         "   Number of Ports: 4 Internal only\n"},
        {"external ports only",
         {{"ATTR_NAME_PORTS", "4"}, {"ATTR_NAME_PORTS_INTERNAL", "0"}, {"ATTR_NAME_PORTS_EXTERNAL", "4"}},
         "   Number of Ports: 4 External only\n"},
        {"no ports",
         {{"ATTR_NAME_PORTS", "0"}, {"ATTR_NAME_PORTS_INTERNAL", "0"}, {"ATTR_NAME_PORTS_EXTERNAL", "0"}},
         "   Number of Ports: 0 External only\n"},
        {"external count absent",
         {{"ATTR_NAME_PORTS", "4"}, {"ATTR_NAME_PORTS_INTERNAL", "4"}},
         "   Number of Ports: 4 (4 Internal /  External )\n"},
        {"total only", {{"ATTR_NAME_PORTS", "6"}}, "   Number of Ports: 6\n"},
    });
}

TEST(ControllerDetailSections, CablingWarningsAndPairing) {
    const std::pair<std::string, std::string> badCabling = {"ATTR_NAME_MULTI_DOMAIN_STATUS",
                                                            "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED"};
    DevicePtr top = controller({{"ATTR_NAME_PAIRING_STATUS", "ATTR_VALUE_PAIRING_STATUS_PAIRED"}});
    DevicePtr first = testnodes::Attach(top, device("first", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {badCabling}));
    testnodes::Attach(first, device("nested", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {badCabling}));
    testnodes::Attach(top, device("healthy", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                  {{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"}}));
    testnodes::Attach(top, device("port", "ATTR_VALUE_TYPE_PORT", {badCabling}));
    testnodes::Attach(top, device("second", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {badCabling}));
    testnodes::Attach(top, device("partner", "ATTR_VALUE_TYPE_PAIRED_CONTROLLER",
                                  {{"ATTR_NAME_PAIRING_STATUS", "ATTR_VALUE_PAIRING_STATUS_FAIL_NOT_INSTALLED"},
                                   {"ATTR_NAME_PAIRED_CONTROLLER_SERIAL_NUMBER", "PSN2"}}));
    const std::string warning =
        "   Warning: Redundant I/0 modules of this storage box are not cabled in a recommened configuration.\n";
    EXPECT_EQ(body(top), warning + warning +
                             "   Controller Pairing Status: Not paired. The other controller is not installed.\n"
                             "   Paired Controller Serial Number: PSN2\n");

    // A controller's own pairing status is not shown without a paired
    // controller below it; a paired controller without a serial number
    // shows its status alone.
    EXPECT_EQ(body(controller({{"ATTR_NAME_PAIRING_STATUS", "ATTR_VALUE_PAIRING_STATUS_PAIRED"}})), "");
    DevicePtr alone = controller({});
    testnodes::Attach(alone, device("partner", "ATTR_VALUE_TYPE_PAIRED_CONTROLLER",
                                    {{"ATTR_NAME_PAIRING_STATUS", "ATTR_VALUE_PAIRING_STATUS_PAIRED"}}));
    EXPECT_EQ(body(alone), "   Controller Pairing Status: Paired\n");
}

// Every encryption listing with encryption on and no suspended password
// leaves a line end where the controller password line stands.
TEST(ControllerDetailSections, Encryption) {
    const std::pair<std::string, std::string> on = {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"};
    const std::string enabled = "   Encryption: Enabled\n";
    const std::string warningTail =
        " cannot be obtained. Please verify the network connectivity to the Remote Key Manager is setup correctly.\n";
    check({
        {"off",
         {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"},
          {"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"},
          {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
          {"ATTR_NAME_PMS_RUNNING", "ATTR_VALUE_PMS_RUNNING_FALSE"}},
         "   Encryption: Disabled\n   Express Local Encryption: True\n"},
        {"no enabled attribute",
         {{"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_FALSE"}},
         "   Express Local Encryption: False\n"},
        {"on, logged in, counts as stored",
         {on,
          {"ATTR_NAME_ENCRYPTION_LOGIN_STATUS", "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER"},
          {"ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT", "4"},
          {"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_VOLUMES", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_VOLUMES_FALSE"}},
         enabled + "   Encryption Login Status: User\n   Encryption Physical Drive Count: 4\n\n"
                   "   Encrytption Has Suspended Volumes: false\n"},
        {"on, not supported, no login line",
         {on, {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE"}},
         enabled + "   Encryption Supported: False\n\n"},
        {"suspended controller password",
         {on,
          {"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE"},
          {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE"},
          {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
          {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT", "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE"}},
         enabled + "   Encryption Key Management Mode: Remote Key Management Mode\n"
                   "   Encryption Controller Password: True\n"
                   "   Encryption Local Key Cache Persistent: True\n"
                   "   Encryption Has Suspended Controller Password: True\n"},
        {"password set with key manager authentication",
         {on,
          {"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_FALSE"},
          {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE"},
          {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
          {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT", "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE"}},
         enabled + "   Encryption Key Management Mode: Remote Key Management Mode\n"
                   "   Encryption Controller Password: Set - Using Key Manager Authentication\n"
                   "   Encryption Local Key Cache Persistent: True\n"
                   "   Encryption Has Suspended Controller Password: False\n"},
        {"password set under local key management",
         {on,
          {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE"},
          {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
          {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT", "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE"}},
         enabled + "   Encryption Key Management Mode: Local Key Management Mode\n"
                   "   Encryption Controller Password: Set\n"
                   "   Encryption Local Key Cache Persistent: True\n"},
        {"local master key",
         {on,
          {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE"},
          {"ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET", "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_FALSE"}},
         enabled + "\n   Encryption Master Key: Set\n"},
        {"no master key set anywhere",
         {on,
          {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_FALSE"},
          {"ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET", "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_FALSE"}},
         enabled + "\n   Encryption Master Key: Not Set\n"},
        {"remote key manager without one status",
         {on,
          {"ATTR_NAME_ENCRYPTION_KEK_MODE", "ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE"},
          {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED"},
          {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR"},
          {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
           "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE"},
          {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED",
           "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED_FALSE"}},
         enabled + "\n"
                   "   Encryption Initial Master Key Status: Obtained\n"
                   "   Encryption Initial Master Key Reset Status: Connection Error\n"
                   "   Encryption Initial Master Key Controller Key Status: Not Applicable\n"
                   "\n   Encryption Initial Master Key Reset Status" +
             warningTail + "   Encryption Skip Controller Password Enabled: False\n"},
        {"remote key manager without any status",
         {on, {"ATTR_NAME_ENCRYPTION_KEK_MODE", "ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE"}},
         enabled + "\n" + "\n   Encryption Initial Master Key Status" + warningTail +
             "\n   Encryption Initial Master Key Reset Status" + warningTail +
             "\n   Encryption Initial Master Key Controller Key Status" + warningTail},
        {"local key manager without any status",
         {on, {"ATTR_NAME_ENCRYPTION_KEK_MODE", "ATTR_VALUE_ENCRYPTION_KEK_MODE_LOCAL"}},
         enabled + "\n"},
        {"reasons for disabled logical drives",
         {on,
          {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR",
           "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR_TRUE"},
          {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_WARDEX",
           "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_WARDEX_TRUE"},
          {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT",
           "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT_FALSE"},
          {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD",
           "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD_TRUE"},
          {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH",
           "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH_TRUE"},
          {"ATTR_NAME_ENCRYPTION_CANTABELS_MIXING_SUPPORTED", "ATTR_VALUE_ENCRYPTION_CANTABELS_MIXING_SUPPORTED_TRUE"}},
         enabled + "\n"
                   "   Encryption/QZR VelarCache Mixing Supported: True\n"
                   "   Encryption Logical Drives Disabled: Reason: Key Retrieval Connectivity Error\n"
                   "   Encryption Logical Drives Disabled: Reason: A key is missing from the remote key manager.\n"
                   "   Encrypted Logical Drives Disabled: Reason: The controller password did not match.\n"
                   "   Encrypted Logical Drives Disabled: Reason: Master key mismatch at boot time.\n"},
        {"nothing while HBA mode is pending",
         {on,
          {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
         "   HBA Mode Enabled: True\n"},
    });
}

TEST(ControllerDetailSections, DriverPciAndModes) {
    check({
        {"driver version alone, SSD path support",
         {{"ATTR_NAME_DRIVER_VERSION", "1.0"},
          {"ATTR_NAME_DRIVER_SUPPORTS_VOLTARA", "ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_TRUE"}},
         "   Driver Version: 1.0\n   Driver Supports QZR SSD Velar Path: True\n"},
        {"no SSD path line while HBA mode is pending",
         {{"ATTR_NAME_DRIVER_SUPPORTS_VOLTARA", "ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_TRUE"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
         "   HBA Mode Enabled: True\n"},
        {"address without domain",
         {{"ATTR_NAME_PCI_BUS", "130"}, {"ATTR_NAME_PCI_DEVICE", "0"}, {"ATTR_NAME_PCI_FUNCTION", "10"}},
         "   PCI Address (Bus:Device.Function): 82:00.a\n"},
        {"address with domain, only the low four bits of the function",
         {{"ATTR_NAME_PCI_DOMAIN", "43981"},
          {"ATTR_NAME_PCI_BUS", "11"},
          {"ATTR_NAME_PCI_DEVICE", "31"},
          {"ATTR_NAME_PCI_FUNCTION", "17"}},
         "   PCI Address (Domain:Bus:Device.Function): abcd:0B:1F.1\n"},
        {"no function, no address",
         {{"ATTR_NAME_PCI_DOMAIN", "1"}, {"ATTR_NAME_PCI_BUS", "130"}, {"ATTR_NAME_PCI_DEVICE", "0"}},
         ""},
        {"unknown generation",
         {{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_UNKNOWN"}, {"ATTR_NAME_PCIE_WIDTH", "8"}},
         "   Negotiated PCIe Data Rate: PCIe Unknown x8 (Unknown MB/s)\n"},
        {"generation 2, four lanes",
         {{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN2"}, {"ATTR_NAME_PCIE_WIDTH", "4"}},
         "   Negotiated PCIe Data Rate: PCIe 2.0 x4 (2000 MB/s)\n"},
        {"generation 1, no lanes",
         {{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN1"}, {"ATTR_NAME_PCIE_WIDTH", "0"}},
         "   Negotiated PCIe Data Rate: PCIe 1.0 x0 (Unknown MB/s)\n"},
        {"width without digits",
         {{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN3"}, {"ATTR_NAME_PCIE_WIDTH", "x8"}},
         "   Negotiated PCIe Data Rate: PCIe 3.0 xx8 (Unknown MB/s)\n"},
        {"no width", {{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN3"}}, ""},
        {"right phys",
         {{"ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED", "ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_TRUE"},
          {"ATTR_NAME_RIGHT_PHYS_ENABLED", "ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE"}},
         "   Right Phys Enabled: Yes\n"},
        {"right phys not configurable", {{"ATTR_NAME_RIGHT_PHYS_ENABLED", "ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE"}}, ""},
        {"HBA adapter in RAID mode",
         {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"},
          {"ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_VELARARRAY"}},
         "   Controller Mode: RAID Mode\n   Controller Mode Reboot: Not Required\n"},
        {"change to mixed mode pending",
         {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"},
          {"ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_MIXED"}},
         "   Controller Mode: RAID\n   Controller Mode Reboot: Required\n"},
        {"mixed mode, nothing pending",
         {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED"}},
         "   Controller Mode: Mixed\n   Controller Mode Reboot: Not Required\n"},
        {"pending mode without a mode",
         {{"ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_MIXED"}},
         ""},
        {"latency scheduler",
         {{"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50"}},
         "   Latency Scheduler Setting: High\n"},
    });
}

TEST(ControllerDetailSections, AnyPortChangingItsModeAsksForAReboot) {
    DevicePtr top = controller({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"},
                                {"ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_VELARARRAY"}});
    testnodes::Attach(top, device("port1", "ATTR_VALUE_TYPE_PORT",
                                  {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_FALSE"}}));
    EXPECT_EQ(body(top), "   Controller Mode: RAID\n   Controller Mode Reboot: Not Required\n");
    testnodes::Attach(top, device("port2", "ATTR_VALUE_TYPE_PORT",
                                  {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}}));
    EXPECT_EQ(body(top), "   Controller Mode: RAID\n   Controller Mode Reboot: Required\n");
}

TEST(ControllerDetailSections, TheHypervisorInstallationShowsNoSsdPathLine) {
    testsupport::RootedFileSystem files;
    files.file("/opt/qz/qzdrxcli/bin/qzdrxcli_esx", "");
    const platform::Platform rooted(files, platform::native().devices(), platform::native().processes());
    platform::ScopedPlatform scope(rooted);
    EXPECT_EQ(body(controller({{"ATTR_NAME_DRIVER_NAME", "qzva"},
                               {"ATTR_NAME_DRIVER_SUPPORTS_VOLTARA", "ATTR_VALUE_DRIVER_SUPPORTS_VOLTARA_TRUE"}})),
              "   Driver Name: qzva\n");
}

TEST(ControllerDetailSections, PowerModeAndWarnings) {
    check({
        {"a pending power mode",
         {{"ATTR_NAME_POWER_MODE_CONFIGURED", "ATTR_VALUE_POWER_MODE_LOW"},
          {"ATTR_NAME_POWER_MODE_OPERATIONAL", "ATTR_VALUE_POWER_MODE_PERFORMANT"}},
         "   Current Power Mode: MinPower\n   Pending Power Mode: MaxPerformance\n"},
        {"same mode", {{"ATTR_NAME_POWER_MODE_CONFIGURED", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED"},
                       {"ATTR_NAME_POWER_MODE_OPERATIONAL", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED"}},
         "   Current Power Mode: Balanced\n"},
        {"operational mode alone", {{"ATTR_NAME_POWER_MODE_OPERATIONAL", "ATTR_VALUE_POWER_MODE_LOW"}}, ""},
        {"every warning",
         {{"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE"},
          {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE"},
          {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE"},
          {"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS"},
          {"ATTR_NAME_HOST_SERIAL_NUMBER", "HSN1"},
          {"ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED", "ATTR_VALUE_CONTROLLER_SCRUBBER_SUPPORTED_TRUE"}},
         "   Power Mode Warning: The controller has crossed a critical temperature threshold and performance has been "
         "reduced to prevent damaging components.\n"
         "   Power Mode Status: A new power mode was configured.\n"
         "   Power Mode Status: Drive configuration has changed while using configuration based power settings.\n"
         "   Power Mode Reboot Required: A reboot will enable additional power savings.\n"
         "   Host Serial Number: HSN1\n"
         "   Sanitize Erase Supported: True\n"},
        {"warnings off, a reboot reason without text",
         {{"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_FALSE"},
          {"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "REBOOT_FOR_OTHER_REASON"}},
         "   Power Mode Reboot Required: REBOOT_FOR_OTHER_REASON\n"},
        {"no reboot needed",
         {{"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED"}},
         ""},
    });
}

TEST(ControllerDetailSections, SensorsBelowTheController) {
    DevicePtr top = controller({{"ATTR_NAME_BMIC_SENSOR_SUPPORTED", "ATTR_VALUE_BMIC_SENSOR_SUPPORTED_TRUE"}});
    testnodes::Attach(top, device("s0", "ATTR_VALUE_TYPE_SENSOR",
                                  {{"ATTR_NAME_SENSOR_ID", "0"},
                                   {"ATTR_NAME_SENSOR_LOCATION", "ATTR_VALUE_SENSOR_LOCATION_CAPACITOR"},
                                   {"ATTR_NAME_SENSOR_CURRENT_VALUE", "28"},
                                   {"ATTR_NAME_SENSOR_MAX_VALUE_SINCE_POWER_ON", "33"}}));
    DevicePtr holder = testnodes::Attach(top, device("holder", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {}));
    testnodes::Attach(holder, device("s5", "ATTR_VALUE_TYPE_SENSOR",
                                     {{"ATTR_NAME_SENSOR_ID", "5"},
                                      {"ATTR_NAME_SENSOR_CURRENT_VALUE", "40"},
                                      {"ATTR_NAME_SENSOR_MAX_VALUE_SINCE_POWER_ON", "44"}}));
    const std::string sensors =
        "   Sensor ID: 0\n"
        "      Location: Capacitor\n"
        "      Current Value: 28\n"
        "      Max Value Since Power On: 33\n"
        "   Sensor ID: 5\n"
        "      Current Value: 40\n"
        "      Max Value Since Power On: 44\n";
    EXPECT_EQ(body(top), sensors);

    top->SetAttribute(Core::AttributePair("ATTR_NAME_BMIC_SENSOR_SUPPORTED",
                                          Core::AttributeValue("ATTR_VALUE_BMIC_SENSOR_SUPPORTED_FALSE")));
    EXPECT_EQ(body(top), "");
}

TEST(ControllerDetailSections, TheBootControllerLineNeedsOfflineMode) {
    DevicePtr top = controller({{"ATTR_NAME_IS_BOOT_CONTROLLER", "ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE"},
                                {"ATTR_NAME_BOOT_VOLUME_PRIMARY", std::string(32, '0')}});
    EXPECT_EQ(body(top), "   Primary Boot Volume: None\n");
    // Offline, every printer writes into the one buffer the program pages.
    CLIPrinter::m_pSS->clear();
    DRXKCL_PRIVATE::_gIsOfflineCLI = true;
    EXPECT_EQ(listing(top), "");
    DRXKCL_PRIVATE::_gIsOfflineCLI = false;
    const std::string offline = CLIPrinter::m_pSS->getString();
    CLIPrinter::m_pSS->clear();
    EXPECT_EQ(offline, "Unknown Controller\n   Boot Controller: True\n   Primary Boot Volume: None\n");
}

} // namespace
