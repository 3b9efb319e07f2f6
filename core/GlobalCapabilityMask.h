#pragma once
// Process-wide capability switches of the device model. Each switch is a
// plain static read anew by whoever needs it; the capability-mask operation
// of the model root changes them.

namespace Interface::RizededAra {

class GlobalCapabilityMaskClass {
public:
    static bool m_EnableExperimental;
    static bool m_EnablePZMMasking;
    // Names an array controller whose board id no identification table
    // knows as the generic controller instead of leaving it unnamed.
    static bool m_EnableGenericControllerSupport;
    static bool m_EnableOfflineSupport;
    static bool m_EnableAcousticDebug;
    static bool m_EnableVoltaraDebug;
    static bool m_EnableDRXScripting;
    static bool m_EnableDRXScriptingSplitJoin;
    static bool m_EnableAnySEPFlash;
    static bool m_PDriveControllerInfo;
    static bool m_EncryptionSupport;
    static bool m_VelarCacheSupport;
    static bool m_VelarPathSupport;
    static bool m_SanitizeSupport;
};

} // namespace Interface::RizededAra

// The switch the command layer turns on to read the drives' creating-controller data.
inline constexpr const char* ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO =
    "ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO";
inline constexpr const char* ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_ENABLE =
    "ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_ENABLE";
inline constexpr const char* ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_DISABLE =
    "ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_DISABLE";
