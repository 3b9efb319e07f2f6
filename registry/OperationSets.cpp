#include "registry/OperationSets.h"

#include "commands/payload/CommandModule.h"
#include "core/KeelMod.h"
#include "core/Registry.h"
#include "registry/OperationRegistration.h"
#include "schema/RizededAraNames.h"

#include <span>
#include <string>

namespace {

// Only the texts reach the core; each equals the name of its constant.
namespace Types = Interface::RizededAra;
constexpr const char* kModRoot = Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;
constexpr const char* kArrayController = Types::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
constexpr const char* kHba = Types::HostBusAdapter::ATTR_VALUE_TYPE_HBA;
constexpr const char* kStorageEnclosure = Types::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE;
constexpr const char* kDriveCage = Types::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE;
constexpr const char* kArray = Types::Array::ATTR_VALUE_TYPE_ARRAY;
constexpr const char* kLogicalDrive = Types::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
constexpr const char* kPhysicalDrive = Types::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
constexpr const char* kNonVelarArrayPhysicalDrive = Types::NonVelarArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE;
constexpr const char* kTapeDrive = Types::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE;
constexpr const char* kSep = Types::SEP::ATTR_VALUE_TYPE_SEP;
constexpr const char* kExpander = Types::Expander::ATTR_VALUE_TYPE_EXPANDER;
constexpr const char* kPort = Types::Port::ATTR_VALUE_TYPE_PORT;
constexpr const char* kMirrorGroup = Types::MirrorGroup::ATTR_VALUE_TYPE_MIRROR_GROUP;
constexpr const char* kParityGroup = Types::ParityGroup::ATTR_VALUE_TYPE_PARITY_GROUP;
constexpr const char* kStorageVolume = Types::StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME;

struct EnablePair {
    const char* typeName;
    const char* operationName;
};

constexpr EnablePair kConfigurationSet[] = {
    {kArrayController, "OPERATION_WRITE_CREATE_ARRAY"},
    {kArrayController, "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0"},
    {kArrayController, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS"},
    {kArrayController, "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS"},
    {kArrayController, "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR"},
    {kArrayController, "OPERATION_WRITE_SET_SPARE_MODE"},
    {kArrayController, "OPERATION_WRITE_CREATE_CACHING_ARRAY"},
    {kArrayController, "OPERATION_WRITE_INJECT_FAULT"},
    {kArrayController, "OPERATION_WRITE_CLEAR_CONFIGURATION"},
    {kArrayController, "OPERATION_WRITE_SET_HBA_MODE"},
    {kArrayController, "OPERATION_WRITE_SET_POWER_MODE"},
    {kArrayController, "OPERATION_WRITE_RESET_CONTROLLER"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_LOGIN"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_MODE"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_KEK"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_REKEY"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS"},
    {kArrayController, "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP"},
    {kArrayController, "OPERATION_WRITE_FLUSH_DISABLE_CACHE"},
    {kArrayController, "OPERATION_WRITE_SET_BOOT_CONTROLLER"},
    {kArrayController, "OPERATION_WRITE_SET_BOOT_VOLUME"},
    {kArrayController, "OPERATION_WRITE_SET_SPLIT_READCACHE"},
    {kArrayController, "OPERATION_WRITE_CLEAR_RIS"},
    {kArray, "OPERATION_WRITE_ALIGN_LOGICAL_DRIVES"},
    {kArray, "OPERATION_WRITE_REMOVE_ARRAY_GAPS"},
    {kArray, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE"},
    {kArray, "OPERATION_WRITE_MANAGE_DATA_DRIVES"},
    {kArray, "OPERATION_WRITE_EXPAND_ARRAY"},
    {kArray, "OPERATION_WRITE_MANAGE_SPARE_DRIVE"},
    {kArray, "OPERATION_WRITE_SHRINK_ARRAY"},
    {kArray, "OPERATION_WRITE_MOVE_ARRAY"},
    {kArray, "OPERATION_WRITE_REPLACE_ARRAY"},
    {kArray, "OPERATION_WRITE_SPLIT_ARRAY"},
    {kArray, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE"},
    {kArray, "OPERATION_WRITE_JOIN_ARRAY"},
    {kArray, "OPERATION_WRITE_DELETE_ARRAY"},
    {kArray, "OPERATION_WRITE_HEAL_ARRAY"},
    {kArray, "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP"},
    {kArray, "OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP"},
    {kArray, "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION"},
    {kArray, "OPERATION_WRITE_SET_ENCRYPTION_ENCODE"},
    {kArray, "OPERATION_WRITE_SET_ENCRYPTION_REKEY"},
    {kLogicalDrive, "OPERATION_WRITE_REORDER_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_MOVE_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_DELETE_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME"},
    {kLogicalDrive, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_SET_ENCRYPTION_REKEY"},
    {kLogicalDrive, "OPERATION_WRITE_SET_ENCRYPTION_ENCODE"},
    {kLogicalDrive, "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE"},
    {kLogicalDrive, "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS"},
    {kLogicalDrive, "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS"},
    {kLogicalDrive, "OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION"},
    {kPhysicalDrive, "OPERATION_WRITE_ENABLE_ERASED_DRIVE"},
    {kPhysicalDrive, "OPERATION_WRITE_ERASE_DRIVE"},
    {kPhysicalDrive, "OPERATION_WRITE_STOP_DRIVE_ERASE"},
    {kPhysicalDrive, "OPERATION_WRITE_CLEAR_RIS"},
    {kSep, "OPERATION_READ_SEP_CONFIGURATION_MODE"},
    {kSep, "OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE"},
    {kSep, "OPERATION_READ_SEP_ZONING"},
    {kSep, "OPERATION_WRITE_SET_SEP_ZONING"},
    {kPort, "OPERATION_WRITE_SET_PORT_MODE"},
    {kArrayController, "OPERATION_WRITE_SET_PORT_MODE"},
};

constexpr EnablePair kOfflineSet[] = {
    {kArrayController, "OPERATION_DISCOVER_REMOTE_VOLUMES"},
    {kArrayController, "OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS"},
};

constexpr EnablePair kDiagnosticSet[] = {
    {kArrayController, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kArrayController, "OPERATION_READ_CONFIGURATION_DATA"},
    {kArrayController, "OPERATION_READ_DEBUG_LOG"},
    {kArrayController, "OPERATION_READ_PMS_DATA"},
    {kArrayController, "OPERATION_WRITE_SET_PMS_STATE"},
    {kArrayController, "OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES"},
    {kArrayController, "OPERATION_WRITE_RECOVER_CACHE_MODULE"},
    {kHba, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kStorageEnclosure, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kDriveCage, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kArray, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kLogicalDrive, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kLogicalDrive, "OPERATION_READ_SSD_CACHE_STATS"},
    {kPhysicalDrive, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kPhysicalDrive, "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO"},
    {kNonVelarArrayPhysicalDrive, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kNonVelarArrayPhysicalDrive, "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO"},
    {kTapeDrive, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kSep, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kSep, "OPERATION_READ_SEP_INFO"},
    {kExpander, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {kPhysicalDrive, "OPERATION_WRITE_FAIL_PHYSICAL_DRIVE"},
    {kArray, "OPERATION_WRITE_REFRESH_LOGICAL_DRIVES"},
};

constexpr EnablePair kDiscoverySet[] = {
    {kModRoot, "OPERATION_DISCOVER_HOST_BUS_ADAPTERS"},
    {kModRoot, "OPERATION_DISCOVER_ARRAY_CONTROLLERS"},
    {kModRoot, "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY"},
    {kModRoot, "OPERATION_WRITE_BUS_RESCAN_TYPE"},
    {kModRoot, "OPERATION_WRITE_SET_CAPABILITY_MASK"},
    {kModRoot, "OPERATION_WRITE_CACHE_SETTINGS"},
    {kStorageEnclosure, "OPERATION_DISCOVER_SEPS"},
    {kStorageEnclosure, "OPERATION_DISCOVER_EXPANDERS"},
    {kStorageEnclosure, "OPERATION_DISCOVER_DRIVE_CAGES"},
    {kStorageEnclosure, "OPERATION_DISCOVER_NON_VELARARRAY_PHYSICAL_DRIVES"},
    {kStorageEnclosure, "OPERATION_WRITE_DEVICE_BLINK"},
    {kDriveCage, "OPERATION_DISCOVER_PHYSICAL_DRIVES"},
    {kDriveCage, "OPERATION_DISCOVER_TAPE_DRIVES"},
    {kDriveCage, "OPERATION_WRITE_DEVICE_BLINK"},
    {kArrayController, "OPERATION_READ_ARRAY_CONTROLLER_INFO"},
    {kArrayController, "OPERATION_DISCOVER_SEPS"},
    {kArrayController, "OPERATION_DISCOVER_EXPANDERS"},
    {kArrayController, "OPERATION_DISCOVER_STORAGE_ENCLOSURES"},
    {kArrayController, "OPERATION_DISCOVER_ARRAYS"},
    {kArrayController, "OPERATION_DISCOVER_PHYSICAL_DRIVES"},
    {kArrayController, "OPERATION_DISCOVER_TAPE_DRIVES"},
    {kArrayController, "OPERATION_DISCOVER_STORAGE_VOLUMES"},
    {kArrayController, "OPERATION_WRITE_DEVICE_BLINK"},
    {kArrayController, "OPERATION_READ_DEVICE_LED_INFO"},
    {kArrayController, "OPERATION_WRITE_CACHE_SETTINGS"},
    {kArrayController, "OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE"},
    {kArrayController, "OPERATION_WRITE_BMIC_COMMAND"},
    {kArrayController, "OPERATION_DISCOVER_PORTS"},
    {kArrayController, "OPERATION_DISCOVER_SENSORS"},
    {kHba, "OPERATION_DISCOVER_STORAGE_ENCLOSURES"},
    {kHba, "OPERATION_DISCOVER_STORAGE_VOLUMES"},
    {kHba, "OPERATION_DISCOVER_NON_VELARARRAY_PHYSICAL_DRIVES"},
    {kArray, "OPERATION_READ_ARRAY_INFO"},
    {kArray, "OPERATION_DISCOVER_LOGICAL_DRIVES"},
    {kArray, "OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE"},
    {kArray, "OPERATION_WRITE_DEVICE_BLINK"},
    {kPhysicalDrive, "OPERATION_READ_PHYSICAL_DRIVE_INFO"},
    {kPhysicalDrive, "OPERATION_DISCOVER_PHYS"},
    {kPhysicalDrive, "OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE"},
    {kPhysicalDrive, "OPERATION_WRITE_DEVICE_BLINK"},
    {kPhysicalDrive, "OPERATION_WRITE_SCSI_COMMAND"},
    {kPhysicalDrive, "OPERATION_SEND_ATA_COMMAND"},
    {kPort, "OPERATION_ASSOCIATION_PORT_DEVICE"},
    {kNonVelarArrayPhysicalDrive, "OPERATION_READ_EXTENDED_INFO"},
    {kLogicalDrive, "OPERATION_READ_LOGICAL_DRIVE_INFO"},
    {kLogicalDrive, "OPERATION_READ_EXPAND_REBUILD_INFO"},
    {kLogicalDrive, "OPERATION_DISCOVER_MIRROR_GROUPS"},
    {kLogicalDrive, "OPERATION_DISCOVER_PARITY_GROUPS"},
    {kLogicalDrive, "OPERATION_WRITE_DEVICE_BLINK"},
    {kMirrorGroup, "OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE"},
    {kParityGroup, "OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE"},
    {kStorageVolume, "OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE"},
    {kStorageVolume, "OPERATION_DISCOVER_DISK_EXTENTS"},
};

void enableAll(std::span<const EnablePair> pairs) {
    for (const EnablePair& pair : pairs) Core::EnableOperation(std::string(pair.typeName), std::string(pair.operationName));
}

bool gKeelLibraryInitialized = false;
bool gConfigurationRegistered = false;
bool gDiscoveryRegistered = false;
bool gDiagnosticRegistered = false;

} // namespace

void initializeKeelLibrary() {
    if (gKeelLibraryInitialized) return;
    gKeelLibraryInitialized = true;
    const bool off = false;
    Core::InitializeModelLibrary(off, off);
    initializeCommandModule(off);
    RegisterFlashOperations();
}

void registerConfigurationOperations() {
    if (gConfigurationRegistered) return;
    gConfigurationRegistered = true;
    initializeKeelLibrary();
    registerConfigurationOperationCreators();
}

void registerDiscoveryOperations() {
    if (gDiscoveryRegistered) return;
    gDiscoveryRegistered = true;
    initializeKeelLibrary();
    registerDiscoveryOperationCreators();
}

void registerDiagnosticOperations() {
    if (gDiagnosticRegistered) return;
    gDiagnosticRegistered = true;
    initializeKeelLibrary();
    registerDiagnosticOperationCreators();
}

void enableConfigurationOperations() {
    registerConfigurationOperations();
    enableAll(kConfigurationSet);
}

void enableOfflineOperations() {
    // Both offline operations belong to the discovery group.
    registerDiscoveryOperations();
    enableAll(kOfflineSet);
}

void enableDiagnosticOperations() {
    registerDiagnosticOperations();
    enableAll(kDiagnosticSet);
}

void enableDiscoveryOperations() {
    registerDiscoveryOperations();
    enableAll(kDiscoverySet);
}
