#include "registry/service/OperationHints.h"

#include <string_view>

namespace DRXKAL_PRIVATE {

namespace {

// How an operation's hint identifier is made from its name.
enum class HintRule {
    DropOperation,        // "STR_OP_HINT_" + name without "OPERATION_"
    DropOperationWrite,   // "STR_OP_HINT_" + name without "OPERATION_WRITE_"
    Fixed,                // the identifier given in the row
};

struct HintRow {
    HintRule rule;
    const char* operation;
    const char* fixedHint;
};

constexpr HintRow kHints[] = {
    {HintRule::DropOperation, "OPERATION_WRITE_CLEAR_CONFIGURATION", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_CREATE_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_CREATE_CACHING_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_DELETE_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_DELETE_CACHING_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_DELETE_LOGICAL_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MANAGE_DATA_DRIVES", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MANAGE_SPARE_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_ERASE_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_STOP_DRIVE_ERASE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_ENABLE_ERASED_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_EXPAND_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_REPLACE_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MOVE_LOGICAL_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", nullptr},
    {HintRule::DropOperation, "OPERATION_READ_SSD_CACHE_STATS", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MOVE_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_BOOT_VOLUME", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_BOOT_CONTROLLER", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SHRINK_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_JOIN_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_DEVICE_BLINK", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_HEAL_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SPLIT_ARRAY", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_SPLIT_READCACHE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_DISABLE_QZ_SSD_VELAR_PATH", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_ENABLE_QZ_SSD_VELAR_PATH", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_REMOVE_ARRAY_GAPS", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_ALIGN_LOGICAL_DRIVES", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_RECOVER_CACHE_MODULE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_SET_PORT_MODE", nullptr},
    {HintRule::DropOperation, "OPERATION_WRITE_RESET_CONTROLLER", nullptr},

    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_POWER_MODE", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_KEK", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_REKEY", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_ENCODE", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_ENABLE_VELARARRAY", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_ENABLE_VELARARRAY_CANCEL", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_ENABLE_RAID", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_ENABLE_RAID_CANCEL", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_ENABLE_HBA", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_ENABLE_HBA_CANCEL", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_ENABLE_HBA_RAID", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", nullptr},
    {HintRule::DropOperationWrite, "OPERATION_WRITE_CLEAR_RIS", nullptr},

    {HintRule::Fixed, "OPERATION_WRITE_SET_SPARE_MODE", "STR_OP_HINT_GUI_OP_SET_SPARE_MODE"},
    {HintRule::Fixed, "OPERATION_WRITE_SET_ENCRYPTION_MODE", "STR_OP_HINT_SET_ENCRYPTION_INITIAL_SETUP"},
    {HintRule::Fixed, "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", "STR_OP_HINT_SET_ENCRYPTION_RECOVER_PASSWORDS"},
    {HintRule::Fixed, "OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD",
     "STR_OP_HINT_WRITE_SET_ENCRYPTION_SUSPENDED_BOOT_PASSWORD"},
    {HintRule::Fixed, "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", "STR_OP_MODIFY_SSD_CACHING_PARAMETERS"},
    {HintRule::Fixed, "OPERATION_WRITE_SET_ALL_PORTS_MODE", "STR_OP_HINT_WRITE_SET_ALL_PORT_MODE"},
};

std::string hintOf(const HintRow& row) {
    std::string_view name(row.operation);
    switch (row.rule) {
    case HintRule::DropOperation:
        return "STR_OP_HINT_" + std::string(name.substr(std::string_view("OPERATION_").size()));
    case HintRule::DropOperationWrite:
        return "STR_OP_HINT_" + std::string(name.substr(std::string_view("OPERATION_WRITE_").size()));
    case HintRule::Fixed:
        break;
    }
    return row.fixedHint;
}

} // namespace

void InitializeOperationHints(OperationHintTable& hints) {
    for (const HintRow& row : kHints) hints[row.operation] = hintOf(row);
}

void InitializeOperationGroups(OperationGroupTable&) {}

std::string GetOperationGroupName(OperationGroupTable& groups, const std::string& context,
                                  const std::string& operationName) {
    std::string group = groups[Common::pair<std::string, std::string>(context, operationName)];
    return group.empty() ? std::string("Default Group") : group;
}

} // namespace DRXKAL_PRIVATE
