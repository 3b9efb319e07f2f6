// The bottom-up recount of a controller's devices, on trees built here.

#include "ControllerReaderKit.h"

#include "schema/DeviceAssociationOperation.h"

#include <initializer_list>
#include <map>

namespace {

using namespace readertest;

constexpr const char* kAlwaysCounted[] = {"ATTR_NAME_ARRAY_COUNT",
                                          "ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT",
                                          "ATTR_NAME_CACHE_ARRAY_COUNT",
                                          "ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT",
                                          "ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT",
                                          "ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT",
                                          "ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT",
                                          "ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT",
                                          "ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT",
                                          "ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT",
                                          "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT"};

// Drive kinds of the physical drive constructor.
enum Kind { kData = 0, kSpare = 1, kUnassigned = 2, kHbaMode = 3, kHbaModePending = 4, k4Kn = 7 };

struct CountTree {
    ControllerInRoot controller;

    static void set(const Core::DevicePtr& device, const char* name, const std::string& value) {
        device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }

    Core::DevicePtr array(std::uint16_t number, std::initializer_list<std::uint16_t> dataDrives,
                          bool caching) {
        LogicalDriveMap logical;
        logical.SetRepresentation(0, 4, false, 0);
        PhysicalDriveMap data, none;
        data.SetRepresentation(0, 16, false, 0);
        none.SetRepresentation(0, 16, false, 0);
        for (auto d : dataDrives)
            data.SetDrive(d);
        Core::DevicePtr device(
            new Schema::Array(number, logical, data, none, none, none, none, {}, 0, false));
        if (caching)
            set(device, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
        else
            set(device, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA");
        controller.device->OnDeviceAdded(device);
        return device;
    }

    // type: "DATA", "CACHE" or "" for none.
    Core::DevicePtr logicalDrive(const Core::DevicePtr& parent, std::uint16_t number, const std::string& type,
                                 bool encrypted = false, bool writeBack = false) {
        Core::DevicePtr device(new Schema::LogicalDrive(number, "sd"));
        if (!type.empty())
            set(device, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_" + type);
        set(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
            encrypted ? "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON" : "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF");
        if (writeBack) set(device, "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK");
        parent->OnDeviceAdded(device);
        return device;
    }

    Core::DevicePtr drive(std::uint16_t number, Kind kind, bool exposed = false,
                          std::initializer_list<Core::DevicePtr> dataOf = {}, Core::DevicePtr parent = {}) {
        Core::DevicePtr device(new Schema::PhysicalDrive("pd", number, kind));
        if (exposed) set(device, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
        (parent ? parent : controller.device)->OnDeviceAdded(device);
        for (const auto& array : dataOf)
            Core::DeviceAssociationOperation::AddAssociatedDevice("ASSOCIATION_DATA_DRIVE", device, array);
        return device;
    }

    void count() { Info::UpdateDeviceCounts(*controller); }
    std::string text(const char* name) const { return controller.text(name); }
};

TEST(DeviceCounts, AnEmptyControllerCountsZeros) {
    CountTree t;
    t.controller.set("ATTR_NAME_CACHE_ARRAY_COUNT_ERROR", "ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE");
    t.controller.set("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING",
                     "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE");
    t.controller.set("ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT", "4");
    t.count();
    for (const char* name : kAlwaysCounted) {
        if (std::string(name) == "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT") {
            EXPECT_FALSE(t.controller.has(name));
        } else {
            EXPECT_EQ(t.text(name), "0") << name;
        }
    }
    EXPECT_FALSE(t.controller.has("ATTR_NAME_CACHE_ARRAY_COUNT_ERROR"));
    EXPECT_FALSE(t.controller.has("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING"));
}

TEST(DeviceCounts, DrivesByRoleAndArraysByType) {
    for (bool encryption : {false, true}) {
        SCOPED_TRACE(encryption ? "encryption enabled" : "encryption not enabled");
        CountTree t;
        if (encryption)
            t.controller.set("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
        auto data = t.array(0, {0, 1, 2, 3}, false);
        auto cache = t.array(1, {4, 5}, true);
        // Two encrypted data drives: the array's four data drives count once.
        t.logicalDrive(data, 0, "DATA", true);
        t.logicalDrive(data, 1, "DATA", true);
        t.logicalDrive(data, 3, ""); // no type: counted nowhere
        t.logicalDrive(cache, 2, "CACHE", true);
        for (std::uint16_t d = 0; d < 4; ++d)
            t.drive(d, kData, false, {data});
        t.drive(4, kData, false, {data, cache}); // serves a caching array: a caching drive
        t.drive(5, kData, false, {cache});
        t.drive(6, kData); // no association: a data drive
        t.drive(7, kSpare);
        t.drive(8, kUnassigned, true); // exposed: also an HBA-mode drive
        t.drive(9, kUnassigned, false);
        t.drive(10, kHbaMode);
        t.drive(11, kHbaModePending, true);
        t.drive(12, kHbaModePending, false);
        t.drive(13, k4Kn);
        // Drives below a drive cage count like those below the controller.
        PhysicalDriveMap bays;
        bays.SetRepresentation(0, 16, false, 0);
        Core::DevicePtr cage(new Schema::DriveCage(1, 2, "1I", bays));
        t.controller.device->OnDeviceAdded(cage);
        t.drive(14, kData, false, {}, cage);
        t.count();

        const std::map<std::string, std::string> expected = {
            {"ATTR_NAME_ARRAY_COUNT", "2"},
            {"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2"},
            {"ATTR_NAME_CACHE_ARRAY_COUNT", "1"},
            {"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "1"},
            {"ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "2"},
            {"ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT", "6"},
            {"ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT", "2"},
            {"ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT", "1"},
            {"ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT", "2"},
            {"ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT", "3"},
            // Every array with an encrypted logical drive, whatever its type.
            {"ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT", encryption ? "6" : ""},
        };
        for (const auto& [name, value] : expected)
            EXPECT_EQ(t.text(name.c_str()), value) << name;
        EXPECT_FALSE(t.controller.has("ATTR_NAME_CACHE_ARRAY_COUNT_ERROR"));
    }
}

TEST(DeviceCounts, MoreThanOneCachingArrayIsAnErrorUntilOneGoes) {
    CountTree t;
    t.array(0, {0}, true);
    auto second = t.array(1, {1}, true);
    t.array(2, {2}, false);
    t.count();
    EXPECT_EQ(t.text("ATTR_NAME_CACHE_ARRAY_COUNT"), "2");
    EXPECT_EQ(t.text("ATTR_NAME_CACHE_ARRAY_COUNT_ERROR"), "ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE");
    t.controller.device->RemoveChild(second);
    t.count();
    EXPECT_EQ(t.text("ATTR_NAME_CACHE_ARRAY_COUNT"), "1");
    EXPECT_EQ(t.text("ATTR_NAME_ARRAY_COUNT"), "2");
    EXPECT_FALSE(t.controller.has("ATTR_NAME_CACHE_ARRAY_COUNT_ERROR"));
}

TEST(DeviceCounts, CountsAreDecimalTexts) {
    CountTree t;
    for (std::uint16_t d = 0; d < 7; ++d)
        t.drive(d, kSpare);
    t.count();
    EXPECT_EQ(t.text("ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT"), "7");
}

TEST(DeviceCounts, SsdCachingWithoutABatteryWarns) {
    struct Case {
        const char* what;
        const char *noBatteryCache, *battery, *ssdCaching, *version; // null: absent
        bool writeBack, warning;
    };
    const Case cases[] = {
        {"all conditions", "ENABLED", "FAILED", "TRUE", "2", true, true},
        {"battery status unknown", "ENABLED", nullptr, "TRUE", "2", true, true},
        {"version unknown", "ENABLED", "FAILED", "TRUE", nullptr, true, true},
        {"battery OK", "ENABLED", "OK", "TRUE", "2", true, false},
        {"SSD caching off", "ENABLED", "FAILED", "FALSE", "2", true, false},
        {"first caching version", "ENABLED", "FAILED", "TRUE", "1", true, false},
        {"no-battery write cache off", "DISABLED", "FAILED", "TRUE", "2", true, false},
        {"no-battery write cache unknown", nullptr, "FAILED", "TRUE", "2", true, false},
        {"no write-back drive", "ENABLED", "FAILED", "TRUE", "2", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountTree t;
        if (c.noBatteryCache)
            t.controller.set("ATTR_NAME_NO_BATTERY_WRITE_CACHE",
                             std::string("ATTR_VALUE_NO_BATTERY_WRITE_CACHE_") + c.noBatteryCache);
        if (c.battery)
            t.controller.set("ATTR_NAME_BATTERY_STATUS",
                             std::string("ATTR_VALUE_BATTERY_STATUS_") + c.battery);
        if (c.ssdCaching)
            t.controller.set("ATTR_NAME_SSD_CACHING_ENABLED",
                             std::string("ATTR_VALUE_SSD_CACHING_ENABLED_") + c.ssdCaching);
        if (c.version) t.controller.set("ATTR_NAME_SSD_CACHING_VERSION", c.version);
        auto array = t.array(0, {0, 1}, false);
        t.logicalDrive(array, 0, "DATA", false, false);
        t.logicalDrive(array, 1, "DATA", false, c.writeBack);
        t.count();
        EXPECT_EQ(t.text("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING"),
                  c.warning ? "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE" : "");
    }
}

} // namespace
