#include "scripting/capture/CaptureModel.h"

#include "core/DeviceFinder.h"
#include "scripting/capture/DriveEntries.h"
#include "scripting/helpers/DeviceReferences.h"
#include "scripting/helpers/ScriptConverters.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace Scripting {
namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;

std::string text(const DevicePtr& device, const char* name) {
    std::string value;
    GetDeviceAttribute(device, name, value);
    return value;
}

std::string display(const DevicePtr& device, const char* name) {
    std::string value;
    GetDeviceAttributeDisplay(device, name, value);
    return value;
}

std::string decimal(unsigned long long value) { return std::to_string(value); }

unsigned long long leadingUnsigned(const std::string& text) {
    // Only a text that begins with a digit has a value; strtoull would also
    // take a sign.
    if (text.empty() || text[0] < '0' || text[0] > '9') return 0;
    return std::strtoull(text.c_str(), nullptr, 10);
}

std::string joined(const std::vector<std::string>& entries, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) out += separator;
        out += entries[i];
    }
    return out;
}

std::string element(const char* indent, const char* name, const std::string& value) {
    return std::string(indent) + "<" + name + ">" + value + "</" + name + ">\n";
}

std::string key(const char* name, const std::string& value) { return std::string(name) + "= " + value + "\n"; }

// Half of the leading decimal value of a text, as a signed 32-bit number.
std::string halfText(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    const int number = static_cast<int>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
    return std::to_string(number / 2);
}

bool hasType(const DevicePtr& device, const char* type) { return device->HasAttributeValue("ATTR_NAME_TYPE", type); }

} // namespace

// ---------------------------------------------------------------------------
// Logical drives

void LogicalDrive::Read(const DevicePtr& device) {
    if (!device) return;
    const unsigned long long blocks = leadingUnsigned(device->GetValueAsString("ATTR_NAME_USEABLE_BLOCKS"));
    sizeMb = decimal(blocks >> 11);
    sizeBlocks = decimal(blocks);

    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_ARRAY_CONTROLLER")));
    const DevicePtr controller = finder.Find(Core::DeviceFinder::UP);

    rpiInProgress = device->HasAttributeValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS");
    logicalDriveType = text(device, "ATTR_NAME_LOGICAL_DRIVE_TYPE");
    primaryLun = text(device, "ATTR_NAME_PRIMARY_LUN");
    cacheWritePolicy = display(device, "ATTR_NAME_CACHE_WRITE_POLICY");
    isHidden = text(device, "ATTR_NAME_IS_VOLUME_HIDDEN");
    sectors = text(device, "ATTR_NAME_SECTORS");
    accelerator = text(device, "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR");
    encryption = display(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION");
    status = text(device, "ATTR_NAME_STATUS");
    volatileKeys = text(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE");
    volatileKeysBackup = text(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP");
    stripeTooLarge = text(device, "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM");

    // Blocks of 512 bytes become kilobytes; a drive that states no stripe
    // size has none to capture.
    stripSize = text(device, "ATTR_NAME_STRIPE_SIZE");
    if (!stripSize.empty()) stripSize = decimal(leadingUnsigned(stripSize) >> 1);

    if (controller) {
        cacheBoardPresent = display(controller, "ATTR_NAME_CACHE_BOARD_PRESENT");
        ssdCachingVersion = text(controller, "ATTR_NAME_SSD_CACHING_VERSION");
    }
    arrayAccelerator = display(device, "ATTR_NAME_ARRAY_ACCELERATOR");
    std::string raidValue = text(device, "ATTR_NAME_RAID");
    raid = RaidValueToKeyword(raidValue);
    number = IncrementNumberText(text(device, "ATTR_NAME_DRIVE_NUMBER"));
    parityGroups = text(device, "ATTR_NAME_PARITY_GROUP_COUNT");
    volumeUniqueId = text(device, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
}

std::string LogicalDrive::CachedVolumeNumber() const { return IncrementNumberText(primaryLun); }

std::string LogicalDrive::CachingValue(bool ini) const {
    if (IsCaching()) return std::string();
    if (!accelerator.empty()) {
        if (accelerator == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE") return "Enabled";
        if (accelerator == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED") return "Disabled";
        if (accelerator == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE" && ini) return arrayAccelerator;
        return std::string();
    }
    return cacheBoardPresent == "True" ? arrayAccelerator : std::string();
}

std::string LogicalDrive::WriteIni() const {
    const bool unsupported = status == "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER";
    std::string out;
    if (!IsCaching()) {
        out += "\n; Logical Drive Specifications";
        if (unsupported) out += "\n; WARNING - this volume type is unsupported on this controller!\n";
        if (stripeTooLarge == "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE")
            out += "\n; WARNING - this volume can not be migrated or transformed due to it's large stripe size!\n\n";
        if (isHidden == "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE") out += " (This drive is hidden from the OS)";
        if (rpiInProgress) out += " (This drive is undergoing Rapid Parity Initialization)";
        out += "\n" + key("LogicalDrive", number);
    } else {
        out += "\n; Caching Logical Drive Specifications\n";
        if (unsupported) out += "; WARNING - this volume type is unsupported on this controller!\n\n";
        out += key("CachingLogicalDrive", number);
        if (!primaryLun.empty()) {
            out += key("CachedLogicalDrive", CachedVolumeNumber());
            if (ssdCachingVersion != "1") out += key("CacheWritePolicy", cacheWritePolicy);
        }
    }
    out += key("RAID", raid);
    if (!parityGroups.empty()) out += key("NumberOfParityGroups", parityGroups);
    out += key("Size", sizeMb);
    out += "; SizeBlocks= " + sizeBlocks + "\n";
    if (!IsCaching()) {
        if (!sectors.empty()) out += key("Sectors", sectors);
        if (!stripSize.empty()) out += key("StripSize", stripSize);
    }
    const std::string caching = CachingValue(true);
    if (!caching.empty()) out += key("Caching", caching);
    if (!volumeUniqueId.empty()) out += "; VolumeUniqueID= " + volumeUniqueId + "\n";
    if (encryption == "Off") out += "; PlainText= Enable\n";
    if (volatileKeys == "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE") {
        out += "; EncryptionVolatileKeys= Enable\n";
        if (volatileKeysBackup == "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE")
            out += "; EncryptionVolatileKeyAction= Backup\n";
    }
    return out;
}

std::string LogicalDrive::WriteXml() const {
    std::string out;
    if (!IsCaching()) {
        out += "\t\t<LogicalDrive ID=\"" + number + "\">\n";
        if (isHidden == "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE") out += "\t\t\t<!--this LogicalDrive is hidden from the OS-->\n";
    } else {
        out += "\t\t<CachingLogicalDrive ID=\"" + number + "\">\n";
        if (!primaryLun.empty()) {
            out += element("\t\t\t", "CachedLogicalDrive", CachedVolumeNumber());
            if (ssdCachingVersion != "1") out += element("\t\t\t", "CacheWritePolicy", cacheWritePolicy);
        }
    }
    if (status == "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER")
        out += "\t\t<!-- WARNING - this volume type is unsupported on this controller!-->\n";
    if (stripeTooLarge == "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE")
        out += "\t\t<!-- WARNING - this volume can not be migrated or transformed due to it's large stripe size!-->\n";
    out += element("\t\t\t", "Raid", raid);
    if (!parityGroups.empty()) out += element("\t\t\t", "NumberOfParityGroups", parityGroups);
    out += element("\t\t\t", "Size", sizeMb);
    out += "\t\t\t<!--SizeBlocks= " + sizeBlocks + " -->\n";
    if (!IsCaching()) {
        if (!sectors.empty()) out += element("\t\t\t", "Sectors", sectors);
        if (!stripSize.empty()) out += element("\t\t\t", "StripeSize", stripSize);
    }
    const std::string caching = CachingValue(false);
    if (!caching.empty()) out += element("\t\t\t", "Caching", caching);
    if (!volumeUniqueId.empty()) out += element("\t\t\t", "VolumeUniqueID", volumeUniqueId);
    if (encryption == "Off") out += "\t\t\t<!--Plaintext Enable-->\n";
    if (volatileKeys == "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE") {
        out += "\t\t\t<!--EncryptionVolatileKeys= Enable-->\n";
        if (volatileKeysBackup == "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE")
            out += "\t\t\t<!--EncryptionVolatileKeyAction= Backup-->\n";
    }
    out += IsCaching() ? "\t\t</CachingLogicalDrive>\n" : "\t\t</LogicalDrive>\n";
    return out;
}

// ---------------------------------------------------------------------------
// Arrays

void Array::Read(const DevicePtr& device) {
    if (!device) return;
    status = display(device, "ATTR_NAME_STATUS");
    label = text(device, "ATTR_NAME_ARRAY_LABEL");
    freeBlocks = text(device, "ATTR_NAME_FREE_BLOCKS");
    arrayType = text(device, "ATTR_NAME_ARRAY_TYPE");
    spareRebuildMode = text(device, "ATTR_NAME_SPARE_REBUILD_MODE");
    accelerationMode = text(device, "ATTR_NAME_ACCELERATION_MODE");

    isCaching = IsCachingArray();
    if (!isCaching) {
        Core::DeviceFinder finder(device);
        finder.AddCriterion(
            Core::AttributePair("ATTR_NAME_ARRAY_TYPE", Core::AttributeValue("ATTR_VALUE_ARRAY_TYPE_CACHE")));
        isCaching = static_cast<bool>(finder.Find(Core::DeviceFinder::DOWN));
    }

    driveTypeText = AssociationDriveType(device, "ASSOCIATION_DATA_DRIVE", true);
    driveType = AssociationDriveType(device, "ASSOCIATION_DATA_DRIVE", false);
    dataDrives = ListDriveEntries(device, "ASSOCIATION_DATA_DRIVE", false, false);
    dataDriveDetails = ListDriveEntries(device, "ASSOCIATION_DATA_DRIVE", true, false);
    spareDrives = ListDriveEntries(device, "ASSOCIATION_SPARE_DRIVE", false, false);
    driveWarnings = ListUnauthenticatedDriveComments(device);

    logicalDrives.clear();
    for (auto child = device->ChildrenBegin(); child != device->ChildrenEnd(); ++child)
        if (hasType(*child, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            logicalDrives.push_back(std::make_unique<LogicalDrive>(*child));
}

std::string Array::VelarPathValue() const {
    if (isCaching) return std::string();
    if (accelerationMode == "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH") return "Enable";
    if (accelerationMode == "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT" &&
        (driveType == "SATASSD" || driveType == "SASSSD"))
        return "Disable";
    return std::string();
}

std::string Array::WriteIni() const {
    const bool caching = IsCachingArray();
    std::string out = caching ? "\n; Caching Array Specifications\n" + key("CachingArray", label)
                              : "\n; Array Specifications\n" + key("Array", label);
    if (status != "OK") out += "; Array Status is " + status + "\n";
    out += "; Array Drive Type is " + driveTypeText + "\n";
    char freeSpace[64];
    std::snprintf(freeSpace, sizeof freeSpace, "; Array Free Space %6.0f GBytes\n",
                  std::strtod(freeBlocks.c_str(), nullptr) / 2097152.0);
    out += freeSpace;
    for (const auto& warning : driveWarnings) out += warning;
    if (!dataDrives.empty()) out += "; " + joined(dataDriveDetails, ", ") + "\n" + key("Drive", joined(dataDrives, ", "));
    const std::string velarPath = VelarPathValue();
    if (!velarPath.empty()) out += key("SSDVelarPath", velarPath);
    if (!caching) {
        if (spareDrives.empty()) {
            out += "OnlineSpare= No\n";
        } else {
            if (spareRebuildMode == "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING") out += "OnlineSpareMode= AutoReplace\n";
            out += key("OnlineSpare", joined(spareDrives, ", "));
        }
    }
    for (const auto& drive : logicalDrives) out += drive->WriteIni();
    return out;
}

std::string Array::WriteXml() const {
    const bool caching = IsCachingArray();
    std::string out = std::string(caching ? "\t<CachingArray ID=\"" : "\t<Array ID=\"") + label + "\">\n";
    if (status != "OK") out += "\t\t<!-- Array Status is " + status + " -->\n";
    if (!driveType.empty()) out += element("\t", "DriveType", driveType);
    out += element("\t", "FreeSpaceKB", decimal(leadingUnsigned(freeBlocks) / 2));
    const std::string velarPath = VelarPathValue();
    if (!velarPath.empty()) out += element("\t", "SSDVelarPath", velarPath);
    if (!dataDrives.empty()) {
        out += "\t\t<!-- " + joined(dataDriveDetails, ",") + " -->\n";
        out += element("\t\t", "Drive", joined(dataDrives, ", "));
    }
    if (!caching) {
        if (spareDrives.empty()) {
            out += "\t\t<OnlineSpare>No</OnlineSpare>\n";
        } else {
            if (spareRebuildMode == "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING")
                out += "\t\t<OnlineSpareMode>AutoReplace</OnlineSpareMode>\n";
            // Joined as an apply splits them.
            out += element("\t\t", "OnlineSpare", joined(spareDrives, ", "));
        }
    }
    for (const auto& drive : logicalDrives) out += drive->WriteXml();
    out += caching ? "\t</CachingArray>\n" : "\t</Array>\n";
    return out;
}

// ---------------------------------------------------------------------------
// Controllers

void ControllerSettings::Read(const DevicePtr& device) {
    if (!device) return;
    isBrisketFamily = isOrchideAhci = ssdCachingNoBatteryWarning = false;
    firmwareFamily = text(device, "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    const bool arrayController = hasType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    status = text(device, "ATTR_NAME_STATUS");
    state = text(device, "ATTR_NAME_CONTROLLER_STATE");

    if (arrayController) {
        firmwareVersion = text(device, "ATTR_NAME_FIRMWARE_VERSION");
        firmwareBuild = text(device, "ATTR_NAME_FIRMWARE_BUILD");
        optionRomVersion = text(device, "ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION");
        optionRomBuild = text(device, "ATTR_NAME_ORCHIDE_OPTION_ROM_FW_BUILD");
        unassignedDrives = ListDriveEntries(device, "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE", true, false);
        unassignedDriveTypes = ListDriveEntries(device, "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE", false, true);
        isBrisketFamily = device->HasAttributeValue("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                                    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET");
        isOrchideAhci =
            device->HasAttributeValue("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_ORCHIDE_AHCI");
        if (device->HasAttributeValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA") ||
            device->IsAttributeTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"))
            unassignedDrives = ListUnassignedDrivesOfType(device, true, false, false);
        unassigned4KDrives = ListUnassignedDrivesOfType(device, true, false, true);
    }

    if (device->HasAttributeValue("ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE")) {
        powerModeOperational = text(device, "ATTR_NAME_POWER_MODE_OPERATIONAL");
        powerModeConfigured = text(device, "ATTR_NAME_POWER_MODE_CONFIGURED");
        powerModeRebootWarning = text(device, "ATTR_NAME_POWER_MODE_WARNING_REBOOT");
        PowerModeKeyword(powerModeOperational);
        PowerModeKeyword(powerModeConfigured);
    }
    if (device->HasAttributeValue("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED",
                                  "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE")) {
        latency = text(device, "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING");
        LatencyKeyword(latency);
    }

    rebuildPriority = display(device, "ATTR_NAME_REBUILD_PRIORITY");
    expandPriority = display(device, "ATTR_NAME_EXPAND_PRIORITY");
    parallelSurfaceScanCount = text(device, "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT");
    surfaceScanDelay = text(device, "ATTR_NAME_SURFACE_ANALYSIS_DELAY");
    surfaceScanDelayExtended = text(device, "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED");
    driveWriteCache = display(device, "ATTR_NAME_DRIVE_WRITE_CACHE");
    noBatteryWriteCacheSupport = text(device, "ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE");
    noBatteryWriteCache = display(device, "ATTR_NAME_NO_BATTERY_WRITE_CACHE");
    // The controller states whether its advanced settings apply by whether it
    // supports them.
    advancedSettings = text(device, "ATTR_NAME_VOD_SUPPORTED");

    std::string ratio = text(device, "ATTR_NAME_CACHE_RATIO");
    cacheStatus = text(device, "ATTR_NAME_CACHE_STATUS");
    if (!device->HasAttribute("ATTR_NAME_CACHE_ARRAY_COUNT") ||
        (leadingUnsigned(text(device, "ATTR_NAME_CACHE_ARRAY_COUNT")) == 0 &&
         leadingUnsigned(text(device, "ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT")) == 0))
        SplitCacheRatioValue(ratio, readCache, writeCache);

    mnpDelay = text(device, "ATTR_NAME_MNP_DELAY");
    inconsistencyRepair = display(device, "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY");
    degradedPerformanceOptimization = display(device, "ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION");
    elevatorSort = display(device, "ATTR_NAME_ELEVATOR_SORT");
    queueDepth = display(device, "ATTR_NAME_QUEUE_DEPTH");
    predictiveSpareRebuild = text(device, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD");

    bootVolumePrimary = LogicalDriveScriptNumber(device, text(device, "ATTR_NAME_BOOT_VOLUME_PRIMARY"));
    bootVolumeSecondary = LogicalDriveScriptNumber(device, text(device, "ATTR_NAME_BOOT_VOLUME_SECONDARY"));

    splitCache = text(device, "ATTR_NAME_HAS_SPLITCACHE");
    if (splitCache == "ATTR_VALUE_HAS_SPLITCACHE_TRUE") {
        readCache = text(device, "ATTR_NAME_CACHE_SIZE_READ");
        writeCache = text(device, "ATTR_NAME_CACHE_SIZE_WRITE");
    }

    driverName = text(device, "ATTR_NAME_DRIVER_NAME");
    driverVersion = text(device, "ATTR_NAME_DRIVER_VERSION");
    encryptionEnabled = text(device, "ATTR_NAME_ENCRYPTION_ENABLED");
    encryptionStandalone = text(device, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
    encryptionMixedVolumes = text(device, "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED");
    encryptionOneButton = text(device, "ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE");
    ioBypassSupported = text(device, "ATTR_NAME_IO_BYPASS_SUPPORTED");
    ssdCachingNoBatteryWarning = device->HasAttributeValue("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING",
                                                           "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE");
    hbaMixedModeSupported = text(device, "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED");

    arrays.clear();
    ports.clear();
    for (auto child = device->ChildrenBegin(); child != device->ChildrenEnd(); ++child) {
        if (hasType(*child, "ATTR_VALUE_TYPE_ARRAY"))
            arrays.push_back(std::make_unique<Array>(*child));
        else if (hasType(*child, "ATTR_VALUE_TYPE_PORT") &&
                 hbaMixedModeSupported == "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE")
            ports.push_back(std::make_unique<Port>(*child));
    }
}

std::string ControllerSettings::VersionLine(const ControllerIdentity& identity) const {
    const bool stack = firmwareFamily == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE" ||
                       firmwareFamily == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET";
    std::string line = "Controller QZR " + identity.name + ", " + (stack ? "RAID Stack Version" : "FirmwareVersion") +
                       " " + firmwareVersion;
    if (!firmwareBuild.empty()) line += ", Build " + firmwareBuild;
    return line;
}

bool ControllerSettings::CacheAsComments() const {
    return splitCache == "ATTR_VALUE_HAS_SPLITCACHE_TRUE" || cacheStatus == "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED";
}

bool ControllerSettings::WritesNoBatteryWriteCache() const {
    return noBatteryWriteCacheSupport == "ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_TRUE" &&
           !noBatteryWriteCache.empty() && cacheStatus != "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED";
}

bool ControllerSettings::WritesAdvancedSettings(const ControllerIdentity& identity) const {
    return !identity.hbaMode && advancedSettings == "ATTR_VALUE_VOD_SUPPORTED_TRUE";
}

namespace {

// Entries five to a comment line.
std::string entryLines(const std::vector<std::string>& entries) {
    std::string out = "; ";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) out += i % 5 == 0 ? "\n; " : ", ";
        out += entries[i];
    }
    return out + "\n";
}

bool isTrue(const std::string& value, const char* trueValue) { return value == trueValue; }

} // namespace

std::string ControllerSettings::WriteIni(const ControllerIdentity& identity) const {
    bool configurable = true;
    std::string out = "\n; __________________________ Controller Specifications " + identity.locationText +
                      " ________________________________\n;\n";
    out += "; " + VersionLine(identity) + "\n";
    if (!optionRomVersion.empty()) out += "; Option ROM Firmware Version " + optionRomVersion + "-" + optionRomBuild + "\n";
    if (!identity.serialNumber.empty()) out += "; " + identity.serialNumber + "\n";
    const bool notOk = status == "ATTR_VALUE_STATUS_NOT_OK";
    if (notOk && state == "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION") {
        out += "; APPLICATION UPGRADE REQUIRED: This controller has been configured with a more recent version of "
               "software.\n"
               "; \tTo prevent data loss, configuration changes to this controller are not allowed.\n"
               "; \tPlease upgrade to the latest version to be able to configure this controller.\n";
        configurable = false;
    }
    if (notOk && state == "ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED") {
        out += "; INCOMPATIBLE CACHE MODULE ATTACHED to this controller. \n"
               "; \tAccess to all storage connected to this controller has been disabled.\n"
               "; \tReplace the Cache Module to re-enable all storage.\n";
        configurable = false;
    }
    if (ssdCachingNoBatteryWarning)
        out += "; Warning: Missing or failed battery/capacitor. A VelarCache with write-back cache write  \n"
               ";\tpolicy has been detected with No Battery Write Cache enabled. To prevent data loss caused by  \n"
               ";\ta power outage, connect a battery/capacitor as soon as possible. \n";
    if (state == "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE") {
        out += "; ============================================================  \n"
               "; Warning: The controller is operating in an unsupported mode.  \n"
               "; \t Only minimal information will be captured.  \n"
               "; ============================================================  \n";
        configurable = false;
    }
    out += "; DriverName " + driverName + "\n; DriverVersion " + driverVersion + "\n";
    out += isTrue(ioBypassSupported, "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE") ? "; SSDVelarPath Supported\n"
                                                                           : "; SSDVelarPath Not Supported\n";
    if (!configurable) return out;

    out += key("Controller", identity.locationText);
    if (isTrue(encryptionEnabled, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE")) {
        out += "; Encryption Parameters:\n";
        out += isTrue(encryptionOneButton, "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE")
                   ? "; \tEncryption= Local Express Setup\n"
                   : "; \tEncryption= Enable\n";
        out += "; \tEncryptionCryptoPasswordSet= xxxxxxxxxx\n; \tEncryptionMasterKey= xxxxxxxxxx\n";
        out += std::string("; \tEncryptionKeyManager= ") +
               (isTrue(encryptionStandalone, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE") ? "Local"
                                                                                                  : "Remote") +
               "\n";
        out += std::string("; \tAllowPlainText= ") +
               (isTrue(encryptionMixedVolumes, "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE") ? "True" : "False") +
               "\n";
    }
    if (!powerModeOperational.empty()) {
        if (powerModeRebootWarning != "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED")
            out += "; PowerMode= " + powerModeOperational + "; " + powerModeConfigured + " is configured, pending a reboot\n";
        else
            out += "; PowerMode= " + powerModeConfigured + "\n";
    }
    if (!identity.hbaMode) {
        if (CacheAsComments()) {
            out += "; ReadCache= " + halfText(readCache) + "\n; WriteCache= " + halfText(writeCache) + "\n";
        } else if (!readCache.empty() && !writeCache.empty()) {
            out += key("ReadCache", readCache) + key("WriteCache", writeCache);
        }
        // A setting the controller does not state is left out: the reader
        // refuses an empty value, and with it the whole capture.
        if (!rebuildPriority.empty()) out += key("RebuildPriority", rebuildPriority);
        if (!isBrisketFamily && !isOrchideAhci && !expandPriority.empty()) out += key("ExpandPriority", expandPriority);
        if (!parallelSurfaceScanCount.empty()) out += key("ParallelSurfaceScanCount", parallelSurfaceScanCount);
        if (surfaceScanDelayExtended == "1")
            out += "SurfaceScanMode= High\n";
        else if (surfaceScanDelayExtended == "0")
            out += "SurfaceScanMode= Disabled\n";
        else
            out += "SurfaceScanMode= Idle\n" + (surfaceScanDelay.empty() ? "" : key("SurfaceScanDelay", surfaceScanDelay));
        if (!latency.empty() && latency != "Unknown") out += key("Latency", latency);
        if (!driveWriteCache.empty()) out += key("DriveWriteCache", driveWriteCache);
        if (WritesNoBatteryWriteCache()) out += key("NoBatteryWriteCache", noBatteryWriteCache);
        if (!bootVolumePrimary.empty()) out += key("BootVolumePrimary", bootVolumePrimary);
        if (!bootVolumeSecondary.empty()) out += key("BootVolumeSecondary", bootVolumeSecondary);
    }
    if (WritesAdvancedSettings(identity)) {
        if (!mnpDelay.empty()) out += key("MNPDelay", mnpDelay);
        if (!inconsistencyRepair.empty()) out += key("IRPEnable", inconsistencyRepair);
        if (!degradedPerformanceOptimization.empty()) out += key("DPOEnable", degradedPerformanceOptimization);
        if (!elevatorSort.empty()) out += key("ElevatorSortEnable", elevatorSort);
        if (!queueDepth.empty()) out += key("QueueDepth", queueDepth);
    }
    if (!identity.hbaMode && !predictiveSpareRebuild.empty())
        out += key("PredictiveSpareActivation",
                   predictiveSpareRebuild == "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED" ? "Enable" : "Disable");
    if (!unassignedDrives.empty()) out += "; Unassigned Drives\n" + entryLines(unassignedDrives);
    if (!unassigned4KDrives.empty()) out += "; 4K blocksize Physical Drives\n" + entryLines(unassigned4KDrives);
    for (const auto& array : arrays) out += array->WriteIni();
    for (const auto& port : ports) out += port->WriteIni();
    return out;
}

std::string ControllerSettings::WriteXml(const ControllerIdentity& identity) const {
    bool configurable = true;
    std::string out = "<Controller ID=\"" + identity.locationText + "\">\n";
    out += "\t<!-- " + VersionLine(identity) + " -->\n";
    if (!optionRomVersion.empty())
        out += "\t<!-- Option ROM Firmware Version " + optionRomVersion + "-" + optionRomBuild + " -->\n";
    if (!identity.serialNumber.empty()) out += "\t<!-- " + identity.serialNumber + " -->\n";
    const bool notOk = status == "ATTR_VALUE_STATUS_NOT_OK";
    if (notOk && state == "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION") {
        out += "\t<!-- APPLICATION UPGRADE REQUIRED: This controller has been configured with a more recent version "
               "of software. To prevent data loss, configuration changes to this controller are not allowed. Please "
               "upgrade to the latest version to be able to configure this controller.-->\n";
        configurable = false;
    }
    if (notOk && state == "ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED") {
        out += "\t<!-- INCOMPATIBLE CACHE MODULE ATTACHED to this controller. Access to all storage connected to this "
               "controller has been disabled. Replace the Cache Module to re-enable all storage.-->\n";
        configurable = false;
    }
    if (ssdCachingNoBatteryWarning)
        out += "\t<!-- Warning: Missing or failed battery/capacitor. A VelarCache with write-back cache write policy "
               "has been detected with No Battery Write Cache enabled. To prevent data loss caused by a power outage, "
               "connect a battery/capacitor as soon as possible.-->\n";
    if (state == "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE") {
        out += "\t<!-- Warning: The controller is operating in an unsupported mode. Only minimal information will be "
               "captured.-->\n";
        configurable = false;
    }
    if (isTrue(encryptionEnabled, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE")) {
        out += isTrue(encryptionOneButton, "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE")
                   ? "\t<!-- Encryption= Local Express Setup -->\n"
                   : "\t<!-- Encryption= Enable -->\n";
        out += std::string("\t<!-- EncryptionKeyManager= ") +
               (isTrue(encryptionStandalone, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE") ? "Local"
                                                                                                  : "Remote") +
               " -->\n";
        out += std::string("\t<!-- AllowPlainText= ") +
               (isTrue(encryptionMixedVolumes, "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE") ? "True" : "False") +
               "-->\n";
    }
    if (!configurable) return out + "</Controller>\n\n";

    if (!powerModeOperational.empty())
        out += "\t<!-- PowerModeOperational= " + powerModeOperational + " -->\n\t<!-- PowerModeConfigured= " +
               powerModeConfigured + " -->\n";
    if (!identity.hbaMode) {
        if (CacheAsComments()) {
            out += "\t<!-- ReadCache " + halfText(readCache) + " -->\n\t<!-- WriteCache " + halfText(writeCache) +
                   " -->\n";
        } else if (!readCache.empty() && !writeCache.empty()) {
            out += element("\t", "ReadCache", readCache) + element("\t", "WriteCache", writeCache);
        }
        if (!rebuildPriority.empty()) out += element("\t", "RebuildPriority", rebuildPriority);
        if (!isBrisketFamily && !expandPriority.empty()) out += element("\t", "ExpandPriority", expandPriority);
        if (!parallelSurfaceScanCount.empty())
            out += element("\t", "ParallelSurfaceScanCount", parallelSurfaceScanCount);
        if (surfaceScanDelayExtended == "1")
            out += element("\t", "SurfaceScanMode", "High");
        else if (surfaceScanDelayExtended == "0")
            out += element("\t", "SurfaceScanMode", "Disabled");
        else
            out += element("\t", "SurfaceScanMode", "Idle") +
                   (surfaceScanDelay.empty() ? "" : element("\t", "SurfaceScanDelay", surfaceScanDelay));
        if (!latency.empty() && latency != "Unknown") out += element("\t", "Latency", latency);
        if (!driveWriteCache.empty()) out += element("\t", "DriveWriteCache", driveWriteCache);
        if (WritesNoBatteryWriteCache()) out += element("\t", "NoBatteryWriteCache", noBatteryWriteCache);
        if (!bootVolumePrimary.empty()) out += element("\t", "BootVolumePrimary", bootVolumePrimary);
        if (!bootVolumeSecondary.empty()) out += element("\t", "BootVolumeSecondary", bootVolumeSecondary);
    }
    if (WritesAdvancedSettings(identity)) {
        if (!mnpDelay.empty()) out += element("\t", "MNPDelay", mnpDelay);
        if (!inconsistencyRepair.empty()) out += element("\t", "IRPEnable", inconsistencyRepair);
        if (!degradedPerformanceOptimization.empty())
            out += element("\t", "DPOEnable", degradedPerformanceOptimization);
        if (!elevatorSort.empty()) out += element("\t", "ElevatorSortEnable", elevatorSort);
        if (!queueDepth.empty()) out += element("\t", "QueueDepth", queueDepth);
    }
    if (!identity.hbaMode && !predictiveSpareRebuild.empty())
        out += element("\t", "PredictiveSpareActivation",
                       predictiveSpareRebuild == "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED" ? "Enable" : "Disable");
    if (!unassignedDrives.empty()) out += "\t<!-- Unassigned Drives " + joined(unassignedDrives, ", ") + " -->\n";
    if (!unassigned4KDrives.empty())
        out += "\t<!-- 4K blocksize Physical Drives " + joined(unassigned4KDrives, ", ") + " -->\n";
    if (!unassignedDriveTypes.empty())
        out += element("\t", "UnassignedDrives", joined(unassignedDriveTypes, ", "));
    for (const auto& array : arrays) out += array->WriteXml();
    for (const auto& port : ports) out += port->WriteXml();
    return out + "</Controller>\n\n";
}

} // namespace Scripting
