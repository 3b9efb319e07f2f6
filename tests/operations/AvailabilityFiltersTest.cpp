// Whether a logical drive may be deleted, and the shared array tests that
// transformations apply first.

#include "core/ModRoot.h"
#include "operations/ArrayFilters.h"
#include "operations/DeletionFilters.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Set {
    std::string who;      // "controller", an array label "A".."C", or a logical drive number "0".."4"
    const char* name;
    const char* value;    // null removes the attribute
};

Core::DevicePtr add(const Core::DevicePtr& parent, Core::Device* device) {
    Core::DevicePtr held(device);
    parent->OnDeviceAdded(held);
    return held;
}

void put(const Core::DevicePtr& device, const char* name, const char* value) {
    if (value) device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    else device->RemoveAttribute(name);
}

// A data array A holding logical drives 0, 1 and 2 (offsets 0, 1000, 2000;
// 2 the last) and cache arrays B and C holding 3 and 4. Everything fine:
// the controller OK, able to move logical drives, with transformation memory.
struct Tree {
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr controller;
    std::map<std::string, Core::DevicePtr> devices;

    Tree() {
        controller = add(root, new Schema::ArrayController("ctl", false, 32, 128, "SN"));
        devices["controller"] = controller;
        const std::map<std::string, std::vector<unsigned>> layout{{"A", {0, 1, 2}}, {"B", {3}}, {"C", {4}}};
        std::uint16_t arrayNumber = 0;
        for (const auto& [label, drives] : layout) {
            LogicalDriveMap lds;
            lds.SetRepresentation(0, 4, true, 0);
            PhysicalDriveMap none, data;
            none.SetRepresentation(0, 16, true, 0);
            data.SetRepresentation(0, 16, true, 0);
            data.SetDrive(arrayNumber);   // arrays are told apart by their drives
            Core::DevicePtr array = add(controller, new Schema::Array(arrayNumber++, lds, data, none, none, none, none, {}, 0, false));
            devices[label] = array;
            put(array, "ATTR_NAME_ARRAY_LABEL", label.c_str());
            put(array, "ATTR_NAME_ARRAY_TYPE", label == "A" ? "ATTR_VALUE_ARRAY_TYPE_DATA" : "ATTR_VALUE_ARRAY_TYPE_CACHE");
            put(array, "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE", std::to_string(drives.back()).c_str());
            std::uint64_t offset = 0;
            for (unsigned n : drives) {
                Core::DevicePtr drive = add(array, new Schema::LogicalDrive(std::uint16_t(n), ""));
                devices[std::to_string(n)] = drive;
                put(drive, "ATTR_NAME_DATA_OFFSET", std::to_string(offset).c_str());
                put(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
                offset += 1000;
            }
        }
        apply({{"controller", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
               {"controller", "ATTR_NAME_MOVE_LUN_SUPPORTED", "ATTR_VALUE_MOVE_LUN_SUPPORTED_TRUE"},
               {"controller", "ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK"},
               {"controller", "ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "1000"}});
    }
    void apply(const std::vector<Set>& sets) {
        for (const Set& s : sets) put(devices.at(s.who), s.name, s.value);
    }
};

TEST(DeleteableLogicalDrive, Verdicts) {
    struct Case {
        const char* what;
        const char* drive;
        std::vector<Set> sets;
        const char* reason;    // null: available
        const char* comment;   // null: none
    };
    const Case cases[] = {
        {"the last drive", "2", {}, nullptr, nullptr},
        {"the last drive, without moving support", "2",
         {{"controller", "ATTR_NAME_MOVE_LUN_SUPPORTED", nullptr}}, nullptr, nullptr},
        {"another drive, without moving support", "1",
         {{"controller", "ATTR_NAME_MOVE_LUN_SUPPORTED", nullptr}}, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED", nullptr},
        {"the last drive of an initializing array", "2",
         {{"A", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"}}, nullptr, nullptr},
        {"another drive of an initializing array", "1",
         {{"A", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE", nullptr},
        {"another drive of an array not OK", "1", {{"A", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK", "The array status is not OK - ATTR_NAME_STATUS != OK"},
        {"the last drive beside a failed one", "2", {{"0", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}, nullptr, nullptr},
        {"another drive beside a failed one", "1", {{"0", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE", nullptr},
        {"the only failed drive itself", "1", {{"1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}, nullptr, nullptr},
        {"itself and a second failed drive", "1",
         {{"1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}, {"0", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE", nullptr},
        {"a later drive's stripe too large", "1",
         {{"2", "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
         "A logical drive with a higher offset has a full stripe size which is larger than the controller transformation memory"},
        {"an earlier drive's stripe too large", "1",
         {{"0", "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE"}},
         nullptr, nullptr},
        {"no drive number", "2", {{"2", "ATTR_NAME_DRIVE_NUMBER", nullptr}}, "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN", nullptr},
        {"no last drive named", "2", {{"A", "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE", nullptr}},
         "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN", nullptr},
        {"not configured", "2", {{"2", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_CONFIGURED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED", nullptr},
        {"another drive on a controller not OK", "1", {{"controller", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK", "Controller attr ATTR_NAME_STATUS is not OK"},
        {"another drive on a controller with a cache drive", "1",
         {{"controller", "ATTR_NAME_CACHE_ARRAY_COUNT", "0"}, {"controller", "ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "1"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE",
         "The array controller currently has a VelarCache array"},
        {"write-back cache volume", "4",
         {{"4", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"},
          {"4", "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK", nullptr},
        {"write-back cache volume whose pair failed at power-up", "4",
         {{"4", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"},
          {"4", "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
          {"4", "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP"}},
         nullptr, nullptr},
        {"flushing write-through cache volume", "4",
         {{"4", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"},
          {"4", "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_FLUSHING"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_FLUSHING", nullptr},
        {"cached volume not last in its array", "1",
         {{"1", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}, {"1", "ATTR_NAME_CACHE_LUN", "4"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_PRIMARY_LOGICAL_DRIVE_IN_ARRAY", nullptr},
        {"cached volume whose cache drive cannot go", "2",
         {{"2", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}, {"2", "ATTR_NAME_CACHE_LUN", "4"},
          {"4", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"},
          {"4", "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
          {"C", "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE", "9"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY", nullptr},
        {"two cached volumes naming each other", "2",
         {{"2", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}, {"2", "ATTR_NAME_CACHE_LUN", "4"},
          {"4", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}, {"4", "ATTR_NAME_CACHE_LUN", "2"}},
         nullptr, nullptr},
        {"in the last cache array", "4", {{"controller", "ATTR_NAME_CACHE_ARRAY_COUNT_ERROR", "1"}}, nullptr, nullptr},
        {"in an earlier cache array", "3", {{"controller", "ATTR_NAME_CACHE_ARRAY_COUNT_ERROR", "1"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_ARRAY",
         "There is more than one cache array, and this logical volume is not in the last one"},
        {"in a data array beside cache arrays", "2", {{"controller", "ATTR_NAME_CACHE_ARRAY_COUNT_ERROR", "1"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_ARRAY",
         "There is more than one cache array, and this logical volume is not in the last one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        tree.apply(c.sets);
        const Core::FilterReturn verdict = FilterDeleteableLogicalDrive().Apply(tree.devices.at(c.drive));
        EXPECT_EQ(verdict.IsAvailable(), c.reason == nullptr);
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"), c.reason ? c.reason : "");
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment ? c.comment : "");
    }
}

TEST(IsNotCaching, CountsOnTheController) {
    struct Case {
        const char* arrays;
        const char* drives;
        bool available;
    };
    const Case cases[] = {{"0", "1", false}, {"1", "0", false}, {"0", "0", true}, {nullptr, "1", true}, {"none", nullptr, true}};
    for (const Case& c : cases) {
        Tree tree;
        tree.apply({{"controller", "ATTR_NAME_CACHE_ARRAY_COUNT", c.arrays}, {"controller", "ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", c.drives}});
        const Core::FilterReturn verdict = FilterIsNotCaching().Apply(tree.devices.at("1"));
        EXPECT_EQ(verdict.IsAvailable(), c.available);
        if (!c.available) { EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_FIX_ADVICE"), "Delete the VelarCache on this controller"); }
    }
}

TEST(SharedArrayFilters, Verdicts) {
    enum Kind { LDStatus, TransformStatus, TransformationCapable, NotBackup };
    struct Case {
        const char* what;
        Kind kind;
        const char* device;
        std::vector<Set> sets;
        const char* reason;
        const char* comment;
    };
    const char* const kFailedComment = "One or more logical drives have failed - ATTR_NAME_STATUS = FAILED";
    const char* const kLockoutComment =
        "The ATTR_NAME_STATUS attribute is ENCRYPTED_VOLUME_ENCRYPTION_OFF or ENCRYPTED_VOLUME_WITHOUT_KEY or "
        "ENCRYPTION_MIGRATION or ENCRYPTED_VOLUME_REKEYING or PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE or UNKNOWN";
    const Case cases[] = {
        {"healthy array", LDStatus, "A", {}, nullptr, nullptr},
        {"a failed drive wins over a locked one", LDStatus, "A",
         {{"0", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"}, {"1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE", kFailedComment},
        {"a failed drive given itself", LDStatus, "1", {{"1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE", kFailedComment},
        {"status unknown", LDStatus, "A", {{"2", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNKNOWN"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT", kLockoutComment},
        {"the walk stops at the first key operation", LDStatus, "A",
         {{"0", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP"},
          {"1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "DEK backup/restore is in progress"},
        {"stripe too large", TransformStatus, "A",
         {{"1", "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
         "The volume full stripe size is larger than the controller transformation memory"},
        {"stripe too large, other comment", TransformationCapable, "A",
         {{"1", "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
         "A logical drive in the array has a stripe size too large to transform"},
        {"stripe flag false", TransformStatus, "A",
         {{"1", "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE"}},
         nullptr, nullptr},
        {"backup array", NotBackup, "A", {{"A", "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
         "This array is a backup array - ATTR_NAME_ARRAY_TYPE == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"},
        {"backup volume", NotBackup, "0",
         {{"0", "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
         "This logical volume is a backup volume - ATTR_NAME_LOGICAL_DRIVE_TYPE == ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"},
        {"controller is no backup", NotBackup, "controller", {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        tree.apply(c.sets);
        std::unique_ptr<Core::Filter> filter;
        switch (c.kind) {
        case LDStatus: filter = std::make_unique<FilterArrayLDStatus>(); break;
        case TransformStatus: filter = std::make_unique<FilterArrayLDTransformStatus>(); break;
        case TransformationCapable: filter = std::make_unique<FilterArrayTransformationCapable>(); break;
        case NotBackup: filter = std::make_unique<FilterIsNotBackupLogicalDevice>(); break;
        }
        const Core::FilterReturn verdict = filter->Apply(tree.devices.at(c.device));
        EXPECT_EQ(verdict.IsAvailable(), c.reason == nullptr);
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"), c.reason ? c.reason : "");
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment ? c.comment : "");
        const bool failed = c.reason && std::string(c.reason) == "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE";
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_FIX_ADVICE"),
                  failed ? "Replace the failed physical drives or perform Heal Array" : "");
    }
}

} // namespace
