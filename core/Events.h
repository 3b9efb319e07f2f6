#pragma once
// How the model tells interested clients about changes: event sources made by
// name from a process-wide registry and bound to devices through a
// subscription, and the device-event publisher, which calls its subscribers
// just before any device is re-enumerated. Neither program attaches anything;
// both are library interface.

#include "core/Attributes.h"
#include "core/Device.h"

#include "common/Containers.h"
#include "common/Mutex.h"
#include "common/Pointers.h"

#include <cstdint>
#include <deque>
#include <string>

namespace Core {

class EventSource {
public:
    virtual ~EventSource() = default;
};

class EventSubscriber {
public:
    virtual ~EventSubscriber() = default;
    // The record lives only for the call.
    virtual void OnEvent(const AttributeSource& record) = 0;
};

// Opaque data of the subscriber's owner, handed back with it; never read here.
struct EventSubscriberContext {
    virtual ~EventSubscriberContext() = default;
};
using EventSubscriberContextPtr = Common::shared_ptr<EventSubscriberContext>;
using EventSubscriberPtr = Common::shared_ptr<EventSubscriber>;
using EventParameters = AttributeMap;
using EventSourceMap = Common::map<std::string, EventParameters>;

class DeviceEventSource : public EventSource {
public:
    virtual bool Accepts(DevicePtr device) = 0;
    virtual void Subscribe(EventParameters& parameters, DevicePtr device, EventSubscriberPtr subscriber,
                           EventSubscriberContextPtr context) = 0;
    virtual void Unsubscribe(DevicePtr device, EventSubscriberPtr subscriber) = 0;
};

class DeviceEventSubscriber {
public:
    virtual ~DeviceEventSubscriber() = default;
    virtual void OnDeviceEvent(DevicePtr device) = 0;
};

class EventPublisher {
public:
    virtual ~EventPublisher() = default;
};

// Marks classes that hold cloned device trees.
class CloneConsumer {
public:
    virtual ~CloneConsumer() = default;
};

} // namespace Core

class EventSourceCreatorBase {
public:
    virtual ~EventSourceCreatorBase() = default;
    // A new source that the caller owns.
    virtual Core::EventSource* Create() = 0;
};

template <class T>
class EventSourceCreator : public EventSourceCreatorBase {
public:
    Core::EventSource* Create() override { return new T(); }
};

namespace Core {

struct EventSourceRegistryEntry {
    std::string name;
    Common::shared_ptr<EventSourceCreatorBase> creator;
    EventSource* instance = nullptr;
    std::int64_t useCount = 0;
};

// The process-wide table of event sources: entries in registration order, at
// one address each, never removed.
using EventSourceRegistry = std::deque<EventSourceRegistryEntry>;

Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> GetEventSourceRegistryMutex();
// The first registration of a name wins.
void RegisterEventSourceCreator(const std::string& name, const Common::shared_ptr<EventSourceCreatorBase>& creator);
EventSourceRegistryEntry* FindEventSourceEntry(const std::string& name);

class EventSubscription {
public:
    static Common::shared_ptr<EventSubscription> Create(const EventSourceMap& sources);
    ~EventSubscription();

    // Binds the device and subscriber to every source that accepts the device.
    void Attach(const DevicePtr& device, const EventSubscriberPtr& subscriber, const EventSubscriberContextPtr& context);
    bool Accepts(const DevicePtr& device);

private:
    explicit EventSubscription(const EventSourceMap& sources);
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;

    EventSourceMap m_sources;
    Common::list<Common::pair<DevicePtr, EventSubscriberPtr>> m_attachments;
};

class DeviceEventPublisher {
public:
    static const Common::shared_ptr<DeviceEventPublisher>& Instance() { return sm_instance; }

    bool HasSubscriber(const Common::shared_ptr<DeviceEventSubscriber>& subscriber);
    void AddSubscriber(const Common::shared_ptr<DeviceEventSubscriber>& subscriber);
    void Publish(const DevicePtr& device);

private:
    static Common::shared_ptr<DeviceEventPublisher> sm_instance;
    Common::list<Common::shared_ptr<DeviceEventSubscriber>> m_subscribers;
};

} // namespace Core
