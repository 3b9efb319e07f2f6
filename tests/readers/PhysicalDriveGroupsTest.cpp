// The attribute groups of the physical drive reader over hand-made identify
// replies: interface and SSD wear, authentication, encryption, write-buffer
// modes, host-bus-adapter mode, location, paths, boot target and the
// identity rules that need particular replies.

#include "support/MultiDomainPaths.h"
#include "readers/ReadPhysicalDriveInfo.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using Operations::ReadPhysicalDriveInfo;
using Identify = ReadPhysicalDriveInfo::Identify;

Identify reply(const std::function<void(PHYSICAL_DRIVE_STATUS&)>& fill) {
    Identify identify;
    identify.allocateArray(sizeof(PHYSICAL_DRIVE_STATUS));
    fill(*identify.get());
    return identify;
}

void set(Core::Device& device, const char* name, const char* value) {
    device.SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
}

// A controller with the given attributes and, below it, a drive of the given kind.
struct Fixture {
    explicit Fixture(std::initializer_list<std::pair<const char*, const char*>> controllerAttributes,
                     int kind = 2) {
        controller = Core::DevicePtr(new Schema::ArrayController("", false, 32, 128, "X"));
        for (const auto& [name, value] : controllerAttributes)
            set(*controller, name, value);
        driveRef = Core::DevicePtr(new Schema::PhysicalDrive("", 3, kind));
        controller->OnDeviceAdded(driveRef);
    }
    Schema::PhysicalDrive& drive() { return static_cast<Schema::PhysicalDrive&>(*driveRef); }
    std::string operator[](const char* name) { return driveRef->GetValueAsString(name); }
    bool has(const char* name) { return driveRef->HasAttribute(name); }
    void addPort(unsigned connection, const char* mode, const char* pending = nullptr) {
        Core::DevicePtr port(new Schema::Port("", std::uint16_t(connection)));
        set(*port, "ATTR_NAME_PORT_CONNECTION_NUMBER", std::to_string(connection).c_str());
        set(*port, "ATTR_NAME_PORT_MODE", mode);
        if (pending) set(*port, "ATTR_NAME_PENDING_PORT_MODE", pending);
        controller->OnDeviceAdded(port);
    }

    Core::DevicePtr controller;
    Core::DevicePtr driveRef;
};

// --- SSD wear ----------------------------------------------------------------

TEST(PhysicalDriveGroups, SsdWearEstimate) {
    struct Case {
        const char* what;
        std::uint16_t extraFlags;
        std::uint16_t endurance;
        std::uint16_t hours;
        const char* utilization;
        const char* days; // "" when absent
        const char* warning56;
        const char* utilizationWarning;
        const char* logFull;
        const char* trip;
    };
    const Case cases[] = {
        {"ten percent", 0x0400, 1000, 2400, "10.000000", "900", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE",
         "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE", "ATTR_VALUE_EXINFO_LOG_FULL_FALSE",
         "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE"},
        {"over a hundred", 0x0400, 15000, 2400, "150.000000", "0", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE",
         "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT", "ATTR_VALUE_EXINFO_LOG_FULL_FALSE",
         "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE"},
        {"ninety-six", 0x0400, 9600, 100, "96.000000", "0", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE",
         "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT", "ATTR_VALUE_EXINFO_LOG_FULL_FALSE",
         "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE"},
        {"log full, nothing used", 0x0400, 0x8000, 2400, "0.000000", "", "", "",
         "ATTR_VALUE_EXINFO_LOG_FULL_TRUE", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE"},
        {"no hours yet", 0x0400, 1000, 0, "10.000000", "", "", "", "ATTR_VALUE_EXINFO_LOG_FULL_FALSE",
         "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE"},
        {"wear-out trip", 0x0600, 1000, 2400, "10.000000", "", "", "", "ATTR_VALUE_EXINFO_LOG_FULL_FALSE",
         "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f({{"ATTR_NAME_GASGAUGE_SUPPORTED", "ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE"}});
        auto identify = reply([&](PHYSICAL_DRIVE_STATUS& r) {
            r.bDeviceType = 1;
            r.dwRPM = 1;
            r.wExtraDeviceFlags = c.extraFlags;
            r.wPercentEnduranceUsed = c.endurance;
            r.wPowerOnHours = c.hours;
        });
        EXPECT_EQ(ReadPhysicalDriveInfo::PublishInterfaceAndWear(f.drive(), identify, f.controller),
                  "ATTR_VALUE_INTERFACE_SATA_SSD");
        EXPECT_EQ(f["ATTR_NAME_EXINFO_SUPPORTED"], "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
        EXPECT_EQ(f["ATTR_NAME_EXINFO_POWER_ON_HOURS"], std::to_string(c.hours));
        EXPECT_EQ(f["ATTR_NAME_EXINFO_SSD_UTILIZATION"], c.utilization);
        EXPECT_EQ(f["ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"], c.days);
        EXPECT_EQ(f["ATTR_NAME_EXINFO_HAS_56DAY_WARNING"], c.warning56);
        EXPECT_EQ(f["ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING"], c.utilizationWarning);
        EXPECT_EQ(f["ATTR_NAME_EXINFO_LOG_FULL"], c.logFull);
        EXPECT_EQ(f["ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT"], c.trip);
    }
}

TEST(PhysicalDriveGroups, WearNeedsASolidStateDriveAndTheGauge) {
    {
        Fixture f({{"ATTR_NAME_GASGAUGE_SUPPORTED", "ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE"}});
        auto identify = reply([](PHYSICAL_DRIVE_STATUS& r) {
            r.bDeviceType = 2;
            r.dwRPM = 10000;
            r.wExtraDeviceFlags = 0x0400;
        });
        EXPECT_EQ(ReadPhysicalDriveInfo::PublishInterfaceAndWear(f.drive(), identify, f.controller),
                  "ATTR_VALUE_INTERFACE_SAS");
        EXPECT_FALSE(f.has("ATTR_NAME_EXINFO_SUPPORTED"));
    }
    {
        Fixture f({});
        auto identify = reply([](PHYSICAL_DRIVE_STATUS& r) {
            r.bDeviceType = 2;
            r.wExtraDeviceFlags = 0x0420; // solid state by the flag
        });
        EXPECT_EQ(ReadPhysicalDriveInfo::PublishInterfaceAndWear(f.drive(), identify, f.controller),
                  "ATTR_VALUE_INTERFACE_SAS_SSD");
        EXPECT_FALSE(f.has("ATTR_NAME_EXINFO_SUPPORTED"));
    }
    {
        Fixture f({{"ATTR_NAME_GASGAUGE_SUPPORTED", "ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE"}});
        auto identify = reply([](PHYSICAL_DRIVE_STATUS& r) {
            r.bDeviceType = 1;
            r.dwRPM = 1;
        });
        ReadPhysicalDriveInfo::PublishInterfaceAndWear(f.drive(), identify, f.controller);
        EXPECT_EQ(f["ATTR_NAME_EXINFO_SUPPORTED"], "ATTR_VALUE_EXINFO_SUPPORTED_FALSE");
        EXPECT_FALSE(f.has("ATTR_NAME_EXINFO_SSD_UTILIZATION"));
    }
}

TEST(PhysicalDriveGroups, DriveAndCarrierAuthentication) {
    struct Case {
        std::uint8_t drive, carrier;
        const char* driveStatus;
        const char* carrierStatus;
    };
    const Case cases[] = {
        {0x80, 0, "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK",
         "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK"},
        {0x80, 1, "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK"},
        {0, 2, "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0",
         "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION"},
        {1, 0x80, "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1",
         "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL"},
        {2, 9, "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL",
         "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL"},
        {7, 1, "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.drive) << "/" << int(c.carrier));
        Fixture f({{"ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT",
                    "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE"}});
        auto identify = reply([&](PHYSICAL_DRIVE_STATUS& r) {
            r.bDriveAuthentication = c.drive;
            r.bVelarCarrierAuthentication = c.carrier;
            r.bVelarCarrierApplicationVersion = 12;
        });
        ReadPhysicalDriveInfo::PublishInterfaceAndWear(f.drive(), identify, f.controller);
        EXPECT_EQ(f["ATTR_NAME_DRIVE_AUTHENTICATION_STATUS"], c.driveStatus);
        EXPECT_EQ(f["ATTR_NAME_CARRIER_AUTHENTICATION_STATUS"], c.carrierStatus);
        EXPECT_EQ(f["ATTR_NAME_CARRIER_APPLICATION_VERSION"], "12");
        EXPECT_EQ(f["ATTR_NAME_CARRIER_BOOTLOADER_VERSION"], "0");
    }
    Fixture without({});
    ReadPhysicalDriveInfo::PublishInterfaceAndWear(without.drive(), reply([](PHYSICAL_DRIVE_STATUS&) {}),
                                                   without.controller);
    EXPECT_FALSE(without.has("ATTR_NAME_DRIVE_AUTHENTICATION_STATUS"));
    EXPECT_FALSE(without.has("ATTR_NAME_CARRIER_APPLICATION_VERSION"));
}

// --- Encryption and write-buffer modes ---------------------------------------

TEST(PhysicalDriveGroups, EncryptionFlagsCountOnlyForAnEncryptedDrive) {
    Fixture f({{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}});
    set(*f.driveRef, "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY", "stale");
    ReadPhysicalDriveInfo::PublishEncryptionAndHostMode(f.drive(), reply([](PHYSICAL_DRIVE_STATUS& r) {
                                                            r.bEncryptionFlags = 0x04;
                                                            std::memcpy(r.sEncryptionKeyName, "KEY", 3);
                                                        }),
                                                        f.controller);
    EXPECT_FALSE(f.has("ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY"));
    EXPECT_FALSE(f.has("ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY"));
    EXPECT_FALSE(f.has("ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME"));
    EXPECT_EQ(f["ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"], "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE");
    EXPECT_EQ(f["ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE"], "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE");
    EXPECT_EQ(f["ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP"],
              "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE");

    ReadPhysicalDriveInfo::PublishEncryptionAndHostMode(f.drive(), reply([](PHYSICAL_DRIVE_STATUS& r) {
                                                            r.dwMiscDriveFlags = 0x02;
                                                            r.bEncryptionFlags = 0xFF;
                                                            std::memset(r.sEncryptionKeyName, 'K',
                                                                        sizeof r.sEncryptionKeyName);
                                                            r.wDriveEncryptionFlags = 0x18;
                                                        }),
                                                        f.controller);
    for (const char* name :
         {"ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY",
          "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING", "ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK",
          "ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND",
          "ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_WARDEX_CONNECTION_ISSUE"}) {
        std::string value = name;
        value.replace(0, 9, "ATTR_VALUE");
        EXPECT_EQ(f[name], value + "_TRUE");
    }
    EXPECT_FALSE(f.has("ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_NEEDS_KEY"));
    EXPECT_EQ(f["ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME"], std::string(64, 'K'));
    EXPECT_EQ(f["ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"], "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE");
    EXPECT_EQ(f["ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE"], "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");
    EXPECT_EQ(f["ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP"],
              "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE");

    // A name of blanks is trimmed to nothing and not stored.
    Fixture blank({{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}});
    ReadPhysicalDriveInfo::PublishEncryptionAndHostMode(blank.drive(), reply([](PHYSICAL_DRIVE_STATUS& r) {
                                                            r.dwMiscDriveFlags = 0x02;
                                                            std::memset(r.sEncryptionKeyName, ' ', 10);
                                                        }),
                                                        blank.controller);
    EXPECT_FALSE(blank.has("ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME"));
}

TEST(PhysicalDriveGroups, WriteBufferModesComeAndGo) {
    Fixture f({});
    const char* names[] = {
        "ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D", "ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E",
        "ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7", "ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5"};
    ReadPhysicalDriveInfo::PublishEncryptionAndHostMode(
        f.drive(), reply([](PHYSICAL_DRIVE_STATUS& r) { r.dwMiscDriveFlags = 0x3C; }), f.controller);
    for (const char* name : names) {
        std::string value = name;
        value.replace(0, 9, "ATTR_VALUE");
        EXPECT_EQ(f[name], value + "_TRUE");
    }
    ReadPhysicalDriveInfo::PublishEncryptionAndHostMode(f.drive(), reply([](PHYSICAL_DRIVE_STATUS&) {}),
                                                        f.controller);
    for (const char* name : names)
        EXPECT_FALSE(f.has(name)) << name;
}

// --- Host-bus-adapter mode -----------------------------------------------------

TEST(PhysicalDriveGroups, ExposureInHbaMode) {
    for (bool masked : {true, false}) {
        Fixture f({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}});
        ReadPhysicalDriveInfo::PublishEncryptionAndHostMode(
            f.drive(), reply([&](PHYSICAL_DRIVE_STATUS& r) { r.dwMiscDriveFlags = masked ? 0x80 : 0; }),
            f.controller);
        EXPECT_EQ(f["ATTR_NAME_MASKED_FROM_HBA_HAS_RIS"], masked
                                                              ? "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"
                                                              : "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE");
        EXPECT_EQ(f["ATTR_NAME_DRIVE_EXPOSED_TO_OS"],
                  masked ? "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE" : "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
    }
}

TEST(PhysicalDriveGroups, MixedModePortsDecideTheDriveType) {
    constexpr const char* kMixed = "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE";
    struct Case {
        const char* what;
        std::uint8_t connectors[4];
        std::uint8_t connectorMode;
        int kind;
        const char* pending; // pending mode of port 1
        const char* match;
        const char* driveType;
        const char* exposed;
        const char* portMode;
    };
    const Case cases[] = {
        {"HBA port, array drive",
         {1, 0xFF, 0xFF, 0xFF},
         0,
         2,
         nullptr,
         "ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE",
         "ATTR_VALUE_DRIVE_TYPE_HBA_MODE",
         "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE",
         "ATTR_VALUE_PORT_MODE_VELARARRAY"},
        {"no connector, mixed unassigned",
         {0xFF, 0xFF, 0xFF, 0xFF},
         2,
         2,
         nullptr,
         "ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE",
         "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED",
         "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE",
         "ATTR_VALUE_PORT_MODE_MIXED"},
        {"no connector, mixed data drive",
         {0xFF, 0xFF, 0xFF, 0xFF},
         2,
         0,
         nullptr,
         "ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE",
         "ATTR_VALUE_DRIVE_TYPE_DATA",
         "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE",
         "ATTR_VALUE_PORT_MODE_MIXED"},
        {"mode 7 reads as unknown",
         {2, 0xFF, 0xFF, 0xFF},
         7,
         2,
         "ATTR_VALUE_PENDING_PORT_MODE_HBA",
         "ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE",
         "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING",
         "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE",
         "ATTR_VALUE_PORT_MODE_UNKNOWN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f({{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", kMixed}}, c.kind);
        f.addPort(1, "ATTR_VALUE_PORT_MODE_HBA");
        f.addPort(2, "ATTR_VALUE_PORT_MODE_VELARARRAY", c.pending);
        ReadPhysicalDriveInfo::PublishEncryptionAndHostMode(
            f.drive(), reply([&](PHYSICAL_DRIVE_STATUS& r) {
                std::memcpy(r.bConnectorInfo, c.connectors, 4);
                r.bConnectorMode = c.connectorMode;
                for (std::uint8_t i = 0; i < 16; ++i)
                    r.bDeviceUniqueID[i] = std::uint8_t(0xA0 + i);
            }),
            f.controller);
        EXPECT_EQ(f["ATTR_NAME_DRIVE_PORTS_MATCH"], c.match);
        EXPECT_EQ(f["ATTR_NAME_DRIVE_TYPE"], c.driveType);
        EXPECT_EQ(f["ATTR_NAME_DRIVE_EXPOSED_TO_OS"], c.exposed);
        EXPECT_EQ(f["ATTR_NAME_PORT_MODE"], c.portMode);
        EXPECT_EQ(f["ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN"], "ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_FALSE");
        EXPECT_EQ(f["ATTR_NAME_DRIVE_UNIQUE_ID"], "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF");
        EXPECT_EQ(f["ATTR_NAME_DRIVE_CONNECTOR_PHY0"], std::to_string(c.connectors[0]));
        EXPECT_EQ(f["ATTR_NAME_DRIVE_CONNECTOR_PHY3"], "255");
    }
    Fixture dual({{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", kMixed}});
    ReadPhysicalDriveInfo::PublishEncryptionAndHostMode(
        dual.drive(), reply([](PHYSICAL_DRIVE_STATUS& r) {
            const std::uint8_t connectors[4] = {4, 5, 0xFF, 0xFF}; // no such ports: no flag changes
            std::memcpy(r.bConnectorInfo, connectors, 4);
        }),
        dual.controller);
    EXPECT_EQ(dual["ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN"], "ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_TRUE");
    EXPECT_EQ(dual["ATTR_NAME_DRIVE_PORTS_MATCH"], "ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE");
}

// --- Location, paths and boot target -------------------------------------------

TEST(PhysicalDriveGroups, PortBoxAndBay) {
    struct Case {
        bool longNames;
        const char* longName;
        const char* shortName;
        std::uint8_t box, bay;
        const char* port;
        const char* boxText;
        const char* bayText;
    };
    const Case cases[] = {
        {true, "", "1I", 0, 4, "1I", "0", "4"},
        {true, "  Port 1I Long  ", "1I", 1, 1, "Port 1I Long", "1", "1"},
        {false, "Port 1I Long", "2E", 1, 1, "2E", "1", "1"},
        {false, "", "??", 0xFF, 0xFF, "ATTR_VALUE_PORT_UNKNOWN", "ATTR_VALUE_BOX_UNKNOWN",
         "ATTR_VALUE_BAY_UNKNOWN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        Fixture f({});
        if (c.longNames)
            set(*f.controller, "ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED",
                "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE");
        ReadPhysicalDriveInfo::PublishLocationAndPaths(f.drive(), reply([&](PHYSICAL_DRIVE_STATUS& r) {
                                                           std::memcpy(r.bLongConnectorName, c.longName,
                                                                       std::strlen(c.longName));
                                                           std::memcpy(r.sPhysicalPort, c.shortName, 2);
                                                           r.bPhysicalBox = c.box;
                                                           r.bPhysicalBay = c.bay;
                                                       }),
                                                       f.controller);
        EXPECT_EQ(f["ATTR_NAME_PORT"], c.port);
        EXPECT_EQ(f["ATTR_NAME_BOX"], c.boxText);
        EXPECT_EQ(f["ATTR_NAME_BAY"], c.bayText);
    }
}

using testsupport::pathsOf;

TEST(PhysicalDriveGroups, RedundantPaths) {
    Fixture f({{"ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE"}});
    set(*f.controller, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    ReadPhysicalDriveInfo::PublishLocationAndPaths(f.drive(), reply([](PHYSICAL_DRIVE_STATUS& r) {
                                                       r.bRedundantPathPresentMap = 0x03;
                                                       r.bRedundantPathFailureMap = 0x02;
                                                       r.bActivePathNumber = 0;
                                                       std::memcpy(r.sMultiPathPort1, "1I", 2);
                                                       std::memcpy(r.sMultiPathPort2, "2I", 2);
                                                       r.bMultiPathBox1 = 1;
                                                       r.bMultiPathBox2 = 3;
                                                       r.bPhysicalBay = 7;
                                                   }),
                                                   f.controller);
    const std::vector<std::map<std::string, std::string>> expected = {
        {{"ATTR_NAME_PORT", "1I"},
         {"ATTR_NAME_BOX", "1"},
         {"ATTR_NAME_BAY", "7"},
         {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"},
         {"ATTR_NAME_IS_PATH_ACTIVE", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"}},
        {{"ATTR_NAME_PORT", "2I"},
         {"ATTR_NAME_BOX", "3"},
         {"ATTR_NAME_BAY", "7"},
         {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"},
         {"ATTR_NAME_IS_PATH_ACTIVE", "ATTR_VALUE_IS_PATH_ACTIVE_FALSE"}},
    };
    EXPECT_EQ(pathsOf(*f.driveRef), expected);

    // A failed path counts even when the present map lacks it; a single path
    // is stored too.
    ReadPhysicalDriveInfo::PublishLocationAndPaths(f.drive(), reply([](PHYSICAL_DRIVE_STATUS& r) {
                                                       r.bRedundantPathPresentMap = 0x01;
                                                       r.bRedundantPathFailureMap = 0x04;
                                                       r.bActivePathNumber = 2;
                                                   }),
                                                   f.controller);
    auto paths = pathsOf(*f.driveRef);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[1]["ATTR_NAME_MULTI_DOMAIN_STATUS"], "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
    EXPECT_EQ(paths[1]["ATTR_NAME_IS_PATH_ACTIVE"], "ATTR_VALUE_IS_PATH_ACTIVE_TRUE");
    ReadPhysicalDriveInfo::PublishLocationAndPaths(
        f.drive(), reply([](PHYSICAL_DRIVE_STATUS& r) { r.bRedundantPathPresentMap = 0x01; }), f.controller);
    EXPECT_EQ(pathsOf(*f.driveRef).size(), 1u);
}

TEST(PhysicalDriveGroups, BootTargetByTheControllersBootVolumes) {
    struct Case {
        const char* primary; // null: absent
        const char* secondary;
        bool target;
    };
    const Case cases[] = {
        {"ID1", "ID2", true},      {"OTHER", "ID1", true}, {nullptr, "ID1", false},
        {"OTHER", nullptr, false}, {"ID", nullptr, false},
    };
    for (const auto& c : cases) {
        Fixture f({});
        if (c.primary) set(*f.controller, "ATTR_NAME_BOOT_VOLUME_PRIMARY", c.primary);
        if (c.secondary) set(*f.controller, "ATTR_NAME_BOOT_VOLUME_SECONDARY", c.secondary);
        set(*f.driveRef, "ATTR_NAME_DRIVE_UNIQUE_ID", "ID1");
        ReadPhysicalDriveInfo::PublishBootTarget(f.drive(), f.controller);
        EXPECT_EQ(f["ATTR_NAME_BOOT_TARGET"], c.target ? "ATTR_VALUE_BOOT_TARGET_TRUE" : "");
    }
}

// --- Identity rules --------------------------------------------------------------

TEST(PhysicalDriveGroups, RotationNativeBlocksTemperaturesAndFirmware) {
    struct Case {
        const char* what;
        std::uint32_t rpm;
        std::uint8_t deviceType;
        std::uint8_t exponent;
        std::uint8_t current, threshold;
        const char* firmware;
        const char* minimum;
        const char* model;
        const char* speed;
        const char* native;
        const char* currentText;
        const char* thresholdText;
        const char* requiresUpdate;
        const char* minimumText;
    };
    constexpr const char* kNo = "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE";
    constexpr const char* kYes = "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE";
    const Case cases[] = {
        {"7200", 7200, 2, 0, 30, 60, "1.2", "1.10", "X", "7200", "512", "30", "60", kNo, "1.10"},
        {"10025", 10025, 1, 3, 0xFF, 0xFF, "AB", "ABC", "X", "10000", "4096", "", "255", kYes, "ABC"},
        {"15050", 15050, 0, 0, 0, 0, "AB", "AB", "X", "15100", "512", "", "", kNo, "AB"},
        {"solid state", 1, 2, 0, 35, 0, "VQA1", "", "X", "", "512", "35", "", kNo, ""},
        {"expander", 7200, 5, 0, 35, 0, "VQA1", "", "X", "", "512", "35", "", kNo, ""},
        {"built-in rule", 0, 2, 0, 35, 0, "VQA2    ", "", "VELAR SIM1200SAS12G  ", "", "512", "35", "", kYes,
         "VQA4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f({});
        ReadPhysicalDriveInfo::PublishIdentityAndHealth(
            f.drive(), reply([&](PHYSICAL_DRIVE_STATUS& r) {
                r.dwRPM = c.rpm;
                r.bDeviceType = c.deviceType;
                r.wLogicalBlockSize = 512;
                r.bLogicalBlocksPerPhysicalBlock = c.exponent;
                r.bCurrentTemperature = c.current;
                r.bTemperatureThreshold = c.threshold;
                std::memcpy(r.sDriveFirmwareRevision, c.firmware, std::strlen(c.firmware));
                std::memcpy(r.sMinimumGoodFirmwareRevision, c.minimum, std::strlen(c.minimum));
                std::memcpy(r.sDriveModel, c.model, std::strlen(c.model));
            }),
            f.controller, f.controller, false);
        EXPECT_EQ(f["ATTR_NAME_ROTATIONAL_SPEED"], c.speed);
        EXPECT_EQ(f["ATTR_NAME_NATIVE_BLOCK_SIZE"], c.native);
        EXPECT_EQ(f["ATTR_NAME_CURRENT_TEMPERATURE"], c.currentText);
        EXPECT_EQ(f["ATTR_NAME_TEMPERATURE_THRESHOLD"], c.thresholdText);
        EXPECT_EQ(f["ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE"], c.requiresUpdate);
        EXPECT_EQ(f["ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION"], c.minimumText);
        EXPECT_EQ(f["ATTR_NAME_DRIVE_MODEL"], c.model);
    }
}

} // namespace
