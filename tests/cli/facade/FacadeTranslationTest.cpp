// Keywords typed on the command line become device-model values, and
// device-model names and values become the words a user types; both tables
// compare whole texts, case included, and return what they do not know.

#include "FacadeFakes.h"

#include <gtest/gtest.h>

namespace {

using facadetest::Printed;

struct KeywordCase {
    const char* attribute;
    const char* keyword;
    const char* expected;
};

TEST(FacadeKeywords, TranslateUnderTheirAttributeOnly) {
    const KeywordCase cases[] = {
        // RAID levels, strip sizes and other array and drive settings
        {"ATTR_NAME_RAID", "1+0", "ATTR_VALUE_RAID_10"},
        {"ATTR_NAME_RAID", "zkt", "ATTR_VALUE_RAID_6"},
        {"ATTR_NAME_RAID", "ZKT", "ATTR_VALUE_RAID_6"},
        {"ATTR_NAME_RAID", "4", "ATTR_VALUE_RAID_4"},
        {"ATTR_NAME_RAID", "1+0ydm", "ATTR_VALUE_RAID_10YDM"},
        {"ATTR_NAME_RAID", "10", "10"},
        {"ATTR_NAME_STRIPE_SIZE", "8", "16"},
        {"ATTR_NAME_STRIPE_SIZE", "1024", "2048"},
        {"ATTR_NAME_STRIPE_SIZE", "2048", "2048"},
        {"ATTR_NAME_STRIPE_SIZE", "default", "default"},
        {"ATTR_NAME_STRIPE_SIZE", "4", "4"},
        {"ATTR_NAME_STRIPE_SIZE", "?", "?"},
        {"ATTR_NAME_INTERFACE", "ss_sata", "ATTR_VALUE_INTERFACE_SATA_SSD"},
        {"ATTR_NAME_INTERFACE", "sas_smr_dm", "ATTR_VALUE_INTERFACE_SAS_SMR_DM"},
        {"ATTR_NAME_INTERFACE", "SAS", "SAS"},
        {"ATTR_NAME_INTERFACE", "sas ", "sas "},
        {"ATTR_NAME_ERASE_PATTERN", "random_zero", "ATTR_VALUE_ERASE_PATTERN_3"},
        {"ATTR_NAME_ERASE_PATTERN", "crypto", "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"},
        {"ATTR_NAME_SPARE_MODE", "failure", "ATTR_VALUE_SPARE_MODE_LEGACY"},
        {"ATTR_NAME_SPARE_REBUILD_MODE", "default", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"},
        {"ATTR_NAME_SPARE_REBUILD_MODE", "autoreplace", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"},
        {"ATTR_NAME_EXPAND_TYPE", "yes", "ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS"},
        {"ATTR_NAME_ARRAY_ACCELERATOR", "enable", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"},
        {"ATTR_NAME_ARRAY_ACCELERATOR", "Enable", "Enable"},
        {"ATTR_NAME_ACCELERATION_MODE", "enable", "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH"},
        {"ATTR_NAME_ACCELERATION_MODE", "disable", "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"},
        {"ATTR_NAME_CACHE_ALGORITHM", "oneline", "ATTR_VALUE_CACHE_ALGORITHM_ONE_LINE"},
        {"ATTR_NAME_SPLIT_MIRROR_ACTION", "activatebackup", "ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP"},
        {"ATTR_NAME_CACHE_FLAG", "flushenable", "ATTR_VALUE_CACHE_FLAG_FLUSH"},
        // Controller, port and encryption settings
        {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "high",
         "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50"},
        {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "disable",
         "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT"},
        {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "100",
         "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100"},
        {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "50", "50"},
        {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "250", "250"},
        {"ATTR_NAME_POWER_MODE", "balanced", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED"},
        {"ATTR_NAME_POWER_MODE", "invalid", "ATTR_VALUE_POWER_MODE_INVALID"},
        {"ATTR_NAME_REBUILD_PRIORITY", "mediumhigh", "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH"},
        {"ATTR_NAME_EXPAND_PRIORITY", "rapidlow", "rapidlow"},
        {"ATTR_NAME_HBA_MODE", "on", "ATTR_VALUE_HBA_MODE_ENABLE"},
        {"ATTR_NAME_HBA_MODE", "enable", "enable"},
        {"ATTR_NAME_DRIVE_WRITE_CACHE", "on", "on"},
        {"ATTR_NAME_DRIVE_WRITE_CACHE", "enable", "ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED"},
        {"ATTR_NAME_CONTROLLER_MODE", "raid", "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"},
        {"ATTR_NAME_PORT_MODE", "raid", "ATTR_VALUE_PORT_MODE_VELARARRAY"},
        {"ATTR_NAME_TWHRAC", "256", "ATTR_VALUE_TWHRAC_256MB"},
        {"ATTR_NAME_QUEUE_DEPTH", "1", "1"},
        {"ATTR_NAME_QUEUE_DEPTH", "automatic", "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"},
        {"ATTR_NAME_CONFIGURATION_MODE", "7", "ATTR_VALUE_CONFIGURATION_MODE_7"},
        {"ATTR_NAME_CONFIGURATION_MODE", "8", "8"},
        {"ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE", "on",
         "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED"},
        {"ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT", "no",
         "ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_FALSE"},
        {"ATTR_NAME_RESET_CONTROLLER_TYPE", "iop", "ATTR_VALUE_RESET_CONTROLLER_TYPE_IOP"},
        {"ATTR_NAME_ENCRYPTION_MYROLE", "crypto", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"},
        {"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "crypto", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO"},
        {"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", "off", "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK"},
        {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION", "suspend",
         "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND"},
        {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_DELETE_KEKS_ON_AUX_RESET", "on",
         "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_DELETE_KEKS_ON_AUX_RESET_TRUE"},
        {"ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA", "yes",
         "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE"},
        {"ATTR_NAME_VOLATILE_KEY_ACTION", "restore", "ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE"},
        // Attributes without keywords, empty and query texts
        {"ATTR_NAME_USEABLE_BLOCKS", "max", "max"},
        {"ATTR_NAME_RAID", "", ""},
        {"ATTR_NAME_ENCRYPTION_ENABLED", "?", "?"},
        {"", "on", "on"},
        {"attr_name_raid", "5", "5"},
    };
    Printed p;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " / " + c.keyword);
        EXPECT_EQ(p.facade.ToAttributeValue(c.attribute, c.keyword), c.expected);
    }
    EXPECT_TRUE(p.stream.text.empty());
}

TEST(FacadeWords, NameSettingsAndValuesAsTyped) {
    const std::pair<const char*, const char*> cases[] = {
        {"ATTR_NAME_RAID", "raid"},
        {"ATTR_NAME_INTERFACE", "drivetype"},
        {"ATTR_NAME_ARRAY_ACCELERATOR", "caching"},
        {"ATTR_NAME_CACHE_RATIO_READ_PERCENT", "cacheratio"},
        {"ATTR_NAME_POWER_MODE_CONFIGURED", "powermode"},
        {"ATTR_NAME_SPLIT_MIRROR_ACTION", "action"},
        {"ATTR_NAME_EXPAND_TYPE", "modifyparitygroups"},
        {"ATTR_NAME_TWHRAC", "readcache"},
        {"ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE", "unrestricted"},
        {"ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED", "off"},
        {"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "user"},
        {"ATTR_VALUE_INTERFACE_SATA_SSD", "ss_sata"},
        {"ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "balanced"},
        {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250", "low"},
        {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30", "30"},
        {"ATTR_VALUE_PENDING_CONTROLLER_MODE_VELARARRAY", "raid"},
        {"ATTR_VALUE_VOLATILE_KEY_TRUE", "on"},
        {"ATTR_VALUE_CACHE_FLAG_DISABLE", "flushdisable"},
        {"ATTR_VALUE_RESET_CONTROLLER_TYPE_HARD", "hard"},
        // Unknown keys come back as they are.
        {"attr_name_raid", "attr_name_raid"},
        {"", ""},
        {"raid", "raid"},
        {"ATTR_NAME_TYPE", "ATTR_NAME_TYPE"},
        {"ATTR_VALUE_INTERFACE_NVME", "ATTR_VALUE_INTERFACE_NVME"},
    };
    Printed p;
    for (const auto& [key, word] : cases)
        EXPECT_EQ(p.facade.ToCommandLineWord(key), word) << key;
}

// Every drive-type keyword leads back to itself through the two tables.
TEST(FacadeWords, DriveTypesTranslateBothWays) {
    Printed p;
    for (const char* keyword : {"parallelscsi", "sas", "saslogical", "sata", "satalogical", "ss_sas",
                                "ss_sata", "sata_smr_dm", "sas_smr_dm"}) {
        std::string value = p.facade.ToAttributeValue("ATTR_NAME_INTERFACE", keyword);
        EXPECT_NE(value, keyword);
        EXPECT_EQ(p.facade.ToCommandLineWord(value), keyword);
    }
}

} // namespace
