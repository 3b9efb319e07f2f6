#pragma once
// What a capture records of one array controller besides its identity: its
// settings, its free drives, and the models of its arrays (with their logical
// drives) and ports, all read once as texts. The writers build the
// controller's INI section or XML element from them; nothing is written back
// to a device.

#include "core/Device.h"
#include "scripting/capture/CaptureText.h"
#include "scripting/capture/ControllerIdentity.h"

#include <memory>
#include <string>
#include <vector>

namespace Scripting {

class LogicalDrive {
public:
    explicit LogicalDrive(const Common::shared_ptr<Core::Device>& device) { Read(device); }
    virtual ~LogicalDrive() = default;

    void Read(const Common::shared_ptr<Core::Device>& device);
    std::string WriteIni() const;
    std::string WriteXml() const;
    bool IsCaching() const { return logicalDriveType == "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"; }

    std::string sectors, stripSize, arrayAccelerator, cacheBoardPresent, sizeMb, sizeBlocks, raid, number;
    std::string parityGroups, isHidden, logicalDriveType, primaryLun, cacheWritePolicy, ssdCachingVersion;
    std::string accelerator, volumeUniqueId, encryption, status, volatileKeys, volatileKeysBackup, stripeTooLarge;
    bool rpiInProgress = false;

private:
    // The caching line's value: "Enabled", "Disabled", the array accelerator
    // text, or empty for none; the SSD cache accelerator gives a value in the
    // INI form only.
    std::string CachingValue(bool ini) const;
    std::string CachedVolumeNumber() const;
};

class Array {
public:
    explicit Array(const Common::shared_ptr<Core::Device>& device) { Read(device); }
    virtual ~Array() = default;

    void Read(const Common::shared_ptr<Core::Device>& device);
    std::string WriteIni() const;
    std::string WriteXml() const;
    bool IsCachingArray() const { return arrayType == "ATTR_VALUE_ARRAY_TYPE_CACHE"; }

    std::string label, status, driveTypeText, driveType, freeBlocks, arrayType, spareRebuildMode, accelerationMode;
    std::vector<std::string> dataDrives, dataDriveDetails, spareDrives, driveWarnings;
    bool isCaching = false;
    std::vector<std::unique_ptr<LogicalDrive>> logicalDrives;

private:
    // "Enable", "Disable" or empty for no SSD velar path line.
    std::string VelarPathValue() const;
};

// The settings, free drives, arrays and ports of one controller.
class ControllerSettings {
public:
    void Read(const Common::shared_ptr<Core::Device>& device);
    std::string WriteIni(const ControllerIdentity& identity) const;
    std::string WriteXml(const ControllerIdentity& identity) const;

    std::string readCache, writeCache, rebuildPriority, expandPriority, parallelSurfaceScanCount;
    std::string surfaceScanDelay, surfaceScanDelayExtended, firmwareVersion, firmwareBuild, optionRomVersion;
    std::string optionRomBuild, driveWriteCache, noBatteryWriteCacheSupport, noBatteryWriteCache, firmwareFamily;
    std::string status, state, bootVolumePrimary, bootVolumeSecondary, advancedSettings, mnpDelay;
    std::string inconsistencyRepair, degradedPerformanceOptimization, elevatorSort, queueDepth, predictiveSpareRebuild;
    std::string splitCache, driverName, driverVersion, encryptionEnabled, encryptionStandalone, encryptionMixedVolumes;
    std::string encryptionOneButton, ioBypassSupported, cacheStatus, powerModeOperational, powerModeConfigured;
    std::string powerModeRebootWarning, hbaMixedModeSupported, latency;
    std::vector<std::string> unassignedDrives, unassigned4KDrives, unassignedDriveTypes;
    bool isBrisketFamily = false;
    bool isOrchideAhci = false;
    bool ssdCachingNoBatteryWarning = false;
    std::vector<std::unique_ptr<Array>> arrays;
    std::vector<std::unique_ptr<Port>> ports;

private:
    std::string VersionLine(const ControllerIdentity& identity) const;
    bool CacheAsComments() const;
    bool WritesNoBatteryWriteCache() const;
    bool WritesAdvancedSettings(const ControllerIdentity& identity) const;
};

} // namespace Scripting
