#include "scripting/capture/OperationSetUp.h"

#include "commands/payload/CommandModule.h"
#include "core/Registry.h"
#include "registry/OperationRegistration.h"

#include <iterator>

namespace Scripting {
namespace {

struct Enabling {
    const char* type;
    const char* operation;
};

constexpr const char* kRoot = "ATTR_VALUE_TYPE_MOD_ROOT";
constexpr const char* kController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr const char* kArray = "ATTR_VALUE_TYPE_ARRAY";
constexpr const char* kLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr const char* kPhysicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

constexpr Enabling kDiscoverySet[] = {
    {kRoot, "OPERATION_WRITE_CACHE_SETTINGS"},
    {kController, "OPERATION_WRITE_CACHE_SETTINGS"},
    {kRoot, "OPERATION_DISCOVER_ARRAY_CONTROLLERS"},
    {kRoot, "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY"},
    {kRoot, "OPERATION_WRITE_SET_CAPABILITY_MASK"},
    {kController, "OPERATION_READ_ARRAY_CONTROLLER_INFO"},
};

// In this order; the controller parameters operation is enabled twice, as the
// table has always done. The controller firmware flash operation joins the
// table with the firmware update of the library.
constexpr Enabling kScriptingSet[] = {
    {kRoot, "OPERATION_DISCOVER_HOST_BUS_ADAPTERS"},
    {kRoot, "OPERATION_DISCOVER_ARRAY_CONTROLLERS"},
    {kRoot, "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY"},
    {kRoot, "OPERATION_WRITE_SET_CAPABILITY_MASK"},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "OPERATION_DISCOVER_DRIVE_CAGES"},
    {"ATTR_VALUE_TYPE_DRIVE_CAGE", "OPERATION_DISCOVER_PHYSICAL_DRIVES"},
    {kController, "OPERATION_READ_ARRAY_CONTROLLER_INFO"},
    {kController, "OPERATION_DISCOVER_STORAGE_ENCLOSURES"},
    {kController, "OPERATION_DISCOVER_ARRAYS"},
    {kController, "OPERATION_DISCOVER_PHYSICAL_DRIVES"},
    {kController, "OPERATION_WRITE_CREATE_CACHING_ARRAY"},
    {kController, "OPERATION_WRITE_SET_BOOT_VOLUME"},
    {kController, "OPERATION_WRITE_SET_POWER_MODE"},
    {kController, "OPERATION_WRITE_SET_HBA_MODE"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_LOGIN"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_MODE"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_KEK"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_REKEY"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP"},
    {kController, "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP"},
    {kLogicalDrive, "OPERATION_WRITE_SET_ENCRYPTION_ENCODE"},
    {kLogicalDrive, "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE"},
    {kLogicalDrive, "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS"},
    {kLogicalDrive, "OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION"},
    {kArray, "OPERATION_WRITE_SET_ENCRYPTION_ENCODE"},
    {kArray, "OPERATION_WRITE_SET_ENCRYPTION_REKEY"},
    {kArray, "OPERATION_READ_ARRAY_INFO"},
    {kArray, "OPERATION_DISCOVER_LOGICAL_DRIVES"},
    {kArray, "OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_READ_LOGICAL_DRIVE_INFO"},
    {kLogicalDrive, "OPERATION_READ_EXPAND_REBUILD_INFO"},
    {kLogicalDrive, "OPERATION_WRITE_SET_ENCRYPTION_REKEY"},
    {kPhysicalDrive, "OPERATION_READ_PHYSICAL_DRIVE_INFO"},
    {kPhysicalDrive, "OPERATION_DISCOVER_PHYS"},
    {kController, "OPERATION_DISCOVER_PORTS"},
    {kController, "OPERATION_DISCOVER_SENSORS"},
    {"ATTR_VALUE_TYPE_PORT", "OPERATION_ASSOCIATION_PORT_DEVICE"},
    {"ATTR_VALUE_TYPE_PORT", "OPERATION_WRITE_SET_PORT_MODE"},
    {kController, "OPERATION_WRITE_CLEAR_CONFIGURATION"},
    {kController, "OPERATION_WRITE_CREATE_ARRAY"},
    {kController, "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0"},
    {kController, "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR"},
    {kController, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS"},
    {kController, "OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE"},
    {kController, "OPERATION_WRITE_AUTO_CONFIGURE_STORAGE"},
    {kController, "OPERATION_WRITE_FLUSH_DISABLE_CACHE"},
    {kController, "OPERATION_WRITE_SET_SPARE_MODE"},
    {kController, "OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE"},
    {kController, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS"},
    {kController, "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS"},
    {kController, "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE"},
    {kLogicalDrive, "OPERATION_WRITE_REORDER_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS"},
    {kController, "OPERATION_WRITE_REENUMERATE"},
    {kArray, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE"},
    {kArray, "OPERATION_WRITE_DELETE_ARRAY"},
    {kArray, "OPERATION_WRITE_EXPAND_ARRAY"},
    {kArray, "OPERATION_WRITE_SHRINK_ARRAY"},
    {kArray, "OPERATION_WRITE_MOVE_ARRAY"},
    {kArray, "OPERATION_WRITE_MANAGE_SPARE_DRIVE"},
    {kArray, "OPERATION_WRITE_CONFIGURE_UNUSED_SPACE"},
    {kArray, "OPERATION_WRITE_SPLIT_ARRAY"},
    {kArray, "OPERATION_WRITE_JOIN_ARRAY"},
    {kArray, "OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP"},
    {kArray, "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP"},
    {kArray, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE"},
    {kArray, "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION"},
    {kLogicalDrive, "OPERATION_WRITE_DELETE_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE"},
    {kLogicalDrive, "OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME"},
    {kLogicalDrive, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE"},
    {kPhysicalDrive, "OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC"},
};
static_assert(std::size(kScriptingSet) == 85, "the scripting set enables 85 pairs");

void enable(const Enabling* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Core::EnableOperation(rows[i].type, rows[i].operation);
}

bool gDiscoverySetDone = false;
bool gScriptingSetDone = false;

} // namespace

void EnableControllerDiscoveryOperations() {
    if (gDiscoverySetDone) return;
    gDiscoverySetDone = true;
    Core::InitializeModelLibrary(false, false);
    registerDiscoveryOperationCreators();
    enable(kDiscoverySet, std::size(kDiscoverySet));
}

void EnableScriptingOperations() {
    if (gScriptingSetDone) return;
    gScriptingSetDone = true;
    initializeCommandModule(false);
    Core::InitializeModelLibrary(false, false);
    registerDiscoveryOperationCreators();
    registerConfigurationOperationCreators();
    enable(kScriptingSet, std::size(kScriptingSet));
}

} // namespace Scripting
