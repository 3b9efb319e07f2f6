#include "cli/interpreter/ConfigurationStatus.h"
#include "cli/interpreter/TargetResolver.h"
#include "cli/strings/ControllerDescription.h"

#include "core/DeferredReenumeratePredicate.h"
#include "registry/service/ModelRootSettings.h"

#include "common/Convert.h"

namespace {
constexpr const char* kState = "ATTR_NAME_CONTROLLER_STATE";
constexpr const char* kCacheState = "ATTR_NAME_CACHE_STATE";
constexpr const char* kDirtyCache = "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_ORCHIDE_CACHE";

// One warning: the attribute and value that trigger it, and its text.
struct Warning {
    const char* attribute;
    const char* value;
    const char* prefix;
    const char* message;
};

constexpr Warning kFirmwareDataLoss = {
    kState, "ATTR_VALUE_CONTROLLER_STATE_SKYWARDEN_204_FIRMWARE_NEEDS_UPGRADE", "FIRMWARE UPGRADE REQUIRED: ",
    "The firmware running on this controller has a known potential for data loss that can occur while executing a "
    "surface analysis scan. This controller cannot be configured until the firmware is upgraded to version 2.08 or "
    "later. This issue affects all Velar Array Z6R0/Z6R0i/Z8R0 controllers running version 2.04 firmware."};
constexpr Warning kApplicationVersion = {
    kState, "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION", "APPLICATION UPGRADE REQUIRED: ",
    "This controller has been configured with a more recent version of software.\nTo prevent data loss, configuration "
    "changes to this controller are not allowed.\nPlease upgrade to the latest version to be able to continue to "
    "configure this controller."};
constexpr Warning kCacheProblem = {
    kState, "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM", "CACHE STATUS PROBLEM DETECTED: ",
    "The cache on this controller has a problem.\nTo prevent data loss, configuration changes to this controller are "
    "not allowed.\nPlease replace the cache to be able to continue to configure this controller."};
constexpr Warning kMissingCacheModule = {
    kState, "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_QMR_MODE", "CACHE STATUS PROBLEM DETECTED: ",
    "The controller is disabled because the cache module is not attached. Please re-attach the cache module to "
    "re-enable the controller."};
constexpr Warning kIncompatibleCacheModule = {
    kState, "ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED", "CACHE STATUS PROBLEM DETECTED: ",
    "Incompatible Cache Module attached to this controller. Access to all storage connected to this controller has "
    "been disabled. Replace the Cache Module to re-enable all storage."};
constexpr Warning kSurfaceAnalysisFirmware = {
    "ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE", "ATTR_VALUE_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE_TRUE",
    "FIRMWARE UPGRADE REQUIRED: ",
    "A firmware update is recommended for this controller to prevent rare potential data write errors on a RAID 1 or "
    "RAID 1+0 volume in a scenario of concurrent background surface analysis and I/O write operations.  Please refer "
    "to Customer Advisory VA-2217-0413 which can be found at www.velar-array.example/support."};
constexpr Warning kRaid5WithoutCache = {
    "ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE", "ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE", "Warning: ",
    "RAID 5 Logical Volume detected without a cache module. Performance will be degraded."};

bool applies(const Core::DevicePtr& controller, const Warning& warning) {
    return controller->HasAttributeValue(warning.attribute, warning.value);
}

// A line break, the wrapped prefix and message, two line breaks.
std::string block(const Warning& warning) {
    return "\n" + CLIPrinter::WordWrap(warning.message, warning.prefix, 79) + "\n\n";
}
} // namespace

void CTargetResolver::AddControllers(Core::DeviceFinder& finder, bool refresh) {
    Core::DeviceList found;
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    const bool detailedDisplay = m_targetText.find("show config detail") != std::string::npos;
    for (const auto& controller : found) {
        bool admitted = false;
        if (m_configurationCommand && IsLockedByOtherInstance(controller)) {
            ReportIf(true, "\"" + GetControllerDescription(controller) +
                               "\" is locked by another instance of a configuration utility.");
        } else if (!CheckFirmwareDataLoss(controller)) {
            m_firmwareHeldBack = true;
        } else if (!CheckApplicationVersion(controller)) {
            m_applicationHeldBack = true;
        } else if (!WarnControllerState(controller)) {
            m_cacheHeldBack = true;
        } else {
            WarnSurfaceAnalysisFirmware(controller);
            if (!m_configurationCommand) WarnRaid5WithoutCache(controller);
            admitted = true;
        }
        if (admitted || (!NoControllerHeldBack() && detailedDisplay))
            m_resolved.push_back(ResolvedEntry(controller, false));
    }

    Core::DeviceList admitted;
    for (const auto& entry : m_resolved) {
        if (CError::m_nErrorCode != 0) break;
        if (refresh) RefreshController(entry.first);
        admitted.push_back(entry.first);
        m_selectedControllers.push_back(entry.first);
    }
    if (CError::m_nErrorCode != 0) {
        m_selectedControllers.clear();
        m_resolved.clear();
        return;
    }
    ReplaceResolvedDevices(admitted);
}

void CTargetResolver::RefreshController(const Common::shared_ptr<Core::Device>& controller) {
    clearDeviceCache(controller);
    DRXCOMMON::DeferredReenumeratePredicate predicate;
    controller->Reenumerate(predicate);
}

bool CTargetResolver::CheckFirmwareDataLoss(const Common::shared_ptr<Core::Device>& controller) {
    CheckControllerConfigurationStatus(m_printer, controller, true);
    if (!applies(controller, kFirmwareDataLoss)) return true;
    m_printer.PrintLine("");
    ShowDisplayLine(controller);
    m_printer.PrintLine(block(kFirmwareDataLoss));
    return false;
}

bool CTargetResolver::CheckApplicationVersion(const Common::shared_ptr<Core::Device>& controller) {
    if (!applies(controller, kApplicationVersion)) return true;
    m_printer.PrintLine("");
    ShowDisplayLine(controller);
    m_printer.PrintLine(block(kApplicationVersion));
    return false;
}

bool CTargetResolver::WarnControllerState(const Common::shared_ptr<Core::Device>& controller) {
    std::string warnings;
    if (applies(controller, kCacheProblem) && controller->HasAttribute(kCacheState) &&
        controller->GetValueAsString(kCacheState) != kDirtyCache)
        warnings += block(kCacheProblem);
    if (applies(controller, kMissingCacheModule)) warnings += block(kMissingCacheModule);
    if (applies(controller, kIncompatibleCacheModule)) warnings += block(kIncompatibleCacheModule);
    if (warnings.empty()) return true;
    m_printer.PrintLine("");
    ShowDisplayLine(controller);
    m_printer.Print(warnings);
    return false;
}

bool CTargetResolver::WarnSurfaceAnalysisFirmware(const Common::shared_ptr<Core::Device>& controller) {
    if (!applies(controller, kSurfaceAnalysisFirmware)) return true;
    m_printer.PrintLine(block(kSurfaceAnalysisFirmware));
    return false;
}

bool CTargetResolver::WarnRaid5WithoutCache(const Common::shared_ptr<Core::Device>& controller) {
    if (!applies(controller, kRaid5WithoutCache)) return true;
    m_printer.PrintLine(block(kRaid5WithoutCache));
    return false;
}

// The controller's summary line as the controller display shows it: the
// description in a 40-column field, the serial number, then its location.
void CTargetResolver::ShowDisplayLine(const Common::shared_ptr<Core::Device>& controller) {
    static constexpr const char* kSerial = "ATTR_NAME_CONTROLLER_SERIAL_NUMBER";
    static constexpr std::pair<const char*, const char*> kLocations[] = {
        {"Cabinet: ", "ATTR_NAME_CABINET"},       {"Cell: ", "ATTR_NAME_CELL"},
        {"IO Cabinet: ", "ATTR_NAME_IO_CABINET"}, {"IO Bay: ", "ATTR_NAME_IO_BAY"},
        {"IO Chassis: ", "ATTR_NAME_IO_CHASSIS"},
    };
    m_printer.Print(GetControllerDescription(controller), 40);
    const std::string serial = controller->GetValueAsString(kSerial);
    if (!serial.empty()) {
        m_printer.Print("  (");
        const std::string shown = Common::trim(serial);
        if (!shown.empty()) m_printer.Print("sn: " + shown, 18);
        m_printer.PrintLine(")");
    } else {
        m_printer.PrintLine("");
    }
    for (const auto& [label, attribute] : kLocations) {
        const std::string value = Common::trim(controller->GetValueAsString(attribute));
        if (!value.empty()) m_printer.PrintLine("      " + std::string(label) + value);
    }
}
