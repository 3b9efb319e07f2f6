#include "common/Mutex.h"
#include "common/NamedSemaphore.h"
#include "common/ProcessEvent.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <sys/ipc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Common::Synchronization::ProcessMutex;
using Common::Synchronization::RecursiveProcessMutex;
using Common::Synchronization::ScopedMutexLock;
using DRXCOMMON::ProcessEvent;

namespace {

// A thread that announces it is about to lock, then records when it holds
// the mutex. No sleeping: the test only waits for announcements.
template <typename M>
struct Contender {
    explicit Contender(M& mutex)
        : thread([this, &mutex] {
              ready.set_value();
              ScopedMutexLock<M> lock(mutex);
              acquired = true;
          }) {
        ready.get_future().wait();
    }
    ~Contender() {
        if (thread.joinable()) thread.join();
    }
    std::promise<void> ready;
    std::atomic<bool> acquired{false};
    std::thread thread;
};

} // namespace

TEST(RecursiveProcessMutex, OwnerReentersAndOthersWaitForTheLastUnlock) {
    RecursiveProcessMutex mutex;
    mutex.lock();
    mutex.lock();
    mutex.lock();
    Contender<RecursiveProcessMutex> other(mutex);
    mutex.unlock();
    EXPECT_FALSE(other.acquired);
    mutex.unlock();
    EXPECT_FALSE(other.acquired);
    mutex.unlock();
    other.thread.join();
    EXPECT_TRUE(other.acquired);
}

TEST(RecursiveProcessMutex, UnlockByAnotherThreadLeavesTheOwnerInPlace) {
    RecursiveProcessMutex mutex;
    mutex.lock();
    mutex.lock();
    std::thread([&] { mutex.unlock(); }).join();
    mutex.unlock();   // depth 1 again: still owned
    Contender<RecursiveProcessMutex> other(mutex);
    EXPECT_FALSE(other.acquired);
    mutex.unlock();
    other.thread.join();
    EXPECT_TRUE(other.acquired);
    // The owner's own lock after a stray unlock of a free mutex starts afresh.
    mutex.unlock();
    mutex.lock();
    Contender<RecursiveProcessMutex> third(mutex);
    EXPECT_FALSE(third.acquired);
    mutex.unlock();
    third.thread.join();
    EXPECT_TRUE(third.acquired);
}

TEST(ProcessMutex, ScopedLockReleasesOnLeavingTheScope) {
    ProcessMutex mutex;
    {
        ScopedMutexLock<ProcessMutex> lock(mutex);
    }
    {
        ScopedMutexLock<ProcessMutex> again(&mutex);   // would deadlock if still held
    }
    ScopedMutexLock<ProcessMutex> none(static_cast<ProcessMutex*>(nullptr));
    SUCCEED();
}

TEST(ProcessEvent, StaysSetUntilReset) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared block" : "heap block");
        ProcessEvent event(false, shared);
        EXPECT_EQ(event.Set(), 0);
        EXPECT_EQ(event.Set(), 0);
        EXPECT_TRUE(event.Wait());
        EXPECT_TRUE(event.Wait());
        EXPECT_EQ(event.Reset(), 0);

        std::promise<void> ready;
        auto waiter = std::async(std::launch::async, [&] {
            ready.set_value();
            return event.Wait();
        });
        ready.get_future().wait();
        EXPECT_EQ(event.Set(), 0);
        EXPECT_TRUE(waiter.get());
    }
}

TEST(ProcessEvent, ASharedEventIsSeenByAForkedChild) {
    ProcessEvent event(false, true);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        event.SetOwner(false);
        event.Set();
        _exit(0);
    }
    EXPECT_TRUE(event.Wait());
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
}

TEST(ProcessEvent, InitialStateAndTimedWaits) {
    testsupport::FakeClock clock;
    Common::ScopedClock installed(clock);
    const std::time_t past = clock.wallTime() - 1;
    struct Case {
        const char* name;
        bool initiallySet;
        bool reset;
        bool timedWait;
    } cases[] = {
        {"constructed set: first wait passes", true, false, true},
        {"constructed set, then reset: deadline passed", true, true, false},
        {"constructed reset: deadline passed", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessEvent event(c.initiallySet, false);
        if (c.reset) event.Reset();
        EXPECT_EQ(event.TimedWait(past), c.timedWait);
        if (c.initiallySet && !c.reset) {
            EXPECT_TRUE(event.Wait());
        }
    }
}

TEST(ProcessEvent, TimedWaitWakesOnSetBeforeTheDeadline) {
    // The deadline is a day away on the library's clock; the set ends the wait.
    testsupport::FakeClock clock;
    Common::ScopedClock installed(clock);
    ProcessEvent event(false, false);
    std::promise<void> ready;
    auto waiter = std::async(std::launch::async, [&] {
        ready.set_value();
        return event.TimedWait(clock.wallTime() + 86400);
    });
    ready.get_future().wait();
    event.Set();
    EXPECT_TRUE(waiter.get());
}

namespace {

std::string uniqueName(const char* stem) { return std::string(stem) + "." + std::to_string(getpid()); }

} // namespace

TEST(NamedSemaphore, ExistsCreatesOnFirstCallOnly) {
    using namespace Common::Synchronization;
    const std::string name = uniqueName("drxtest.exists");   // no leading "/": one is added
    RemoveNamedSemaphore(name.c_str());
    EXPECT_FALSE(NamedSemaphoreExists(name.c_str()));
    EXPECT_TRUE(NamedSemaphoreExists(name.c_str()));
    EXPECT_TRUE(NamedSemaphoreExists(("/" + name).c_str()));
    // Created with count 0: a post then a wait return at once.
    EXPECT_EQ(PostNamedSemaphore(name.c_str()), 0);
    EXPECT_EQ(WaitNamedSemaphore(name.c_str()), 0);
    EXPECT_TRUE(RemoveNamedSemaphore(name.c_str()));
    EXPECT_FALSE(NamedSemaphoreExists(name.c_str()));
    RemoveNamedSemaphore(name.c_str());
    EXPECT_EQ(OpenNamedSemaphore(nullptr), SEM_FAILED);
}

TEST(NamedSemaphore, MutexStatesFollowWhoCreatedTheSemaphore) {
    using Common::Synchronization::Mutex;
    const std::string name = "/" + uniqueName("drxtest.mutex");
    Common::Synchronization::RemoveNamedSemaphore(name.c_str());
    Mutex creator(name);
    EXPECT_EQ(creator.GetState(), Mutex::kNotOpen);
    EXPECT_TRUE(creator.Open());
    EXPECT_TRUE(creator.Open());   // a created object stays as it is
    EXPECT_EQ(creator.GetState(), Mutex::kCreated);

    Mutex opener(name);
    EXPECT_FALSE(opener.Open());
    EXPECT_EQ(opener.GetState(), Mutex::kOpened);
    EXPECT_FALSE(opener.Close());   // only the creator removes it
    EXPECT_TRUE(Common::Synchronization::NamedSemaphoreExists(name.c_str()));
    // An opener's wait keeps the semaphore and takes a post made before it.
    EXPECT_EQ(Common::Synchronization::PostNamedSemaphore(name.c_str()), 0);
    opener.Wait();
    EXPECT_EQ(opener.GetState(), Mutex::kOpened);
    sem_t* handle = Common::Synchronization::OpenNamedSemaphore(name.c_str());
    int count = -1;
    sem_getvalue(handle, &count);
    sem_close(handle);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Common::Synchronization::NamedSemaphoreExists(name.c_str()));

    EXPECT_TRUE(creator.Close());
    EXPECT_EQ(creator.GetState(), Mutex::kNotOpen);
    EXPECT_FALSE(Common::Synchronization::NamedSemaphoreExists(name.c_str()));
    Common::Synchronization::RemoveNamedSemaphore(name.c_str());
}

TEST(NamedSemaphore, LockFileKeyJoinsTheDirectoryAndTheName) {
    // One directory per process: the variable is read only once per process.
    const std::string directory = "/tmp/" + uniqueName("drxlocks");
    mkdir(directory.c_str(), 0700);
    const std::string dir = directory + "/";
    const std::string file = dir + "ctrl.lock";
    std::ofstream(file) << "x";
    setenv("PZMXE_LOCK_FILES_DIR", dir.c_str(), 1);

    EXPECT_EQ(Common::Synchronization::MakeLockFileKey("ctrl.lock"), ftok(file.c_str(), 0));
    EXPECT_EQ(Common::Synchronization::MakeKey(file.c_str()), ftok(file.c_str(), 0));
    EXPECT_EQ(Common::Synchronization::MakeLockFileKey("missing"), key_t(-1));
    EXPECT_EQ(Common::Synchronization::MakeLockFileKey(std::string(300, 'n').c_str()), key_t(-1));
    // Read once: a later change of the variable is not seen.
    setenv("PZMXE_LOCK_FILES_DIR", "/nonexistent/", 1);
    EXPECT_EQ(Common::Synchronization::MakeLockFileKey("ctrl.lock"), ftok(file.c_str(), 0));

    unsetenv("PZMXE_LOCK_FILES_DIR");
    std::remove(file.c_str());
    rmdir(directory.c_str());
}
