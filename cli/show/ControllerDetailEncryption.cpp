// The encryption section of the detailed controller listing: whether
// encryption is on and, when it is, the login, key management, self-test,
// key and password state, the remote key manager warnings and the reasons
// for which encrypted volumes are disabled. Nothing is shown for a controller
// that is, or is about to be, in HBA mode.

#include "cli/show/ShowOp.h"

#include "cli/strings/StringMapper.h"

#include <string>

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;

// How a row of the section is printed.
enum class Row {
    Plain,          // an attribute line whenever the attribute is present
    OnlyWhenTrue,   // an attribute line only when the attribute holds its TRUE value
    LoginStatus,
    ControllerPassword,
    MasterKey,
    KeyManagerWarnings,
};

struct EncryptionRow {
    Row kind;
    const char* attribute;
};

// Rows printed while encryption is on, in print order.
constexpr EncryptionRow kEnabledRows[] = {
    {Row::LoginStatus, "ATTR_NAME_ENCRYPTION_LOGIN_STATUS"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_CONVERT_PLAINTEXT"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_SUPPORTED"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_FW_LOCKED"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT"},
    {Row::ControllerPassword, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_VOLUMES"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_ALLOW_UNLOCK_VOLUMES"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_MORVO_PASSWORD_CHECK_COMPLETE"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET"},
    {Row::MasterKey, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_VOLTARA_MIXING_SUPPORTED"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_CANTABELS_MIXING_SUPPORTED"},
    {Row::KeyManagerWarnings, "ATTR_NAME_ENCRYPTION_KEK_MODE"},
    {Row::Plain, "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED"},
    {Row::OnlyWhenTrue, "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR"},
    {Row::OnlyWhenTrue, "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_WARDEX"},
    {Row::OnlyWhenTrue, "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT"},
    {Row::OnlyWhenTrue, "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD"},
    {Row::OnlyWhenTrue, "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH"},
    {Row::Plain, "ATTR_NAME_PMS_RUNNING"},
};

constexpr const char* kInitialStatuses[] = {
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK",
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET",
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
};

// The value constant of a name with the given suffix: ATTR_NAME_X gives
// ATTR_VALUE_X_<suffix>.
std::string valueOf(const std::string& name, const char* suffix) {
    const std::string prefix = "ATTR_NAME_";
    return "ATTR_VALUE_" + name.substr(prefix.size()) + "_" + suffix;
}

bool isTrue(const DevicePtr& device, const std::string& name) {
    return device->HasAttributeValue(name, valueOf(name, "TRUE"));
}

std::string labelOf(const std::string& key) { return GetDisplayText(key) + ": "; }

} // namespace

void CShowOp::ShowControllerEncryption(const DevicePtr& controller, ControllerDetail& detail) {
    if (detail.hbaMode || m_facade.IsHBAModeActiveOrPending(controller)) return;

    const auto line = [&](const std::string& name) { PrintSizeLine(controller, name, labelOf(name), "\n", 1, 0); };
    line("ATTR_NAME_ENCRYPTION_ENABLED");
    line("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE");
    if (!isTrue(controller, "ATTR_NAME_ENCRYPTION_ENABLED")) return;

    for (const EncryptionRow& row : kEnabledRows) {
        const std::string name = row.attribute;
        switch (row.kind) {
        case Row::Plain:
            line(name);
            break;
        case Row::OnlyWhenTrue:
            if (isTrue(controller, name)) line(name);
            break;
        case Row::LoginStatus:
            if (controller->HasAttribute(name))
                line(name);
            else if (isTrue(controller, "ATTR_NAME_ENCRYPTION_SUPPORTED"))
                m_printer.PrintLine("   " + GetDisplayText(name) + ": Not Logged In", 0);
            break;
        case Row::ControllerPassword: {
            const std::string suspended = "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD";
            if (isTrue(controller, suspended)) {
                PrintSizeLine(controller, suspended, labelOf(name), "\n", 1, 0);
                break;
            }
            // The line stays open for the key manager note.
            PrintSizeLine(controller, name, labelOf(name), "", 1, 0);
            const bool keyManagerAuthentication =
                controller->HasAttributeValue("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                              "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE") &&
                isTrue(controller, "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT") && isTrue(controller, name);
            m_printer.PrintLine(
                keyManagerAuthentication ? " - " + GetDisplayText("STR_SET_WITH_KEY_MANAGER_AUTHENTICATION") : "", 0);
            break;
        }
        case Row::MasterKey:
            line(isTrue(controller, name) ? name : std::string("ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET"));
            break;
        case Row::KeyManagerWarnings:
            if (!controller->HasAttributeValue(name, "ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE")) break;
            for (const char* status : kInitialStatuses) {
                if (controller->HasAttributeValue(status, "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE") ||
                    controller->HasAttributeValue(status, "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED"))
                    continue;
                m_printer.PrintLine("\n   " + GetDisplayText(status) +
                                        " cannot be obtained. Please verify the network connectivity to the Remote "
                                        "Key Manager is setup correctly.",
                                    0);
            }
            break;
        }
    }
}
