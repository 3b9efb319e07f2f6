#include "core/Events.h"

#include <mutex>

namespace Core {

using Common::Synchronization::RecursiveProcessMutex;
using RegistryLock = Common::Synchronization::ScopedMutexLock<RecursiveProcessMutex>;

namespace {

// At exit each entry releases its name and creator; a source instance that
// still exists then is left alone.
EventSourceRegistry& registry() {
    static EventSourceRegistry entries;
    return entries;
}

DeviceEventSource* deviceSource(EventSourceRegistryEntry* entry) {
    if (entry == nullptr || entry->instance == nullptr)
        return nullptr;
    return dynamic_cast<DeviceEventSource*>(entry->instance);
}

} // namespace

Common::shared_ptr<RecursiveProcessMutex> GetEventSourceRegistryMutex() {
    static std::once_flag once;
    static Common::shared_ptr<RecursiveProcessMutex> mutex;
    std::call_once(once, [] { mutex = Common::shared_ptr<RecursiveProcessMutex>(new RecursiveProcessMutex()); });
    return mutex;
}

void RegisterEventSourceCreator(const std::string& name, const Common::shared_ptr<EventSourceCreatorBase>& creator) {
    RegistryLock lock(GetEventSourceRegistryMutex().get());
    if (FindEventSourceEntry(name) != nullptr)
        return;
    EventSourceRegistryEntry entry;
    entry.name = name;
    entry.creator = creator;
    registry().push_back(entry);
}

EventSourceRegistryEntry* FindEventSourceEntry(const std::string& name) {
    for (EventSourceRegistryEntry& entry : registry())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

Common::shared_ptr<EventSubscription> EventSubscription::Create(const EventSourceMap& sources) {
    RegistryLock lock(GetEventSourceRegistryMutex().get());
    return Common::shared_ptr<EventSubscription>(new EventSubscription(sources));
}

EventSubscription::EventSubscription(const EventSourceMap& sources) : m_sources(sources) {
    RegistryLock lock(GetEventSourceRegistryMutex().get());
    for (auto it = m_sources.begin(); it != m_sources.end(); ++it) {
        EventSourceRegistryEntry* entry = FindEventSourceEntry(it->first);
        if (entry == nullptr)
            continue;
        if (entry->useCount == 0)
            entry->instance = entry->creator->Create();
        ++entry->useCount;
    }
}

EventSubscription::~EventSubscription() {
    RegistryLock lock(GetEventSourceRegistryMutex().get());
    for (auto it = m_sources.begin(); it != m_sources.end(); ++it) {
        EventSourceRegistryEntry* entry = FindEventSourceEntry(it->first);
        if (entry == nullptr)
            continue;
        if (DeviceEventSource* source = deviceSource(entry)) {
            for (auto pair = m_attachments.begin(); pair != m_attachments.end(); ++pair)
                if (source->Accepts(pair->first))
                    source->Unsubscribe(pair->first, pair->second);
        }
        if (--entry->useCount == 0) {
            delete entry->instance;
            entry->instance = nullptr;
        }
    }
}

void EventSubscription::Attach(const DevicePtr& device, const EventSubscriberPtr& subscriber,
                               const EventSubscriberContextPtr& context) {
    RegistryLock lock(GetEventSourceRegistryMutex().get());
    for (auto it = m_sources.begin(); it != m_sources.end(); ++it) {
        DeviceEventSource* source = deviceSource(FindEventSourceEntry(it->first));
        if (source == nullptr || !source->Accepts(device))
            continue;
        m_attachments.push_back(Common::pair<DevicePtr, EventSubscriberPtr>(device, subscriber));
        source->Subscribe(it->second, device, subscriber, context);
    }
}

bool EventSubscription::Accepts(const DevicePtr& device) {
    RegistryLock lock(GetEventSourceRegistryMutex().get());
    for (auto it = m_sources.begin(); it != m_sources.end(); ++it) {
        DeviceEventSource* source = deviceSource(FindEventSourceEntry(it->first));
        if (source != nullptr && source->Accepts(device))
            return true;
    }
    return false;
}

bool DeviceEventPublisher::HasSubscriber(const Common::shared_ptr<DeviceEventSubscriber>& subscriber) {
    for (auto it = m_subscribers.begin(); it != m_subscribers.end(); ++it)
        if (it->get() == subscriber.get())
            return true;
    return false;
}

void DeviceEventPublisher::AddSubscriber(const Common::shared_ptr<DeviceEventSubscriber>& subscriber) {
    if (!HasSubscriber(subscriber))
        m_subscribers.push_back(subscriber);
}

void DeviceEventPublisher::Publish(const DevicePtr& device) {
    for (auto it = m_subscribers.begin(); it != m_subscribers.end(); ++it)
        (*it)->OnDeviceEvent(device);
}

} // namespace Core
