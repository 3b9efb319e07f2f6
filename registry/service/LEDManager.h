#pragma once
// Identification LEDs for the front end's back end. Every request becomes
// blink operations on devices of the tree, each with an interval the
// controller counts down itself; requests without a natural end are sent with
// the longest interval and ended later by a one-second blink that replaces them.

#include "core/Device.h"

#include "common/Containers.h"

#include <string>

namespace DRXKAL_PRIVATE {

class _KALLEDManager {
public:
    enum LEDManagerDurationOption : std::int32_t {
        DURATION_OFF = 0,
        DURATION_DEFAULT = 1,       // until the master device changes
        DURATION_TERMINATE = 2,     // until shut-down
        DURATION_TIME1 = 3,
        DURATION_TIME4 = 4,
        DURATION_TIME24 = 5,
    };

    _KALLEDManager() = default;
    // Ends outstanding DEFAULT and TERMINATE requests when any is left.
    virtual ~_KALLEDManager();
    _KALLEDManager(const _KALLEDManager&) = delete;
    _KALLEDManager& operator=(const _KALLEDManager&) = delete;

    // Ends the master's DEFAULT request first, always.
    void SetMasterDevice(const Core::DevicePtr& device);
    // OFF empties the list and switches the master device's LEDs off.
    void SetIdentificationLEDs(Common::list<Core::DevicePtr>& devices, LEDManagerDurationOption option);
    // All: every master's DEFAULT and TERMINATE requests; else the current
    // master's DEFAULT request.
    void Stop(bool all);

    bool IsActive() const { return m_Active; }
    LEDManagerDurationOption OptionOf(const std::string& uniqueId) const;

private:
    void BlinkDevices(Common::list<Core::DevicePtr>& devices, int interval);
    void BlinkDeviceByUniqueId(const std::string& uniqueId, int interval);
    void BlinkDevice(const Core::DevicePtr& device, bool concatenate, int interval);

    bool m_Active = false;
    Core::DevicePtr m_MasterDevice;
    Common::map<std::string, LEDManagerDurationOption> m_DurationOptions;
};

} // namespace DRXKAL_PRIVATE
