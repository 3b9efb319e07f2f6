#pragma once
// The service layer's keeper of devices: its own deep copy of the model
// root, devices by string key, the master device (the controller or host bus
// adapter the selection belongs to, or the root copy), the controller locks,
// and the re-enumerations it starts, each with its own time limit.

#include "core/Device.h"
#include "core/Events.h"

#include "common/Containers.h"

#include <string>

namespace DRXKAL {

// Names of the device lists and task areas the view model asks for.
extern const std::string KALTypeVelarArrayController;
extern const std::string KALTypeHostBusAdapter;
extern const std::string KALTypeStorageEnclosure;
extern const std::string KALTypeTapeDrive;
extern const std::string KALTypeLogicalArray;
extern const std::string KALTypeLogicalDrive;
extern const std::string KALTypeSolidStateDevice;
extern const std::string KALTypeConfiguredDrive;
extern const std::string KALTypeUnassignedDrive;
extern const std::string KALTypeAssignedDrive;
extern const std::string KALTypePhysicalDrive;
extern const std::string KALTypeLogicalDrivePartition;
extern const std::string KALTypeCacheManager;
extern const std::string KALTypeControllerCache;
extern const std::string KALTypeCache;
extern const std::string KALTypeVelarCache;
extern const std::string KALTypeVelarCacheArray;
extern const std::string KALTypeEncryptionManager;
extern const std::string KALTaskConfiguration;
extern const std::string KALTaskDiagnostics;
extern const std::string KALTypePort;

} // namespace DRXKAL

namespace DRXKAL_PRIVATE {

extern const std::string KALTypePhysicalDevices;

class _KALDeviceManager : public Core::CloneConsumer {
public:
    _KALDeviceManager() = default;
    ~_KALDeviceManager() override = default;
    _KALDeviceManager(const _KALDeviceManager&) = delete;
    _KALDeviceManager& operator=(const _KALDeviceManager&) = delete;

    // Keys and look-ups.
    void AddDevice(const std::string& key, const Core::DevicePtr& device);
    void SetUniqueIdForKey(const std::string& key, const std::string& uniqueId);
    std::string GetUniqueIdForKey(const std::string& key);
    // The device under the key; a key that only names a master unique id
    // finds that master device. Inserts nothing.
    Core::DevicePtr FindDevice(const std::string& key);
    // The device itself when it is an array controller or host bus adapter,
    // else its nearest such ancestor, else the device itself.
    Core::DevicePtr FindMasterDevice(const Core::DevicePtr& device);
    std::string GetRootUniqueId();
    // Probes (and with acquire takes) the controller configuration lock of
    // the device, or of the master device when the device is empty; never
    // blocks. False when another process holds the lock or there is no device.
    bool LockDevice(const Core::DevicePtr& device, bool acquire);
    void ClearMasterDeviceCache();
    void SetBusRescanType(bool afterReenumeration);

    // Set-up and re-enumeration.
    void Setup(bool discoveryRescanDisabled);
    void ReenumerateTopLevel();
    void ResetAndReenumerateTopLevel();
    void ReenumerateAfterOperation(const Core::DevicePtr& device, const std::string& operationName);
    void ReenumerateBeforeOperation(const Core::DevicePtr& device, const std::string& operationName);
    void RefreshDevice(const Core::DevicePtr& device);
    void RefreshForDeviceType(const std::string& typeName, bool reenumerateTopLevel);

    // Selection.
    bool SelectDevice(const std::string& key);
    bool SelectDevices(const Common::vector<std::string>& keys);
    bool DeselectDevice(const std::string& key);
    void ClearSelection();
    void ResetToRoot();

    Core::DevicePtr GetRoot() const { return m_Root; }
    Core::DevicePtr GetMasterDevice() const { return m_MasterDevice; }
    bool ReenumerateBeforeNextOperation() const { return m_ReenumerateBeforeNextOperation; }

private:
    void reenumerateMaster(const char* message);
    void reenumerateRootTopLevel();
    void emptyEntriesExceptRoot();
    void deleteEmptyArrays(const Core::DevicePtr& controller);

    Core::DevicePtr m_Root;
    Common::map<std::string, Core::DevicePtr> m_Devices;
    Common::map<std::string, std::string> m_MasterIds;
    Core::DevicePtr m_MasterDevice;
    bool m_ReenumerateBeforeNextOperation = false;
    bool m_DiscoveryRescanDisabled = false;
};

// The callback of every re-enumeration the manager starts: registers the
// device under its unique id.
void OnDeviceEnumerated(Common::shared_ptr<Core::Device> device);

} // namespace DRXKAL_PRIVATE
