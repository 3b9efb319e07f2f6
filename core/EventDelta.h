#pragma once
// Compares two versions of one device subtree, taken before and after a
// refresh, and hands every difference to one subscriber as an event record:
// new devices, deleted devices, and attributes that changed, vanished or
// appeared.

#include "core/Attributes.h"
#include "core/Device.h"
#include "core/Events.h"

#include "common/Convertible.h"

#include <ctime>
#include <string>

namespace Common {

// A moment as seconds and local broken-down time; text
// "year:month:day:hour:minute:second".
class time : public Convertible {
public:
    // The current moment, from the library clock.
    time();
    ~time() override = default;
    std::string toString() const override;

    std::time_t m_seconds;
    struct tm m_local;
};

} // namespace Common

class EventDelta : public Core::AttributePublisher, public Core::EventPublisher {
public:
    ~EventDelta() override = default;

    // Either version may be empty, never both.
    void PublishDelta(const Core::EventSubscriberPtr& subscriber, const Core::DevicePtr& before, const Core::DevicePtr& after);
    void PublishAttributeChanges(const Core::EventSubscriberPtr& subscriber, const Core::DevicePtr& before,
                                 const Core::DevicePtr& after);
    void PublishPresenceChange(const Core::EventSubscriberPtr& subscriber, const Core::DevicePtr& before,
                               const Core::DevicePtr& after);
    void PublishEvent(const Core::EventSubscriberPtr& subscriber, const Core::DevicePtr& device, const std::string& qualifier,
                      const std::string& attributeName, const Core::AttributeValue& oldValue,
                      const Core::AttributeValue& newValue);
};
