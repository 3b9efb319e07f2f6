#include "registry/service/KALGlobals.h"

#include "common/Logger.h"
#include "core/KeelMod.h"

namespace DRXKAL_PRIVATE {

namespace {

KALGlobals*& installed() {
    static KALGlobals* current = nullptr;
    return current;
}

} // namespace

KALGlobals& Globals() {
    if (KALGlobals* current = installed()) return *current;
    // Made on first use, so it goes away before the operation lists and
    // registrations it reaches at exit.
    static KALGlobals process;
    return process;
}

ScopedKALGlobals::ScopedKALGlobals(KALGlobals& replacement) : m_previous(installed()) { installed() = &replacement; }

ScopedKALGlobals::~ScopedKALGlobals() { installed() = m_previous; }

void LogKALEvent(KALEvent event, Common::list<Core::DevicePtr>& devices) {
    switch (event) {
    case KAL_EVENT_DEVICES_SELECTED: {
        std::string ids;
        int count = 0;
        for (auto it = devices.begin(); it != devices.end(); ++it) {
            if (!ids.empty()) ids += ", ";
            if (!it->isNull()) ids += (*it)->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID);
            ++count;
        }
        DRXCOMMON::Logger::PrintMessage(0, "KAL: Device(s) Selected (%d): %s", count, ids.c_str());
        break;
    }
    case KAL_EVENT_DEVICE_RESELECTED: DRXCOMMON::Logger::PrintMessage(0, "KAL: Device ReSelected"); break;
    case KAL_EVENT_SELECTION_CLEARED: DRXCOMMON::Logger::PrintMessage(0, "KAL: Device Selection Cleared"); break;
    case KAL_EVENT_MASTER_DEVICE_CHANGED:
        Globals().m_LEDManager.SetMasterDevice(devices.empty() ? Core::DevicePtr() : *devices.begin());
        DRXCOMMON::Logger::PrintMessage(0, "KAL: Master Device Changed");
        break;
    case KAL_EVENT_DETAILS_REQUESTED: DRXCOMMON::Logger::PrintMessage(0, "KAL: Details Requested"); break;
    case KAL_EVENT_DEVICES_ENUMERATED: DRXCOMMON::Logger::PrintMessage(0, "KAL: Devices Enumerated"); break;
    case KAL_EVENT_OPERATIONS_ENUMERATED: DRXCOMMON::Logger::PrintMessage(0, "KAL: Operations Enumerated"); break;
    case KAL_EVENT_FILTER_INFO_REQUESTED: DRXCOMMON::Logger::PrintMessage(0, "KAL: Filter Info Requested"); break;
    }
}

} // namespace DRXKAL_PRIVATE
