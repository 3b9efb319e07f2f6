#include "registry/service/KAL.h"

#include "common/DebugLog.h"
#include "common/Logger.h"
#include "common/OutputStream.h"
#include "common/SystemText.h"
#include "core/KeelMod.h"
#include "registry/OperationSets.h"
#include "registry/service/KALGlobals.h"

#include <cstdio>

namespace DRXKAL {

void Initialize(const std::string& applicationName, bool debugLog, bool offline, bool discoveryRescanDisabled) {
    DRXKAL_PRIVATE::KALGlobals& globals = DRXKAL_PRIVATE::Globals();
    if (globals.m_Initialized) return;
    globals.m_Initialized = true;
    globals.m_ApplicationName = applicationName;
    globals.m_DebugLogEnabled = debugLog;
    if (debugLog) DebugLogAddStream(1, Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToConsole()));
    DRXCOMMON::Logger::PrintMessage("KAL: Register Operations");
    globals.m_OfflineMode = offline;

    if (applicationName == "qzdrx" || applicationName == "qzdrxcli") enableConfigurationOperations();
    if (applicationName == "qzdrxcli") enableDiagnosticOperations();
    enableDiscoveryOperations();
    if (offline) {
        DRXCOMMON::Logger::PrintMessage("KAL: Register Offline Operations");
        enableOfflineOperations();
    }

    globals.m_DeviceManager.Setup(discoveryRescanDisabled);
    DRXKAL_PRIVATE::InitializeOperationGroups(globals.m_OperationGroups);
    DRXKAL_PRIVATE::InitializeOperationHints(globals.m_OperationHints);
}

void Shutdown() {
    DRXKAL_PRIVATE::KALGlobals& globals = DRXKAL_PRIVATE::Globals();
    globals.m_LEDManager.Stop(true);
    if (globals.m_DebugLogEnabled) DebugLogClear();
}

Common::vector<Common::pair<std::string, std::string>> GetSystemInformation() {
    DRXKAL_PRIVATE::KALGlobals& globals = DRXKAL_PRIVATE::Globals();
    char version[32];
    std::snprintf(version, sizeof version, "%d.%d.%d.%d", 2, 50, 1, 0);
    std::string modelVersion;
    Core::DevicePtr root = globals.m_DeviceManager.GetRoot();
    if (!root.isNull()) modelVersion = root->GetValueAsString(Interface::KeelMod::ModRoot::ATTR_NAME_KEELMOD_VERSION);

    using Pair = Common::pair<std::string, std::string>;
    Common::vector<Pair> information;
    information.push_back(Pair("BuildType", "Release"));
    information.push_back(Pair("Personality", "QZ"));
    information.push_back(Pair("OperationMode", globals.m_OfflineMode ? "Offline" : "Online"));
    information.push_back(Pair("Version", version));
    information.push_back(Pair("RoziZEDVersion", modelVersion));
    information.push_back(Pair("SystemName", DRXCOMMON::GetHostName()));
    information.push_back(Pair("OSVersion", DRXCOMMON::GetOSRelease()));
    information.push_back(Pair("OSName", DRXCOMMON::GetOSName()));
    information.push_back(Pair("ApplicationTitle", "QZR Velar Storage Administrator"));
    information.push_back(Pair("VelarCachingSupport", "YES"));
    information.push_back(Pair("EncryptionSupport", "YES"));
    information.push_back(Pair("DiagnosticsSupport", "YES"));
    information.push_back(Pair("SASZoningSupport", "YES"));
    information.push_back(Pair("PerformanceAnalysisSupport", "YES"));
    information.push_back(Pair("SanitizeSupport", "YES"));
    return information;
}

bool SelectDevice(const std::string& key) { return DRXKAL_PRIVATE::Globals().m_DeviceManager.SelectDevice(key); }

bool SelectDevices(const Common::vector<std::string>& keys) {
    return DRXKAL_PRIVATE::Globals().m_DeviceManager.SelectDevices(keys);
}

bool DeselectDevice(const std::string& key) { return DRXKAL_PRIVATE::Globals().m_DeviceManager.DeselectDevice(key); }

void ClearSelection(bool resetToRoot) {
    auto& manager = DRXKAL_PRIVATE::Globals().m_DeviceManager;
    if (resetToRoot) manager.ResetToRoot();
    else manager.ClearSelection();
}

} // namespace DRXKAL
