// The controller's encryption state: the feature flags, mode and status word
// of the identify data, then seven encryption senses (one-button set-up, key
// cache, boot password, passwords, key manager, boot status, IKEK, recovery
// question). The senses share one local result: the first that fails leaves
// its own attributes and those of every later sense removed, and the visit's
// own result never hears of it.

#include "readers/ControllerAttributeGroups.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/GlobalCapabilityMask.h"
#include "core/OperationReturn.h"
#include "readers/ControllerPublishing.h"
#include "readers/ReplyBytes.h"
#include "schema/Controllers.h"
#include "schema/SendCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Operations::ControllerAttributeGroups {

namespace {

using ControllerPublishing::Publish;
using ControllerPublishing::TwoValued;
using ControllerPublishing::ValueOf;

constexpr const char* kTrue = "_TRUE";
constexpr const char* kFalse = "_FALSE";

// One bit of an identify byte or word and the value suffix for set and clear.
struct BitRow {
    const char* name;
    unsigned bit;
    const char* whenSet;
    const char* whenClear;
};

constexpr BitRow kFeatureBits[] = {
    {"ATTR_NAME_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED", 2, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_VOLTARA_MIXING_SUPPORTED", 3, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_CANTABELS_MIXING_SUPPORTED", 4, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_DYNAMIC_ROLES_SUPPORTED", 5, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED", 6, kTrue, kFalse},
};

// The status word, in publishing order; the return-to-factory reason (bits
// 20-23) goes between bits 19 and 24.
constexpr BitRow kStatusBitsBeforeReason[] = {
    {"ATTR_NAME_ENCRYPTION_ENABLED", 0, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", 2, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", 3, "_FAILED", "_PASSED"},
    {"ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS", 4, "_FAILED", "_PASSED"},
    {"ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS", 5, "_FAILED", "_PASSED"},
    {"ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS", 8, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED", 10, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", 11, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", 12, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_FW_LOCKED", 14, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET", 16, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", 17, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD", 18, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", 19, kTrue, kFalse},
};

constexpr BitRow kStatusBitsAfterReason[] = {
    {"ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED", 24, kFalse, kTrue},
    {"ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED", 25, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH", 26, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET", 27, kTrue, kFalse},
    {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED", 28, kTrue, kFalse},
};

constexpr unsigned kRecoveryParamsSetBit = 16;
constexpr unsigned kStandaloneBit = 2;

constexpr const char* kReasonRtf = "ATTR_NAME_ENCRYPTION_REASON_RTF";
// Return-to-factory reasons 0 to 4; any other is unknown.
constexpr const char* kReasonTexts[] = {
    "ATTR_VALUE_ENCRYPTION_REASON_RTF_NOT_ME",
    "ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM",
    "ATTR_VALUE_ENCRYPTION_REASON_RTF_SRAM_POWER_LOST",
    "ATTR_VALUE_ENCRYPTION_REASON_RTF_CACHE_MODULE_CHANGED",
    "ATTR_VALUE_ENCRYPTION_REASON_RTF_QMR_MODE",
};
constexpr const char* kReasonUnknown = "ATTR_VALUE_ENCRYPTION_REASON_RTF_UNKNOWN";

constexpr const char* kEncryptionMode = "ATTR_NAME_ENCRYPTION_MODE";
// Mode bits 0 to 2; 3 names no mode.
constexpr const char* kModeTexts[] = {"ATTR_VALUE_ENCRYPTION_MODE_BYPASS", "ATTR_VALUE_ENCRYPTION_MODE_ALTERNATING_BYPASS",
                                      "ATTR_VALUE_ENCRYPTION_MODE_NO_BYPASS"};

constexpr const char* kEnabled = "ATTR_NAME_ENCRYPTION_ENABLED";
constexpr const char* kStandalone = "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED";
constexpr const char* kLocalKekSet = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET";
constexpr const char* kFirmwareLocked = "ATTR_NAME_ENCRYPTION_FW_LOCKED";
constexpr const char* kBootPasswordSet = "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET";
constexpr const char* kOneButtonMode = "ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE";
constexpr const char* kOneButtonSetupError = "ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR";
constexpr const char* kRecoveryQuestion = "ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION";

constexpr const char* kCacheSupported = "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED";
constexpr const char* kCachePersistent = "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT";
constexpr const char* kCacheRetryAttempts = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS";
constexpr const char* kCacheRetryInterval = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL";

constexpr const char* kBootPasswordAttributes[] = {kBootPasswordSet, "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED",
                                                   "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD"};
constexpr const char* kBootPasswordUnlockAttempts = "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS";

// Password status counters: attribute and reply offset, in publishing order.
struct CounterRow {
    const char* name;
    std::size_t offset;
};
constexpr CounterRow kPasswordCounters[] = {
    {"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", 4},
    {"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER", 12},
    {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO", 8},
    {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER", 16},
};

constexpr const char* kRetrievalStatus = "ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS";
constexpr const char* kRetrievalTexts[] = {
    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED",
    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NEEDED",
    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_REQUESTED",
    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID",
};
constexpr std::uint8_t kRetrievalValid = 3;
constexpr const char* kConnectionStatus = "ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS";
constexpr const char* kConnectionTexts[] = {
    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED",
    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_OK",
    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_ONE_CONNECTION",
    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION",
    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK",
    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION",
};

constexpr const char* kDisabledReasons[] = {
    "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR",
    "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_WARDEX",
    "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT",
    "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD",
    "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH",
};

constexpr const char* kIkekAttributes[] = {
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK",
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET",
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
};
// Key status codes 0 to 13, one table for the three keys; any other is unknown.
constexpr const char* kInitialStatusTexts[] = {
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_REQUESTED",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_MISMATCH",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_VERIFY",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_IN_PROGRESS",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_FAILED",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_CHECK_REPLICATION",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CHECK_REPLICATION",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_FAILED_REPLICATION",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_BEING_IMPORTED",
};
constexpr const char* kInitialStatusUnknown = "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN";

std::string InitialStatusText(std::uint8_t code) {
    return code < std::size(kInitialStatusTexts) ? kInitialStatusTexts[code] : kInitialStatusUnknown;
}

void PublishBits(Core::AttributeSource& target, std::uint32_t word, const BitRow* begin, const BitRow* end) {
    for (const BitRow* row = begin; row != end; ++row)
        Publish(target, row->name,
                ValueOf(row->name, (word >> row->bit & 1) ? row->whenSet : row->whenClear));
}

// One encryption sense into the shared result. Fills reply with the answer
// and returns true only when the result is still a success afterwards.
template <class Trait, unsigned SubCode>
bool Sense(Schema::ArrayController& controller, Core::OperationReturn& local, std::vector<std::uint8_t>& reply) {
    SenseEncryptionClass<SenseControllerCommand<Trait>, Trait, SubCode> command;
    SendCommand(command, controller, local);
    if (!local.IsSuccess()) return false;
    reply.assign(command.GetBuffer(), command.GetBuffer() + command.GetBufferSize());
    return true;
}

class EncryptionReading {
public:
    EncryptionReading(Schema::ArrayController& controller, const IDENTIFY_CONTROLLER& identify)
        : m_controller(controller), m_identify(identify), m_status(identify.dwEncryptionStatus) {}

    void Run() {
        FeaturesAndStatusWord();
        OneButtonSetup();
        LocalKeyCache();
        BootPasswordStatus();
        PasswordStatus();
        KeyManagerStatus();
        BootStatus();
        InitialKeyStatus();
        RecoveryQuestion();
    }

private:
    std::uint32_t Word(std::size_t offset, unsigned width) const {
        return static_cast<std::uint32_t>(ReplyBytes(m_reply.data(), m_reply.size()).field(offset, width));
    }

    void FeaturesAndStatusWord() {
        PublishBits(m_controller, m_identify.pbFeaturesSupported[8], std::begin(kFeatureBits), std::end(kFeatureBits));
        m_controller.RemoveAttribute(kEncryptionMode);
        const unsigned mode = m_identify.dwExtraControllerFlags & 0x3;
        if (mode < std::size(kModeTexts)) Publish(m_controller, kEncryptionMode, kModeTexts[mode]);
        PublishBits(m_controller, m_status, std::begin(kStatusBitsBeforeReason), std::end(kStatusBitsBeforeReason));
        const unsigned reason = m_status >> 20 & 0xF;
        Publish(m_controller, kReasonRtf,
                reason < std::size(kReasonTexts) ? kReasonTexts[reason] : kReasonUnknown);
        PublishBits(m_controller, m_status, std::begin(kStatusBitsAfterReason), std::end(kStatusBitsAfterReason));
    }

    void OneButtonSetup() {
        Publish(m_controller, kOneButtonMode, TwoValued(kOneButtonMode, false));
        m_controller.RemoveAttribute(kOneButtonSetupError);
        if (!(m_status >> kRecoveryParamsSetBit & 1)) return;
        if (!Sense<SetEncryptionRecoveryParamsTrait, 3u>(m_controller, m_local, m_reply)) return;
        const std::string question = ReplyBytes(m_reply.data(), m_reply.size()).text(0, m_reply.size());
        const auto& oneButton = Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion;
        Publish(m_controller, kOneButtonMode, TwoValued(kOneButtonMode, question == oneButton));
        // The boot password is read as the controller held it before this
        // reading: its own group re-reads it only later.
        const bool consistent =
            m_controller.HasAttributeValue(kEnabled, TwoValued(kEnabled, true)) &&
            m_controller.HasAttributeValue(kStandalone, TwoValued(kStandalone, true)) &&
            m_controller.HasAttributeValue(kLocalKekSet, TwoValued(kLocalKekSet, true)) &&
            !m_controller.HasAttributeValue(kBootPasswordSet, TwoValued(kBootPasswordSet, true)) &&
            !m_controller.HasAttributeValue(kFirmwareLocked, TwoValued(kFirmwareLocked, true));
        if (!consistent) Publish(m_controller, kOneButtonSetupError, TwoValued(kOneButtonSetupError, true));
    }

    void LocalKeyCache() {
        m_controller.RemoveAttribute(kCachePersistent);
        if (!Sense<SenseEncryptionLocalKEKCacheAttributesTrait, 1u>(m_controller, m_local, m_reply)) return;
        const std::uint32_t supportedBits = Word(0, 4);
        Publish(m_controller, kCacheSupported, TwoValued(kCacheSupported, supportedBits & 1));
        if (!(supportedBits & 1)) return;
        if (!(m_status >> kStandaloneBit & 1))
            Publish(m_controller, kCachePersistent, TwoValued(kCachePersistent, Word(16, 4) >> 1 & 1));
        if (supportedBits >> 1 & 1)
            Publish(m_controller, kCacheRetryAttempts, static_cast<std::uint16_t>(Word(8, 2)));
        if (supportedBits >> 2 & 1)
            Publish(m_controller, kCacheRetryInterval, static_cast<std::uint16_t>(Word(14, 2)));
    }

    void BootPasswordStatus() {
        for (const char* name : kBootPasswordAttributes) m_controller.RemoveAttribute(name);
        m_controller.RemoveAttribute(kBootPasswordUnlockAttempts);
        if (!Sense<SenseEncryptionBootPasswordStatusTrait, 6u>(m_controller, m_local, m_reply)) return;
        const std::uint32_t status = Word(0, 2);
        for (unsigned bit = 0; bit < std::size(kBootPasswordAttributes); ++bit)
            Publish(m_controller, kBootPasswordAttributes[bit],
                    TwoValued(kBootPasswordAttributes[bit], status >> bit & 1));
        Publish(m_controller, kBootPasswordUnlockAttempts,
                static_cast<std::uint16_t>((status & 0xF000) >> 12));
    }

    void PasswordStatus() {
        for (const auto& row : kPasswordCounters) m_controller.RemoveAttribute(row.name);
        if (!Sense<SenseEncryptionPasswordStatusTrait, 9u>(m_controller, m_local, m_reply)) return;
        if (Word(0, 4) == 0) return;   // no roles: nothing to count
        for (const auto& row : kPasswordCounters)
            Publish(m_controller, row.name, Word(row.offset, 4));
    }

    void KeyManagerStatus() {
        m_controller.RemoveAttribute(kRetrievalStatus);
        m_controller.RemoveAttribute(kConnectionStatus);
        if (!Sense<SenseEncryptionKeyManagerStatusTrait, 10u>(m_controller, m_local, m_reply)) return;
        const std::uint32_t retrieval = Word(0, 1);
        if (retrieval < std::size(kRetrievalTexts))
            Publish(m_controller, kRetrievalStatus, kRetrievalTexts[retrieval]);
        if (retrieval != kRetrievalValid) return;
        const std::uint32_t connection = Word(1, 1);
        if (connection < std::size(kConnectionTexts))
            Publish(m_controller, kConnectionStatus, kConnectionTexts[connection]);
    }

    void BootStatus() {
        for (const char* name : kDisabledReasons) m_controller.RemoveAttribute(name);
        if (!Sense<SenseEncryptionBootStatusTrait, 8u>(m_controller, m_local, m_reply)) return;
        if (Word(0, 4) != 1) return;   // the boot-time checks have not completed
        const std::uint32_t reasons = Word(4, 4);
        for (unsigned bit = 0; bit < std::size(kDisabledReasons); ++bit)
            Publish(m_controller, kDisabledReasons[bit],
                    TwoValued(kDisabledReasons[bit], reasons >> bit & 1));
    }

    void InitialKeyStatus() {
        for (const char* name : kIkekAttributes) m_controller.RemoveAttribute(name);
        // Only a controller that takes its keys from a key manager has them.
        if (!m_controller.HasAttributeValue(kEnabled, TwoValued(kEnabled, true)) ||
            !m_controller.HasAttributeValue(kStandalone, TwoValued(kStandalone, false)))
            return;
        if (!Sense<SenseEncryptionIKEKStatusTrait, 7u>(m_controller, m_local, m_reply)) return;
        for (unsigned i = 0; i < std::size(kIkekAttributes); ++i)
            Publish(m_controller, kIkekAttributes[i],
                    InitialStatusText(static_cast<std::uint8_t>(Word(i, 1))));
    }

    void RecoveryQuestion() {
        m_controller.RemoveAttribute(kRecoveryQuestion);
        if (!Sense<SetEncryptionRecoveryParamsTrait, 3u>(m_controller, m_local, m_reply)) return;
        const std::string question = ReplyBytes(m_reply.data(), m_reply.size()).text(0, m_reply.size());
        if (!question.empty()) Publish(m_controller, kRecoveryQuestion, question);
    }

    Schema::ArrayController& m_controller;
    const IDENTIFY_CONTROLLER& m_identify;
    const std::uint32_t m_status;
    Core::OperationReturn m_local;   // shared by every sense; never reaches the visit
    std::vector<std::uint8_t> m_reply;
};

} // namespace

void PublishEncryption(Schema::ArrayController& controller, const Identify& identify) {
    if (identify.get() == nullptr || identify.byteLength() < sizeof(IDENTIFY_CONTROLLER)) return;
    // The controller's own feature bit and the process-wide switch must both allow it.
    const bool supported = (identify->pbFeaturesSupported[8] & 1) &&
                           (Interface::RizededAra::GlobalCapabilityMaskClass::m_EncryptionSupport & 1);
    if (!supported) return;
    EncryptionReading(controller, *identify).Run();
}

} // namespace Operations::ControllerAttributeGroups
