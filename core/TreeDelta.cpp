#include "core/TreeDelta.h"

#include "core/DeviceFinder.h"
#include "core/ModRoot.h"

#include "common/Clock.h"
#include "common/Timing.h"

#include <mutex>

using Common::Synchronization::RecursiveProcessMutex;
using DeltaLock = Common::Synchronization::ScopedMutexLock<RecursiveProcessMutex>;
using DeviceNames = Interface::KeelMod::Device;

namespace Core {

Common::shared_ptr<RecursiveProcessMutex> GetEventSourceMutex() {
    static std::once_flag once;
    static Common::shared_ptr<RecursiveProcessMutex> mutex;
    std::call_once(once, [] { mutex = Common::shared_ptr<RecursiveProcessMutex>(new RecursiveProcessMutex()); });
    return mutex;
}

} // namespace Core

namespace {

// Rediscovers and re-reads the copy, runs no association operation and leaves
// the write filters for the first read of the copy's lists.
class EventRefreshPredicate : public Core::Device::ReenumeratePredicate {
public:
    bool ShouldRunAssociationOperation(Core::DevicePtr, std::string) const override { return false; }
    bool ShouldRegisterWriteOperations() const override { return true; }
};

} // namespace

bool EventPollerThread::watchedDeviceGone() {
    return !m_device->HasParent() &&
           m_device->GetValueAsString(DeviceNames::ATTR_NAME_TYPE) != Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;
}

void EventPollerThread::operator()() {
    Core::DeviceFinder rootFinder(m_device);
    rootFinder.AddCriterion(Core::AttributePair(DeviceNames::ATTR_NAME_TYPE,
                                                Core::AttributeValue(Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT)));
    Core::DevicePtr root = rootFinder.Find(Core::DeviceFinder::UP);
    Core::DevicePtr snapshot = root ? Core::Device::CloneTree(root) : Core::DevicePtr();
    Core::DevicePtr counterpart;
    if (snapshot) {
        Core::DeviceFinder twinFinder(snapshot);
        twinFinder.AddCriterion(Core::AttributePair(
            DeviceNames::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(m_device->GetValueAsString(DeviceNames::ATTR_NAME_UNIQUE_ID))));
        counterpart = twinFinder.Find(Core::DeviceFinder::DOWN);
    }

    while (*m_running) {
        if (watchedDeviceGone())
            break;
        const std::time_t start = Common::clock().wallTime();
        std::time_t now = start;
        while (*m_running && static_cast<std::uint32_t>((now - start) * 1000) < *m_interval) {
            DRXCOMMON::SleepMilliseconds(500);
            now = Common::clock().wallTime();
        }
        if (!*m_running || watchedDeviceGone())
            continue;
        if (!counterpart)
            continue;

        DeltaLock lock(Core::GetEventSourceMutex().get());
        Core::DevicePtr before = Core::Device::CloneTree(counterpart);
        EventRefreshPredicate predicate;
        counterpart->Reenumerate(predicate);
        for (auto it = m_subscribers->begin(); it != m_subscribers->end(); ++it)
            PublishDelta(it->subscriber, before, counterpart);
        before->Reset();
    }
    if (snapshot)
        snapshot->Reset();
}

EventSourceKeelModTreeDelta::~EventSourceKeelModTreeDelta() {
    for (auto it = m_records.begin(); it != m_records.end(); ++it)
        stop(*it);
}

bool EventSourceKeelModTreeDelta::Accepts(Core::DevicePtr device) {
    DeltaLock lock(Core::GetEventSourceMutex().get());
    return device && dynamic_cast<Schema::ModRoot*>(device.get()) != nullptr;
}

void EventSourceKeelModTreeDelta::Subscribe(Core::EventParameters& parameters, Core::DevicePtr device,
                                            Core::EventSubscriberPtr subscriber, Core::EventSubscriberContextPtr context) {
    DeltaLock lock(Core::GetEventSourceMutex().get());
    std::uint32_t requested = 0;
    Common::Convertible::parseUInt32(requested,
                                     parameters[Interface::KeelMod::EventSourceTreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY].text());
    if ((requested != 0 && requested < m_interval) || m_interval == kIntervalUnset)
        m_interval = requested;

    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (it->device->IsSameDevice(device.get())) {
            it->subscribers->push_back(EventSubscriberEntry{subscriber, context});
            return;
        }
    }

    // Counts are plain: the record is complete in its place before the thread
    // starts, so nothing here copies a pointer the poller copies too.
    m_records.push_back(EventPollerRecord());
    EventPollerRecord& record = *--m_records.end();
    record.running = Common::shared_ptr<bool>(new bool(true));
    record.device = device;
    record.subscribers = Common::shared_ptr<EventSubscriberEntryList>(new EventSubscriberEntryList());
    record.subscribers->push_back(EventSubscriberEntry{subscriber, context});
    record.thread = new EventPollerThread(record.running, &m_interval, device, record.subscribers);
    record.handle = new DRXCOMMON::ThreadHandle();
    DRXCOMMON::StartThread(*record.handle, *record.thread);
}

void EventSourceKeelModTreeDelta::Unsubscribe(Core::DevicePtr device, Core::EventSubscriberPtr subscriber) {
    EventPollerRecord finished;
    {
        DeltaLock lock(Core::GetEventSourceMutex().get());
        auto record = m_records.begin();
        while (record != m_records.end() && !record->device->IsSameDevice(device.get()))
            ++record;
        if (record == m_records.end())
            return;
        for (auto it = record->subscribers->begin(); it != record->subscribers->end();) {
            if (it->subscriber.get() == subscriber.get())
                it = record->subscribers->erase(it);
            else
                ++it;
        }
        if (!record->subscribers->empty())
            return;
        *record->running = false;
        // Taken out by exchange, not by copy: the poller shares these counts.
        finished.thread = record->thread;
        finished.handle = record->handle;
        finished.running.swap(record->running);
        finished.device.swap(record->device);
        finished.subscribers.swap(record->subscribers);
        m_records.erase(record);
    }
    // The poller's refresh takes the tree-delta mutex: wait for it outside.
    stop(finished);
}

void EventSourceKeelModTreeDelta::stop(EventPollerRecord& record) {
    if (record.running)
        *record.running = false;
    if (record.handle) {
        DRXCOMMON::JoinThread(*record.handle);
        delete record.handle;
        record.handle = nullptr;
    }
    delete record.thread;
    record.thread = nullptr;
}
