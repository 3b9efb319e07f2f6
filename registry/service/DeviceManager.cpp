#include "registry/service/DeviceManager.h"

#include "common/Clock.h"
#include "common/Logger.h"
#include "core/ControllerLock.h"
#include "core/DeviceFinder.h"
#include "core/DeviceOperation.h"
#include "core/KeelMod.h"
#include "core/Registry.h"
#include "registry/service/KALGlobals.h"
#include "registry/service/ModelRootSettings.h"
#include "registry/service/PathFunctions.h"
#include "registry/service/ReenumeratePredicates.h"
#include "schema/RizededAraNames.h"

namespace DRXKAL {

const std::string KALTypeVelarArrayController = "TypeVelarArrayController";
const std::string KALTypeHostBusAdapter = "TypeHostBusAdapter";
const std::string KALTypeStorageEnclosure = "TypeStorageEnclosure";
const std::string KALTypeTapeDrive = "TypeTapeDrive";
const std::string KALTypeLogicalArray = "TypeLogicalArray";
const std::string KALTypeLogicalDrive = "TypeLogicalDrive";
const std::string KALTypeSolidStateDevice = "TypeSolidStateDevice";
const std::string KALTypeConfiguredDrive = "TypeConfiguredDrive";
const std::string KALTypeUnassignedDrive = "TypeUnassignedDrive";
const std::string KALTypeAssignedDrive = "TypeAssignedDrive";
const std::string KALTypePhysicalDrive = "TypePhysicalDrive";
const std::string KALTypeLogicalDrivePartition = "TypeLogicalDrivePartition";
const std::string KALTypeCacheManager = "TypeCacheManager";
const std::string KALTypeControllerCache = "TypeControllerCache";
const std::string KALTypeCache = "TypeCache";
const std::string KALTypeVelarCache = "TypeVelarCache";
const std::string KALTypeVelarCacheArray = "TypeVelarCacheArray";
const std::string KALTypeEncryptionManager = "TypeEncryptionManager";
const std::string KALTaskConfiguration = "KALTaskConfiguration";
const std::string KALTaskDiagnostics = "KALTaskDiagnostics";
const std::string KALTypePort = "TypePort";

} // namespace DRXKAL

namespace DRXKAL_PRIVATE {

const std::string KALTypePhysicalDevices = "TypePhysicalDevices";

namespace {

constexpr const char* kRootId = "MR:0";
constexpr const char* kTypeArrayController = Interface::RizededAra::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
constexpr const char* kTypeHba = Interface::RizededAra::HostBusAdapter::ATTR_VALUE_TYPE_HBA;
constexpr const char* kTypeArray = Interface::RizededAra::Array::ATTR_VALUE_TYPE_ARRAY;
constexpr const char* kTypeLogicalDrive = Interface::RizededAra::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
constexpr const char* kTypeModRoot = Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;

constexpr const char* kBusRescanType = "OPERATION_WRITE_BUS_RESCAN_TYPE";
constexpr const char* kBusRescanTypeName = "ATTR_NAME_BUS_RESCAN_TYPE";
constexpr const char* kRescanAllDisabled = "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED";
constexpr const char* kRescanDiscoveryDisabled = "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED";
constexpr const char* kRescanAllEnabled = "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED";
constexpr const char* kSetCapabilityMask = "OPERATION_WRITE_SET_CAPABILITY_MASK";
constexpr const char* kCapabilityMaskOffline = "ATTR_NAME_CAPABILITY_MASK_OFFLINE";
constexpr const char* kCapabilityMaskOfflineEnable = "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE";
constexpr const char* kEncryptionLogout = "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT";
constexpr const char* kEraseDrive = "OPERATION_WRITE_ERASE_DRIVE";
constexpr const char* kDeleteArray = "OPERATION_WRITE_DELETE_ARRAY";
constexpr const char* kDiscoverLogicalDrives = "OPERATION_DISCOVER_LOGICAL_DRIVES";

std::string uniqueIdOf(const Core::DevicePtr& device) {
    return device->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID);
}

std::string typeOf(const Core::DevicePtr& device) {
    return device->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_TYPE);
}

long now() { return static_cast<long>(Common::clock().wallTime()); }

// Performs the device's operation of that name, with one text argument when
// a name is given; nothing when the device does not offer it.
void performOperation(const Core::DevicePtr& device, const char* operationName, const char* argument = nullptr,
                      const char* value = nullptr) {
    Core::OperationPtr operation = device->GetOperation(operationName);
    if (operation.isNull()) return;
    if (argument != nullptr)
        operation->SetArgument(Core::DeviceOperation::Argument(Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                                                               Core::AttributePair(argument, Core::AttributeValue(value))));
    device->PerformOperation(operation);
}

void raise(KALEvent event, std::initializer_list<Core::DevicePtr> devices) {
    Common::list<Core::DevicePtr> list;
    for (const Core::DevicePtr& device : devices) list.push_back(device);
    LogKALEvent(event, list);
}

bool recentlyReenumerated(const std::string& uniqueId, long limit, bool strictlyGreater) {
    auto entry = gMasterDeviceRefreshTimeTable.find(uniqueId);
    if (entry == gMasterDeviceRefreshTimeTable.end()) return false;
    const long age = now() - entry->second;
    return strictlyGreater ? !(age > limit) : age < limit;
}

bool isSelected(const std::string& key) {
    auto& selection = Globals().m_SelectedDevices;
    for (auto it = selection.begin(); it != selection.end(); ++it)
        if (*it == key) return true;
    return false;
}

} // namespace

void OnDeviceEnumerated(Common::shared_ptr<Core::Device> device) {
    if (device.isNull()) return;
    Globals().m_DeviceManager.AddDevice(uniqueIdOf(device), device);
}

void _KALDeviceManager::AddDevice(const std::string& key, const Core::DevicePtr& device) {
    if (device.isNull()) return;
    m_MasterIds[key] = uniqueIdOf(FindMasterDevice(device));
    m_Devices[key] = device;
}

void _KALDeviceManager::SetUniqueIdForKey(const std::string& key, const std::string& uniqueId) { m_MasterIds[key] = uniqueId; }

std::string _KALDeviceManager::GetUniqueIdForKey(const std::string& key) {
    auto entry = m_MasterIds.find(key);
    return entry == m_MasterIds.end() ? std::string() : entry->second;
}

Core::DevicePtr _KALDeviceManager::FindDevice(const std::string& key) {
    auto device = m_Devices.find(key);
    if (device != m_Devices.end()) return device->second;
    auto master = m_MasterIds.find(key);
    if (master == m_MasterIds.end()) return Core::DevicePtr();
    auto masterDevice = m_Devices.find(master->second);
    return masterDevice == m_Devices.end() ? Core::DevicePtr() : masterDevice->second;
}

Core::DevicePtr _KALDeviceManager::FindMasterDevice(const Core::DevicePtr& device) {
    if (device.isNull()) return device;
    for (Core::DevicePtr candidate = device;;) {
        const std::string type = typeOf(candidate);
        if (type == kTypeArrayController || type == kTypeHba) return candidate;
        if (!candidate->HasParent()) break;
        candidate = candidate->GetParent();
    }
    return device;
}

std::string _KALDeviceManager::GetRootUniqueId() {
    return m_MasterDevice.isNull() ? std::string() : uniqueIdOf(m_MasterDevice);
}

bool _KALDeviceManager::LockDevice(const Core::DevicePtr& device, bool acquire) {
    Core::DevicePtr target = device.isNull() ? m_MasterDevice : device;
    if (target.isNull()) return false;
    if (DRXCOMMON::HoldsControllerLock(target)) return true;
    if (DRXCOMMON::IsControllerLockedByOther(target)) return false;
    return acquire ? DRXCOMMON::AcquireControllerLock(target) : true;
}

void _KALDeviceManager::ClearMasterDeviceCache() {
    Core::DevicePtr target = m_MasterDevice.isNull() ? m_Root : m_MasterDevice;
    if (!target.isNull()) clearDeviceCache(target);
}

void _KALDeviceManager::SetBusRescanType(bool afterReenumeration) {
    if (m_Root.isNull()) return;
    const char* value = !afterReenumeration         ? kRescanAllDisabled
                        : m_DiscoveryRescanDisabled ? kRescanDiscoveryDisabled
                                                    : kRescanAllEnabled;
    performOperation(m_Root, kBusRescanType, kBusRescanTypeName, value);
}

void _KALDeviceManager::Setup(bool discoveryRescanDisabled) {
    m_DiscoveryRescanDisabled = discoveryRescanDisabled;
    Core::DeviceFactory factory;
    m_Root = Core::Device::CloneTree(factory.GetRoot());
    m_Root->Refresh();
    AddDevice(uniqueIdOf(m_Root), m_Root);
    if (Globals().m_OfflineMode) {
        DRXCOMMON::Logger::PrintMessage("KAL: Enable offline operations");
        performOperation(m_Root, kSetCapabilityMask, kCapabilityMaskOffline, kCapabilityMaskOfflineEnable);
    }
    DRXCOMMON::Logger::PrintMessage(0, "KAL: Register supported controllers");
    registerSupportedControllers(m_Root);
    enableCommandCache(m_Root);
    ReenumerateTopLevel();
}

void _KALDeviceManager::reenumerateRootTopLevel() {
    if (!m_DiscoveryRescanDisabled) SetBusRescanType(false);
    DRXCOMMON::TopLevelReenumeratePredicateWithCallback predicate(m_Root, OnDeviceEnumerated);
    m_Root->Reenumerate(predicate);
    SetBusRescanType(true);
    gLastRescanTime = now();
}

void _KALDeviceManager::ReenumerateTopLevel() {
    DRXCOMMON::Logger::PrintMessage("KAL: Reenumerate top level devices");
    if (now() - gLastRescanTime < 3) return;
    reenumerateRootTopLevel();
}

void _KALDeviceManager::ResetAndReenumerateTopLevel() {
    ResetToRoot();
    if (!(now() - gLastRescanTime > 2)) return;
    ClearMasterDeviceCache();
    DRXCOMMON::Logger::PrintMessage("KAL: Reenumerate top level devices");
    reenumerateRootTopLevel();
}

void _KALDeviceManager::reenumerateMaster(const char* message) {
    if (m_MasterDevice.isNull()) return;
    const std::string master = uniqueIdOf(m_MasterDevice);
    for (auto entry = m_MasterIds.begin(); entry != m_MasterIds.end(); ++entry) {
        if (entry->second != master) continue;
        auto device = m_Devices.find(entry->first);
        if (device != m_Devices.end()) device->second = Core::DevicePtr();
    }
    DRXCOMMON::Logger::PrintMessage(message, master.c_str());
    ClearMasterDeviceCache();
    DRXCOMMON::ReenumeratePredicateWithCallback predicate(OnDeviceEnumerated);
    m_MasterDevice->Reenumerate(predicate);
    gMasterDeviceRefreshTimeTable[master] = now();
}

void _KALDeviceManager::ReenumerateAfterOperation(const Core::DevicePtr& device, const std::string& operationName) {
    m_ReenumerateBeforeNextOperation = false;
    if (operationName == kEraseDrive && !device.isNull() && typeOf(device) == kTypeLogicalDrive)
        m_ReenumerateBeforeNextOperation = true;
    reenumerateMaster("KAL: Reenumerate Device After operation: %s");
}

void _KALDeviceManager::ReenumerateBeforeOperation(const Core::DevicePtr&, const std::string&) {
    if (!m_ReenumerateBeforeNextOperation) return;
    m_ReenumerateBeforeNextOperation = false;
    reenumerateMaster("KAL: Reenumerate Device Before operation: %s");
}

void _KALDeviceManager::RefreshDevice(const Core::DevicePtr& device) {
    if (device.isNull()) return;
    const std::string id = uniqueIdOf(device);
    DRXCOMMON::Logger::PrintMessage("KAL: Refresh Device: %s", id.c_str());
    if (!m_MasterDevice.isNull() && id == uniqueIdOf(m_MasterDevice) && recentlyReenumerated(id, 2, true)) return;
    ClearMasterDeviceCache();
    Core::Device::ReenumeratePredicate predicate;
    device->Reenumerate(predicate);
}

void _KALDeviceManager::RefreshForDeviceType(const std::string& typeName, bool reenumerateTopLevel) {
    auto& selection = Globals().m_SelectedDevices;
    if (selection.size() != 1) return;
    auto entry = m_Devices.find(selection[0]);
    if (entry == m_Devices.end() || entry->second.isNull() || typeOf(entry->second) != kTypeModRoot) return;
    if (typeName != DRXKAL::KALTypeVelarArrayController && typeName != DRXKAL::KALTypeHostBusAdapter) {
        DRXCOMMON::ReenumeratePredicateWithCallback predicate(OnDeviceEnumerated);
        m_Root->Reenumerate(predicate);
        return;
    }
    if (reenumerateTopLevel) {
        ClearMasterDeviceCache();
        ReenumerateTopLevel();
    }
}

void _KALDeviceManager::emptyEntriesExceptRoot() {
    for (auto entry = m_Devices.begin(); entry != m_Devices.end(); ++entry)
        if (entry->first != kRootId) entry->second = Core::DevicePtr();
}

bool _KALDeviceManager::SelectDevice(const std::string& key) {
    KALGlobals& globals = Globals();
    globals.m_SelectionError.clear();
    Core::DevicePtr device = FindDevice(key);
    const std::string master = GetUniqueIdForKey(key);
    if (master.empty()) return false;

    if (device.isNull()) {
        DRXCOMMON::Logger::PrintMessage("KAL: Reenumerate Device: %s", master.c_str());
        if (master != kRootId) {
            Core::DevicePtr masterDevice = FindDevice(master);
            if (!masterDevice.isNull()) {
                clearDeviceCache(masterDevice);
                DRXCOMMON::ReenumeratePredicateWithCallback predicate(OnDeviceEnumerated);
                masterDevice->Reenumerate(predicate);
                gMasterDeviceRefreshTimeTable[master] = now();
            }
        } else {
            clearDeviceCache(m_Root);
            DRXCOMMON::TopLevelReenumeratePredicateWithCallback predicate(m_Root, OnDeviceEnumerated);
            m_Root->Reenumerate(predicate);
            gMasterDeviceRefreshTimeTable[kRootId] = now();
        }
        device = FindDevice(key);
        if (device.isNull()) return false;
    }

    if (!device->IsPresent()) {
        m_MasterIds.erase(key);
        m_Devices.erase(key);
        return false;
    }

    Core::DevicePtr newMaster = FindMasterDevice(device);
    Core::DevicePtr oldMaster = m_MasterDevice;

    auto& selection = globals.m_SelectedDevices;
    if (selection.size() == 1 && selection[0] == key) {
        raise(KAL_EVENT_DEVICE_RESELECTED, {device});
    } else {
        selection.clear();
        selection.push_back(key);
        raise(KAL_EVENT_DEVICES_SELECTED, {device});
    }

    if (newMaster.get() != oldMaster.get()) {
        if (!oldMaster.isNull() && oldMaster->HasOperation(kEncryptionLogout)) {
            gMasterDeviceRefreshTimeTable[uniqueIdOf(oldMaster)] = 0;
            performOperation(oldMaster, kEncryptionLogout);
        }
        DRXCOMMON::ReleaseControllerLock(oldMaster);
        m_MasterDevice = newMaster;
        m_ReenumerateBeforeNextOperation = false;
        if (key == kRootId) emptyEntriesExceptRoot();
        raise(KAL_EVENT_MASTER_DEVICE_CHANGED, {newMaster, oldMaster});

        const std::string id = uniqueIdOf(newMaster);
        if (!recentlyReenumerated(id, 10, false)) {
            DRXCOMMON::Logger::PrintMessage("KAL: Reenumerate Device: %s", id.c_str());
            ClearMasterDeviceCache();
            if (id == kRootId) {
                DRXCOMMON::TopLevelReenumeratePredicateWithCallback predicate(m_Root, OnDeviceEnumerated);
                m_Root->Reenumerate(predicate);
            } else {
                DRXCOMMON::ReenumeratePredicateWithCallback predicate(OnDeviceEnumerated);
                newMaster->Reenumerate(predicate);
            }
            gMasterDeviceRefreshTimeTable[id] = now();
        }
    }
    return true;
}

bool _KALDeviceManager::SelectDevices(const Common::vector<std::string>& keys) {
    KALGlobals& globals = Globals();
    Common::vector<std::string> unique;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        bool seen = false;
        for (auto kept = unique.begin(); kept != unique.end(); ++kept)
            if (*kept == *it) seen = true;
        if (!seen) unique.push_back(*it);
    }
    if (unique.size() == 1) return SelectDevice(unique[0]);

    globals.m_SelectionError.clear();
    if (unique.empty()) {
        globals.m_SelectionError = "Invalid device ID";
        return false;
    }
    Common::list<Core::DevicePtr> devices;
    for (auto it = unique.begin(); it != unique.end(); ++it) {
        auto entry = m_Devices.find(*it);
        if (entry == m_Devices.end()) {
            globals.m_SelectionError = "Invalid device ID";
            return false;
        }
        // An entry let go before a re-enumeration has no master to compare.
        if (entry->second.isNull() || FindMasterDevice(entry->second).get() != m_MasterDevice.get()) {
            globals.m_SelectionError = "Selected devices do not have the same master device";
            return false;
        }
        devices.push_back(entry->second);
    }

    auto& selection = globals.m_SelectedDevices;
    bool same = selection.size() == unique.size();
    for (auto it = unique.begin(); same && it != unique.end(); ++it) same = isSelected(*it);
    if (same) {
        LogKALEvent(KAL_EVENT_DEVICE_RESELECTED, devices);
        return true;
    }
    selection.clear();
    for (auto it = unique.begin(); it != unique.end(); ++it) selection.push_back(*it);
    LogKALEvent(KAL_EVENT_DEVICES_SELECTED, devices);
    return true;
}

bool _KALDeviceManager::DeselectDevice(const std::string& key) {
    auto& selection = Globals().m_SelectedDevices;
    for (auto it = selection.begin(); it != selection.end(); ++it) {
        if (*it != key) continue;
        selection.erase(it);
        return true;
    }
    return false;
}

void _KALDeviceManager::ClearSelection() {
    Globals().m_SelectedDevices.clear();
    raise(KAL_EVENT_SELECTION_CLEARED, {});
}

void _KALDeviceManager::deleteEmptyArrays(const Core::DevicePtr& controller) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(kTypeArray)));
    Common::list<Core::DevicePtr> arrays;
    finder.FindAll(arrays, Core::DeviceFinder::DOWN);
    for (auto it = arrays.begin(); it != arrays.end(); ++it) {
        const Core::DevicePtr& array = *it;
        if (array->ChildrenBegin() != array->ChildrenEnd() || !array->HasOperation(kDeleteArray)) continue;
        // An array may look empty only because its logical drives were not
        // discovered. Ask again, and delete only when that discovery
        // succeeded and still reports no logical drive.
        Core::Device::ReenumeratePredicate predicate;
        Core::OperationReturnList results = array->Reenumerate(predicate);
        bool discovered = false, failed = false;
        for (auto result = results.begin(); result != results.end(); ++result) {
            if (result->GetValueAsString(Interface::KeelMod::OperationReturn::ATTR_NAME_OPERATION_NAME) != kDiscoverLogicalDrives)
                continue;
            discovered = true;
            if (!result->IsSuccess()) failed = true;
        }
        if (!discovered || failed || array->ChildrenBegin() != array->ChildrenEnd() || !array->IsPresent()) continue;
        performOperation(array, kDeleteArray);
    }
}

void _KALDeviceManager::ResetToRoot() {
    ClearSelection();
    Core::DevicePtr oldMaster = m_MasterDevice;
    if (!oldMaster.isNull() && oldMaster->HasOperation(kEncryptionLogout)) performOperation(oldMaster, kEncryptionLogout);
    DRXCOMMON::ReleaseControllerLock(oldMaster);
    if (m_Root.get() != oldMaster.get()) {
        emptyEntriesExceptRoot();
        if (!oldMaster.isNull() && typeOf(oldMaster) == kTypeArrayController) deleteEmptyArrays(oldMaster);
    }
    m_MasterDevice = m_Root;
    m_ReenumerateBeforeNextOperation = false;
    raise(KAL_EVENT_MASTER_DEVICE_CHANGED, {m_Root, oldMaster});
}

} // namespace DRXKAL_PRIVATE
