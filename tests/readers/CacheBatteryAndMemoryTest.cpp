// The controller's cache status and state, batteries, cache module, cache
// sizes and transformation memory, from hand-made cache configuration status
// and identify data.

#include "readers/ReadArrayControllerInfo.h"
#include "schema/Controllers.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Operations::ReadArrayControllerInfo;

struct Fixture {
    Core::DevicePtr device{new Schema::ArrayController("c", false, 32, 128, "T")};
    Schema::ArrayController& controller = static_cast<Schema::ArrayController&>(*device);
    ReadArrayControllerInfo reader;
    ReadArrayControllerInfo::Identify identify;
    ReadArrayControllerInfo::CacheStatus cache;
    ReadArrayControllerInfo::Subsystem subsystem;

    Fixture() { subsystem.reset(); }

    // dwEvenMoreControllerFlags counts only with bit 20 and a fixed length beyond it.
    void evenMoreFlags(std::uint32_t flags) {
        identify->dwYetMoreControllerFlags |= 1u << 20;
        identify->dwFixedStructureLength = 1024;
        identify->dwEvenMoreControllerFlags = flags;
    }
    void board(std::uint32_t cacheFlags, std::uint16_t disableCode = 0) {
        cache->bBoardPresent = 1;
        cache->dwCacheFlags = cacheFlags;
        cache->wCacheDisableCode = disableCode;
    }
    void set(const std::string& name, const std::string& text) {
        controller.SetAttribute(Core::AttributePair(name, Core::AttributeValue(text)));
    }
    std::string value(const std::string& name) const { return controller.GetValueAsString(name); }
    bool has(const std::string& name) const { return controller.HasAttribute(name); }
    void run() { ReadArrayControllerInfo::PublishCacheBatteryAndMemory(reader, controller, cache, identify, subsystem); }
    void sizes() { ReadArrayControllerInfo::PublishCacheSizes(reader, controller, cache, identify); }

    // "": the attribute must be absent.
    void expect(const std::map<std::string, std::string>& expected) const {
        for (const auto& [name, text] : expected) {
            if (text.empty()) EXPECT_FALSE(has(name)) << name << " = " << value(name);
            else EXPECT_EQ(value(name), text) << name;
        }
    }
};

const std::string kState = "ATTR_VALUE_CACHE_STATE_";

TEST(ControllerCacheStatus, FlagsAndDisableCodeChooseStatusStateAndControllerState) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        std::uint16_t code;
        const char* status;     // "": absent
        std::string state;      // "": absent
        const char* disabled;
        const char* controllerState;   // "": the controller stays as it was
    };
    const Case cases[] = {
        {"configured", 0x1, 0, "ATTR_VALUE_CACHE_STATUS_OK", "", "ATTR_VALUE_CACHE_DISABLED_FALSE", ""},
        {"not configured", 0x0, 0, "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED", "", "ATTR_VALUE_CACHE_DISABLED_FALSE", ""},
        {"read error", 0x6, 17, "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED", kState + "DISABLED_READ_ERROR",
         "ATTR_VALUE_CACHE_DISABLED_TRUE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
        {"wrong board", 0x2, 0, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", kState + "DISABLED_WRONG_BOARD",
         "ATTR_VALUE_CACHE_DISABLED_TRUE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
        {"low batteries", 0x2, 1, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", kState + "DISABLED_LOW_BATTERIES",
         "ATTR_VALUE_CACHE_DISABLED_TRUE", ""},
        {"cable error", 0x2, 33, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", kState + "DISABLED_CABLE_ERROR",
         "ATTR_VALUE_CACHE_DISABLED_TRUE", ""},
        {"unknown code", 0x2, 40, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", kState + "DISABLED_RUN_TDX",
         "ATTR_VALUE_CACHE_DISABLED_TRUE", ""},
        {"code between rows", 0x2, 9, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", kState + "DISABLED_RUN_TDX",
         "ATTR_VALUE_CACHE_DISABLED_TRUE", ""},
        {"valid data wins over the code", 0xA, 1, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED",
         kState + "VALID_DATA_FOUND_IN_CACHE", "ATTR_VALUE_CACHE_DISABLED_TRUE", ""},
        {"low battery data loss", 0x11, 0, "ATTR_VALUE_CACHE_STATUS_OK", kState + "ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT",
         "ATTR_VALUE_CACHE_DISABLED_FALSE", ""},
        {"error bit 5", 0x21, 0, "ATTR_VALUE_CACHE_STATUS_OK", kState + "ERROR_DETECTED_RUN_TDX",
         "ATTR_VALUE_CACHE_DISABLED_FALSE", ""},
        {"bits outside the error mask", 0x1 | 1u << 12 | 1u << 16, 0, "ATTR_VALUE_CACHE_STATUS_OK", "",
         "ATTR_VALUE_CACHE_DISABLED_FALSE", ""},
        {"incompatible module", 0x1 | 1u << 19, 0, "ATTR_VALUE_CACHE_STATUS_OK",
         kState + "DISABLED_INCOMPATIBLE_CACHE_MODULE", "ATTR_VALUE_CACHE_DISABLED_FALSE",
         "ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.set("ATTR_NAME_CACHE_STATE", "earlier");
        f.board(c.flags, c.code);
        f.run();
        f.expect({{"ATTR_NAME_CACHE_STATUS", c.status},
                  {"ATTR_NAME_CACHE_STATE", c.state},
                  {"ATTR_NAME_CACHE_DISABLED", c.disabled},
                  {"ATTR_NAME_CONTROLLER_STATE", c.controllerState},
                  {"ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE"}});
        if (*c.controllerState) { EXPECT_EQ(f.value("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_NOT_OK"); }
    }
}

TEST(ControllerCacheStatus, ADirtyCacheWaitingForItsBoardIsNoWrongBoard) {
    struct Case {
        const char* what;
        const char* logicalDrives;   // nullptr: no count published
        std::uint32_t evenMore;
        std::string state;
        bool cacheProblem;
    };
    const Case cases[] = {
        {"dirty", "2", 0, kState + "DISABLED_DIRTY_ORCHIDE_CACHE", false},
        {"dirty, module at fail-safe speed", "2", 1u << 27, kState + "DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED", false},
        {"no logical drives", "0", 0, kState + "DISABLED_WRONG_BOARD", true},
        {"no count", nullptr, 0, kState + "DISABLED_WRONG_BOARD", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.identify->pbFeaturesSupported[3] = 0x06;
        f.evenMoreFlags(c.evenMore);
        f.cache->bDetailedGlowwormHardwareStatus[2] = 0x01;
        f.cache->bCacheAutoRev = 7;
        if (c.logicalDrives) f.set("ATTR_NAME_LOGICAL_DRIVE_COUNT", c.logicalDrives);
        f.board(0x2, 0);
        f.run();
        f.expect({{"ATTR_NAME_CACHE_STATE", c.state}, {"ATTR_NAME_CACHE_AUTO_REVISION", "7"}});
        EXPECT_EQ(f.has("ATTR_NAME_CONTROLLER_STATE"), c.cacheProblem);
    }
}

TEST(ControllerCacheStatus, FeatureFlagsOfTheCacheAndTheCapacitorPack) {
    Fixture f;
    f.board(0x1 | 1u << 16 | 1u << 17);
    f.cache->bCacheSupportFlags = 0x24;
    f.cache->bCacheConfigurationFlags = 0x06;
    f.identify->dwYetMoreControllerFlags = 1u << 31;
    f.run();
    f.expect({{"ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_TRUE"},
              {"ATTR_NAME_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE"},
              {"ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE", "ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE"},
              {"ATTR_NAME_GLOWWORM_SUPPORTED", "ATTR_VALUE_GLOWWORM_SUPPORTED_TRUE"},
              {"ATTR_NAME_GLOWWORM_INSTALLED", "ATTR_VALUE_GLOWWORM_INSTALLED_TRUE"},
              {"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE"},
              {"ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED"}});

    // Without the abilities the waiting flag goes and the capacitor pack is not asked about.
    f.set("ATTR_NAME_GLOWWORM_INSTALLED", "earlier");
    f.cache->bCacheSupportFlags = 0;
    f.cache->bCacheConfigurationFlags = 0;
    f.identify->dwYetMoreControllerFlags = 0;
    f.run();
    f.expect({{"ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_FALSE"},
              {"ATTR_NAME_WAIT_FOR_CACHE_ROOM", ""},
              {"ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE", "ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_FALSE"},
              {"ATTR_NAME_GLOWWORM_SUPPORTED", "ATTR_VALUE_GLOWWORM_SUPPORTED_FALSE"},
              {"ATTR_NAME_GLOWWORM_INSTALLED", "earlier"},
              {"ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED"}});
}

TEST(ControllerCacheBatteries, CountChargeAndFailures) {
    struct Case {
        std::uint16_t count, charged, failed;
        const char* status;   // "": absent
        std::vector<unsigned> failedList;   // empty: absent
    };
    // A list is stored only when its text is not empty, and a list of one
    // value renders no text: one failed battery leaves no list.
    const Case cases[] = {
        {2, 0x0001, 0x0000, "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED", {}},
        {2, 0x0003, 0x0000, "ATTR_VALUE_BATTERY_STATUS_OK", {}},
        {2, 0x0003, 0x0005, "ATTR_VALUE_BATTERY_STATUS_FAILED", {0, 2}},
        {3, 0x0000, 0x8003, "ATTR_VALUE_BATTERY_STATUS_FAILED", {0, 1, 15}},
        {1, 0x8000, 0x8000, "ATTR_VALUE_BATTERY_STATUS_FAILED", {}},
        {0, 0x0000, 0x0001, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.charged << " " << c.failed);
        Fixture f;
        f.set("ATTR_NAME_BATTERY_STATUS", "earlier");
        f.set("ATTR_NAME_BATTERY_FAILED_LIST", "earlier");
        f.board(0x1);
        f.cache->wBatteryCount = c.count;
        f.cache->wBatteryStatus = c.charged;
        f.cache->wFailedBatteries = c.failed;
        f.run();
        f.expect({{"ATTR_NAME_BATTERY_PACK_COUNT", std::to_string(c.count)}, {"ATTR_NAME_BATTERY_STATUS", c.status}});
        if (c.failedList.empty()) {
            EXPECT_FALSE(f.has("ATTR_NAME_BATTERY_FAILED_LIST"));
            continue;
        }
        const auto value = f.controller.GetValue("ATTR_NAME_BATTERY_FAILED_LIST");
        const auto* list = value.value().valuePtr<Common::list<Core::AttributeValue>>();
        ASSERT_NE(list, nullptr);
        std::vector<unsigned> numbers;
        for (const auto& element : *list) {
            const auto* number = element.value().valuePtr<std::uint8_t>();
            ASSERT_NE(number, nullptr);
            numbers.push_back(*number);
        }
        EXPECT_EQ(numbers, c.failedList);
    }
}

TEST(ControllerCacheBoard, WithoutABoardTheStatusGoesAndTransformationMemoryIsTheExpansionMemory) {
    Fixture f;
    f.set("ATTR_NAME_CACHE_STATUS", "earlier");
    f.set("ATTR_NAME_BATTERY_PACK_COUNT", "earlier");
    f.set("ATTR_NAME_CACHE_SIZE_TOTAL", "earlier");
    f.controller.SetExpansionMemorySize(3000);
    f.controller.SetPowerlessTransformationSupported(true);
    f.run();
    f.expect({{"ATTR_NAME_CACHE_STATUS", ""},
              {"ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE"},
              {"ATTR_NAME_BATTERY_PACK_COUNT", ""},
              {"ATTR_NAME_CACHE_SIZE_TOTAL", ""},
              {"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "6000"},
              {"ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT", "ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE"}});

    // Sizes without a board come only when the controller says so; the
    // transformation memory is still the expansion memory, uncapped.
    Fixture g;
    g.evenMoreFlags(1u << 13);
    g.cache->wReadCacheSize = 10;
    g.cache->wWriteCacheSize = 30;
    g.controller.SetExpansionMemorySize(40000);
    g.run();
    g.expect({{"ATTR_NAME_CACHE_SIZE_READ", "20"},
              {"ATTR_NAME_CACHE_SIZE_WRITE", "60"},
              {"ATTR_NAME_CACHE_SIZE_TOTAL", ""},
              {"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "80000"},
              {"ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT", "ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_FALSE"}});
}

TEST(ControllerCacheModule, TheSubsystemLengthBoundsWidthAndRate) {
    struct Case {
        std::uint32_t length;
        const char* width;
        const char* rate;
    };
    const Case cases[] = {{2048, "72", "2133"}, {1259, "72", "2133"}, {1258, "72", ""}, {1257, "72", ""}, {1256, "", ""}, {0, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        Fixture f;
        f.board(0x1);
        f.subsystem.allocateArray(2048);
        auto* bytes = reinterpret_cast<std::uint8_t*>(f.subsystem.get());
        for (int i = 0; i < 4; ++i) bytes[704 + i] = std::uint8_t(c.length >> (8 * i));
        bytes[1256] = 72;
        bytes[1258] = 2133 & 0xFF;
        bytes[1259] = 2133 >> 8;
        f.run();
        f.expect({{"ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH", c.width}, {"ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE", c.rate}});
    }
    // A reply shorter than the fields it claims, and no reply at all.
    for (std::uint64_t size : {1024u, 0u}) {
        SCOPED_TRACE(size);
        Fixture f;
        f.board(0x1);
        if (size) {
            f.subsystem.allocateArray(size);
            reinterpret_cast<std::uint8_t*>(f.subsystem.get())[705] = 0x08;   // claims 2048
        }
        f.run();
        f.expect({{"ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH", ""}, {"ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE", ""}});
    }
}

TEST(ControllerCacheSizes, SizesAreShiftedAndDoubledInThirtyTwoBits) {
    struct Case {
        const char* what;
        std::uint16_t total, notBacked;
        std::uint8_t shift;
        const char* totalSize;
        const char* backed;
        const char* notBackedSize;
        const char* hasBbwc;
    };
    const Case cases[] = {
        {"all battery-backed", 1024, 0, 2, "8192", "8192", "0", "TRUE"},
        {"part not backed", 1024, 256, 2, "8192", "6144", "2048", "TRUE"},
        {"nothing backed", 512, 512, 0, "1024", "0", "1024", "FALSE"},
        {"more not backed than in total", 1, 2, 0, "2", "4294967294", "4", "TRUE"},
        {"shift 31: doubled out of 32 bits", 1, 0, 31, "0", "0", "0", "TRUE"},
        {"shift beyond the width", 0xFFFF, 1, 40, "0", "0", "0", "FALSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.board(0x1);
        f.cache->wTotalMemorySize = c.total;
        f.cache->wNonBatteryBackedMemorySize = c.notBacked;
        f.cache->bMemorySizeShiftFactor = c.shift;
        f.sizes();
        f.expect({{"ATTR_NAME_CACHE_SIZE_TOTAL", c.totalSize},
                  {"ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC", c.backed},
                  {"ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC", c.notBackedSize},
                  {"ATTR_NAME_CACHE_HAS_BBWC", std::string("ATTR_VALUE_CACHE_HAS_BBWC_") + c.hasBbwc}});
    }
}

TEST(ControllerCacheSizes, ReadAndWriteSizesOnlyForASplitOfAtMost98) {
    struct Case {
        std::uint8_t read, write;
        bool shown;
    };
    const Case cases[] = {{50, 50, false}, {50, 48, true}, {50, 49, false}, {60, 40, false}, {0, 0, true}, {255, 255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << unsigned(c.read) << "/" << unsigned(c.write));
        Fixture f;
        f.board(0x1);
        f.cache->wReadCacheSize = 100;
        f.cache->wWriteCacheSize = 300;
        f.cache->bPercentReadCache = c.read;
        f.cache->bPercentWriteCache = c.write;
        f.sizes();
        f.expect({{"ATTR_NAME_CACHE_SIZE_READ", c.shown ? "200" : ""}, {"ATTR_NAME_CACHE_SIZE_WRITE", c.shown ? "600" : ""}});
    }
}

TEST(ControllerCacheSizes, TransformationMemoryAndItsCap) {
    struct Case {
        const char* what;
        std::uint16_t batteries;
        const char* batteryStatus;   // nullptr: absent
        std::uint32_t expansion;
        bool powerless;
        std::uint8_t controllerFlags;
        const char* expected;
    };
    const Case cases[] = {
        {"batteries charged, expansion memory", 1, "ATTR_VALUE_BATTERY_STATUS_OK", 1000, false, 0, "2000"},
        {"batteries charged, no expansion memory: the backed cache", 1, "ATTR_VALUE_BATTERY_STATUS_OK", 0, false, 0, "256"},
        {"batteries not charged", 1, "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED", 1000, false, 0, "0"},
        {"battery status unknown", 1, nullptr, 1000, false, 0, "0"},
        {"no batteries, powerless transformation", 0, nullptr, 1000, true, 0, "2000"},
        {"no batteries", 0, nullptr, 1000, false, 0, "0"},
        {"capped", 1, "ATTR_VALUE_BATTERY_STATUS_OK", 40000, false, 0, "65535"},
        {"exempt with a board", 1, "ATTR_VALUE_BATTERY_STATUS_OK", 40000, false, 0x04, "80000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.board(0x1);
        f.cache->wTotalMemorySize = 128;
        f.cache->wBatteryCount = c.batteries;
        f.identify->bControllerFlags = c.controllerFlags;
        if (c.batteryStatus) f.set("ATTR_NAME_BATTERY_STATUS", c.batteryStatus);
        f.set("ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE");
        f.controller.SetExpansionMemorySize(c.expansion);
        f.controller.SetPowerlessTransformationSupported(c.powerless);
        f.sizes();
        EXPECT_EQ(f.value("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"), c.expected);
    }
}

TEST(ControllerCacheSizes, FirmwareVersionRulesOfTheModelTables) {
    struct Case {
        const char* model;
        const char* firmware;   // nullptr: absent
        const char* surfaceAnalysisUpdate;
        const char* transformation;
    };
    // E410 needs 3.02 for surface analysis and 3.50 before its exemption holds.
    const Case cases[] = {
        {"VELAR_E410", "3.00", "TRUE", "65535"},
        {"VELAR_E410", "3.10", "FALSE", "65535"},
        {"VELAR_E410", "3.50", "FALSE", "80000"},
        {"VELAR_E410", nullptr, "TRUE", "65535"},
        {"VELAR_E410", "new", "TRUE", "65535"},
        {"VELAR_A110", " 2.5 build 7", "TRUE", "80000"},
        {"VELAR_A110", "2.52", "FALSE", "80000"},
        {"VELAR_C310", "0.01", "FALSE", "80000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << (c.firmware ? c.firmware : "(none)"));
        Fixture f;
        f.board(0x1);
        f.cache->wBatteryCount = 0;
        f.identify->bControllerFlags = 0x04;
        f.controller.SetExpansionMemorySize(40000);
        f.controller.SetPowerlessTransformationSupported(true);
        f.set("ATTR_NAME_CONTROLLER_NAME", std::string("ATTR_VALUE_CONTROLLER_NAME_") + c.model);
        if (c.firmware) f.set("ATTR_NAME_FIRMWARE_VERSION", c.firmware);
        f.sizes();
        EXPECT_EQ(f.value("ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE"),
                  std::string("ATTR_VALUE_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE_") + c.surfaceAnalysisUpdate);
        EXPECT_EQ(f.value("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"), c.transformation);
    }
}

TEST(ControllerCacheSizes, ParityErrorsOnlyWithABoard) {
    Fixture f;
    f.cache->wParityReadErrors = 3;
    f.cache->wParityWriteErrors = 4;
    f.sizes();
    f.expect({{"ATTR_NAME_CACHE_PARITY_READ_ERRORS", ""}, {"ATTR_NAME_CACHE_PARITY_WRITE_ERRORS", ""}});
    f.board(0x1);
    f.sizes();
    f.expect({{"ATTR_NAME_CACHE_PARITY_READ_ERRORS", "3"}, {"ATTR_NAME_CACHE_PARITY_WRITE_ERRORS", "4"}});
}

} // namespace
