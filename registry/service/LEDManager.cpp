#include "registry/service/LEDManager.h"

#include "core/DeviceFinder.h"
#include "core/DeviceOperation.h"
#include "core/KeelMod.h"
#include "registry/service/KALGlobals.h"

namespace DRXKAL_PRIVATE {

namespace {

constexpr const char* kDeviceBlink = "OPERATION_WRITE_DEVICE_BLINK";
constexpr const char* kBlinkInterval = "ATTR_NAME_BLINK_INTERVAL";
constexpr const char* kConcatenate = "ATTR_NAME_CONCATENATE";
constexpr const char* kConcatenateTrue = "ATTR_VALUE_CONCATENATE_TRUE";
constexpr const char* kConcatenateFalse = "ATTR_VALUE_CONCATENATE_FALSE";

constexpr int kOneSecond = 1;
constexpr int kLongestInterval = 86400;

std::string uniqueIdOf(const Core::DevicePtr& device) {
    return device->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID);
}

// The first device at or below the start that carries the unique id.
Core::DevicePtr findByUniqueId(const Core::DevicePtr& start, const std::string& uniqueId) {
    if (start.isNull()) return start;
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
    return finder.Find(Core::DeviceFinder::DOWN);
}

bool endsWithMasterChange(_KALLEDManager::LEDManagerDurationOption option) {
    return option == _KALLEDManager::DURATION_DEFAULT;
}

bool outstanding(_KALLEDManager::LEDManagerDurationOption option) {
    return option == _KALLEDManager::DURATION_DEFAULT || option == _KALLEDManager::DURATION_TERMINATE;
}

} // namespace

_KALLEDManager::~_KALLEDManager() {
    if (m_Active) Stop(true);
}

_KALLEDManager::LEDManagerDurationOption _KALLEDManager::OptionOf(const std::string& uniqueId) const {
    auto entry = m_DurationOptions.find(uniqueId);
    return entry == m_DurationOptions.end() ? DURATION_OFF : entry->second;
}

void _KALLEDManager::SetMasterDevice(const Core::DevicePtr& device) {
    Stop(false);
    if (device.get() != m_MasterDevice.get()) m_MasterDevice = device;
}

void _KALLEDManager::SetIdentificationLEDs(Common::list<Core::DevicePtr>& devices, LEDManagerDurationOption option) {
    if (m_MasterDevice.isNull()) return;
    m_DurationOptions[uniqueIdOf(m_MasterDevice)] = option;
    int interval = kLongestInterval;
    switch (option) {
    case DURATION_TIME1: interval = 3600; break;
    case DURATION_TIME4: interval = 14400; break;
    case DURATION_OFF:
        interval = kOneSecond;
        devices.clear();
        break;
    default: break;
    }
    BlinkDevices(devices, interval);
}

void _KALLEDManager::Stop(bool all) {
    if (!m_Active) return;
    if (all) {
        for (auto entry = m_DurationOptions.begin(); entry != m_DurationOptions.end(); ++entry) {
            if (!outstanding(entry->second)) continue;
            BlinkDeviceByUniqueId(entry->first, kOneSecond);
            entry->second = DURATION_OFF;
        }
        m_Active = false;
        return;
    }
    if (!m_MasterDevice.isNull()) {
        auto entry = m_DurationOptions.find(uniqueIdOf(m_MasterDevice));
        if (entry != m_DurationOptions.end() && endsWithMasterChange(entry->second)) {
            Common::list<Core::DevicePtr> none;
            BlinkDevices(none, kOneSecond);
            entry->second = DURATION_OFF;
        }
    }
    bool anyOutstanding = false;
    for (auto entry = m_DurationOptions.begin(); entry != m_DurationOptions.end(); ++entry)
        if (outstanding(entry->second)) anyOutstanding = true;
    m_Active = anyOutstanding;
}

void _KALLEDManager::BlinkDevices(Common::list<Core::DevicePtr>& devices, int interval) {
    if (devices.empty()) {
        BlinkDevice(m_MasterDevice, false, interval);
        return;
    }
    bool first = true;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if (it->isNull()) continue;
        Core::DevicePtr found = findByUniqueId(m_MasterDevice, uniqueIdOf(*it));
        if (found.isNull()) continue;
        BlinkDevice(found, !first, interval);
        first = false;
    }
}

void _KALLEDManager::BlinkDeviceByUniqueId(const std::string& uniqueId, int interval) {
    Core::DevicePtr found = findByUniqueId(Globals().m_DeviceManager.GetRoot(), uniqueId);
    if (!found.isNull() && found->IsPresent()) BlinkDevice(found, false, interval);
}

void _KALLEDManager::BlinkDevice(const Core::DevicePtr& device, bool concatenate, int interval) {
    if (device.isNull() || !device->HasOperation(kDeviceBlink)) return;
    Core::OperationPtr operation = device->GetOperation(kDeviceBlink);
    using Argument = Core::DeviceOperation::Argument;
    operation->SetArgument(Argument(Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                                    Core::AttributePair(kBlinkInterval, Core::AttributeValue(interval))));
    operation->SetArgument(Argument(Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                                    Core::AttributePair(kConcatenate, Core::AttributeValue(concatenate ? kConcatenateTrue
                                                                                                       : kConcatenateFalse))));
    device->PerformOperation(operation);
    m_Active = true;
}

} // namespace DRXKAL_PRIVATE
