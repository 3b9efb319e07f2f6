#include "common/SynchronousProcess.h"
#include "common/Thread.h"
#include "common/Timing.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

// The memory both sides of the handshake share, as a front end's command
// area would be.
struct CommandArea {
    std::string input;
    std::string state;
    int steps = 0;
    bool setUp = false;
    bool ended = false;
};

// Each step reads a command; "ask N" raises N prompts within the step and
// collects their answers before it finishes.
class Worker final : public DRXCOMMON::SynchronousProcess {
public:
    explicit Worker(CommandArea& area) : m_area(area) {}
    void Run() override {
        m_area.setUp = true;
        while (WaitForTurn()) {
            ++m_area.steps;
            std::string result = "done " + m_area.input;
            if (m_area.input.rfind("ask ", 0) == 0) {
                const int prompts = std::stoi(m_area.input.substr(4));
                for (int i = 1; i <= prompts; ++i) {
                    m_area.state = "prompt " + std::to_string(i);
                    if (!WaitForTurn()) return;
                    result += " " + m_area.input;
                }
            }
            m_area.state = result;
        }
    }
    void OnThreadEnd() override { m_area.ended = true; }

private:
    CommandArea& m_area;
};

} // namespace

TEST(SynchronousProcess, DriverAndWorkerAlternateStepByStep) {
    CommandArea area;
    Worker worker(area);
    ASSERT_EQ(worker.Start(), 0);
    ASSERT_TRUE(worker.WaitForReply());
    EXPECT_TRUE(area.setUp);   // the first reply comes only after the worker's set-up
    EXPECT_EQ(area.steps, 0);

    // Each row: what the driver writes before handing over the turn, and what
    // it finds when the turn comes back.
    struct Exchange {
        const char* input;
        const char* state;
        int steps;
    } script[] = {
        {"show", "done show", 1},
        {"status", "done status", 2},
        {"ask 2", "prompt 1", 3},
        {"yes", "prompt 2", 3},
        {"secret", "done ask 2 yes secret", 3},
        {"ask 0", "done ask 0", 4},
    };
    for (const auto& e : script) {
        SCOPED_TRACE(e.input);
        area.input = e.input;
        worker.SignalRequest();
        ASSERT_TRUE(worker.WaitForReply());
        EXPECT_EQ(area.state, e.state);
        EXPECT_EQ(area.steps, e.steps);
    }

    worker.Stop();
    EXPECT_TRUE(area.ended);
    EXPECT_EQ(area.steps, 4);   // stopping performs no further step
}

TEST(SynchronousProcess, StopWhileTheWorkerWaitsEndsItWithoutAStep) {
    CommandArea area;
    Worker worker(area);
    ASSERT_EQ(worker.Start(), 0);
    worker.Stop();   // whether or not the set-up was still running
    EXPECT_TRUE(area.setUp);
    EXPECT_TRUE(area.ended);
    EXPECT_EQ(area.steps, 0);
}

namespace {

struct Counter final : Common::Synchronization::Threadable {
    int runs = 0;
    int ends = 0;
    void operator()() override { ++runs; }
    void OnThreadEnd() override { ++ends; }
};

} // namespace

TEST(ThreadGroup, ListsEachHandleOnceAndJoinsInOrder) {
    Counter first, second;
    auto* a = new DRXCOMMON::ThreadHandle;
    auto* b = new DRXCOMMON::ThreadHandle;
    auto* idle = new DRXCOMMON::ThreadHandle;   // never started
    EXPECT_FALSE(*idle == *idle);
    {
        DRXCOMMON::ThreadGroup group;
        ASSERT_EQ(DRXCOMMON::StartThread(*a, first), 0);
        ASSERT_EQ(DRXCOMMON::StartThread(*b, second), 0);
        EXPECT_TRUE(*a == *a);
        EXPECT_FALSE(*a == *b);
        group.Add(a);
        group.Add(b);
        group.Add(a);   // moves to the end
        group.Add(idle);
        group.Add(idle);   // an empty handle is still listed once, so it is freed once
        EXPECT_EQ(group.Handles(), (std::list<DRXCOMMON::ThreadHandle*>{b, a, idle}));

        group.JoinAll();
        EXPECT_FALSE(a->HoldsThread());
        EXPECT_FALSE(b->HoldsThread());
        EXPECT_EQ(group.Handles().size(), 3u);
        group.JoinAll();   // nothing more to join
        EXPECT_EQ(first.runs + first.ends + second.runs + second.ends, 4);

        group.Remove(b);   // removal frees nothing
        delete b;
    }   // the group frees a and idle
}

TEST(ThreadGroup, ClearForgetsWithoutFreeing) {
    Counter body;
    DRXCOMMON::ThreadHandle handle;
    DRXCOMMON::ThreadGroup group;
    ASSERT_EQ(DRXCOMMON::StartThread(handle, body), 0);
    group.Add(&handle);
    group.Clear();
    EXPECT_TRUE(group.Handles().empty());
    DRXCOMMON::JoinThread(handle);
    EXPECT_EQ(body.runs, 1);
    EXPECT_EQ(body.ends, 1);
    DRXCOMMON::JoinThread(handle);   // empty: does nothing
}

TEST(ThreadHandle, AForgottenThreadStillRunsItsBodyAndEnd) {
    struct Signal final : Common::Synchronization::Threadable {
        std::promise<void> ran;
        void operator()() override {}
        void OnThreadEnd() override { ran.set_value(); }
    } body;
    auto done = body.ran.get_future();
    ASSERT_EQ(DRXCOMMON::StartThreadAndForget(body), 0);
    done.wait();
    SUCCEED();
}

TEST(Timing, SleepAndStopwatchReadTheLibraryClock) {
    testsupport::FakeClock clock;
    Common::ScopedClock installed(clock);
    DRXCOMMON::Stopwatch watch;
    unsigned twoSeconds = 2000;
    DRXCOMMON::SleepMilliseconds(500);
    DRXCOMMON::SleepMilliseconds(twoSeconds);
    DRXCOMMON::SleepMilliseconds(0);
    EXPECT_EQ(clock.sleeps, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(500),
                                                                   std::chrono::milliseconds(2000)}));
    EXPECT_FLOAT_EQ(watch.ElapsedSeconds(), 2.5f);
    watch.Start();
    EXPECT_FLOAT_EQ(watch.ElapsedSeconds(), 0.0f);
}
