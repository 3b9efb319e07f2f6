#include "FakeTree.h"

#include "core/EventDelta.h"
#include "core/Events.h"
#include "core/TreeDelta.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ctime>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;
using Core::AttributePair;
using Core::AttributeValue;
using Core::DevicePtr;

namespace {

// Each record as "qualifier unique id [attribute old>new]" plus its names.
class Recorder : public Core::EventSubscriber {
public:
    void OnEvent(const Core::AttributeSource& record) override {
        std::string line = record.GetValueAsString("ATTR_NAME_EVENT_QUALIFIER") + " " + record.GetValueAsString("ATTR_NAME_UNIQUE_ID");
        if (record.HasAttribute("ATTR_NAME_ATTR_NAME"))
            line += " " + record.GetValueAsString("ATTR_NAME_ATTR_NAME") + " " +
                    (record.HasAttribute("ATTR_NAME_OLD_VALUE") ? record.GetValueAsString("ATTR_NAME_OLD_VALUE") : "-") + ">" +
                    (record.HasAttribute("ATTR_NAME_NEW_VALUE") ? record.GetValueAsString("ATTR_NAME_NEW_VALUE") : "-");
        events.push_back(line);
        stamps.push_back(record.GetValueAsString("ATTR_NAME_EVENT_TIME_STAMP"));
        Strings names;
        for (auto it = record.AttributesBegin(); it != record.AttributesEnd(); ++it)
            names.push_back(it->first);
        recordNames.push_back(names);
    }
    Strings events;
    Strings stamps;
    std::vector<Strings> recordNames;
};

DevicePtr drive(const std::string& id, const char* size = "100") {
    DevicePtr device(new fake::Drive(id));
    device->SetAttribute(AttributePair("ATTR_NAME_UNIQUE_ID", AttributeValue(id)));
    device->SetAttribute(AttributePair("ATTR_NAME_SIZE", AttributeValue(size)));
    return device;
}

DevicePtr controllerWith(const std::string& id, const std::vector<DevicePtr>& drives) {
    DevicePtr controller(new fake::Controller(id));
    controller->SetAttribute(AttributePair("ATTR_NAME_UNIQUE_ID", AttributeValue(id)));
    for (const DevicePtr& d : drives)
        controller->AddChild(d);
    return controller;
}

} // namespace

TEST(EventDelta, ReportsPresenceAndAttributeChangesInPreOrder) {
    setenv("TZ", "UTC", 1);
    tzset();
    testsupport::FakeClock clock;
    Common::ScopedClock useClock(clock);
    Common::shared_ptr<Recorder> recorder(new Recorder());
    Core::EventSubscriberPtr subscriber(recorder);
    EventDelta delta;

    DevicePtr before = controllerWith("C1", {drive("D1"), drive("D2"), drive("D3")});
    before->SetAttribute(AttributePair("ATTR_NAME_GONE", AttributeValue("x")));
    before->SetAttribute(AttributePair("ATTR_NAME_TEXT", AttributeValue(std::string("5"))));
    before->SetAttribute(AttributePair("ATTR_NAME_EMPTY", AttributeValue(Common::Any())));
    DevicePtr after = controllerWith("C1", {drive("D4"), drive("D2", "200"), drive("D1")});
    after->SetAttribute(AttributePair("ATTR_NAME_NEW", AttributeValue("y")));
    after->SetAttribute(AttributePair("ATTR_NAME_TEXT", AttributeValue(5)));
    after->SetAttribute(AttributePair("ATTR_NAME_EMPTY", AttributeValue(Common::Any())));

    delta.PublishDelta(subscriber, before, after);
    EXPECT_EQ(recorder->events, (Strings{
                                    "ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE C1 ATTR_NAME_EMPTY ->-",
                                    "ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE C1 ATTR_NAME_GONE x>-",
                                    "ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE C1 ATTR_NAME_TEXT 5>5",
                                    "ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE C1 ATTR_NAME_NEW ->y",
                                    "ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE D2 ATTR_NAME_SIZE 100>200",
                                    "ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE D3",
                                    "ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE D4",
                                }));
    // A presence record carries the device's attributes and the event names.
    EXPECT_EQ(recorder->recordNames[5], (Strings{"ATTR_NAME_EVENT_QUALIFIER", "ATTR_NAME_EVENT_TIME_STAMP", "ATTR_NAME_SIZE",
                                                 "ATTR_NAME_TYPE", "ATTR_NAME_UNIQUE_ID"}));
    // The fake clock's moment, 1'800'000'000 seconds, in local time (UTC here).
    EXPECT_EQ(recorder->stamps[0], "2027:01:15:08:00:00");

    // Equal copies differ only where a holder is empty: two empty holders are unequal.
    recorder->events.clear();
    delta.PublishDelta(subscriber, after, Core::Device::CloneTree(after));
    EXPECT_EQ(recorder->events, (Strings{"ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE C1 ATTR_NAME_EMPTY ->-"}));
    recorder->events.clear();

    // A removed subtree: the device first, then its children in order.
    delta.PublishDelta(subscriber, before, DevicePtr());
    EXPECT_EQ(recorder->events,
              (Strings{"ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE C1", "ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE D1",
                       "ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE D2", "ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE D3"}));

    // Two before children that match one after child: the first is compared
    // with it, the second is gone. Two roots that are not the same device
    // yield nothing of their own, but their children are still compared.
    recorder->events.clear();
    delta.PublishDelta(subscriber, controllerWith("C1", {drive("D1", "1"), drive("D1", "2")}),
                       controllerWith("C2", {drive("D1", "3")}));
    EXPECT_EQ(recorder->events, (Strings{"ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE D1 ATTR_NAME_SIZE 1>3",
                                         "ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE D1"}));
}

namespace {

class CountingSource : public Core::DeviceEventSource {
public:
    static int instances;
    static Strings calls;
    CountingSource() { ++instances; }
    ~CountingSource() override { --instances; }
    bool Accepts(DevicePtr device) override { return device && device->GetUniqueId() == "C1"; }
    void Subscribe(Core::EventParameters& parameters, DevicePtr device, Core::EventSubscriberPtr, Core::EventSubscriberContextPtr) override {
        calls.push_back("subscribe " + device->GetUniqueId() + " " + parameters["ATTR_NAME_P"].text());
    }
    void Unsubscribe(DevicePtr device, Core::EventSubscriberPtr) override { calls.push_back("unsubscribe " + device->GetUniqueId()); }
};
int CountingSource::instances = 0;
Strings CountingSource::calls;

struct BeforeReenumerate : Core::DeviceEventSubscriber {
    Strings seen;
    void OnDeviceEvent(DevicePtr device) override { seen.push_back(device ? device->GetUniqueId() : "-"); }
};

} // namespace

TEST(EventSubscription, SharesOneSourceInstanceAndDetachesOnRelease) {
    Core::RegisterEventSourceCreator("EVENT_SOURCE_TEST_COUNTING",
                                     Common::shared_ptr<EventSourceCreatorBase>(new EventSourceCreator<CountingSource>()));
    Core::RegisterEventSourceCreator("EVENT_SOURCE_TEST_COUNTING", Common::shared_ptr<EventSourceCreatorBase>());
    Core::EventSourceMap sources;
    Core::EventParameters parameters;
    parameters.insert(AttributePair("ATTR_NAME_P", AttributeValue("7")));
    sources.insert(Common::pair<std::string, Core::EventParameters>("EVENT_SOURCE_TEST_COUNTING", parameters));
    sources.insert(Common::pair<std::string, Core::EventParameters>("EVENT_SOURCE_TEST_UNKNOWN", parameters));

    fake::Tree tree = fake::MakeTree("C1");
    Core::EventSubscriberPtr subscriber(new Recorder());
    {
        auto first = Core::EventSubscription::Create(sources);
        auto second = Core::EventSubscription::Create(sources);
        EXPECT_EQ(CountingSource::instances, 1);
        first->Attach(tree.controller, subscriber, Core::EventSubscriberContextPtr());
        first->Attach(tree.controller, subscriber, Core::EventSubscriberContextPtr());
        first->Attach(tree.root, subscriber, Core::EventSubscriberContextPtr());
        EXPECT_TRUE(first->Accepts(tree.controller));
        EXPECT_FALSE(first->Accepts(tree.root));
        first = Common::shared_ptr<Core::EventSubscription>();
        EXPECT_EQ(CountingSource::instances, 1);
    }
    EXPECT_EQ(CountingSource::instances, 0);
    EXPECT_EQ(CountingSource::calls, (Strings{"subscribe C1 7", "subscribe C1 7", "unsubscribe C1", "unsubscribe C1"}));

    // The device-event hook: one subscription per subscriber, told before
    // every re-enumeration.
    Common::shared_ptr<BeforeReenumerate> watcher(new BeforeReenumerate());
    Common::shared_ptr<Core::DeviceEventSubscriber> asSubscriber(watcher);
    EXPECT_FALSE(Core::Device::SubscribeDeviceEvent("ATTR_VALUE_DEVICE_EVENT_TYPE_OTHER", asSubscriber));
    EXPECT_TRUE(Core::Device::SubscribeDeviceEvent("ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE", asSubscriber));
    EXPECT_TRUE(Core::Device::SubscribeDeviceEvent("ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE", asSubscriber));
    tree.controller->Refresh();
    EXPECT_EQ(watcher->seen, (Strings{"C1"}));
}

TEST(TreeDeltaSource, IntervalOnlyFallsAndOnePollerServesARoot) {
    Core::InitializeModelLibrary(false, false);
    ASSERT_NE(Core::FindEventSourceEntry("EVENT_SOURCE_KEELMOD_TREE_DELTA"), nullptr);
    testsupport::FakeClock clock;
    Common::ScopedClock useClock(clock);

    fake::Tree tree = fake::MakeTree("C1");
    EventSourceKeelModTreeDelta source;
    EXPECT_EQ(source.PollInterval(), 300001u);
    EXPECT_TRUE(source.Accepts(tree.root));
    EXPECT_FALSE(source.Accepts(tree.controller));
    EXPECT_FALSE(source.Accepts(DevicePtr()));

    // Once a poller runs it shares the root's plain count: the test speaks of
    // the root through a twin of its own (same id, separate count).
    DevicePtr twin = tree.root->Clone();
    Core::EventSubscriberPtr a(new Recorder()), b(new Recorder());
    const char* requests[] = {"5000", "2000", "9000", "0", "x"};
    for (const char* request : requests) {
        Core::EventParameters parameters;
        parameters.insert(AttributePair("ATTR_NAME_POLL_INTERVAL_DELAY", AttributeValue(request)));
        source.Subscribe(parameters, request == requests[0] ? tree.root : twin, a, Core::EventSubscriberContextPtr());
    }
    EXPECT_EQ(source.PollInterval(), 2000u);
    Core::EventParameters none;
    source.Subscribe(none, twin, b, Core::EventSubscriberContextPtr());
    EXPECT_TRUE(none.find("ATTR_NAME_POLL_INTERVAL_DELAY") != none.end());

    source.Unsubscribe(tree.controller, a);
    source.Unsubscribe(twin, a);   // every entry of a goes at once
    source.Unsubscribe(twin, b);   // the last one stops the poller
    source.Unsubscribe(twin, b);

    EventSourceKeelModTreeDelta fresh;
    Core::EventParameters empty;
    fresh.Subscribe(empty, tree.root, a, Core::EventSubscriberContextPtr());
    EXPECT_EQ(fresh.PollInterval(), 0u);
    fresh.Unsubscribe(twin, a);
}

namespace {

// A clock whose naps advance it and let the test act between the poller's
// refreshes: the hook sees the number of the nap just taken.
class NappingClock : public Common::Clock {
public:
    explicit NappingClock(std::function<void(int)> hook) : m_hook(std::move(hook)) {}
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::time_point(m_elapsed); }
    std::time_t wallTime() override { return 1'800'000'000 + m_elapsed.count() / 1000; }
    std::clock_t processorTime() override { return 0; }
    void sleepFor(std::chrono::milliseconds duration) override {
        m_elapsed += duration;
        m_hook(++naps);
    }
    int naps = 0;

private:
    std::function<void(int)> m_hook;
    std::chrono::milliseconds m_elapsed{0};
};

} // namespace

TEST(EventPoller, RefreshesItsOwnCopyAndPublishesOnlyTheDifferences) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);
    const int writeFilterRuns = fake::script().writeFilterRuns;

    Common::shared_ptr<bool> running(new bool(true));
    std::uint32_t interval = 1000;
    Common::shared_ptr<Recorder> recorder(new Recorder());
    Common::shared_ptr<EventSubscriberEntryList> subscribers(new EventSubscriberEntryList());
    subscribers->push_back(EventSubscriberEntry{Core::EventSubscriberPtr(recorder), Core::EventSubscriberContextPtr()});

    // An interval of 1000 ms on a clock of whole seconds, looked at every
    // 500 ms: two naps before each refresh. The hardware changes before the
    // first refresh and stays as it is for the second; the fifth nap stops.
    std::vector<int> refreshedAt;
    NappingClock clock([&](int nap) {
        if (nap == 2)
            fake::script().drives = {"D1", "D3"};
        if (nap == 5)
            *running = false;
        refreshedAt.push_back(static_cast<int>(recorder->events.size()));
    });
    Common::ScopedClock useClock(clock);
    {
        EventPollerThread poller(running, &interval, tree.controller, subscribers);
        poller();
    }
    EXPECT_EQ(clock.naps, 5);
    EXPECT_EQ(recorder->events, (Strings{"ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE D2", "ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE D3"}));
    // Events came from the first refresh (between naps 2 and 3), none from the second.
    EXPECT_EQ(refreshedAt, (std::vector<int>{0, 0, 2, 2, 2}));
    // The live tree is only read; the copy's write filters stay pending.
    EXPECT_EQ(fake::ChildIds(tree.controller), (Strings{"D1", "D2"}));
    EXPECT_EQ(fake::script().writeFilterRuns, writeFilterRuns);

    // A watched device that has left the tree ends the poller at once.
    DevicePtr gone = *tree.controller->ChildrenBegin();
    tree.controller->OnDeviceDeleted(gone);
    *running = true;
    EventPollerThread orphan(running, &interval, gone, subscribers);
    orphan();
    EXPECT_EQ(clock.naps, 5);
}
