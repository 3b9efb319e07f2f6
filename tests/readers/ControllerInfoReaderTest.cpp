// The controller information reader on the simulated demo machine and
// variations of it: the commands of each pass, the state rules, failing
// commands and the identify-data tests. Publishers of attribute groups are
// not looked at here, only what the visit itself decides and publishes.
//
// The demo controller (1.04 firmware, 64 logical drives at most, 2 configured,
// 2048 MiB cache) answers every sense of the full read.

#include "ReaderRig.h"

#include "core/KeelMod.h"
#include "readers/ReadArrayControllerInfo.h"
#include "registry/OperationSets.h"

#include <gtest/gtest.h>

namespace {

using readertest::contains;
using readertest::demoWith;
using readertest::inOrder;
using readertest::joined;
using readertest::Rig;
using Info = Operations::ReadArrayControllerInfo;

constexpr int kTopDown = 1;
constexpr int kBottomUp = 2;

const std::vector<std::string> kFullRead = {"11", "59", "50:0", "50:1", "66", "C1", "64", "70", "72"};
// The senses that only the visit sends (the publishers send others).
const std::vector<std::string> kVisitSenses = {"59", "50:0", "66", "C1", "64", "70", "72"};

constexpr const char* kOk = "ATTR_VALUE_STATUS_OK";
constexpr const char* kNotOk = "ATTR_VALUE_STATUS_NOT_OK";
constexpr const char* kCommunication = "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR";

// The labels sent after the last one that reads `label`.
std::vector<std::string> after(const std::vector<std::string>& seen, const std::string& label) {
    auto it = std::find(seen.rbegin(), seen.rend(), label);
    if (it == seen.rend()) return seen;
    return std::vector<std::string>(it.base(), seen.end());
}

// The labels the visit itself sent: the controller mode publisher senses the
// controller parameters of its own before the logical drive configurations
// are read, on a controller that offers a host-bus-adapter mode.
std::vector<std::string> visitOwn(const std::vector<std::string>& seen) {
    auto firstDrive = std::find_if(seen.begin(), seen.end(), [](const std::string& l) { return l.rfind("50:", 0) == 0; });
    if (firstDrive == seen.end()) return seen;
    std::vector<std::string> own;
    for (auto it = seen.begin(); it != seen.end(); ++it)
        if (it > firstDrive || *it != "64") own.push_back(*it);
    return own;
}

TEST(ControllerInfoReader, TopDownVisitReadsEverythingAndPublishesItsOwnAttributes) {
    Rig rig(demoWith(""));
    // Flags cached from an older identify reply (no parity levels) give way
    // to those of the reply read now.
    Info::Identify stale;
    stale->dwYetMoreControllerFlags = 1;
    rig.ctl().UpdateIdentifyFlags(stale);
    ASSERT_FALSE(rig.ctl().IsParityRaidSupported());
    Info reader;
    Core::OperationReturn result = rig.visit(reader, kTopDown);

    EXPECT_TRUE(result.IsSuccess());
    EXPECT_TRUE(rig.ctl().IsParityRaidSupported());
    const auto sent = rig.commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "11");
    EXPECT_TRUE(inOrder(sent, kFullRead)) << joined(sent);
    EXPECT_FALSE(contains(sent, "50:2")) << "both configured drives were found";

    EXPECT_EQ(rig.get("ATTR_NAME_STATUS"), kOk);
    EXPECT_FALSE(rig.has("ATTR_NAME_CONTROLLER_STATE"));
    EXPECT_EQ(rig.get("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"), "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR");
    EXPECT_EQ(rig.get("ATTR_NAME_ADAPTER_TYPE"), "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY");
    EXPECT_EQ(rig.get("ATTR_NAME_PMS_RUNNING"), "ATTR_VALUE_PMS_RUNNING_FALSE");
    EXPECT_EQ(rig.get("ATTR_NAME_DRIVE_ERASE_ENABLED"), "ATTR_VALUE_DRIVE_ERASE_ENABLED_TRUE");
    EXPECT_EQ(rig.get("ATTR_NAME_DRIVE_ERASE_SUPPORTED"), "ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE");
    EXPECT_FALSE(rig.has("ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT"));
    EXPECT_FALSE(rig.get("ATTR_NAME_MARKETING_NAME").empty());
    // The board's power in milliwatts, held as a number.
    const Core::AttributeValue power = rig.controller->GetValue("ATTR_NAME_CONTROLLER_CURRENT_POWER_MW");
    ASSERT_NE(power.value().valuePtr<std::uint32_t>(), nullptr);
    EXPECT_EQ(*power.value().valuePtr<std::uint32_t>(), 11500u);
    // The expansion ability: the cache module's size, no powerless transformation.
    EXPECT_EQ(rig.ctl().GetExpansionMemorySize(), 2048u);
    EXPECT_FALSE(rig.ctl().IsPowerlessTransformationSupported());
}

TEST(ControllerInfoReader, BottomUpVisitOnlyIdentifiesAndLeavesTheStateAlone) {
    Rig rig(demoWith(""));
    rig.set("ATTR_NAME_STATUS", kNotOk);
    rig.set("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_QMR_MODE");
    Info reader;
    Core::OperationReturn result = rig.visit(reader, kBottomUp);

    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(rig.commands().front(), "11");
    for (const auto& label : kVisitSenses) EXPECT_FALSE(contains(rig.commands(), label)) << label;
    EXPECT_EQ(rig.get("ATTR_NAME_STATUS"), kNotOk);
    EXPECT_EQ(rig.get("ATTR_NAME_CONTROLLER_STATE"), "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_QMR_MODE");
    EXPECT_FALSE(rig.has("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"));
}

TEST(ControllerInfoReader, StateRules) {
    struct Case {
        const char* what;
        const char* keys;       // added to the demo controller's line
        const char* name;
        const char* firmware;
        const char* status;
        const char* state;      // "" for none
        const char* adapter;
        bool fullRead;          // subsystem information read
        std::vector<std::string> sent, notSent;
    };
    const std::string k = "ATTR_VALUE_CONTROLLER_NAME_";
    const Case cases[] = {
        {"firmware 2.04 on a listed board", "", "ATTR_VALUE_CONTROLLER_NAME_VELAR_K610", "2.04", kNotOk,
         "ATTR_VALUE_CONTROLLER_STATE_SKYWARDEN_204_FIRMWARE_NEEDS_UPGRADE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY", true,
         kFullRead, {}},
        {"a version that only begins with 2.04", "", "ATTR_VALUE_CONTROLLER_NAME_VELAR_K620", "2.04.1", kOk, "",
         "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY", true, kFullRead, {}},
        {"2.04 on a board outside the set", "", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310", "2.04", kOk, "",
         "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY", true, kFullRead, {}},
        {"generic controller: identify only", "", "ATTR_VALUE_CONTROLLER_NAME_GENERIC", "1.04", kNotOk,
         "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER",
         false, {"11"}, {"59", "50:0", "66"}},
        {"a name no table lists counts as known", "", "ATTR_VALUE_CONTROLLER_NAME_NOT_LISTED", "1.04", kOk, "",
         "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY", true, kFullRead, {}},
        {"host bus adapter board", "", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C360", "1.04", kOk, "",
         "ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA", true, kFullRead, {}},
        {"QMR mode does not stop the read", "qmr=yes", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310", "1.04", kNotOk,
         "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_QMR_MODE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY", true, kFullRead, {}},
        {"unknown controller mode", "mode-code=3", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310", "1.04", kNotOk,
         "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY", false,
         {"11", "59"}, {"50:0", "66", "C1", "70", "72"}},
        {"configuration module 16 passes", "config-module=16", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310", "1.04", kOk, "",
         "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY", true, kFullRead, {}},
        {"configuration module 17 stops at the first drive", "config-module=17", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310",
         "1.04", kNotOk, "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION",
         "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY", false, {"11", "59", "50:0"}, {"50:1", "66", "C1", "64", "70", "72"}},
        {"no MNP status on the kestrel family", "", "ATTR_VALUE_CONTROLLER_NAME_VELAR_M720", "1.04", kOk, "",
         "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY", true, {"11", "59", "50:0", "50:1", "66", "C1", "64", "70"}, {"72"}},
        {"mode 1 reported: no array-mode senses", "mode-code=1", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310", "1.04", kOk,
         "", "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY", true, {"11", "59", "50:0", "50:1", "66", "64"}, {"C1", "70", "72"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(demoWith(c.keys), c.name, c.firmware);
        Info reader;
        rig.visit(reader, kTopDown);
        const auto sent = rig.commands();
        EXPECT_EQ(rig.get("ATTR_NAME_STATUS"), c.status);
        EXPECT_EQ(rig.get("ATTR_NAME_CONTROLLER_STATE"), c.state);
        EXPECT_EQ(rig.get("ATTR_NAME_ADAPTER_TYPE"), c.adapter);
        EXPECT_EQ(contains(sent, "66"), c.fullRead) << joined(sent);
        EXPECT_TRUE(inOrder(sent, c.sent)) << joined(sent);
        for (const auto& label : c.notSent)
            EXPECT_FALSE(contains(visitOwn(sent), label)) << label << " in " << joined(sent);
        // The display name is looked up whatever the rules decided.
        EXPECT_TRUE(rig.has("ATTR_NAME_MARKETING_NAME"));
    }
}

// The configuration lockout belongs to one controller model; its encryption
// status word (bit 0 clear on the simulated controller) sets it, and the
// attribute of any other controller is left as it is.
TEST(ControllerInfoReader, ConfigurationLockout) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    };
    const char* lockout = "ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE";
    const Case cases[] = {
        {"ATTR_VALUE_CONTROLLER_NAME_VELAR_R930", "", lockout},
        {"ATTR_VALUE_CONTROLLER_NAME_VELAR_R930", "stale", lockout},
        {"ATTR_VALUE_CONTROLLER_NAME_VELAR_R920", "", ""},
        {"ATTR_VALUE_CONTROLLER_NAME_VELAR_R920", "stale", "stale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.before);
        Rig rig(demoWith(""), c.name);
        if (*c.before) rig.set("ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT", c.before);
        Info reader;
        rig.visit(reader, kTopDown);
        EXPECT_EQ(rig.get("ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT"), c.after);
    }
}

TEST(ControllerInfoReader, FailingCommands) {
    struct Case {
        std::uint8_t opcode;
        const char* status;
        const char* state;
        std::vector<std::string> skippedAfter;   // visit senses not sent after the failing one
        bool visitFails;
    };
    const Case cases[] = {
        {0x59, kOk, "", {}, false},   // expansion ability: not recorded anywhere
        {0x66, kNotOk, kCommunication, {"C1", "64", "70", "72"}, true},
        {0xC1, kNotOk, kCommunication, {"64", "70", "72"}, true},
        {0x64, kNotOk, kCommunication, {"70", "72"}, true},
        {0x70, kNotOk, kCommunication, {"72"}, true},
        {0x72, kNotOk, kCommunication, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << unsigned(c.opcode));
        Rig rig(demoWith(""));
        sim::FaultSpec fault;
        fault.bmicOpcode = c.opcode;
        fault.target = "controller";
        rig.machine().injectFault(fault);
        Info reader;
        Core::OperationReturn result = rig.visit(reader, kTopDown);
        EXPECT_EQ(rig.get("ATTR_NAME_STATUS"), c.status);
        EXPECT_EQ(rig.get("ATTR_NAME_CONTROLLER_STATE"), c.state);
        EXPECT_EQ(result.IsSuccess(), !c.visitFails);
        char label[4];
        std::snprintf(label, sizeof label, "%02X", c.opcode);
        const auto sent = rig.commands();
        EXPECT_TRUE(contains(sent, label));
        for (const auto& skipped : c.skippedAfter)
            EXPECT_FALSE(contains(after(sent, label), skipped)) << skipped << " in " << joined(sent);
        if (c.visitFails) {
            // The failing command's status, as the machine answered it
            // (hardware error, ASC 0x44).
            EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
            EXPECT_EQ(result.GetValueAsString("ATTR_NAME_SCSI_STATUS"), "2");
            EXPECT_EQ(result.GetValueAsString("ATTR_NAME_SCSI_SENSE_KEY"), "4");
            EXPECT_EQ(result.GetValueAsString("ATTR_NAME_SCSI_ASC"), "68");
        }
    }
}

TEST(ControllerInfoReader, FailedLogicalDriveConfigurationSendsArePassedOver) {
    Rig rig(demoWith(""));
    sim::FaultSpec fault;
    fault.bmicOpcode = 0x50;
    fault.target = "controller";
    rig.machine().injectFault(fault);
    Info reader;
    EXPECT_TRUE(rig.visit(reader, kTopDown).IsSuccess());
    const auto sent = rig.commands();
    // No drive is ever found, so every number below the controller's 64 is tried.
    EXPECT_TRUE(contains(sent, "50:63")) << joined(sent);
    EXPECT_FALSE(contains(sent, "50:64"));
    EXPECT_TRUE(contains(sent, "66"));
    EXPECT_EQ(rig.get("ATTR_NAME_STATUS"), kOk);
}

// A controller that does not answer identify is not healthy, and nothing is
// published from the identify data it never sent.
TEST(ControllerInfoReader, FailedIdentifyIsACommunicationError) {
    Rig rig(demoWith(""));
    Info reader;
    ASSERT_TRUE(rig.visit(reader, kTopDown).IsSuccess());
    ASSERT_EQ(rig.get("ATTR_NAME_STATUS"), kOk);
    ASSERT_EQ(rig.get("ATTR_NAME_DRIVE_ERASE_SUPPORTED"), "ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE");

    sim::FaultSpec fault;
    fault.bmicOpcode = 0x11;
    fault.target = "controller";
    rig.machine().injectFault(fault);
    rig.machine().clearLog();
    rig.set("ATTR_NAME_FIRMWARE_VERSION", "1.06");
    Core::OperationReturn result = rig.visit(reader, kTopDown);

    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_SCSI_SENSE_KEY"), "4");
    EXPECT_EQ(rig.get("ATTR_NAME_STATUS"), kNotOk);
    EXPECT_EQ(rig.get("ATTR_NAME_CONTROLLER_STATE"), kCommunication);
    const auto sent = rig.commands();
    for (const auto& label : kVisitSenses) EXPECT_FALSE(contains(sent, label)) << label;
    // Kept from the earlier read rather than taken from zeros.
    EXPECT_EQ(rig.get("ATTR_NAME_DRIVE_ERASE_SUPPORTED"), "ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE");
    EXPECT_EQ(rig.get("ATTR_NAME_DRIVE_ERASE_ENABLED"), "ATTR_VALUE_DRIVE_ERASE_ENABLED_TRUE");
    EXPECT_EQ(rig.ctl().GetExpansionMemorySize(), 2048u);
    // What needs no identify data is still decided.
    EXPECT_EQ(rig.get("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"), "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR");
    EXPECT_EQ(rig.get("ATTR_NAME_ADAPTER_TYPE"), "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY");
    EXPECT_TRUE(rig.has("ATTR_NAME_MARKETING_NAME"));

    // The bottom-up pass of the same re-enumeration leaves that verdict.
    EXPECT_FALSE(rig.visit(reader, kBottomUp).IsSuccess());
    EXPECT_EQ(rig.get("ATTR_NAME_CONTROLLER_STATE"), kCommunication);

    // Once the controller answers again the next read starts afresh.
    rig.machine().clearFaults();
    EXPECT_TRUE(rig.visit(reader, kTopDown).IsSuccess());
    EXPECT_EQ(rig.get("ATTR_NAME_STATUS"), kOk);
    EXPECT_FALSE(rig.has("ATTR_NAME_CONTROLLER_STATE"));
}

// Through re-enumeration: the registry runs the reader in the top-down pass
// with the full read and again in the bottom-up pass with identify alone.
TEST(ControllerInfoReader, ReenumerationRunsBothPasses) {
    Rig rig(demoWith(""));
    registerDiscoveryOperations();
    Core::Device::ReenumeratePredicate everything;
    Core::OperationReturnList results = rig.controller->Reenumerate(everything);

    std::vector<std::string> expected = kFullRead;
    expected.push_back("11");
    const auto sent = rig.commands();
    EXPECT_TRUE(inOrder(sent, expected)) << joined(sent);
    // The subsystem information is read once by the reader and once by the
    // port discovery: the bottom-up pass only identifies.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "66"), 2);
    EXPECT_EQ(rig.get("ATTR_NAME_STATUS"), kOk);
    EXPECT_TRUE(rig.controller->HasOperation("OPERATION_READ_ARRAY_CONTROLLER_INFO"));
}

TEST(ControllerInfoReader, IdentifyTests) {
    struct Case {
        bool extendedValid;   // bit 20 of dwYetMoreControllerFlags
        std::uint32_t fixedLength;
        std::uint8_t mode;
        bool currentMode, extraFlags, evenMoreFlags, arrayMode;
    };
    const Case cases[] = {
        {true, 292, 1, false, true, true, true},
        {true, 293, 1, true, true, true, false},
        {true, 293, 2, true, true, true, true},
        {true, 293, 0, true, true, true, true},
        {true, 293, 3, true, true, true, false},
        {false, 1024, 1, false, false, false, true},
        {true, 286, 1, false, false, true, true},
        {true, 287, 1, false, true, true, true},
        {true, 268, 1, false, false, false, true},
        {true, 269, 1, false, false, true, true},
        {true, 0xFFFFFFFF, 5, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extendedValid << " " << c.fixedLength << " mode " << unsigned(c.mode));
        Info::Identify identify;
        identify->dwYetMoreControllerFlags = c.extendedValid ? 1u << 20 : 0x0FEFFFFFu;
        identify->dwFixedStructureLength = c.fixedLength;
        identify->bCurrentControllerMode = c.mode;
        EXPECT_EQ(Info::HasCurrentControllerMode(identify), c.currentMode);
        EXPECT_EQ(Info::HasExtraControllerFlags(identify), c.extraFlags);
        EXPECT_EQ(Info::HasEvenMoreControllerFlags(identify), c.evenMoreFlags);
        EXPECT_EQ(Info::IsArrayMode(identify), c.arrayMode);
    }
}

TEST(ControllerInfoReader, Frame) {
    Info reader;
    EXPECT_EQ(reader.Name(), "OPERATION_READ_ARRAY_CONTROLLER_INFO");
    EXPECT_EQ(reader.Category(), 0);
    EXPECT_EQ(reader.GetPhaseFlags(), 15);
    Common::shared_ptr<Core::Filter> filter = reader.pFilter();
    EXPECT_TRUE(filter->Apply(Core::DevicePtr()).IsAvailable());
}

} // namespace
