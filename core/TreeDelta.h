#pragma once
// The tree-delta event source: for every watched model root a poller thread
// keeps a private deep copy of the tree, refreshes that copy at an interval
// and publishes the differences before and after each refresh to every
// subscriber. The live tree is only read, never refreshed, by the poller.

#include "core/Device.h"
#include "core/EventDelta.h"
#include "core/Events.h"

#include "common/Containers.h"
#include "common/Mutex.h"
#include "common/Pointers.h"
#include "common/Thread.h"

#include <cstdint>

namespace Core {
// The tree-delta source's own mutex, taken after the registry mutex and before
// the re-enumeration's locks.
Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> GetEventSourceMutex();
} // namespace Core

struct EventSubscriberEntry {
    Core::EventSubscriberPtr subscriber;
    Core::EventSubscriberContextPtr context;
};

using EventSubscriberEntryList = Common::list<EventSubscriberEntry>;

class EventPollerThread : public Common::Synchronization::Threadable, public EventDelta, public Core::CloneConsumer {
public:
    EventPollerThread(const Common::shared_ptr<bool>& running, const std::uint32_t* interval, const Core::DevicePtr& device,
                      const Common::shared_ptr<EventSubscriberEntryList>& subscribers)
        : m_running(running), m_interval(interval), m_device(device), m_subscribers(subscribers) {}
    ~EventPollerThread() override = default;

    void operator()() override;

private:
    bool watchedDeviceGone();

    Common::shared_ptr<bool> m_running;
    const std::uint32_t* m_interval;
    Core::DevicePtr m_device;
    Common::shared_ptr<EventSubscriberEntryList> m_subscribers;
};

struct EventPollerRecord {
    EventPollerThread* thread = nullptr;
    DRXCOMMON::ThreadHandle* handle = nullptr;
    Common::shared_ptr<bool> running;
    Core::DevicePtr device;
    Common::shared_ptr<EventSubscriberEntryList> subscribers;
};

class EventSourceKeelModTreeDelta : public Core::DeviceEventSource {
public:
    // Not yet set: the first subscription always sets it.
    static constexpr std::uint32_t kIntervalUnset = 300001;

    EventSourceKeelModTreeDelta() = default;
    // Stops the pollers still running: they read this source's interval.
    ~EventSourceKeelModTreeDelta() override;

    bool Accepts(Core::DevicePtr device) override;
    void Subscribe(Core::EventParameters& parameters, Core::DevicePtr device, Core::EventSubscriberPtr subscriber,
                   Core::EventSubscriberContextPtr context) override;
    void Unsubscribe(Core::DevicePtr device, Core::EventSubscriberPtr subscriber) override;

    std::uint32_t PollInterval() const { return m_interval; }

private:
    static void stop(EventPollerRecord& record);

    std::uint32_t m_interval = kIntervalUnset;
    Common::list<EventPollerRecord> m_records;
};
