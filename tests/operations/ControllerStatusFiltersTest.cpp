#include "core/ModRoot.h"
#include "operations/ControllerStatusFilters.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

enum class Who { Controller, Array, LogicalDrive, Drive };
enum class Kind { NoLockout, Status, HbaMode, DataDevice, CacheDevice, Create, CreateCaching, CreateSkippingCount };

struct Set {
    Who who;
    const char* name;
    const char* value;   // null removes the attribute
};

// A controller (32 logical drives at most) with a one-drive data array that
// holds one logical drive, and a physical drive; everything fine to begin with.
struct Tree {
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr controller, array, logicalDrive, drive;

    Tree() {
        controller = add(root, new Schema::ArrayController("ctl", false, 32, 128, "SN"));
        LogicalDriveMap lds;
        lds.SetRepresentation(0, 4, true, 0);
        PhysicalDriveMap data, none;
        data.SetRepresentation(0, 16, true, 0);
        none.SetRepresentation(0, 16, true, 0);
        data.SetDrive(0);
        array = add(controller, new Schema::Array(0, lds, data, none, none, none, none, {}, 0, false));
        logicalDrive = add(array, new Schema::LogicalDrive(0, ""));
        drive = add(controller, new Schema::PhysicalDrive("pd0", 0, 0));
        apply({{Who::Controller, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
               {Who::Array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"},
               {Who::Array, "ATTR_NAME_NEXT_DATA_OFFSET", "0"},
               {Who::Array, "ATTR_NAME_FREE_BLOCKS", "32130"},
               {Who::LogicalDrive, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"}});
    }
    static Core::DevicePtr add(const Core::DevicePtr& parent, Core::Device* device) {
        Core::DevicePtr held(device);
        parent->OnDeviceAdded(held);
        return held;
    }
    Core::DevicePtr& device(Who who) {
        switch (who) {
        case Who::Controller: return controller;
        case Who::Array: return array;
        case Who::LogicalDrive: return logicalDrive;
        default: return drive;
        }
    }
    void apply(const std::vector<Set>& sets) {
        for (const Set& s : sets) {
            if (s.value) device(s.who)->SetAttribute(Core::AttributePair(s.name, Core::AttributeValue(s.value)));
            else device(s.who)->RemoveAttribute(s.name);
        }
    }
};

std::unique_ptr<Core::Filter> make(Kind kind) {
    switch (kind) {
    case Kind::NoLockout: return std::make_unique<FilterControllerStatusNoEncryptionLockoutCheck>();
    case Kind::Status: return std::make_unique<FilterControllerStatus>();
    case Kind::HbaMode: return std::make_unique<FilterControllerStatusHBAMode>();
    case Kind::DataDevice: return std::make_unique<FilterIsDataLogicalDevice>(false);
    case Kind::CacheDevice: return std::make_unique<FilterIsDataLogicalDevice>(true);
    case Kind::Create: return std::make_unique<FilterCreateLogicalDrive>(false, false);
    case Kind::CreateCaching: return std::make_unique<FilterCreateLogicalDrive>(false, true);
    default: return std::make_unique<FilterCreateLogicalDrive>(true, false);
    }
}

struct Case {
    const char* what;
    Kind kind;
    Who on;
    std::vector<Set> sets;
    const char* reason;    // null: available
    const char* comment;   // null: no comment
};

const char* const kNotOkComment = "Controller attr ATTR_NAME_STATUS is not OK";
const char* const kHbaComment = "Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot";
const char* const kTooSmall = "The size available is smaller than the minimum allowable data volume size";
const char* const kCachingTooSmall = "The caching volume size available is smaller than the minimum allowable size";

const Case kCases[] = {
    {"status absent", Kind::NoLockout, Who::Controller, {{Who::Controller, "ATTR_NAME_STATUS", nullptr}},
     "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK", kNotOkComment},
    {"status OK, from a logical drive", Kind::NoLockout, Who::LogicalDrive, {}, nullptr, nullptr},
    {"locked, asked from a logical drive", Kind::Status, Who::LogicalDrive,
     {{Who::Controller, "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED",
     "The controller is locked due to a missing Encryption boot password - (pBootPasswordStatus->wStatus & BIT1)"},
    {"locked and not OK", Kind::Status, Who::Controller,
     {{Who::Controller, "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"},
      {Who::Controller, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK", kNotOkComment},
    {"HBA mode", Kind::HbaMode, Who::Array, {{Who::Controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE", kHbaComment},
    {"mixed mode but HBA mode enabled", Kind::HbaMode, Who::Controller,
     {{Who::Controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED"},
      {Who::Controller, "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"},
      {Who::Controller, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE", kHbaComment},
    {"mixed mode with mismatched ports", Kind::HbaMode, Who::Controller,
     {{Who::Controller, "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"},
      {Who::Drive, "ATTR_NAME_DRIVE_PORTS_MATCH", "ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS",
     "The controller has connected physical drives with mismatched port modes."},
    {"mismatched ports without mixed mode", Kind::HbaMode, Who::Controller,
     {{Who::Drive, "ATTR_NAME_DRIVE_PORTS_MATCH", "ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE"}}, nullptr, nullptr},
    {"a controller is no logical device", Kind::CacheDevice, Who::Controller, {}, nullptr, nullptr},
    {"a drive is no logical device", Kind::DataDevice, Who::Drive, {}, nullptr, nullptr},
    {"a data array where a cache array is wanted", Kind::CacheDevice, Who::Array, {},
     "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
     "This array is not a cache array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_CACHE"},
    {"an array without a type", Kind::DataDevice, Who::Array, {{Who::Array, "ATTR_NAME_ARRAY_TYPE", nullptr}},
     "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
     "This array is not a data array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_DATA"},
    {"a logical drive that is not a data volume", Kind::CacheDevice, Who::LogicalDrive,
     {{Who::LogicalDrive, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
     "This logical volume is not a data volume - (ATTR_NAME_LOGICAL_DRIVE_TYPE) != ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"},
    // Creation in the one-drive array, stripe 512 (no stripe sizes published).
    {"32130 free blocks are enough", Kind::Create, Who::Array, {}, nullptr, nullptr},
    {"32129 free blocks round down to 16065", Kind::Create, Who::Array, {{Who::Array, "ATTR_NAME_FREE_BLOCKS", "32129"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE", kTooSmall},
    {"a data array for a caching drive", Kind::CreateCaching, Who::Array, {},
     "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
     "This array is not a cache array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_CACHE"},
    {"caching: 33559784 blocks give 2088 cylinders", Kind::CreateCaching, Who::Array,
     {{Who::Array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}, {Who::Array, "ATTR_NAME_FREE_BLOCKS", "33559784"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE", kCachingTooSmall},
    {"caching: 33559785 blocks are enough", Kind::CreateCaching, Who::Array,
     {{Who::Array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}, {Who::Array, "ATTR_NAME_FREE_BLOCKS", "33559785"}},
     nullptr, nullptr},
    {"initializing without enhanced RPI", Kind::Create, Who::Array,
     {{Who::Array, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE",
     "The array status is initializing but the controller does not support enhanced RPI"},
    {"initializing with enhanced RPI", Kind::Create, Who::Array,
     {{Who::Array, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"},
      {Who::Controller, "ATTR_NAME_ENHANCED_RPI_SUPPORTED", "ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE"}},
     nullptr, nullptr},
    {"array not OK", Kind::Create, Who::Array, {{Who::Array, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK", "The array status is not OK - ATTR_NAME_STATUS != OK"},
    {"a logical drive without its key", Kind::Create, Who::Array,
     {{Who::LogicalDrive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK",
     "One or more encrypted logical drives is missing its encryption key"},
    {"encrypted volume creation disabled", Kind::Create, Who::Array,
     {{Who::Controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
      {Who::Controller, "ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED", "ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT",
     "Encryption is enabled but encrypted volume creation is disabled - (dwEncryptionStatus & BIT24)"},
    {"no free blocks published", Kind::Create, Who::Array, {{Who::Array, "ATTR_NAME_FREE_BLOCKS", nullptr}},
     "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
     "There is no space in the array - attributes ATTR_NAME_NEXT_DATA_OFFSET and ATTR_NAME_FREE_BLOCKS are not published"},
    {"offset 4294967295", Kind::Create, Who::Array, {{Who::Array, "ATTR_NAME_NEXT_DATA_OFFSET", "4294967295"}}, nullptr,
     nullptr},
    {"offset 4294967296", Kind::Create, Who::Array, {{Who::Array, "ATTR_NAME_NEXT_DATA_OFFSET", "4294967296"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_MAX_CREATEABLE_OFFSET_REACHED",
     "The maximum data offset in the array has been reached (>2TB not supported)"},
    {"offset 4294967296 with large drives", Kind::Create, Who::Array,
     {{Who::Array, "ATTR_NAME_NEXT_DATA_OFFSET", "4294967296"},
      {Who::Controller, "ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED",
       "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE"}},
     nullptr, nullptr},
    {"configuration lockout", Kind::Create, Who::Array,
     {{Who::Controller, "ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT", "ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE"}},
     "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT", nullptr},
    {"the first failing test hides the others", Kind::Create, Who::Array,
     {{Who::Controller, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
      {Who::Controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
      {Who::Array, "ATTR_NAME_FREE_BLOCKS", nullptr}},
     "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK", kNotOkComment},
};

TEST(ControllerStatusFilters, Verdicts) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        tree.apply(c.sets);
        Core::FilterReturn verdict = make(c.kind)->Apply(tree.device(c.on));
        EXPECT_EQ(verdict.IsAvailable(), c.reason == nullptr);
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"), c.reason ? c.reason : "");
        EXPECT_EQ(verdict.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment != nullptr);
        if (c.comment) { EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment); }
        EXPECT_FALSE(verdict.HasAttribute("ATTR_NAME_FIX_ADVICE"));
    }
}

TEST(ControllerStatusFilters, TheLogicalDriveCountStopsAtTheControllerMaximum) {
    struct Case {
        std::uint16_t drives;
        bool skip;
        bool available;
    };
    const Case cases[] = {{31, false, true}, {32, false, false}, {32, true, true}};
    for (const Case& c : cases) {
        Tree tree;
        for (std::uint16_t n = 1; n < c.drives; ++n) Tree::add(tree.array, new Schema::LogicalDrive(n, ""));
        Core::FilterReturn verdict = FilterCreateLogicalDrive(c.skip, false).Apply(tree.array);
        EXPECT_EQ(verdict.IsAvailable(), c.available) << c.drives << (c.skip ? " skipping" : "");
        if (!c.available) {
            EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"),
                      "ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED");
            EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
                      "The maximum number of logical drives has been reached on this controller");
        }
    }
}

} // namespace
