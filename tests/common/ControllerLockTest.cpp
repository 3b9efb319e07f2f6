#include "common/GlobalLock.h"
#include "core/ControllerLock.h"

#include "core/Device.h"

#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Controller : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Controller> {
public:
    explicit Controller(const std::string& id) {
        SetAttribute(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(id)));
    }
    std::string UniqueIdImpl() override { return GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID); }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override { return Core::OperationReturn(); }
};

Core::DevicePtr controller(const std::string& id) { return Core::DevicePtr(new Controller(id)); }

// An id no other run of the tests shares.
std::string uniqueId(const char* tag) { return std::string(tag) + ":" + std::to_string(getpid()); }

// Runs the body in a child process that starts like a new one: the lock table
// it inherited is dropped unreleased (the child ends with _exit, so nothing
// of the parent's is posted or unlinked). The exit status is the answer.
int inChild(bool (*body)(const std::string&), const std::string& id) {
    pid_t child = fork();
    if (child == 0) {
        using Table = decltype(DRXCOMMON::gControllerLockInstances);
        new (&DRXCOMMON::gControllerLockInstances) Table();
        _exit(body(id) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ControllerLock, EscapesTheUniqueIdIntoTheName) {
    struct Case {
        const char* id;
        const char* name;
    };
    const Case cases[] = {
        {"AC:XYZ", "/qzdrx.lock.ACH3AXYZ"},
        {" \"%*/:;<>?\\|", "/qzdrx.lock.H20H22H25H2AH2FH3AH3BH3CH3EH3FH5CH7C"},
        {"", "/qzdrx.lock."},
        {"ACH3AXYZ", "/qzdrx.lock.ACH3AXYZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(DRXCOMMON::ControllerLockName(controller(c.id)), c.name);
    }
}

TEST(ControllerLock, HeldByOneProcessAndRefusedInAnother) {
    const std::string id = uniqueId("lock test");
    Core::DevicePtr mine = controller(id);
    ASSERT_FALSE(DRXCOMMON::IsControllerLockedByOther(mine));
    ASSERT_TRUE(DRXCOMMON::AcquireControllerLock(mine));
    EXPECT_TRUE(DRXCOMMON::AcquireControllerLock(mine));
    EXPECT_TRUE(DRXCOMMON::HoldsControllerLock(mine));
    EXPECT_FALSE(DRXCOMMON::IsControllerLockedByOther(mine));

    auto acquire = [](const std::string& other) { return DRXCOMMON::AcquireControllerLock(controller(other)); };
    auto lockedByOther = [](const std::string& other) { return DRXCOMMON::IsControllerLockedByOther(controller(other)); };
    EXPECT_EQ(inChild(acquire, id), 0);
    EXPECT_EQ(inChild(lockedByOther, id), 1);

    DRXCOMMON::ReleaseControllerLock(mine);
    EXPECT_FALSE(DRXCOMMON::HoldsControllerLock(mine));
    EXPECT_EQ(inChild(lockedByOther, id), 0);
    // The child takes it and, ending, releases it with the process.
    auto takeAndKeep = [](const std::string& other) {
        bool taken = DRXCOMMON::AcquireControllerLock(controller(other));
        DRXCOMMON::ReleaseAllControllerLocks();
        return taken;
    };
    EXPECT_EQ(inChild(takeAndKeep, id), 1);
    EXPECT_TRUE(DRXCOMMON::AcquireControllerLock(mine));
    DRXCOMMON::ReleaseAllControllerLocks();
    EXPECT_FALSE(DRXCOMMON::IsControllerLockedByOther(mine));
}

TEST(ControllerLock, ASignalHandlerRemovesOnlyTheLocksStillHeld) {
    const std::string held = uniqueId("signal held");
    const std::string given = uniqueId("signal given back");
    pid_t child = fork();
    if (child == 0) {
        using Table = decltype(DRXCOMMON::gControllerLockInstances);
        new (&DRXCOMMON::gControllerLockInstances) Table();
        bool taken = DRXCOMMON::AcquireControllerLock(controller(held)) &&
                     DRXCOMMON::AcquireControllerLock(controller(given));
        DRXCOMMON::ReleaseControllerLock(controller(given));
        // Another process takes the lock given back before the signal comes.
        DRXCOMMON::GlobalLock other(DRXCOMMON::ControllerLockName(controller(given)));
        taken = taken && other.Create(true);
        other.Release(true);
        if (!taken) _exit(2);
        std::signal(SIGUSR1, [](int) {
            DRXCOMMON::ReleaseAllControllerLocksFromSignal();
            _exit(0);
        });
        raise(SIGUSR1);
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(DRXCOMMON::IsControllerLockedByOther(controller(held)));
    EXPECT_TRUE(DRXCOMMON::IsControllerLockedByOther(controller(given)));
    DRXCOMMON::GlobalLock remover(DRXCOMMON::ControllerLockName(controller(given)));
    remover.Destroy(true);
}

TEST(ControllerLock, StaleSemaphoreLocksUntilRemoved) {
    const std::string id = uniqueId("stale");
    Core::DevicePtr device = controller(id);
    const std::string name = DRXCOMMON::ControllerLockName(device);
    {
        DRXCOMMON::GlobalLock leftover(name);
        ASSERT_TRUE(leftover.Create(true));
        leftover.Release(true);   // forget the creation: the name outlives the object
    }
    EXPECT_FALSE(DRXCOMMON::AcquireControllerLock(device));
    EXPECT_TRUE(DRXCOMMON::IsControllerLockedByOther(device));
    DRXCOMMON::GlobalLock remover(name);
    remover.Destroy(true);
    EXPECT_TRUE(DRXCOMMON::AcquireControllerLock(device));
    DRXCOMMON::ReleaseControllerLock(device);
}

TEST(GlobalLock, IsLockedTellsAHeldCountFromAFreeOne) {
    const std::string name = "/qzdrx.test." + std::to_string(getpid());
    DRXCOMMON::GlobalLock free(name);
    ASSERT_TRUE(free.Create(false));
    EXPECT_FALSE(free.IsHeld());
    DRXCOMMON::GlobalLock observer(name);
    ASSERT_TRUE(observer.OpenExisting());
    EXPECT_FALSE(observer.IsLocked());
    EXPECT_TRUE(free.TryAcquire(false));
    EXPECT_TRUE(observer.IsLocked());
    free.Release(false);
    EXPECT_FALSE(observer.IsLocked());
    observer.Close();
    free.Destroy(false);
    DRXCOMMON::GlobalLock gone(name);
    EXPECT_FALSE(gone.OpenExisting());
}

TEST(GlobalLock, OnlyTheCreatorRemovesTheName) {
    const std::string name = "/qzdrx.test.owner." + std::to_string(getpid());
    {
        DRXCOMMON::GlobalLock owner(name);
        ASSERT_TRUE(owner.Create(true));
        EXPECT_TRUE(owner.IsHeld());
        EXPECT_FALSE(DRXCOMMON::GlobalLock(name).Create(true));
        {
            DRXCOMMON::GlobalLock opener(name);
            ASSERT_TRUE(opener.OpenExisting());
            EXPECT_TRUE(opener.IsLocked());
            EXPECT_FALSE(opener.TryAcquire(true));
        }
        DRXCOMMON::GlobalLock probe(name);
        EXPECT_TRUE(probe.OpenExisting());
    }
    DRXCOMMON::GlobalLock after(name);
    EXPECT_FALSE(after.OpenExisting());
}
