#include "registry/service/OperationHints.h"

#include <gtest/gtest.h>

namespace {

using namespace DRXKAL_PRIVATE;

TEST(OperationHints, EachRuleAndTheIrregularEntries) {
    OperationHintTable hints;
    InitializeOperationHints(hints);
    EXPECT_EQ(hints.size(), 84u);

    struct Case {
        const char* operation;
        const char* hint;
    };
    const Case cases[] = {
        {"OPERATION_WRITE_CREATE_ARRAY", "STR_OP_HINT_WRITE_CREATE_ARRAY"},
        {"OPERATION_WRITE_DEVICE_BLINK", "STR_OP_HINT_WRITE_DEVICE_BLINK"},
        {"OPERATION_READ_SSD_CACHE_STATS", "STR_OP_HINT_READ_SSD_CACHE_STATS"},
        {"OPERATION_WRITE_RESET_CONTROLLER", "STR_OP_HINT_WRITE_RESET_CONTROLLER"},
        {"OPERATION_WRITE_ENABLE_RAID", "STR_OP_HINT_ENABLE_RAID"},
        {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", "STR_OP_HINT_ENABLE_HBA_RAID_CANCEL"},
        {"OPERATION_WRITE_CLEAR_RIS", "STR_OP_HINT_CLEAR_RIS"},
        {"OPERATION_WRITE_SET_POWER_MODE", "STR_OP_HINT_SET_POWER_MODE"},
        {"OPERATION_WRITE_SET_SPARE_MODE", "STR_OP_HINT_GUI_OP_SET_SPARE_MODE"},
        {"OPERATION_WRITE_SET_ENCRYPTION_MODE", "STR_OP_HINT_SET_ENCRYPTION_INITIAL_SETUP"},
        {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", "STR_OP_HINT_SET_ENCRYPTION_RECOVER_PASSWORDS"},
        {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD",
         "STR_OP_HINT_WRITE_SET_ENCRYPTION_SUSPENDED_BOOT_PASSWORD"},
        {"OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", "STR_OP_MODIFY_SSD_CACHING_PARAMETERS"},
        {"OPERATION_WRITE_SET_ALL_PORTS_MODE", "STR_OP_HINT_WRITE_SET_ALL_PORT_MODE"},
        {"OPERATION_WRITE_SET_CAPABILITY_MASK", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(hints[c.operation], c.hint);
    }
}

TEST(OperationHints, FillingOverwritesStaleEntries) {
    OperationHintTable hints;
    hints["OPERATION_WRITE_JOIN_ARRAY"] = "stale";
    hints["OPERATION_UNLISTED"] = "kept";
    InitializeOperationHints(hints);
    EXPECT_EQ(hints["OPERATION_WRITE_JOIN_ARRAY"], "STR_OP_HINT_WRITE_JOIN_ARRAY");
    EXPECT_EQ(hints["OPERATION_UNLISTED"], "kept");
}

TEST(OperationGroups, EmptyOrMissingGroupReadsAsDefault) {
    OperationGroupTable groups;
    InitializeOperationGroups(groups);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(GetOperationGroupName(groups, "ctx", "OPERATION_WRITE_CREATE_ARRAY"), "Default Group");
    EXPECT_EQ(groups.size(), 1u);

    groups[Common::pair<std::string, std::string>("ctx", "OPERATION_A")] = "";
    EXPECT_EQ(GetOperationGroupName(groups, "ctx", "OPERATION_A"), "Default Group");
    groups[Common::pair<std::string, std::string>("ctx", "OPERATION_B")] = "Arrays";
    EXPECT_EQ(GetOperationGroupName(groups, "ctx", "OPERATION_B"), "Arrays");
    EXPECT_EQ(GetOperationGroupName(groups, "other", "OPERATION_B"), "Default Group");
}

} // namespace
