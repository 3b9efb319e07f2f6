#include "ServiceTestKit.h"

#include "common/DebugLog.h"
#include "core/GlobalCapabilityMask.h"
#include "registry/OperationSets.h"
#include "registry/service/KAL.h"
#include "registry/service/ModelRootSettings.h"
#include "transport/cache/CommandCache.h"
#include "transport/identification/AllowedControllers.h"

#include <gtest/gtest.h>

namespace Schema {
class ArrayController;
class Array;
class LogicalDrive;
class PhysicalDrive;
class MirrorGroup;
class StorageVolume;
class RemoteVolume;
class StorageEnclosure;
class DriveCage;
class HostBusAdapter;
class NonVelarArrayPhysicalDrive;
class ExternalArrayController;
class SEP;
class Expander;
class TapeDrive;
} // namespace Schema

namespace {

// The process's model root is the first one made, as in the programs, even
// when tests build roots of their own.
class ProcessRootFirst : public testing::Environment {
public:
    void SetUp() override { Core::DeviceFactory().GetRoot(); }
};
testing::Environment* const kProcessRootFirst = testing::AddGlobalTestEnvironment(new ProcessRootFirst());

using servicetest::Environment;
using servicetest::namesOf;
using Strings = std::vector<std::string>;

// The operation lists of the device types after the command-line program's
// set-up, for the operations built so far: a type's list keeps the order in
// which its operations became available (configuration set, diagnostic set,
// standing discovery operations, discovery set).
const Strings kModRootList = {"OPERATION_DISCOVER_ARRAY_CONTROLLERS", "OPERATION_DISCOVER_HOST_BUS_ADAPTERS",
                              "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY",
                              "OPERATION_WRITE_BUS_RESCAN_TYPE", "OPERATION_WRITE_SET_CAPABILITY_MASK",
                              "OPERATION_WRITE_CACHE_SETTINGS"};
const Strings kArrayControllerList = {"OPERATION_WRITE_SET_SPARE_MODE",
                                      "OPERATION_WRITE_CLEAR_CONFIGURATION",
                                      "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO",
                                      "OPERATION_READ_CONFIGURATION_DATA",
                                      "OPERATION_READ_DEBUG_LOG",
                                      "OPERATION_READ_PMS_DATA",
                                      "OPERATION_WRITE_SET_PMS_STATE",
                                      "OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES",
                                      "OPERATION_WRITE_RECOVER_CACHE_MODULE",
                                      "OPERATION_READ_ARRAY_CONTROLLER_INFO",
                                      "OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS",
                                      "OPERATION_DISCOVER_PORTS",
                                      "OPERATION_DISCOVER_SENSORS",
                                      "OPERATION_DISCOVER_ARRAYS",
                                      "OPERATION_DISCOVER_STORAGE_ENCLOSURES",
                                      "OPERATION_DISCOVER_PHYSICAL_DRIVES",
                                      "OPERATION_DISCOVER_TAPE_DRIVES",
                                      "OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS",
                                      "OPERATION_DISCOVER_REMOTE_VOLUMES",
                                      "OPERATION_DISCOVER_STORAGE_VOLUMES",
                                      "OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE",
                                      "OPERATION_DISCOVER_SEPS",
                                      "OPERATION_DISCOVER_EXPANDERS",
                                      "OPERATION_READ_DEVICE_LED_INFO",
                                      "OPERATION_WRITE_CACHE_SETTINGS"};
const Strings kArrayList = {"OPERATION_WRITE_DELETE_ARRAY", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", "OPERATION_READ_ARRAY_INFO", "OPERATION_DISCOVER_LOGICAL_DRIVES",
                            "OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE"};
const Strings kLogicalDriveList = {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", "OPERATION_READ_SSD_CACHE_STATS", "OPERATION_READ_LOGICAL_DRIVE_INFO",
                                   "OPERATION_READ_EXPAND_REBUILD_INFO", "OPERATION_DISCOVER_MIRROR_GROUPS",
                                   "OPERATION_DISCOVER_PARITY_GROUPS"};
const Strings kPhysicalDriveList = {"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO",
                                    "OPERATION_READ_PHYSICAL_DRIVE_INFO",
                                    "OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE", "OPERATION_DISCOVER_PHYS"};
const Strings kMirrorGroupList = {"OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE"};
const Strings kStorageVolumeList = {"OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE", "OPERATION_DISCOVER_DISK_EXTENTS"};
const Strings kRemoteVolumeList = {"OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER"};
const Strings kStorageEnclosureList = {"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", "OPERATION_DISCOVER_DRIVE_CAGES", "OPERATION_DISCOVER_NON_VELARARRAY_PHYSICAL_DRIVES",
                                       "OPERATION_DISCOVER_SEPS", "OPERATION_DISCOVER_EXPANDERS"};
const Strings kDriveCageList = {"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", "OPERATION_DISCOVER_PHYSICAL_DRIVES", "OPERATION_DISCOVER_TAPE_DRIVES"};
const Strings kHostBusAdapterList = {"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", "OPERATION_DISCOVER_STORAGE_ENCLOSURES", "OPERATION_DISCOVER_NON_VELARARRAY_PHYSICAL_DRIVES",
                                     "OPERATION_DISCOVER_STORAGE_VOLUMES"};

const Strings kNonVelarArrayPhysicalDriveList = {"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO",
                                                 "OPERATION_READ_EXTENDED_INFO"};

struct Lists {
    Strings modRoot, arrayController, array, logicalDrive, physicalDrive, mirrorGroup, storageVolume, remoteVolume;
    Strings storageEnclosure, driveCage, hostBusAdapter, nonVelarArrayPhysicalDrive;
    bool operator==(const Lists&) const = default;
};

Lists currentLists() {
    return Lists{namesOf(DeviceOperationRegistry<Schema::ModRoot>::sm_operations),
                 namesOf(DeviceOperationRegistry<Schema::ArrayController>::sm_operations),
                 namesOf(DeviceOperationRegistry<Schema::Array>::sm_operations),
                 namesOf(DeviceOperationRegistry<Schema::LogicalDrive>::sm_operations),
                 namesOf(DeviceOperationRegistry<Schema::PhysicalDrive>::sm_operations),
                 namesOf(DeviceOperationRegistry<Schema::MirrorGroup>::sm_operations),
                 namesOf(DeviceOperationRegistry<Schema::StorageVolume>::sm_operations),
                 namesOf(DeviceOperationRegistry<Schema::RemoteVolume>::sm_operations),
                 namesOf(DeviceOperationRegistry<Schema::StorageEnclosure>::sm_operations),
                 namesOf(DeviceOperationRegistry<Schema::DriveCage>::sm_operations),
                 namesOf(DeviceOperationRegistry<Schema::HostBusAdapter>::sm_operations),

                 namesOf(DeviceOperationRegistry<Schema::NonVelarArrayPhysicalDrive>::sm_operations)};
}

TEST(LibrarySetup, CommandLineSetUpListsEachTypesOperationsInOrder) {
    Environment env;
    DRXKAL::Initialize("qzdrxcli", false, false, false);

    Lists lists = currentLists();
    EXPECT_EQ(lists.modRoot, kModRootList);
    EXPECT_EQ(lists.arrayController, kArrayControllerList);
    EXPECT_EQ(lists.array, kArrayList);
    EXPECT_EQ(lists.logicalDrive, kLogicalDriveList);
    EXPECT_EQ(lists.physicalDrive, kPhysicalDriveList);
    EXPECT_EQ(lists.mirrorGroup, kMirrorGroupList);
    EXPECT_EQ(lists.storageVolume, kStorageVolumeList);
    EXPECT_EQ(lists.remoteVolume, kRemoteVolumeList);
    EXPECT_EQ(lists.storageEnclosure, kStorageEnclosureList);
    EXPECT_EQ(lists.driveCage, kDriveCageList);
    EXPECT_EQ(lists.hostBusAdapter, kHostBusAdapterList);
    EXPECT_EQ(lists.nonVelarArrayPhysicalDrive, kNonVelarArrayPhysicalDriveList);
    // The diagnostic reader is registered for the external array controller
    // but not enabled there; the processor also offers its information reader.
    EXPECT_EQ(namesOf(DeviceOperationRegistry<Schema::ExternalArrayController>::sm_operations), Strings{});
    EXPECT_EQ(namesOf(DeviceOperationRegistry<Schema::SEP>::sm_operations),
              (Strings{"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", "OPERATION_READ_SEP_INFO"}));
    EXPECT_EQ(namesOf(DeviceOperationRegistry<Schema::Expander>::sm_operations),
              (Strings{"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"}));
    EXPECT_EQ(namesOf(DeviceOperationRegistry<Schema::TapeDrive>::sm_operations),
              (Strings{"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"}));

    // The root copy is registered under its id and offers the root settings.
    Core::DevicePtr root = env.state().m_DeviceManager.GetRoot();
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(env.state().m_DeviceManager.FindDevice("MR:0").get(), root.get());
    for (const std::string& name : kModRootList) EXPECT_TRUE(root->HasOperation(name)) << name;
    EXPECT_EQ(env.state().m_OperationHints.size(), 84u);
}

TEST(LibrarySetup, SetUpSwitchesTheCommandCacheOnAndRestrictsDiscovery) {
    Environment env;
    setCommandCacheEnabled(false);
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
    DRXKAL::Initialize("qzdrxcli", false, false, false);

    EXPECT_TRUE(isCommandCacheEnabled());
    EXPECT_TRUE(isDeviceCacheDefaultEnabled());
    EXPECT_EQ(AllowedControllerMaskType(), AllowedControllerMask::kEnabled);
    EXPECT_EQ(AllowedControllerNames().size(), 79u);
    EXPECT_TRUE(IsControllerDiscoveryAllowed("ATTR_VALUE_CONTROLLER_NAME_VELAR_C310"));
    EXPECT_FALSE(IsControllerDiscoveryAllowed("ATTR_VALUE_CONTROLLER_NAME_GENERIC"));
    EXPECT_NE(env.log().find("KAL: Register supported controllers"), std::string::npos);
}

TEST(LibrarySetup, SettingUpAgainChangesNothing) {
    {
        Environment env;
        DRXKAL::Initialize("qzdrxcli", false, false, false);
    }
    Lists before = currentLists();
    enableConfigurationOperations();
    enableDiagnosticOperations();
    enableDiscoveryOperations();
    enableOfflineOperations();
    registerConfigurationOperations();
    registerDiscoveryOperations();
    registerDiagnosticOperations();
    initializeKeelLibrary();
    EXPECT_EQ(currentLists(), before);

    // A second Initialize of the same state is ignored, whatever it asks.
    Environment env;
    DRXKAL::Initialize("qzdrxcli", false, false, false);
    env.clearLog();
    DRXKAL::Initialize("other", false, true, false);
    EXPECT_FALSE(env.state().m_OfflineMode);
    EXPECT_EQ(env.state().m_ApplicationName, "qzdrxcli");
    EXPECT_EQ(env.log(), "");
    EXPECT_EQ(currentLists(), before);
}

TEST(LibrarySetup, OfflineSetUpLogsItsStepsAndSwitchesTheOfflineCapabilityOn) {
    Environment env;
    Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;
    DRXKAL::Initialize("qzdrx", false, true, false);

    const std::string log = env.log();
    const auto registered = log.find("KAL: Register Operations");
    const auto offline = log.find("KAL: Register Offline Operations");
    const auto enable = log.find("KAL: Enable offline operations");
    const auto supported = log.find("KAL: Register supported controllers");
    ASSERT_NE(registered, std::string::npos);
    ASSERT_NE(offline, std::string::npos);
    ASSERT_NE(enable, std::string::npos);
    EXPECT_LT(registered, offline);
    EXPECT_LT(offline, enable);
    EXPECT_LT(enable, supported);
    EXPECT_TRUE(Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableOfflineSupport);
    Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;

    auto information = DRXKAL::GetSystemInformation();
    ASSERT_EQ(information.size(), 15u);
    EXPECT_EQ(information[2].second, "Offline");
}

TEST(LibrarySetup, SystemInformationListsFifteenPairsInOrder) {
    Environment env;
    DRXKAL::Initialize("qzdrxcli", false, false, false);
    const char* names[] = {"BuildType", "Personality", "OperationMode", "Version", "RoziZEDVersion", "SystemName",
                           "OSVersion", "OSName", "ApplicationTitle", "VelarCachingSupport", "EncryptionSupport",
                           "DiagnosticsSupport", "SASZoningSupport", "PerformanceAnalysisSupport", "SanitizeSupport"};
    auto information = DRXKAL::GetSystemInformation();
    ASSERT_EQ(information.size(), 15u);
    for (unsigned i = 0; i < 15; ++i) EXPECT_EQ(information[i].first, names[i]);
    EXPECT_EQ(information[0].second, "Release");
    EXPECT_EQ(information[1].second, "QZ");
    EXPECT_EQ(information[2].second, "Online");
    EXPECT_EQ(information[3].second, "2.50.1.0");
    EXPECT_EQ(information[4].second, env.state().m_DeviceManager.GetRoot()->GetValueAsString("ATTR_NAME_KEELMOD_VERSION"));
    EXPECT_FALSE(information[4].second.empty());
    EXPECT_EQ(information[8].second, "QZR Velar Storage Administrator");
    for (unsigned i = 9; i < 15; ++i) EXPECT_EQ(information[i].second, "YES");
}

TEST(LibrarySetup, ShutdownRemovesDebugLogStreamsOnlyWhenItAddedOne) {
    struct Case {
        bool debugLog;
        bool streamsLeft;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.debugLog);
        Environment env;
        DebugLogAddStream(1, Common::shared_ptr<Common::OutputStream>(new servicetest::CapturedLog()));
        DRXKAL::Initialize("qzdrxcli", c.debugLog, false, false);
        DRXKAL::Shutdown();
        EXPECT_EQ(DebugLogIsEnabled(), c.streamsLeft);
        DebugLogClear();
    }
}

TEST(KALEvents, SelectionLineJoinsUniqueIdsAndUnknownEventsLogNothing) {
    Environment env;
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr a = servicetest::addChild(root, new servicetest::Node<40>("A", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DevicePtr b = servicetest::addChild(root, new servicetest::Node<40>("B", "ATTR_VALUE_TYPE_ARRAY"));

    Common::list<Core::DevicePtr> none;
    DRXKAL_PRIVATE::LogKALEvent(DRXKAL_PRIVATE::KAL_EVENT_DEVICES_SELECTED, none);
    Common::list<Core::DevicePtr> two;
    two.push_back(a);
    two.push_back(b);
    DRXKAL_PRIVATE::LogKALEvent(DRXKAL_PRIVATE::KAL_EVENT_DEVICES_SELECTED, two);
    DRXKAL_PRIVATE::LogKALEvent(static_cast<DRXKAL_PRIVATE::KALEvent>(8), two);
    DRXKAL_PRIVATE::LogKALEvent(DRXKAL_PRIVATE::KAL_EVENT_FILTER_INFO_REQUESTED, none);
    EXPECT_EQ(env.log(),
              "KAL: Device(s) Selected (0): \r\n"
              "KAL: Device(s) Selected (2): A, B\r\n"
              "KAL: Filter Info Requested\r\n");
}

TEST(KALEvents, EachFixedEventLogsItsOwnLine) {
    struct Case {
        DRXKAL_PRIVATE::KALEvent event;
        const char* line;
    };
    const Case cases[] = {
        {DRXKAL_PRIVATE::KAL_EVENT_DEVICE_RESELECTED, "KAL: Device ReSelected\r\n"},
        {DRXKAL_PRIVATE::KAL_EVENT_SELECTION_CLEARED, "KAL: Device Selection Cleared\r\n"},
        {DRXKAL_PRIVATE::KAL_EVENT_MASTER_DEVICE_CHANGED, "KAL: Master Device Changed\r\n"},
        {DRXKAL_PRIVATE::KAL_EVENT_DETAILS_REQUESTED, "KAL: Details Requested\r\n"},
        {DRXKAL_PRIVATE::KAL_EVENT_DEVICES_ENUMERATED, "KAL: Devices Enumerated\r\n"},
        {DRXKAL_PRIVATE::KAL_EVENT_OPERATIONS_ENUMERATED, "KAL: Operations Enumerated\r\n"},
        {DRXKAL_PRIVATE::KAL_EVENT_FILTER_INFO_REQUESTED, "KAL: Filter Info Requested\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Environment env;
        Common::list<Core::DevicePtr> none;
        DRXKAL_PRIVATE::LogKALEvent(c.event, none);
        EXPECT_EQ(env.log(), c.line);
    }
}

} // namespace
