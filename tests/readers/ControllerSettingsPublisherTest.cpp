// Controller settings, MNP delay and cache ratio, from hand-made replies and
// from the simulated controller.

#include "ControllerReaderKit.h"

#include <cstring>
#include <vector>

namespace {

using namespace readertest;

using IdentifyFill = std::function<void(IDENTIFY_CONTROLLER&)>;
using ParametersFill = std::function<void(CONTROLLER_PARAMETERS&)>;
using SubsystemFill = std::function<void(SUBSYSTEM_PARAMETERS&)>;

constexpr const char* kRemovedEveryTime[] = {"ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION",
                                             "ATTR_NAME_RAID1_WRITE_BUFFERING",
                                             "ATTR_NAME_FIRMWARE_REQUEST_COALESCING"};

void publishSettings(ControllerInRoot& controller, const IdentifyFill& identify,
                     const ParametersFill& parameters = {}, const SubsystemFill& subsystem = {}) {
    Info::PublishControllerSettings(*controller, Identify(identify),
                                    Buffer<CONTROLLER_PARAMETERS>(parameters),
                                    Buffer<SUBSYSTEM_PARAMETERS>(subsystem));
}

IdentifyFill drives(std::uint8_t configured, std::uint16_t extended = 0) {
    return [=](IDENTIFY_CONTROLLER& id) {
        id.bConfiguredLogicalDrives = configured;
        id.wExtendedLogicalUnitCount = extended;
        id.bMoreControllerFlags = 0x20; // the drive write cache is shown
    };
}

TEST(ControllerSettings, PortModesDecideTheControllerMode) {
    struct Case {
        std::vector<std::uint8_t> internal, external;
        std::uint8_t internalCount; // what the controller claims
        const char *match, *mode;
    };
    const Case cases[] = {
        {{}, {}, 0, "TRUE", "MIXED"},
        {{0xFF}, {}, 1, "TRUE", "MIXED"},
        {{0, 0}, {}, 2, "TRUE", "VELARARRAY"},
        {{1, 1}, {}, 2, "TRUE", "HBA"},
        {{0, 1}, {}, 2, "FALSE", "MIXED"},
        {{1, 5, 0}, {}, 3, "FALSE", "HBA"}, // the scan stops at the odd port
        {{0xFF, 1, 1}, {}, 3, "TRUE", "HBA"},
        {{0}, {0}, 1, "TRUE", "VELARARRAY"},
        {{0}, {2}, 1, "FALSE", "MIXED"},
        // A list holds eight ports: the rest of a larger count is not read,
        // neither from the external list nor past the structure.
        {{1, 1, 1, 1, 1, 1, 1, 1}, {0, 0}, 255, "TRUE", "HBA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "internal count " << int(c.internalCount) << ", first mode "
                                        << (c.internal.empty() ? -1 : int(c.internal[0])));
        ControllerInRoot controller;
        controller.set("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
        publishSettings(controller, drives(1), {}, [&](SUBSYSTEM_PARAMETERS& s) {
            s.bInternalPortCount = c.internalCount;
            s.bExternalPortCount = std::uint8_t(c.internal.size() == 8 ? 0 : c.external.size());
            for (std::size_t i = 0; i < c.internal.size(); ++i)
                s.additionalInternalPortInfo[i].bConnectionMode = c.internal[i];
            for (std::size_t i = 0; i < c.external.size(); ++i)
                s.additionalExternalPortInfo[i].bConnectionMode = c.external[i];
        });
        EXPECT_EQ(controller.text("ATTR_NAME_ALL_PORTS_MATCH"),
                  std::string("ATTR_VALUE_ALL_PORTS_MATCH_") + c.match);
        EXPECT_EQ(controller.text("ATTR_NAME_CONTROLLER_MODE"),
                  std::string("ATTR_VALUE_CONTROLLER_MODE_") + c.mode);
    }
    // Without mixed mode support the ports are not looked at.
    ControllerInRoot controller;
    controller.set("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    publishSettings(controller, drives(1), {}, [](SUBSYSTEM_PARAMETERS& s) { s.bInternalPortCount = 1; });
    EXPECT_FALSE(controller.has("ATTR_NAME_ALL_PORTS_MATCH"));
    EXPECT_EQ(controller.text("ATTR_NAME_CONTROLLER_MODE"), "ATTR_VALUE_CONTROLLER_MODE_HBA");
}

// Raw settings that would all read as "on" with logical drives present.
void everythingOn(CONTROLLER_PARAMETERS& p) {
    p.bControllerConfigurationFlags = 0x0C;
    p.wQueueDepth = 8;
    p.bElevatorState = 1;
    p.bRebuildPriority = 0x80;
    p.bExpandPriority = 0;
    p.bDriveConfigurationFlags = 0x01;
}

TEST(ControllerSettings, WithoutLogicalDrivesTheNotConfiguredValuesHold) {
    struct Case {
        std::uint8_t configured;
        std::uint16_t extended;
        bool rapid;
        const char *expand, *rebuild, *elevator, *queue, *optimisation, *repair, *writeCache;
    };
    const Case cases[] = {
        {0, 0, false, "MEDIUM", "MEDIUM", "ENABLED", "AUTOMATIC", "DISABLED", "DISABLED", "DISABLED"},
        {0xFF, 0, true, "MEDIUM", "RAPID_HIGH", "ENABLED", "AUTOMATIC", "DISABLED", "DISABLED", "DISABLED"},
        {1, 0, false, "LOW", "HIGH", "DISABLED", "8", "ENABLED", "ENABLED", "ENABLED"},
        // 0xFF: the extended count holds the number of logical drives.
        {0xFF, 300, true, "LOW", "RAPID_HIGH", "DISABLED", "8", "ENABLED", "ENABLED", "ENABLED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.configured) << "/" << c.extended);
        ControllerInRoot controller;
        controller->SetExpansionMemorySize(4096);
        controller.set("ATTR_NAME_VOD_SUPPORTED", "ATTR_VALUE_VOD_SUPPORTED_TRUE");
        if (c.rapid)
            controller.set("ATTR_NAME_RAPID_REBUILD_SUPPORTED", "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE");
        publishSettings(controller, drives(c.configured, c.extended), everythingOn);
        EXPECT_EQ(controller.text("ATTR_NAME_EXPAND_PRIORITY"),
                  std::string("ATTR_VALUE_EXPAND_PRIORITY_") + c.expand);
        EXPECT_EQ(controller.text("ATTR_NAME_REBUILD_PRIORITY"),
                  std::string("ATTR_VALUE_REBUILD_PRIORITY_") + c.rebuild);
        EXPECT_EQ(controller.text("ATTR_NAME_ELEVATOR_SORT"),
                  std::string("ATTR_VALUE_ELEVATOR_SORT_") + c.elevator);
        EXPECT_EQ(controller.text("ATTR_NAME_QUEUE_DEPTH"), std::string("ATTR_VALUE_QUEUE_DEPTH_") + c.queue);
        EXPECT_EQ(controller.text("ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION"),
                  std::string("ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_") + c.optimisation);
        EXPECT_EQ(controller.text("ATTR_NAME_INCONSISTENCY_REPAIR_POLICY"),
                  std::string("ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_") + c.repair);
        EXPECT_EQ(controller.text("ATTR_NAME_DRIVE_WRITE_CACHE"),
                  std::string("ATTR_VALUE_DRIVE_WRITE_CACHE_") + c.writeCache);
    }
}

TEST(ControllerSettings, QueueDepthAndLatencyTables) {
    struct Depth {
        std::uint16_t raw;
        const char* value; // null: not published
    };
    const Depth depths[] = {{2, "ATTR_VALUE_QUEUE_DEPTH_2"},
                            {4, "ATTR_VALUE_QUEUE_DEPTH_4"},
                            {8, "ATTR_VALUE_QUEUE_DEPTH_8"},
                            {16, "ATTR_VALUE_QUEUE_DEPTH_16"},
                            {32, "ATTR_VALUE_QUEUE_DEPTH_32"},
                            {0xFFFF, "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"},
                            {3, nullptr},
                            {0, nullptr}};
    for (const auto& d : depths) {
        SCOPED_TRACE(d.raw);
        ControllerInRoot controller;
        controller.set("ATTR_NAME_VOD_SUPPORTED", "ATTR_VALUE_VOD_SUPPORTED_TRUE");
        publishSettings(controller, drives(2), [&](CONTROLLER_PARAMETERS& p) { p.wQueueDepth = d.raw; });
        EXPECT_EQ(controller.has("ATTR_NAME_QUEUE_DEPTH"), d.value != nullptr);
        if (d.value) {
            EXPECT_EQ(controller.text("ATTR_NAME_QUEUE_DEPTH"), d.value);
        }
    }
    struct Latency {
        std::uint16_t raw;
        const char* value;
    };
    const Latency latencies[] = {{0, "DEFAULT"},   {1, "LOW_250"},       {2, "MIDDLE_100"},
                                 {3, "MIDDLE_50"}, {4, "AGGRESSIVE_30"}, {5, "AGGRESSIVE_10"},
                                 {6, "DEFAULT"},   {0x8000, "DEFAULT"}};
    for (const auto& l : latencies) {
        SCOPED_TRACE(l.raw);
        ControllerInRoot controller;
        controller.set("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED",
                       "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE");
        publishSettings(controller, drives(2),
                        [&](CONTROLLER_PARAMETERS& p) { p.wElevatorLatencySetting = l.raw; });
        EXPECT_EQ(controller.text("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING"),
                  std::string("ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_") + l.value);
    }
}

TEST(ControllerSettings, ExtendedFlagsCountOnlyWhenTheStructureCoversThem) {
    // Bits 4, 5, 6, 13, 14, 15 and 16 of dwEvenMoreControllerFlags.
    const std::uint32_t evenMore = 1u << 4 | 1u << 5 | 1u << 6 | 1u << 13 | 1u << 14 | 1u << 15 | 1u << 16;
    struct Case {
        std::uint32_t fixedLength;
        bool flagsCount;
    };
    for (const Case c : {Case{1024, true}, Case{269, true}, Case{268, false}}) {
        SCOPED_TRACE(c.fixedLength);
        ControllerInRoot controller;
        for (const char* name : kRemovedEveryTime)
            controller.set(name, "stale");
        Info::PublishControllerSettings(*controller,
                                        Identify(
                                            [&](IDENTIFY_CONTROLLER& id) {
                                                id.bConfiguredLogicalDrives = 1;
                                                id.dwEvenMoreControllerFlags = evenMore;
                                            },
                                            c.fixedLength),
                                        Buffer<CONTROLLER_PARAMETERS>([](CONTROLLER_PARAMETERS& p) {
                                            p.bControllerConfigurationFlags = 0x10 | 0x40 | 0x80;
                                            p.bDriveConfigurationFlags = 0x40 | 0x80;
                                        }),
                                        Buffer<SUBSYSTEM_PARAMETERS>());
        const std::string on = c.flagsCount ? "_TRUE" : "_FALSE";
        EXPECT_EQ(controller.text("ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL"),
                  "ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL" + on);
        EXPECT_EQ(controller.text("ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING"),
                  "ATTR_VALUE_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING" + on);
        EXPECT_EQ(controller.text("ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING"),
                  "ATTR_VALUE_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING" + on);
        EXPECT_EQ(controller.text("ATTR_NAME_HAS_SPLITCACHE"), "ATTR_VALUE_HAS_SPLITCACHE" + on);
        EXPECT_EQ(controller.text("ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT"),
                  "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT" + on);
        EXPECT_EQ(controller.text("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED"),
                  "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED" + on);
        EXPECT_EQ(controller.text("ATTR_NAME_ALL_RAID_RPI_SUPPORTED"),
                  "ATTR_VALUE_ALL_RAID_RPI_SUPPORTED" + on);
        // Bit 7 of the configuration flags turns coalescing off.
        EXPECT_EQ(controller.text("ATTR_NAME_FIRMWARE_REQUEST_COALESCING"),
                  "ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_FALSE");
        EXPECT_EQ(controller.text("ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS"),
                  "ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED");
        // The settings behind a supported feature appear only with it.
        EXPECT_EQ(controller.text("ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION"),
                  c.flagsCount ? "ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE" : "");
        EXPECT_EQ(controller.text("ATTR_NAME_RAID1_WRITE_BUFFERING"),
                  c.flagsCount ? "ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE" : "");
        EXPECT_EQ(controller.text("ATTR_NAME_PREDICTIVE_SPARE_REBUILD"),
                  c.flagsCount ? "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED" : "");
    }
}

TEST(ControllerSettings, OutsideArrayModeOnlyTheModeFreeSettings) {
    ControllerInRoot controller;
    for (const char* name : kRemovedEveryTime)
        controller.set(name, "stale");
    controller->SetExpansionMemorySize(4096);
    for (const char* supported :
         {"VOD_SUPPORTED", "BOOT_VOLUME_SUPPORTED", "RAPID_REBUILD_SUPPORTED",
          "FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED", "ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED",
          "LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED"})
        controller.set(("ATTR_NAME_" + std::string(supported)).c_str(),
                       "ATTR_VALUE_" + std::string(supported) + "_TRUE");
    Info::PublishControllerSettings(*controller, Identify([](IDENTIFY_CONTROLLER& id) {
        id.bConfiguredLogicalDrives = 1;
        id.bMoreControllerFlags = 0x20;
        id.bCurrentControllerMode = 1; // HBA mode
        id.dwEvenMoreControllerFlags = 1u << 14;
    }),
                                    Buffer<CONTROLLER_PARAMETERS>([](CONTROLLER_PARAMETERS& p) {
                                        p.bPOSTPromptTimeout = 255;
                                        p.sPrimaryBootLUN[1] = 0x1F;
                                        p.sSecondaryBootLUN[15] = 0xA0;
                                    }),
                                    Buffer<SUBSYSTEM_PARAMETERS>());
    EXPECT_EQ(controller.text("ATTR_NAME_POST_PROMPT_TIMEOUT"), "255");
    EXPECT_EQ(controller.text("ATTR_NAME_DRIVE_WRITE_CACHE"), "ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED");
    EXPECT_EQ(controller.text("ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT"),
              "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE");
    EXPECT_EQ(controller.text("ATTR_NAME_BOOT_VOLUME_PRIMARY"), "001F" + std::string(28, '0'));
    EXPECT_EQ(controller.text("ATTR_NAME_BOOT_VOLUME_SECONDARY"), std::string(30, '0') + "A0");
    for (const char* absent :
         {"ATTR_NAME_EXPAND_PRIORITY", "ATTR_NAME_REBUILD_PRIORITY", "ATTR_NAME_ELEVATOR_SORT",
          "ATTR_NAME_QUEUE_DEPTH", "ATTR_NAME_HAS_SPLITCACHE", "ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS",
          "ATTR_NAME_RIGHT_PHYS_ENABLED", "ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT",
          "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "ATTR_NAME_CURRENT_REBUILD_MODE",
          kRemovedEveryTime[0], kRemovedEveryTime[1], kRemovedEveryTime[2]})
        EXPECT_FALSE(controller.has(absent)) << absent;
}

TEST(ControllerSettings, PromptTimeoutNvramFlagsAndRebuildMode) {
    struct Case {
        std::uint8_t prompt;
        std::uint32_t nvram, totalLength, moreConfig;
        bool transformation;
        const char *prompted, *rightPhys, *lookForSpares, *rebuildMode; // null: absent
    };
    const Case cases[] = {
        {0, 0, 512, 0x04, true, "0", "FALSE", "TRUE", "MANUAL"},
        {15, 1u << 5 | 1u << 9, 197, 0x04, true, "15", "TRUE", "FALSE", "MANUAL"},
        // dwMoreConfigFlags lies past a structure of 196 bytes.
        {255, 0, 196, 0x04, true, "255", "FALSE", "TRUE", "AUTOMATIC"},
        {255, 0, 512, 0x00, true, "255", "FALSE", "TRUE", "AUTOMATIC"},
        {255, 0, 512, 0x04, false, "255", "FALSE", "TRUE", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.prompt) << "/" << c.totalLength << "/" << c.transformation);
        ControllerInRoot controller;
        if (c.transformation) controller->SetPowerlessTransformationSupported(true);
        controller.set("ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED",
                       "ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_TRUE");
        controller.set("ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED",
                       "ATTR_VALUE_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED_TRUE");
        publishSettings(controller, drives(1), [&](CONTROLLER_PARAMETERS& p) {
            p.bPOSTPromptTimeout = c.prompt;
            p.dwMoreNVRAMFlags = c.nvram;
            p.dwTotalStructureLength = c.totalLength;
            p.dwMoreConfigFlags = c.moreConfig;
        });
        EXPECT_EQ(controller.text("ATTR_NAME_POST_PROMPT_TIMEOUT"), c.prompted);
        EXPECT_EQ(controller.text("ATTR_NAME_RIGHT_PHYS_ENABLED"),
                  std::string("ATTR_VALUE_RIGHT_PHYS_ENABLED_") + c.rightPhys);
        EXPECT_EQ(controller.text("ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT"),
                  std::string("ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_") + c.lookForSpares);
        EXPECT_EQ(controller.text("ATTR_NAME_CURRENT_REBUILD_MODE"),
                  c.rebuildMode ? std::string("ATTR_VALUE_CURRENT_REBUILD_MODE_") + c.rebuildMode : "");
        // Without a transformation there is no expand priority either.
        EXPECT_EQ(controller.has("ATTR_NAME_EXPAND_PRIORITY"), c.transformation);
    }
}

TEST(MNPDelay, ShownWithVariableOperatingDelaySupport) {
    struct Case {
        bool supported;
        std::uint8_t configured;
        const char* delay; // null: absent
    };
    const Case cases[] = {{true, 2, "15"}, {true, 0, "60"}, {false, 2, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.supported << "/" << int(c.configured));
        ControllerInRoot controller;
        controller.set("ATTR_NAME_MNP_DELAY", "7"); // an earlier read
        if (c.supported) controller.set("ATTR_NAME_VOD_SUPPORTED", "ATTR_VALUE_VOD_SUPPORTED_TRUE");
        Info::PublishMNPDelay(*controller, Identify(drives(c.configured)),
                              Buffer<MNP_STATUS>([](MNP_STATUS& s) { s.wMNPDelay = 15; }));
        EXPECT_EQ(controller.has("ATTR_NAME_MNP_DELAY"), c.delay != nullptr);
        if (c.delay) {
            EXPECT_EQ(controller.text("ATTR_NAME_MNP_DELAY"), c.delay);
        }
    }
}

TEST(CacheRatio, DefaultAndCurrentRatios) {
    struct Case {
        const char* what;
        std::uint8_t configured;
        std::uint16_t read, write, total, nonBattery;
        std::uint8_t shift, percentRead, percentWrite, defaultRead, defaultWrite;
        const char *defaultRatio, *ratio;
    };
    const Case cases[] = {
        {"all memory unprotected", 0, 10, 90, 100, 100, 0, 10, 90, 25, 75, "100_0", "100_0"},
        {"no logical drive", 0, 10, 90, 100, 0, 0, 10, 90, 25, 75, "25_75", "25_75"},
        {"no default given", 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, "50_50", "50_50"},
        {"percentages that add up", 1, 10, 90, 100, 0, 0, 25, 75, 0, 0, "50_50", "25_75"},
        {"shares of the memory", 1, 1, 2, 3, 0, 0, 0, 0, 0, 0, "50_50", "35_65"},
        {"shift taken modulo 32", 1, 1, 2, 3, 0, 33, 0, 0, 10, 90, "10_90", "35_65"},
        {"no cache in use", 1, 0, 0, 3, 0, 0, 0, 0, 10, 90, "10_90", "100_0"},
        // Cache in use but no memory reported: the default stands.
        {"no total memory", 1, 1, 2, 0, 5, 0, 0, 0, 10, 90, "10_90", "10_90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerInRoot controller;
        Info::PublishCacheRatio(*controller, Identify(drives(c.configured)),
                                Buffer<CACHE_CONFIG_STATUS>([&](CACHE_CONFIG_STATUS& s) {
                                    s.wReadCacheSize = c.read;
                                    s.wWriteCacheSize = c.write;
                                    s.wTotalMemorySize = c.total;
                                    s.wNonBatteryBackedMemorySize = c.nonBattery;
                                    s.bMemorySizeShiftFactor = c.shift;
                                    s.bPercentReadCache = c.percentRead;
                                    s.bPercentWriteCache = c.percentWrite;
                                    s.bDefaultPercentReadCache = c.defaultRead;
                                    s.bDefaultPercentWriteCache = c.defaultWrite;
                                }));
        EXPECT_EQ(controller.text("ATTR_NAME_DEFAULT_CACHE_RATIO"),
                  std::string("ATTR_VALUE_CACHE_RATIO_") + c.defaultRatio);
        EXPECT_EQ(controller.text("ATTR_NAME_CACHE_RATIO"), std::string("ATTR_VALUE_CACHE_RATIO_") + c.ratio);
    }
}

TEST(ControllerSettings, FromTheSimulatedController) {
    SimulatedController sim(OneController("mode=mixed cache=1024"));
    ASSERT_TRUE(sim.controller);
    auto& controller = *sim.controller;
    const auto identify = sim.Identify();
    Info::PublishControllerMode(*controller, identify);
    ASSERT_EQ(controller.text("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"),
              "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
    Info::PublishControllerSettings(*controller, identify,
                                    sim.Sense<SenseControllerParametersTrait, CONTROLLER_PARAMETERS>(),
                                    sim.Sense<SenseSubsystemInformationTrait, SUBSYSTEM_PARAMETERS>());
    // Every connector of a mixed-mode controller is in mixed mode.
    EXPECT_EQ(controller.text("ATTR_NAME_ALL_PORTS_MATCH"), "ATTR_VALUE_ALL_PORTS_MATCH_TRUE");
    EXPECT_EQ(controller.text("ATTR_NAME_CONTROLLER_MODE"), "ATTR_VALUE_CONTROLLER_MODE_MIXED");
    EXPECT_EQ(controller.text("ATTR_NAME_POST_PROMPT_TIMEOUT"), "0");

    // A new setting written to the controller is what the next read shows.
    auto parameters = sim.Sense<SenseControllerParametersTrait, CONTROLLER_PARAMETERS>();
    parameters->bPOSTPromptTimeout = 30;
    SetControllerCommand<SetControllerParametersTrait> write;
    write.SetBuffer(parameters.get(), sizeof(CONTROLLER_PARAMETERS));
    ASSERT_TRUE(write.Send(*controller));
    Info::PublishControllerSettings(*controller, identify,
                                    sim.Sense<SenseControllerParametersTrait, CONTROLLER_PARAMETERS>(),
                                    sim.Sense<SenseSubsystemInformationTrait, SUBSYSTEM_PARAMETERS>());
    EXPECT_EQ(controller.text("ATTR_NAME_POST_PROMPT_TIMEOUT"), "30");
}

} // namespace
