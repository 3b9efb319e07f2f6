#include "core/EventDelta.h"

#include "common/Clock.h"

#include <cstdio>
#include <cstring>

namespace Common {

time::time() : m_seconds(Common::clock().wallTime()) {
    std::memset(&m_local, 0, sizeof(m_local));
    localtime_r(&m_seconds, &m_local);
}

std::string time::toString() const {
    char text[64];
    std::snprintf(text, sizeof(text), "%04d:%02d:%02d:%02d:%02d:%02d", m_local.tm_year + 1900, m_local.tm_mon + 1,
                  m_local.tm_mday, m_local.tm_hour, m_local.tm_min, m_local.tm_sec);
    return text;
}

} // namespace Common

using Core::AttributePair;
using Core::AttributeValue;
using Core::DevicePtr;
using EventNames = Interface::KeelMod::Event;
using DeviceNames = Interface::KeelMod::Device;

void EventDelta::PublishDelta(const Core::EventSubscriberPtr& subscriber, const DevicePtr& before, const DevicePtr& after) {
    if (before && after) {
        if (before->IsSameDevice(after.get()))
            PublishAttributeChanges(subscriber, before, after);
    } else if (before || after) {
        PublishPresenceChange(subscriber, before, after);
    }

    Core::DeviceList remaining;
    if (after)
        for (auto it = after->ChildrenBegin(); it != after->ChildrenEnd(); ++it)
            remaining.push_back(*it);

    if (before) {
        for (auto child = before->ChildrenBegin(); child != before->ChildrenEnd(); ++child) {
            DevicePtr match;
            for (auto it = remaining.begin(); it != remaining.end(); ++it) {
                if ((*child)->IsSameDevice(it->get())) {
                    match = *it;
                    remaining.erase(it);
                    break;
                }
            }
            PublishDelta(subscriber, *child, match);
        }
    }
    for (auto it = remaining.begin(); it != remaining.end(); ++it)
        PublishDelta(subscriber, DevicePtr(), *it);
}

void EventDelta::PublishPresenceChange(const Core::EventSubscriberPtr& subscriber, const DevicePtr& before,
                                       const DevicePtr& after) {
    if (before && !after)
        PublishEvent(subscriber, before, EventNames::ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE, std::string(), AttributeValue(),
                     AttributeValue());
    else if (!before && after)
        PublishEvent(subscriber, after, EventNames::ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE, std::string(), AttributeValue(),
                     AttributeValue());
}

void EventDelta::PublishAttributeChanges(const Core::EventSubscriberPtr& subscriber, const DevicePtr& before,
                                         const DevicePtr& after) {
    Core::AttributeMap remaining = after->Attributes();
    for (auto it = before->AttributesBegin(); it != before->AttributesEnd(); ++it) {
        auto other = remaining.find(it->first);
        if (other == remaining.end()) {
            PublishEvent(subscriber, before, EventNames::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, it->first, it->second,
                         AttributeValue());
            continue;
        }
        // Equal needs two held values of one type; two empty holders differ.
        if (!(it->second == other->second))
            PublishEvent(subscriber, before, EventNames::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, it->first, it->second,
                         other->second);
        remaining.erase(it->first);
    }
    for (auto it = remaining.begin(); it != remaining.end(); ++it)
        PublishEvent(subscriber, after, EventNames::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, it->first, AttributeValue(),
                     it->second);
}

void EventDelta::PublishEvent(const Core::EventSubscriberPtr& subscriber, const DevicePtr& device, const std::string& qualifier,
                              const std::string& attributeName, const AttributeValue& oldValue,
                              const AttributeValue& newValue) {
    Core::AttributeSource record;
    if (attributeName.empty())
        for (auto it = device->AttributesBegin(); it != device->AttributesEnd(); ++it)
            record.SetAttributeIfNotEmpty(*it);
    record.SetAttributeIfNotEmpty(AttributePair(EventNames::ATTR_NAME_EVENT_TIME_STAMP, AttributeValue(Common::time().toString())));
    record.SetAttributeIfNotEmpty(
        AttributePair(EventNames::ATTR_NAME_TYPE, AttributeValue(device->GetValueAsString(DeviceNames::ATTR_NAME_TYPE))));
    record.SetAttributeIfNotEmpty(AttributePair(EventNames::ATTR_NAME_EVENT_QUALIFIER, AttributeValue(qualifier)));
    record.SetAttributeIfNotEmpty(
        AttributePair(EventNames::ATTR_NAME_UNIQUE_ID, AttributeValue(device->GetValueAsString(DeviceNames::ATTR_NAME_UNIQUE_ID))));
    record.SetAttributeIfNotEmpty(AttributePair(EventNames::ATTR_NAME_ATTR_NAME, AttributeValue(attributeName)));
    record.SetAttributeIfNotEmpty(AttributePair(EventNames::ATTR_NAME_OLD_VALUE, oldValue));
    record.SetAttributeIfNotEmpty(AttributePair(EventNames::ATTR_NAME_NEW_VALUE, newValue));
    subscriber->OnEvent(record);
}
