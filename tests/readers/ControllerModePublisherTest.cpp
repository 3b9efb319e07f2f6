// Controller mode and pending mode, power modes and board power, surface
// analysis: decision tables on scripted replies, and the simulated controller
// for the commands, their order and their failures.

#include "ControllerReaderKit.h"

#include "sim/Topology.h"

#include <map>
#include <set>
#include <vector>

namespace {

using namespace readertest;

// A controller whose BMIC senses are answered from a script: a reply per
// opcode, or a hardware error for the opcodes told to fail.
class ScriptedController : public Schema::ArrayController {
public:
    ScriptedController() : Schema::ArrayController("scripted", false, 64, 128, "SN:S") {}

    bool Submit(BmicCommand& command) override {
        auto* request = command.GetRequest();
        char text[16];
        std::snprintf(text, sizeof text, "%02X/%u", request->opcode, request->blockField);
        sent.push_back(text);
        if (failing.count(request->opcode)) {
            request->scsiStatus = 2;
            if (request->sense && request->senseLength > 13) request->sense[2] = 4;
            return false;
        }
        const auto& reply = replies[request->opcode];
        if (request->data) {
            std::memset(request->data, 0, request->dataLength);
            if (!reply.empty())
                std::memcpy(request->data, reply.data(),
                            std::min<std::size_t>(reply.size(), request->dataLength));
        }
        return true;
    }

    template <class T> void answer(std::uint8_t opcode, const std::function<void(T&)>& fill) {
        T value{};
        fill(value);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        replies[opcode].assign(bytes, bytes + sizeof value);
    }

    std::map<std::uint8_t, std::vector<std::uint8_t>> replies;
    std::set<std::uint8_t> failing;
    std::vector<std::string> sent;
};

struct Scripted {
    Scripted() {
        root = (new Schema::ModRoot())->SharedFromThis();
        device = Core::DevicePtr(controller = new ScriptedController());
        root->OnDeviceAdded(device);
    }
    std::string text(const char* name) const { return device->GetValueAsString(name); }
    bool has(const char* name) const { return device->HasAttribute(name); }

    Core::DevicePtr root, device;
    ScriptedController* controller;
};

constexpr std::uint32_t kHbaMode = 1u << 25; // dwYetMoreControllerFlags
constexpr std::uint32_t kVelarHba = 1u << 5; // dwExtraControllerFlags
constexpr std::uint32_t kMixed = 1u << 12;

Info::Identify modeIdentify(std::uint32_t yetMore, std::uint32_t extra, std::uint8_t mode,
                            std::uint8_t powerUpNvram = 0, std::uint32_t fixedLength = 1024) {
    return Identify(
        [&](IDENTIFY_CONTROLLER& id) {
            id.dwYetMoreControllerFlags |= yetMore;
            id.dwExtraControllerFlags = extra;
            id.bCurrentControllerMode = mode;
            id.bPowerUpNVRAMFlags = powerUpNvram;
        },
        fixedLength);
}

TEST(ControllerMode, ModeCodesAndSupportFlags) {
    struct Case {
        std::uint32_t extra;
        std::uint8_t mode;
        std::uint32_t fixedLength;
        const char* controllerMode; // null: not set
        bool parametersRead;
    };
    const Case cases[] = {
        {0, 0, 1024, "VELARARRAY", true},
        {0, 1, 1024, "HBA", true},
        // Code 2 is no mode this publisher knows, and nothing more is read.
        {0, 2, 1024, "UNKNOWN", false},
        {0, 7, 1024, "UNKNOWN", false},
        {kMixed, 2, 1024, "MIXED", true},
        // The mode field lies past a fixed part of 292 bytes.
        {0, 1, 292, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", fixed length " << c.fixedLength);
        Scripted s;
        Info::PublishControllerMode(*s.controller, modeIdentify(kHbaMode, c.extra, c.mode, 0, c.fixedLength));
        EXPECT_EQ(s.has("ATTR_NAME_CONTROLLER_MODE"), c.controllerMode != nullptr);
        if (c.controllerMode) {
            EXPECT_EQ(s.text("ATTR_NAME_CONTROLLER_MODE"),
                      std::string("ATTR_VALUE_CONTROLLER_MODE_") + c.controllerMode);
        }
        EXPECT_EQ(s.text("ATTR_NAME_HBA_MODE_SUPPORTED"), "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE");
        EXPECT_EQ(s.text("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"),
                  c.extra ? "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"
                          : "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE");
        EXPECT_EQ(s.controller->sent,
                  c.parametersRead ? std::vector<std::string>{"64/0"} : std::vector<std::string>{});
    }
}

TEST(ControllerMode, ExtraFlagsNeedTheExtendedStructure) {
    Scripted s;
    Info::PublishControllerMode(*s.controller, modeIdentify(0, kVelarHba | kMixed, 1, 0, 286));
    EXPECT_EQ(s.text("ATTR_NAME_VELAR_HBA_MODE_SUPPORTED"), "ATTR_VALUE_VELAR_HBA_MODE_SUPPORTED_FALSE");
    EXPECT_EQ(s.text("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"), "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE");
    EXPECT_EQ(s.text("ATTR_NAME_HBA_MODE_SUPPORTED"), "ATTR_VALUE_HBA_MODE_SUPPORTED_FALSE");
    EXPECT_FALSE(s.has("ATTR_NAME_CONTROLLER_MODE"));
    EXPECT_TRUE(s.controller->sent.empty());
}

TEST(ControllerMode, PendingModeFromTheNvramFlags) {
    struct Case {
        std::uint32_t extra;
        std::uint8_t nvram, powerUp;
        const char *changed, *enabled, *mixedEnabled, *pending; // null: absent
    };
    const Case cases[] = {
        {kVelarHba, 0x0C, 0x0C, "FALSE", "TRUE", "TRUE", "UNKNOWN"},
        {kVelarHba, 0x08, 0x00, "TRUE", "TRUE", "FALSE", "HBA"},
        {kVelarHba, 0x00, 0x00, "FALSE", "FALSE", "FALSE", "VELARARRAY"},
        {kVelarHba, 0x04, 0x04, "FALSE", "FALSE", "TRUE", "UNKNOWN"},
        // Any other bit counts for the change, too.
        {kVelarHba, 0x01, 0x00, "TRUE", "FALSE", "FALSE", "VELARARRAY"},
        // HBA mode alone: either mode bit enables it.
        {0, 0x04, 0x04, "FALSE", "TRUE", nullptr, nullptr},
        {0, 0x00, 0x08, "TRUE", "FALSE", nullptr, nullptr},
        // Mixed mode: the controller is asked, its answer not shown.
        {kVelarHba | kMixed, 0x08, 0x00, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "extra " << c.extra << ", nvram " << int(c.nvram));
        Scripted s;
        s.controller->answer<CONTROLLER_PARAMETERS>(
            0x64, [&](CONTROLLER_PARAMETERS& p) { p.bNVRAMFlags = c.nvram; });
        Info::PublishControllerMode(*s.controller, modeIdentify(kHbaMode, c.extra, 0, c.powerUp));
        auto expect = [&](const char* name, const char* value) {
            EXPECT_EQ(s.has(name), value != nullptr) << name;
            if (value) {
                EXPECT_EQ(s.text(name), std::string(name).replace(0, 10, "ATTR_VALUE_") + "_" + value);
            }
        };
        expect("ATTR_NAME_HBA_MODE_CHANGED", c.changed);
        expect("ATTR_NAME_HBA_MODE_ENABLED", c.enabled);
        expect("ATTR_NAME_HBA_MIXED_MODE_ENABLED", c.mixedEnabled);
        expect("ATTR_NAME_PENDING_CONTROLLER_MODE", c.pending);
        EXPECT_EQ(s.controller->sent, std::vector<std::string>{"64/0"});
    }
}

TEST(ControllerMode, AFailedParametersReadLeavesThePendingModeAlone) {
    Scripted s;
    s.device->SetAttribute(Core::AttributePair(
        "ATTR_NAME_PENDING_CONTROLLER_MODE", Core::AttributeValue("ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA")));
    s.controller->failing.insert(0x64);
    Info::PublishControllerMode(*s.controller, modeIdentify(kHbaMode, kVelarHba, 0));
    EXPECT_EQ(s.text("ATTR_NAME_PENDING_CONTROLLER_MODE"), "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA");
    EXPECT_FALSE(s.has("ATTR_NAME_HBA_MODE_CHANGED"));
    EXPECT_FALSE(s.has("ATTR_NAME_HBA_MODE_ENABLED"));
    EXPECT_EQ(s.text("ATTR_NAME_CONTROLLER_MODE"), "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY");
}

TEST(ControllerMode, FromTheSimulatedControllers) {
    struct Case {
        const char *topologyMode, *mode, *enabled, *pending;
    };
    const Case cases[] = {{"raid", "VELARARRAY", "FALSE", "VELARARRAY"},
                          {"hba", "HBA", "TRUE", "HBA"},
                          {"mixed", "MIXED", nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topologyMode);
        SimulatedController sim(OneController(std::string("mode=") + c.topologyMode));
        ASSERT_TRUE(sim.controller);
        auto& controller = *sim.controller;
        Info::PublishControllerMode(*controller, sim.Identify());
        EXPECT_EQ(controller.text("ATTR_NAME_CONTROLLER_MODE"),
                  std::string("ATTR_VALUE_CONTROLLER_MODE_") + c.mode);
        EXPECT_EQ(controller.text("ATTR_NAME_HBA_MODE_ENABLED"),
                  c.enabled ? std::string("ATTR_VALUE_HBA_MODE_ENABLED_") + c.enabled : "");
        EXPECT_EQ(controller.text("ATTR_NAME_PENDING_CONTROLLER_MODE"),
                  c.pending ? std::string("ATTR_VALUE_PENDING_CONTROLLER_MODE_") + c.pending : "");
        // The controller powered up with the mode it keeps.
        if (c.enabled) {
            EXPECT_EQ(controller.text("ATTR_NAME_HBA_MODE_CHANGED"), "ATTR_VALUE_HBA_MODE_CHANGED_FALSE");
        }
    }
}

// --- Power ---------------------------------------------------------------

constexpr const char* kPowerAttributes[] = {"ATTR_NAME_POWER_MODE_SUPPORTED",
                                            "ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED",
                                            "ATTR_NAME_POWER_MODE_LOW_SUPPORTED",
                                            "ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED",
                                            "ATTR_NAME_POWER_MODE_CONFIGURED",
                                            "ATTR_NAME_POWER_MODE_OPERATIONAL",
                                            "ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE",
                                            "ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE",
                                            "ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE",
                                            "ATTR_NAME_POWER_MODE_WARNING_REBOOT",
                                            "ATTR_NAME_POWER_CONSUMPTION"};

Info::Identify powerFeatures(std::uint8_t features) {
    return Identify([&](IDENTIFY_CONTROLLER& id) { id.pbFeaturesSupported[10] = features; });
}

TEST(PowerMode, WithoutPowerModesNothingIsAsked) {
    Scripted s;
    for (const char* name : kPowerAttributes)
        s.device->SetAttribute(Core::AttributePair(name, Core::AttributeValue("stale")));
    Info::PublishPowerMode(*s.controller, powerFeatures(0xF8)); // none of bits 0-2
    EXPECT_EQ(s.text("ATTR_NAME_POWER_MODE_SUPPORTED"), "ATTR_VALUE_POWER_MODE_SUPPORTED_FALSE");
    for (const char* name : kPowerAttributes) {
        if (std::string(name) != "ATTR_NAME_POWER_MODE_SUPPORTED") {
            EXPECT_FALSE(s.has(name)) << name;
        }
    }
    EXPECT_TRUE(s.controller->sent.empty());
}

TEST(PowerMode, ModesWarningsAndBoardPower) {
    struct Case {
        std::uint8_t features;
        std::uint32_t power, configured, operational, warnings;
        const char *performant, *low, *automated;
        const char *consumption, *configuredText, *operationalText; // null: absent
        const char *temperature, *changedMode, *changedDrive, *reboot;
    };
    const Case cases[] = {
        {0x04, 9000, 4, 4, 0x00, "FALSE", "FALSE", "TRUE", "9000", "PERFORMANT", "PERFORMANT", "FALSE",
         "FALSE", "FALSE", "NOT_REQUIRED"},
        {0x07, 0xFFFFFFFF, 3, 1, 0x31, "TRUE", "TRUE", "TRUE", "0", nullptr, "LOW", "FALSE", "FALSE", "FALSE",
         "REQUIRED_POWER_SAVINGS"},
        {0x01, 1, 0, 2, 0x30, "TRUE", "FALSE", "FALSE", "1", "INVALID", "LOW_AUTOMATED", "FALSE", "FALSE",
         "FALSE", "NOT_REQUIRED"},
        {0x02, 0, 2, 8, 0x0F, "FALSE", "TRUE", "FALSE", "0", "LOW_AUTOMATED", nullptr, "TRUE", "TRUE", "TRUE",
         "REQUIRED_NO_REASON"},
        {0x02, 0, 1, 1, 0x21, "FALSE", "TRUE", "FALSE", "0", "LOW", "LOW", "FALSE", "FALSE", "FALSE",
         "REQUIRED_PERFORMANCE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "features " << int(c.features) << ", warnings " << c.warnings);
        Scripted s;
        s.controller->answer<TOTAL_BOARD_POWER>(0xED,
                                                [&](TOTAL_BOARD_POWER& p) { p.dwTotalBoardPower = c.power; });
        s.controller->answer<GET_POWER_MODE>(0xEE, [&](GET_POWER_MODE& m) {
            m.dwPowerModeConfigured = c.configured;
            m.dwPowerModeOperational = c.operational;
            m.dwWarningMap = c.warnings;
        });
        s.device->SetAttribute(
            Core::AttributePair("ATTR_NAME_POWER_MODE_CONFIGURED", Core::AttributeValue("stale")));
        Info::PublishPowerMode(*s.controller, powerFeatures(c.features));
        auto expect = [&](const char* name, const char* value) {
            EXPECT_EQ(s.has(name), value != nullptr) << name;
            if (value) {
                EXPECT_EQ(s.text(name), std::string(name).replace(0, 10, "ATTR_VALUE_") + "_" + value);
            }
        };
        auto mode = [](const char* m) {
            return m ? std::string("ATTR_VALUE_POWER_MODE_") + m : std::string();
        };
        EXPECT_EQ(s.text("ATTR_NAME_POWER_MODE_SUPPORTED"), "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE");
        expect("ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED", c.performant);
        expect("ATTR_NAME_POWER_MODE_LOW_SUPPORTED", c.low);
        expect("ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED", c.automated);
        EXPECT_EQ(s.text("ATTR_NAME_POWER_CONSUMPTION"), c.consumption);
        EXPECT_NE(s.device->GetValue("ATTR_NAME_POWER_CONSUMPTION").value().valuePtr<std::uint32_t>(),
                  nullptr);
        EXPECT_EQ(s.text("ATTR_NAME_POWER_MODE_CONFIGURED"), mode(c.configuredText));
        EXPECT_EQ(s.text("ATTR_NAME_POWER_MODE_OPERATIONAL"), mode(c.operationalText));
        expect("ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", c.temperature);
        expect("ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", c.changedMode);
        expect("ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", c.changedDrive);
        expect("ATTR_NAME_POWER_MODE_WARNING_REBOOT", c.reboot);
        // Board power first, with parameter 0; then the modes, with parameter 1.
        EXPECT_EQ(s.controller->sent, (std::vector<std::string>{"ED/0", "EE/1"}));
    }
}

TEST(PowerMode, EachSenseFailsOnItsOwn) {
    struct Case {
        std::uint8_t failing;
        bool consumption, modes;
    };
    for (const Case c : {Case{0xED, false, true}, Case{0xEE, true, false}}) {
        SCOPED_TRACE(int(c.failing));
        SimulatedController sim(OneController("cache=1024"));
        ASSERT_TRUE(sim.controller);
        auto& controller = *sim.controller;
        sim::FaultSpec fault;
        fault.bmicOpcode = c.failing;
        fault.target = "controller";
        sim.machine->injectFault(fault);
        Info::PublishPowerMode(*controller, sim.Identify());
        EXPECT_EQ(controller.text("ATTR_NAME_POWER_MODE_SUPPORTED"), "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE");
        EXPECT_EQ(controller.text("ATTR_NAME_POWER_CONSUMPTION"), c.consumption ? "11500" : "");
        EXPECT_EQ(controller.text("ATTR_NAME_POWER_MODE_OPERATIONAL"),
                  c.modes ? "ATTR_VALUE_POWER_MODE_PERFORMANT" : "");
        EXPECT_EQ(controller.has("ATTR_NAME_POWER_MODE_WARNING_REBOOT"), c.modes);
        // The controller's own state is no business of this step.
        EXPECT_FALSE(controller.has("ATTR_NAME_STATUS"));
    }
}

TEST(PowerMode, ANewModeWaitsForAReboot) {
    SimulatedController sim(OneController("cache=1024"));
    ASSERT_TRUE(sim.controller);
    auto& controller = *sim.controller;
    SetControllerCommand<SetPowerModeTrait> setMode;
    const std::uint8_t low[4] = {1, 0, 0, 0};
    setMode.SetBuffer(low, sizeof low);
    ASSERT_TRUE(setMode.Send(*controller));
    sim.machine->clearLog();
    Info::PublishPowerMode(*controller, sim.Identify());
    EXPECT_EQ(controller.text("ATTR_NAME_POWER_MODE_CONFIGURED"), "ATTR_VALUE_POWER_MODE_LOW");
    EXPECT_EQ(controller.text("ATTR_NAME_POWER_MODE_OPERATIONAL"), "ATTR_VALUE_POWER_MODE_PERFORMANT");
    EXPECT_EQ(controller.text("ATTR_NAME_POWER_MODE_WARNING_REBOOT"),
              "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON");
    EXPECT_EQ(sim.Senses(), (std::vector<std::string>{"11/0", "ED/0", "EE/1"}));
}

// --- Surface analysis ------------------------------------------------------

TEST(SurfaceAnalysis, DelayModeAndParallelScans) {
    struct Case {
        std::uint16_t delay;
        std::uint32_t fixedLength;
        std::uint8_t maxScans, currentScans;
        const char *seconds, *aggressive;
        bool parallel;
    };
    const Case cases[] = {
        {1, 8192, 4, 2, "0", "TRUE", true},
        {35, 1448, 2, 1, "3", "FALSE", true},
        {0, 8192, 1, 1, "0", "FALSE", false},  // one drive at a time is no parallel scan
        {35, 1447, 4, 2, "3", "FALSE", false}, // the limits lie past the structure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        ControllerInRoot controller;
        controller.set("ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "9");
        Info::PublishSurfaceAnalysis(*controller, Identify(), Buffer<SURFACE_STATUS>([&](SURFACE_STATUS& s) {
            s.wSurfaceDelay = c.delay;
            s.dwFixedStructureLength = c.fixedLength;
            s.bMaxParallelScanLimit = c.maxScans;
            s.bCurrentParallelScanLimit = c.currentScans;
        }));
        EXPECT_EQ(controller.text("ATTR_NAME_SURFACE_ANALYSIS_DELAY"), c.seconds);
        EXPECT_EQ(controller.text("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), std::to_string(c.delay));
        EXPECT_EQ(controller.text("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE"),
                  std::string("ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_") + c.aggressive);
        EXPECT_EQ(controller.text("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED"),
                  c.parallel ? "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE"
                             : "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_FALSE");
        EXPECT_EQ(controller.text("ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT"),
                  c.parallel ? std::to_string(c.currentScans) : "");
        EXPECT_EQ(controller.text("ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT"),
                  c.parallel ? std::to_string(c.maxScans) : "");
    }
}

TEST(SurfaceAnalysis, ControllersWithoutItKeepOnlyTheDelayTheyHad) {
    ControllerInRoot controller;
    controller.set("ATTR_NAME_SURFACE_ANALYSIS_DELAY", "3");
    controller.set("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "35");
    Info::PublishSurfaceAnalysis(
        *controller, Identify([](IDENTIFY_CONTROLLER& id) { id.dwYetMoreControllerFlags |= 1u << 11; }),
        Buffer<SURFACE_STATUS>([](SURFACE_STATUS& s) { s.wSurfaceDelay = 1; }));
    EXPECT_FALSE(controller.has("ATTR_NAME_SURFACE_ANALYSIS_DELAY"));
    EXPECT_FALSE(controller.has("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED"));
    EXPECT_EQ(controller.text("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), "35");
    EXPECT_FALSE(controller.has("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE"));
}

TEST(SurfaceAnalysis, FromTheSimulatedController) {
    SimulatedController sim(OneController(""));
    ASSERT_TRUE(sim.controller);
    auto& controller = *sim.controller;
    Info::PublishSurfaceAnalysis(*controller, sim.Identify(),
                                 sim.Sense<SenseSurfaceStatusTrait, SURFACE_STATUS>());
    EXPECT_EQ(controller.text("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), "3");
    EXPECT_EQ(controller.text("ATTR_NAME_SURFACE_ANALYSIS_DELAY"), "0");
    EXPECT_EQ(controller.text("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED"),
              "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_FALSE");
}

} // namespace
