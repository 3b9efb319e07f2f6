// The controller's encryption attributes: the identify data's flags and status
// word, and the encryption senses that share one local result.

#include "ControllerPublisherKit.h"

#include "core/GlobalCapabilityMask.h"
#include "readers/ControllerAttributeGroups.h"

#include <algorithm>
#include <map>

namespace {

using publishertest::put;
using publishertest::SimController;
using Operations::ControllerAttributeGroups::PublishEncryption;

const std::string kName = "ATTR_NAME_ENCRYPTION_";
const std::string kValue = "ATTR_VALUE_ENCRYPTION_";

// Bits of the encryption status word.
constexpr std::uint32_t kEnabled = 1u << 0, kStandalone = 1u << 2, kRecoverySet = 1u << 16, kLocalKek = 1u << 17,
                        kFirmwareLocked = 1u << 14;

std::vector<std::uint8_t> bytes(std::initializer_list<std::uint8_t> leading) { return std::vector<std::uint8_t>(leading); }

std::vector<std::uint8_t> text(const std::string& question) {
    std::vector<std::uint8_t> reply(question.begin(), question.end());
    reply.resize(512, 0);
    return reply;
}

class Capability {
public:
    explicit Capability(bool on) { Interface::RizededAra::GlobalCapabilityMaskClass::m_EncryptionSupport = on; }
    ~Capability() { Interface::RizededAra::GlobalCapabilityMaskClass::m_EncryptionSupport = true; }
};

void expectAttributes(const SimController& sim, const std::map<std::string, std::string>& expected) {
    for (const auto& [name, value] : expected) {
        if (value.empty()) EXPECT_FALSE(sim.has(name)) << name << " = " << sim.value(name);
        else EXPECT_EQ(sim.value(name), value) << name;
    }
}

TEST(ControllerEncryptionStatusWord, EachBitAndTheReasonPublishTheirValues) {
    struct Case {
        const char* what;
        std::uint32_t status;
        std::uint8_t features;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"nothing set",
         0,
         0x01,
         {{kName + "ENABLED", kValue + "ENABLED_FALSE"},
          {kName + "STANDALONE_MODE_ENABLED", kValue + "STANDALONE_MODE_ENABLED_FALSE"},
          {kName + "SELFTEST_STATUS", kValue + "SELFTEST_STATUS_PASSED"},
          {kName + "CSP_NVRAM_STATUS", kValue + "CSP_NVRAM_STATUS_PASSED"},
          {kName + "RTC_SRAM_STATUS", kValue + "RTC_SRAM_STATUS_PASSED"},
          {kName + "CRYPTO_OFFICER_PASSWORD_SET", kValue + "CRYPTO_OFFICER_PASSWORD_SET_FALSE"},
          {kName + "USER_PASSWORD_SET", kValue + "USER_PASSWORD_SET_FALSE"},
          {kName + "RECOVERY_PARAMS_SET", kValue + "RECOVERY_PARAMS_SET_FALSE"},
          {kName + "LOCAL_KEK_SET", kValue + "LOCAL_KEK_SET_FALSE"},
          {kName + "REMOTE_KEK_SET", kValue + "REMOTE_KEK_SET_FALSE"},
          {kName + "REASON_RTF", kValue + "REASON_RTF_NOT_ME"},
          {kName + "VOLUME_CREATION_ENABLED", kValue + "VOLUME_CREATION_ENABLED_TRUE"},
          {kName + "KEYMANAGER_MODE_CONVERSION_SUPPORTED", kValue + "KEYMANAGER_MODE_CONVERSION_SUPPORTED_FALSE"},
          {kName + "SKIP_CONTROLLER_PASSWORD_SUPPORTED", kValue + "SKIP_CONTROLLER_PASSWORD_SUPPORTED_FALSE"}}},
        {"self-tests failed, reason 3, volume creation disabled",
         0x38 | 3u << 20 | 1u << 24,
         0x01,
         {{kName + "SELFTEST_STATUS", kValue + "SELFTEST_STATUS_FAILED"},
          {kName + "CSP_NVRAM_STATUS", kValue + "CSP_NVRAM_STATUS_FAILED"},
          {kName + "RTC_SRAM_STATUS", kValue + "RTC_SRAM_STATUS_FAILED"},
          {kName + "REASON_RTF", kValue + "REASON_RTF_CACHE_MODULE_CHANGED"},
          {kName + "VOLUME_CREATION_ENABLED", kValue + "VOLUME_CREATION_ENABLED_FALSE"}}},
        {"reason 9 and the upper flags",
         9u << 20 | 1u << 8 | 1u << 10 | 1u << 19 | 1u << 25 | 1u << 26 | 1u << 27 | 1u << 28,
         0x7D,
         {{kName + "REASON_RTF", kValue + "REASON_RTF_UNKNOWN"},
          {kName + "IKEY_REKEY_IN_PROGRESS", kValue + "IKEY_REKEY_IN_PROGRESS_TRUE"},
          {kName + "LOCAL_KEY_CACHE_ENABLED", kValue + "LOCAL_KEY_CACHE_ENABLED_TRUE"},
          {kName + "MIXED_VOLUMES_ENABLED", kValue + "MIXED_VOLUMES_ENABLED_TRUE"},
          {kName + "CONTROLLER_PASSWORD_ENABLED", kValue + "CONTROLLER_PASSWORD_ENABLED_TRUE"},
          {kName + "REMOTE_MODE_KEY_MISMATCH", kValue + "REMOTE_MODE_KEY_MISMATCH_TRUE"},
          {kName + "REMOTE_KEK_SET", kValue + "REMOTE_KEK_SET_TRUE"},
          {kName + "SKIP_CONTROLLER_PASSWORD_ENABLED", kValue + "SKIP_CONTROLLER_PASSWORD_ENABLED_TRUE"},
          {kName + "VOLTARA_MIXING_SUPPORTED", kValue + "VOLTARA_MIXING_SUPPORTED_TRUE"},
          {kName + "CANTABELS_MIXING_SUPPORTED", kValue + "CANTABELS_MIXING_SUPPORTED_TRUE"},
          {kName + "DYNAMIC_ROLES_SUPPORTED", kValue + "DYNAMIC_ROLES_SUPPORTED_TRUE"},
          {kName + "KEYMANAGER_MODE_CONVERSION_SUPPORTED", kValue + "KEYMANAGER_MODE_CONVERSION_SUPPORTED_TRUE"},
          {kName + "SKIP_CONTROLLER_PASSWORD_SUPPORTED", kValue + "SKIP_CONTROLLER_PASSWORD_SUPPORTED_TRUE"}}},
        {"enabled with the passwords and keys set",
         kEnabled | kStandalone | 1u << 11 | 1u << 12 | kFirmwareLocked | kRecoverySet | kLocalKek | 1u << 18,
         0x01,
         {{kName + "ENABLED", kValue + "ENABLED_TRUE"},
          {kName + "STANDALONE_MODE_ENABLED", kValue + "STANDALONE_MODE_ENABLED_TRUE"},
          {kName + "CRYPTO_OFFICER_PASSWORD_SET", kValue + "CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
          {kName + "USER_PASSWORD_SET", kValue + "USER_PASSWORD_SET_TRUE"},
          {kName + "FW_LOCKED", kValue + "FW_LOCKED_TRUE"},
          {kName + "RECOVERY_PARAMS_SET", kValue + "RECOVERY_PARAMS_SET_TRUE"},
          {kName + "LOCAL_KEK_SET", kValue + "LOCAL_KEK_SET_TRUE"},
          {kName + "HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD", kValue + "HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE"},
          {kName + "REASON_RTF", kValue + "REASON_RTF_NOT_ME"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimController sim("controller encryption=yes\n");
        sim.identify->dwEncryptionStatus = c.status;
        sim.identify->pbFeaturesSupported[8] = c.features;
        PublishEncryption(*sim.controller, sim.identify);
        expectAttributes(sim, c.expected);
    }
}

TEST(ControllerEncryptionStatusWord, ModeBitsThreeLeaveNoMode) {
    const char* modes[] = {"ATTR_VALUE_ENCRYPTION_MODE_BYPASS", "ATTR_VALUE_ENCRYPTION_MODE_ALTERNATING_BYPASS",
                           "ATTR_VALUE_ENCRYPTION_MODE_NO_BYPASS", ""};
    SimController sim("controller encryption=yes\n");
    for (std::uint32_t bits = 0; bits < 4; ++bits) {
        SCOPED_TRACE(bits);
        // Bit 2 and above belong to other flags and do not change the mode.
        sim.identify->dwExtraControllerFlags = 0x28428 | bits;
        PublishEncryption(*sim.controller, sim.identify);
        expectAttributes(sim, {{kName + "MODE", modes[bits]}});
    }
}

TEST(ControllerEncryptionSupport, WithoutItNothingIsSentOrTouched) {
    struct Case {
        const char* what;
        bool capability;
        std::uint8_t features;
    };
    const Case cases[] = {{"capability switched off", false, 0x01}, {"controller does not offer it", true, 0x00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Capability capability(c.capability);
        SimController sim("controller encryption=remote\n");
        sim.identify->pbFeaturesSupported[8] = c.features;
        sim.set(kName + "BOOT_PASSWORD_SET", "earlier");
        sim.machine->clearLog();
        PublishEncryption(*sim.controller, sim.identify);
        EXPECT_TRUE(sim.encryptionSenses().empty());
        EXPECT_EQ(sim.value(kName + "BOOT_PASSWORD_SET"), "earlier");
        EXPECT_FALSE(sim.has(kName + "ENABLED"));
    }
}

// The attributes each encryption sense removes before it is sent, in the
// order the senses go out.
struct Group {
    unsigned subCode;
    std::vector<std::string> removed;
};
const std::vector<Group> kGroups = {
    {3, {kName + "ONE_BUTTON_MODE_SETUP_ERROR"}},
    {1, {kName + "LOCAL_KEY_CACHE_PERSISTENT"}},
    {6,
     {kName + "BOOT_PASSWORD_SET", kName + "CONTROLLER_LOCKED", kName + "HAS_SUSPENDED_BOOT_PASSWORD",
      kName + "BOOT_PASSWORD_UNLOCK_ATTEMPTS"}},
    {9,
     {kName + "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", kName + "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER",
      kName + "LOCKOUT_SECONDS_REMAINING_CRYPTO", kName + "LOCKOUT_SECONDS_REMAINING_USER"}},
    {10, {kName + "KEY_MANAGER_RETRIEVAL_STATUS", kName + "KEY_MANAGER_CONNECTION_STATUS"}},
    {8,
     {kName + "LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR", kName + "LDRIVES_DISABLED_KEY_MISSING_FROM_WARDEX",
      kName + "LDRIVES_DISABLED_DEK_WONT_DECRYPT", kName + "LDRIVES_DISABLED_BAD_BOOT_PASSWORD",
      kName + "LDRIVES_DISABLED_IKEK_MISMATCH"}},
    {7,
     {kName + "INITIAL_STATUS_IKEK", kName + "INITIAL_STATUS_IKEK_RESET",
      kName + "INITIAL_STATUS_IKEK_CONTROLLER_KEY"}},
    {3, {kName + "RECOVERY_QUESTION"}},
};

TEST(ControllerEncryptionSenses, TheFirstFailureRemovesItsAndEveryLaterGroupsAttributes) {
    for (std::size_t failing = 0; failing < kGroups.size(); ++failing) {
        SCOPED_TRACE("failing sense " + std::to_string(failing) + ", sub-code " + std::to_string(kGroups[failing].subCode));
        // A remote-key controller with recovery parameters runs every group;
        // the question makes the one-button test find an error.
        SimController sim("controller encryption=remote\n");
        // The recovery question's own sense can fail first only when the
        // one-button group does not ask for the recovery parameters.
        const bool lastOnly = failing + 1 == kGroups.size();
        if (lastOnly) sim.identify->dwEncryptionStatus &= ~kRecoverySet;
        for (const auto& group : kGroups)
            for (const auto& name : group.removed) sim.set(name, "earlier");
        sim.machine->clearLog();
        sim::FaultSpec fault;
        fault.bmicOpcode = 0x1E;
        fault.bmicBlock = kGroups[failing].subCode;
        fault.senseKey = 5;
        fault.asc = 0x24;
        sim.machine->injectFault(fault);
        PublishEncryption(*sim.controller, sim.identify);

        std::vector<unsigned> expectedSent;
        for (std::size_t i = lastOnly ? 1 : 0; i <= failing; ++i) expectedSent.push_back(kGroups[i].subCode);
        EXPECT_EQ(sim.encryptionSenses(), expectedSent);
        for (std::size_t i = failing; i < kGroups.size(); ++i)
            for (const auto& name : kGroups[i].removed) EXPECT_FALSE(sim.has(name)) << name;
        for (std::size_t i = 0; i < failing; ++i)
            for (const auto& name : kGroups[i].removed)
                if (name != kName + "ONE_BUTTON_MODE_SETUP_ERROR") { EXPECT_NE(sim.value(name), "earlier") << name; }
        // The identify data's groups stand.
        expectAttributes(sim, {{kName + "ENABLED", kValue + "ENABLED_TRUE"},
                               {kName + "STANDALONE_MODE_ENABLED", kValue + "STANDALONE_MODE_ENABLED_FALSE"},
                               {kName + "ONE_BUTTON_MODE", kValue + "ONE_BUTTON_MODE_FALSE"}});
    }
}

TEST(ControllerEncryptionSenses, AFailedKeyCacheSenseKeepsTheEarlierSupportAndRetryValues) {
    SimController sim("controller encryption=remote\n");
    PublishEncryption(*sim.controller, sim.identify);
    ASSERT_EQ(sim.value(kName + "LOCAL_KEY_CACHE_SUPPORTED"), kValue + "LOCAL_KEY_CACHE_SUPPORTED_TRUE");
    sim::FaultSpec fault;
    fault.bmicOpcode = 0x1E;
    fault.bmicBlock = 1;
    sim.machine->injectFault(fault);
    PublishEncryption(*sim.controller, sim.identify);
    expectAttributes(sim, {{kName + "LOCAL_KEY_CACHE_SUPPORTED", kValue + "LOCAL_KEY_CACHE_SUPPORTED_TRUE"},
                           {kName + "LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "3"},
                           {kName + "LOCAL_KEK_CACHE_RETRY_INTERVAL", "10"},
                           {kName + "LOCAL_KEY_CACHE_PERSISTENT", ""}});
}

TEST(ControllerEncryptionOneButton, TheQuestionAndTheStateDecideModeAndError) {
    const std::string oneButton = Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion;
    ASSERT_EQ(oneButton.size(), 255u);
    const std::uint32_t oneButtonState = kEnabled | kStandalone | kRecoverySet | kLocalKek;
    struct Case {
        const char* what;
        std::uint32_t status;
        std::string question;
        const char* bootPasswordBefore;   // nullptr: absent
        const char* mode;
        const char* error;                // "": absent
    };
    const Case cases[] = {
        {"one-button set-up in order", oneButtonState, oneButton, nullptr, "TRUE", ""},
        {"boot password set at the last reading", oneButtonState, oneButton,
         "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE", "TRUE", "TRUE"},
        {"firmware locked", oneButtonState | kFirmwareLocked, oneButton, nullptr, "TRUE", "TRUE"},
        {"user question, remote keys", kEnabled | kRecoverySet, "Where was I born?", nullptr, "FALSE", "TRUE"},
        {"question one character short", oneButtonState, oneButton.substr(0, 254), nullptr, "FALSE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimController sim("controller encryption=local\n");
        sim.identify->dwEncryptionStatus = c.status;
        sim.plantEncryption(3, text(c.question));
        if (c.bootPasswordBefore) sim.set(kName + "BOOT_PASSWORD_SET", c.bootPasswordBefore);
        PublishEncryption(*sim.controller, sim.identify);
        EXPECT_EQ(sim.value(kName + "ONE_BUTTON_MODE"), kValue + "ONE_BUTTON_MODE_" + c.mode);
        if (*c.error) EXPECT_EQ(sim.value(kName + "ONE_BUTTON_MODE_SETUP_ERROR"), kValue + "ONE_BUTTON_MODE_SETUP_ERROR_TRUE");
        else EXPECT_FALSE(sim.has(kName + "ONE_BUTTON_MODE_SETUP_ERROR"));
        // The question is published as the controller holds it.
        EXPECT_EQ(sim.value(kName + "RECOVERY_QUESTION"), c.question);
    }
}

TEST(ControllerEncryptionOneButton, WithoutRecoveryParametersOnlyTheLastGroupAsksForThem) {
    SimController sim("controller encryption=local\n");
    sim.identify->dwEncryptionStatus = kEnabled | kStandalone | kLocalKek;
    sim.set(kName + "ONE_BUTTON_MODE_SETUP_ERROR", "earlier");
    sim.machine->clearLog();
    PublishEncryption(*sim.controller, sim.identify);
    EXPECT_EQ(sim.encryptionSenses(), (std::vector<unsigned>{1, 6, 9, 10, 8, 3}));   // no IKEK in standalone mode
    EXPECT_EQ(sim.value(kName + "ONE_BUTTON_MODE"), kValue + "ONE_BUTTON_MODE_FALSE");
    EXPECT_FALSE(sim.has(kName + "ONE_BUTTON_MODE_SETUP_ERROR"));
}

TEST(ControllerEncryptionRecoveryQuestion, AnEmptyQuestionIsAbsentAndAnUnendedOneStopsAtTheReply) {
    SimController sim("controller encryption=local\n");
    sim.set(kName + "RECOVERY_QUESTION", "earlier");
    sim.plantEncryption(3, text(""));
    PublishEncryption(*sim.controller, sim.identify);
    EXPECT_FALSE(sim.has(kName + "RECOVERY_QUESTION"));

    sim.plantEncryption(3, std::vector<std::uint8_t>(512, 'Q'));
    PublishEncryption(*sim.controller, sim.identify);
    EXPECT_EQ(sim.value(kName + "RECOVERY_QUESTION"), std::string(512, 'Q'));
}

TEST(ControllerEncryptionKeyCache, SupportBitsChooseWhatIsPublished) {
    struct Case {
        const char* what;
        std::uint32_t status;
        std::uint32_t supported;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"all reported, remote keys",
         kEnabled,
         0x7,
         {{kName + "LOCAL_KEY_CACHE_SUPPORTED", kValue + "LOCAL_KEY_CACHE_SUPPORTED_TRUE"},
          {kName + "LOCAL_KEY_CACHE_PERSISTENT", kValue + "LOCAL_KEY_CACHE_PERSISTENT_TRUE"},
          {kName + "LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "4"},
          {kName + "LOCAL_KEK_CACHE_RETRY_INTERVAL", "30"}}},
        {"standalone mode has no persistence",
         kEnabled | kStandalone,
         0x7,
         {{kName + "LOCAL_KEY_CACHE_SUPPORTED", kValue + "LOCAL_KEY_CACHE_SUPPORTED_TRUE"},
          {kName + "LOCAL_KEY_CACHE_PERSISTENT", ""},
          {kName + "LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "4"},
          {kName + "LOCAL_KEK_CACHE_RETRY_INTERVAL", "30"}}},
        {"no cache",
         kEnabled,
         0x6,
         {{kName + "LOCAL_KEY_CACHE_SUPPORTED", kValue + "LOCAL_KEY_CACHE_SUPPORTED_FALSE"},
          {kName + "LOCAL_KEY_CACHE_PERSISTENT", ""},
          {kName + "LOCAL_KEK_CACHE_RETRY_ATTEMPTS", ""}}},
        {"retry interval not reported",
         kEnabled,
         0x3,
         {{kName + "LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "4"}, {kName + "LOCAL_KEK_CACHE_RETRY_INTERVAL", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimController sim("controller encryption=yes\n");
        sim.identify->dwEncryptionStatus = c.status;
        std::vector<std::uint8_t> reply(512, 0);
        put(reply, 0, c.supported, 4);
        put(reply, 8, 4, 2);      // current retry attempts
        put(reply, 14, 30, 2);    // current retry interval
        put(reply, 16, 0x2, 4);   // persistent
        sim.plantEncryption(1, reply);
        PublishEncryption(*sim.controller, sim.identify);
        expectAttributes(sim, c.expected);
    }
}

TEST(ControllerEncryptionPasswords, BootPasswordAndPasswordStatus) {
    SimController sim("controller encryption=yes\n");
    std::vector<std::uint8_t> password(512, 0);
    put(password, 0, 1, 4);    // one role
    put(password, 4, 5, 4);    // crypto attempts
    put(password, 8, 60, 4);   // crypto lockout seconds
    put(password, 12, 7, 4);   // user attempts
    put(password, 16, 90, 4);  // user lockout seconds
    sim.plantEncryption(6, bytes({0x03, 0x30}));
    sim.plantEncryption(9, password);
    PublishEncryption(*sim.controller, sim.identify);
    expectAttributes(sim, {{kName + "BOOT_PASSWORD_SET", kValue + "BOOT_PASSWORD_SET_TRUE"},
                           {kName + "CONTROLLER_LOCKED", kValue + "CONTROLLER_LOCKED_TRUE"},
                           {kName + "HAS_SUSPENDED_BOOT_PASSWORD", kValue + "HAS_SUSPENDED_BOOT_PASSWORD_FALSE"},
                           {kName + "BOOT_PASSWORD_UNLOCK_ATTEMPTS", "3"},
                           {kName + "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "5"},
                           {kName + "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER", "7"},
                           {kName + "LOCKOUT_SECONDS_REMAINING_CRYPTO", "60"},
                           {kName + "LOCKOUT_SECONDS_REMAINING_USER", "90"}});
    // No roles: the counters go without a failure, and the later senses run.
    put(password, 0, 0, 4);
    sim.plantEncryption(9, password);
    sim.machine->clearLog();
    PublishEncryption(*sim.controller, sim.identify);
    expectAttributes(sim, {{kName + "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", ""},
                           {kName + "LOCKOUT_SECONDS_REMAINING_USER", ""}});
    EXPECT_EQ(sim.encryptionSenses(), (std::vector<unsigned>{1, 6, 9, 10, 8, 3}));
}

TEST(ControllerEncryptionKeyManager, RetrievalAndConnectionStatus) {
    struct Case {
        std::uint8_t retrieval, connection;
        const char* retrievalValue;    // "": absent
        const char* connectionValue;   // "": absent
    };
    const Case cases[] = {
        {3, 1, "VALID", "REDUNDANT_OK"},
        {3, 5, "VALID", "NOT_REDUNDANT_NO_CONNECTION"},
        {3, 6, "VALID", ""},
        {2, 4, "REQUESTED", ""},
        {0, 0, "NOT_NEEDED", ""},
        {1, 0, "NEEDED", ""},
        {7, 1, "", ""},
    };
    SimController sim("controller encryption=yes\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << unsigned(c.retrieval) << "/" << unsigned(c.connection));
        sim.plantEncryption(10, bytes({c.retrieval, c.connection}));
        PublishEncryption(*sim.controller, sim.identify);
        const std::string retrieval = *c.retrievalValue ? kValue + "KEY_MANAGER_RETRIEVAL_STATUS_" + c.retrievalValue : "";
        const std::string connection =
            *c.connectionValue ? kValue + "KEY_MANAGER_CONNECTION_STATUS_" + c.connectionValue : "";
        expectAttributes(sim, {{kName + "KEY_MANAGER_RETRIEVAL_STATUS", retrieval},
                               {kName + "KEY_MANAGER_CONNECTION_STATUS", connection}});
    }
}

TEST(ControllerEncryptionBootStatus, CompletedChecksNameTheDisabledReasons) {
    SimController sim("controller encryption=yes\n");
    sim.plantEncryption(8, bytes({1, 0, 0, 0, 0x12, 0, 0, 0}));
    PublishEncryption(*sim.controller, sim.identify);
    const std::string stem = "LDRIVES_DISABLED_";
    expectAttributes(sim, {{kName + stem + "KEY_RETREIVAL_CONNECTIVITY_ERROR", kValue + stem + "KEY_RETREIVAL_CONNECTIVITY_ERROR_FALSE"},
                           {kName + stem + "KEY_MISSING_FROM_WARDEX", kValue + stem + "KEY_MISSING_FROM_WARDEX_TRUE"},
                           {kName + stem + "DEK_WONT_DECRYPT", kValue + stem + "DEK_WONT_DECRYPT_FALSE"},
                           {kName + stem + "BAD_BOOT_PASSWORD", kValue + stem + "BAD_BOOT_PASSWORD_FALSE"},
                           {kName + stem + "IKEK_MISMATCH", kValue + stem + "IKEK_MISMATCH_TRUE"}});
    sim.plantEncryption(8, bytes({0, 0, 0, 0, 0x1F}));
    PublishEncryption(*sim.controller, sim.identify);
    for (const char* reason : {"KEY_RETREIVAL_CONNECTIVITY_ERROR", "KEY_MISSING_FROM_WARDEX", "DEK_WONT_DECRYPT",
                               "BAD_BOOT_PASSWORD", "IKEK_MISMATCH"})
        EXPECT_FALSE(sim.has(kName + stem + reason)) << reason;
}

TEST(ControllerEncryptionInitialKeys, OnlyRemoteKeysAreAskedForAndEachByteIsDecoded) {
    struct Case {
        const char* what;
        std::uint32_t status;
        std::vector<std::uint8_t> reply;
        bool sent;
        const char* values[3];
    };
    const Case cases[] = {
        {"standalone mode", kEnabled | kStandalone, {3, 3, 3}, false, {"", "", ""}},
        {"not enabled", 0, {3, 3, 3}, false, {"", "", ""}},
        {"remote keys", kEnabled, {3, 0, 14}, true, {"OBTAINED", "NOT_APPLICABLE", "UNKNOWN"}},
        {"being imported", kEnabled, {13, 13, 13}, true, {"KEY_BEING_IMPORTED", "KEY_BEING_IMPORTED", "KEY_BEING_IMPORTED"}},
        {"last codes", kEnabled, {12, 255, 1}, true, {"KEY_FAILED_REPLICATION", "UNKNOWN", "NEEDED_BUT_NOT_REQUESTED"}},
    };
    const std::string names[] = {kName + "INITIAL_STATUS_IKEK", kName + "INITIAL_STATUS_IKEK_RESET",
                                 kName + "INITIAL_STATUS_IKEK_CONTROLLER_KEY"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimController sim("controller encryption=yes\n");
        sim.identify->dwEncryptionStatus = c.status;
        sim.plantEncryption(7, c.reply);
        for (const auto& name : names) sim.set(name, "earlier");
        sim.machine->clearLog();
        PublishEncryption(*sim.controller, sim.identify);
        const auto senses = sim.encryptionSenses();
        EXPECT_EQ(std::count(senses.begin(), senses.end(), 7u), c.sent ? 1 : 0);
        for (int i = 0; i < 3; ++i) {
            const std::string expected = *c.values[i] ? kValue + "INITIAL_STATUS_" + c.values[i] : "";
            expectAttributes(sim, {{names[i], expected}});
        }
    }
}

TEST(ControllerEncryptionSimulatedController, RemoteKeysReadAsTheControllerReportsThem) {
    SimController sim("controller encryption=remote\n");
    PublishEncryption(*sim.controller, sim.identify);
    expectAttributes(sim, {{kName + "ENABLED", kValue + "ENABLED_TRUE"},
                           {kName + "REMOTE_KEK_SET", kValue + "REMOTE_KEK_SET_TRUE"},
                           {kName + "KEY_MANAGER_RETRIEVAL_STATUS", kValue + "KEY_MANAGER_RETRIEVAL_STATUS_VALID"},
                           {kName + "KEY_MANAGER_CONNECTION_STATUS", kValue + "KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK"},
                           {kName + "INITIAL_STATUS_IKEK", kValue + "INITIAL_STATUS_OBTAINED"},
                           {kName + "LOCAL_KEY_CACHE_PERSISTENT", kValue + "LOCAL_KEY_CACHE_PERSISTENT_TRUE"},
                           {kName + "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER", "5"},
                           {kName + "ONE_BUTTON_MODE", kValue + "ONE_BUTTON_MODE_FALSE"},
                           {kName + "ONE_BUTTON_MODE_SETUP_ERROR", kValue + "ONE_BUTTON_MODE_SETUP_ERROR_TRUE"},
                           {kName + "RECOVERY_QUESTION", "Name of the first server room?"}});
}

} // namespace
