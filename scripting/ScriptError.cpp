#include "scripting/ScriptError.h"

#include "transport/platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

namespace Scripting {
namespace {

struct CodeRow {
    int code;
    std::string_view message;
};

// Every code the program records, in ascending order, with its message.
constexpr CodeRow kCodes[] = {
    {2053, "Too many coinciding expansion,migration, or extension operations"},
    {2817, "Invalid Action"},
    {2818, "Invalid Method"},
    {2819, "Invalid Controller"},
    {2821, "No controllers detected"},
    {2823, "Invalid Rebuild Priority"},
    {2824, "Invalid Expand Priority"},
    {2825, "Invalid Array"},
    {2826, "Array not specified"},
    {2827, "New Array ID does not match the next available Array ID"},
    {2828, "New Array ID already exists"},
    {2829, "Cannot create Array"},
    {2830, "Cannot expand Array"},
    {2831, "Cannot change Array Spare"},
    {2832, "Invalid Physical Drive"},
    {2833, "Invalid Spare"},
    {2834, "Invalid Logical Drive"},
    {2836, "New Logical Drive ID does not match the next available Logical Drive ID. If you are trying to "
           "replicate a configuration that has non-consecutive logical drive numbers, then you must change the "
           "scriptfile so that the logical drive numbers are consecutive."},
    {2837, "New Logical Drive ID already exists"},
    {2838, "Cannot create Logical Drive"},
    {2839, "Cannot migrate Logical Drive Raid"},
    {2841, "Cannot extend Logical Drive"},
    {2842, "Invalid Raid"},
    {2843, "Invalid Size"},
    {2844, "Invalid Strip Size"},
    {2849, "Invalid ClearConfigurationWithDataLoss parameter"},
    {2857, "Invalid Surface Scan Delay"},
    {2866, "Failure opening capture file"},
    {2867, "Failure opening input file"},
    {2877, "There are no suitable spares available"},
    {2880, "Invalid Physical Disk Type Specified"},
    {2882, "Invalid MNP Delay"},
    {2883, "Invalid Caching Logical Drive"},
    {2884, "Invalid Caching Array"},
    {2885, "Cannot create Caching Logical Drive"},
    {2886, "Cannot create Caching Array"},
    {2887, "Unable to modify the Caching Volume"},
    {2888, "Unable to modify Caching Arrays"},
    {2889, "The requested Array modification is invalid"},
    {2890, "Invalid Parallel Surface Scan Count"},
    {2891, "Invalid Encryption Local Key Cache Retry Interval"},
    {2892, "Invalid Encryption Local Key Cache Retry Attempts"},
    {3000, "Invalid Option"},
    {3001, "Invalid Command"},
    {3002, "Command Failed"},
    {3004, "Invalid Sector Size"},
    {3005, "Cannot delete Array"},
    {3006, "Invalid Number of Parity Groups"},
    {3009, "Auto Configure failed"},
    {3010, "Cannot extend logical drive, not enough free space for the requested size"},
    {3011, "Cannot extend logical drive, requested size is too small"},
    {3012, "Cannot specify more than one volume size parameter"},
    {3013, "Cannot shrink Array"},
    {3014, "Cannot move Array"},
    {3016, "Spare drives cannot be specified by a count in Reconfigure mode"},
    {3017, "Disk drives cannot be specified by a count in Reconfigure mode"},
    {3018, "Invalid number of physical disks"},
    {3019, "Cannot create Array - no physical disks specified"},
    {3026, "You need to have administrator rights to continue."},
    {3027, "Another instance of QZDRX is already running (possibly a service). Please terminate the QZDRX "
           "application before running qzdrxscripting. "},
    {3028, "Invalid Drive Cache setting. Valid options are ENABLE and DISABLE."},
    {3029, "Invalid or out of order Command."},
    {3030, "Invalid or missing Array for Reconfigure"},
    {3031, "Invalid or missing Filename for Firmware Update"},
    {3032, "Firmware Update Failed"},
    {3033, "This controller has been configured with a more recent version of software.\nTo prevent data loss, "
           "configuration changes to this controller are not allowed.\nPlease upgrade to the latest version to be "
           "able to continue to configure this controller."},
    {3034, "Operations on this Array are temporarily unavailable while the Array is transforming."},
    {3035, "Invalid value for No Battery Write Cache"},
    {3036, "Cannot delete Logical Drive"},
    {3037, "The SPLIT keyword only accepts TRUE as an argument"},
    {3038, "The SplitMirror command is not valid for the specified Array "},
    {3039, "Invalid JOIN argument"},
    {3040, "Invalid JOIN target"},
    {3041, "The JOIN operation failed"},
    {3042, "There are no valid arrays to JOIN to "},
    {3043, "There new logical drive number is invalid"},
    {3044, "The RENUMBER command failed"},
    {3045, "The RENUMBER command is not availalbe for this volume"},
    {3046, "This command is only available when running offline"},
    {3047, "Caching Volume parameters are not valid for a data Volume"},
    {3048, "Invalid Spare Mode"},
    {3049, "Encryption Login Failed"},
    {3050, "Encryption Login command is not available"},
    {3051, "Encryption commands are not available"},
    {3052, "The Zeroize command failed"},
    {3053, "The Firmware Lock/Unlock failed"},
    {3054, "Unable to change the Key Manager Mode"},
    {3055, "Unable to set the Key Encrypting Key"},
    {3056, "Unable to set the boot password"},
    {3057, "Unable to set the boot password state"},
    {3058, "The controller does not support Encryption"},
    {3059, "Controller Encryption is disabled"},
    {3061, "Plaintext volumes are not allowed"},
    {3062, "Rekey of the encrypted target failed"},
    {3063, "Plaintext to Ciphertext conversion of the volume failed"},
    {3064, "Instant Secure Erase failed"},
    {3065, "Error changing the Controller Encryption Mode"},
    {3067, "Unable to set the password"},
    {3068, "Unable to set the Recovery question/answer"},
    {3101, "The SSD Velar Path command failed"},
    {3102, "Unable to lock the controller. Make sure other instances of QZDRX, QZVACLI, or QZDRXSCRIPTING are not "
           "configuring this controller"},
    {3103, "The password supplied is invalid"},
    {3104, "The Master Key name supplied is invalid"},
    {3105, "Unable to auto create the RAID0 Array"},
    {3106, "Invalid Cache Write Policy"},
    {3107, "Invalid spare activation mode."},
    {3108, "Unable to clear the device configuration data"},
    {4003, "One or more controller commands were skipped because the controller is not configured or is in HBA mode"},
    {4004, "Using Repeat function"},
    {4005, "The system must be rebooted for the firmware flash to complete."},
    {4006, "Unable to set the Cache Module for this volume. The Cache Module may be missing or have a bad status, or "
           "the controller may not support a cache"},
    {4009, "This parameter cannot be modified"},
    {4010, "Rapid Parity Initialization is not available"},
    {4011, "The command is not available when MODE=CONFIG"},
    {4013, "SSD Over Provisioning Optimization is not supported"},
    {4014, "SSD Velar Path is not supported"},
};

constexpr bool ascending() {
    for (std::size_t i = 1; i < std::size(kCodes); ++i)
        if (kCodes[i - 1].code >= kCodes[i].code) return false;
    return true;
}
static_assert(ascending(), "the code table is kept in ascending order");

struct ReasonRow {
    std::string_view identifier;
    std::string_view sentence;
};

constexpr ReasonRow kReasons[] = {
    {"ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO",
     ". You cannot extend or migrate logical drives on this controller because the controller does not contain a "
     "battery backed cache. Without a battery backed cache, a loss of power or other interruption during extension "
     "or migration would cause data loss. "},
    {"ATTR_VALUE_UNAVAILABLE_REASON_ASSIGNABLE_SPARES_NOT_AVAILABLE",
     ". There are no disks available to assign as spares, or no disks of the appropriate type or size."},
    {"ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE",
     ". There are no disks available to assign to this array."},
    {"ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED", ". The Array Controller is not configured."},
    {"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE",
     ". The Array has one or more Logical Drives Parity Initializing."},
    {"ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE", ". There is no space available on the array."},
    {"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING", ". The array is transforming."},
    {"ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG",
     ". The maximum volume count for this controller has been reached."},
    {"ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD", ". The password supplied is invalid."},
};

} // namespace

CError::CError(std::string errorFileName) : m_fileName(std::move(errorFileName)) {}

CError::~CError() { WriteErrorFile(); }

std::string CError::Message(int code) {
    const auto* end = std::end(kCodes);
    const auto* row = std::lower_bound(std::begin(kCodes), end, code,
                                       [](const CodeRow& r, int c) { return r.code < c; });
    return row != end && row->code == code ? std::string(row->message) : std::string();
}

void CError::add(bool isError, int code, const std::string& detail) {
    m_entries.push_back(errorInstance{isError, code, Message(code), detail, m_context});
    if (isError) {
        m_hasErrors = true;
        m_lastErrorCode = code;
    } else {
        m_hasWarnings = true;
    }
}

void CError::AddError(int code, const std::string& detail) { add(true, code, detail); }

void CError::AddWarning(int code, const std::string& detail) { add(false, code, detail); }

void CError::AddWarningAtLine(int code, int line, const std::string& text) {
    AddWarning(code, " Line = " + std::to_string(line) + text);
}

void CError::SetController(const std::string& identifier, const std::string& name) {
    m_controllerId = identifier;
    m_controllerName = name;
    m_context = identifier.empty() ? std::string() : "\tController: " + name + ", " + identifier;
}

std::string CError::ReasonText(const std::string& identifier) {
    for (const auto& row : kReasons)
        if (row.identifier == identifier) return std::string(row.sentence);
    static constexpr std::string_view kUnavailable = "ATTR_VALUE_UNAVAILABLE_REASON";
    static constexpr std::string_view kFailure = "ATTR_VALUE_OPERATION_FAILURE_REASON";
    std::string words = identifier;
    if (words.starts_with(kUnavailable))
        words.erase(0, kUnavailable.size());
    else if (words.starts_with(kFailure))
        words.erase(0, kFailure.size());
    std::replace(words.begin(), words.end(), '_', ' ');
    return " " + words;
}

std::string CError::FormatEntry(const errorInstance& entry) {
    return std::string(entry.isError ? "ERROR" : "Warning") + ": (" + std::to_string(entry.code) + ") " +
           entry.message + entry.detail + entry.context + "\n";
}

void CError::WriteErrorFile() {
    if (!m_hasErrors && !m_hasWarnings) return;
    std::string text;
    for (const auto& entry : m_entries) text += FormatEntry(entry);
    if (platform::current().files().writeFileNoFollow(m_fileName, text) == 0) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace Scripting
