#pragma once
// The service layer's process-wide state and its selection events.

#include "registry/service/DeviceManager.h"
#include "registry/service/LEDManager.h"
#include "registry/service/OperationHints.h"

#include "common/Containers.h"

#include <string>

namespace DRXKAL_PRIVATE {

struct KALGlobals {
    bool m_Initialized = false;
    bool m_OfflineMode = false;
    bool m_DebugLogEnabled = false;
    std::string m_ApplicationName;
    std::string m_SelectionError;
    Common::vector<std::string> m_SelectedDevices;
    std::string m_OperationName;
    Common::vector<std::string> m_OperationDevices;
    _KALDeviceManager m_DeviceManager;
    OperationGroupTable m_OperationGroups;
    OperationHintTable m_OperationHints;
    // Last, so that it is destroyed first: it searches the device manager's tree.
    _KALLEDManager m_LEDManager;
};

// The state in use: the process's own unless a test installed another.
KALGlobals& Globals();

// Installs another state while the object lives.
class ScopedKALGlobals {
public:
    explicit ScopedKALGlobals(KALGlobals& replacement);
    ~ScopedKALGlobals();
    ScopedKALGlobals(const ScopedKALGlobals&) = delete;
    ScopedKALGlobals& operator=(const ScopedKALGlobals&) = delete;

private:
    KALGlobals* m_previous;
};

enum KALEvent : std::uint32_t {
    KAL_EVENT_DEVICES_SELECTED = 0,
    KAL_EVENT_DEVICE_RESELECTED = 1,
    KAL_EVENT_SELECTION_CLEARED = 2,
    KAL_EVENT_MASTER_DEVICE_CHANGED = 3,
    KAL_EVENT_DETAILS_REQUESTED = 4,
    KAL_EVENT_DEVICES_ENUMERATED = 5,
    KAL_EVENT_OPERATIONS_ENUMERATED = 6,
    KAL_EVENT_FILTER_INFO_REQUESTED = 7,
};

// One log line per event; a master change also hands the list's first device
// to the LED manager.
void LogKALEvent(KALEvent event, Common::list<Core::DevicePtr>& devices);

} // namespace DRXKAL_PRIVATE
