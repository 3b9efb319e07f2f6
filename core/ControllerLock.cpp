#include "core/ControllerLock.h"

#include "core/Device.h"

#include <atomic>

namespace DRXCOMMON {

Common::map<std::string, DRXCOMMON::shared_ptr<DRXCOMMON::GlobalLock>, Common::less<std::string>> gControllerLockInstances;

namespace {

// A signal that arrives while the process exits runs the clean-up after the
// static objects may be gone: the table says when it no longer exists. Made
// after the table, so it is destroyed before it.
std::atomic<bool> gLockTableGone{false};

// The names of the locks this process created, kept where a signal handler
// can reach them without allocating or taking a mutex. Locks are taken and
// given back on the command worker alone, so a slot has one writer.
struct HeldName {
    std::atomic<bool> ready{false};
    char name[256];
};
HeldName gHeldNames[256];

void rememberHeld(const std::string& name) {
    for (HeldName& slot : gHeldNames) {
        if (slot.ready.load())
            continue;
        if (name.size() >= sizeof slot.name)
            return;
        name.copy(slot.name, name.size());
        slot.name[name.size()] = '\0';
        slot.ready.store(true);
        return;
    }
}

void forgetHeld(const std::string& name) {
    for (HeldName& slot : gHeldNames)
        if (slot.ready.load() && name == slot.name)
            slot.ready.store(false);
}

struct LockTableWatch {
    ~LockTableWatch() {
        gLockTableGone = true;
        // The table's destruction removes every name; none may be removed
        // again once another process could have created it anew.
        for (HeldName& slot : gHeldNames)
            slot.ready.store(false);
    }
} gLockTableWatch;

// Gives up the lock an entry holds, if any.
void drop(DRXCOMMON::shared_ptr<DRXCOMMON::GlobalLock>& entry) {
    if (entry)
        forgetHeld(entry->GetName());
    entry = DRXCOMMON::shared_ptr<DRXCOMMON::GlobalLock>();
}

const std::string kLockPrefix = "/qzdrx.lock.";

struct Escape {
    char character;
    const char* replacement;
};

constexpr Escape kEscapes[] = {
    {' ', "H20"},  {'"', "H22"}, {'%', "H25"}, {'*', "H2A"}, {'/', "H2F"}, {':', "H3A"},
    {';', "H3B"}, {'<', "H3C"}, {'>', "H3E"}, {'?', "H3F"}, {'\\', "H5C"}, {'|', "H7C"},
};

std::string keyOf(const Common::shared_ptr<Core::Device>& controller) {
    return EscapeControllerLockKey(controller->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID));
}

} // namespace

std::string EscapeControllerLockKey(const std::string& uniqueId) {
    // No replacement holds any of the escaped characters, so one left-to-right
    // pass gives the same text as one pass per character kind.
    std::string key;
    for (char c : uniqueId) {
        const char* replacement = nullptr;
        for (const Escape& escape : kEscapes)
            if (escape.character == c)
                replacement = escape.replacement;
        if (replacement)
            key += replacement;
        else
            key += c;
    }
    return key;
}

std::string ControllerLockName(const Common::shared_ptr<Core::Device>& controller) {
    return kLockPrefix + keyOf(controller);
}

bool AcquireControllerLock(const Common::shared_ptr<Core::Device>& controller) {
    if (!controller)
        return false;
    const std::string key = keyOf(controller);
    const std::string name = kLockPrefix + key;
    DRXCOMMON::shared_ptr<GlobalLock>& entry = gControllerLockInstances[key];
    if (entry) {
        if (entry->GetName() == name)
            return true;
        drop(entry);
    }
    entry = DRXCOMMON::shared_ptr<GlobalLock>(new GlobalLock(name));
    if (entry->Create(true)) {
        rememberHeld(name);
        return true;
    }
    entry = DRXCOMMON::shared_ptr<GlobalLock>();
    return false;
}

bool IsControllerLockedByOther(const Common::shared_ptr<Core::Device>& controller) {
    if (!controller || HoldsControllerLock(controller))
        return false;
    GlobalLock probe(ControllerLockName(controller));
    return probe.OpenExisting();
}

bool HoldsControllerLock(const Common::shared_ptr<Core::Device>& controller) {
    if (!controller)
        return false;
    auto it = gControllerLockInstances.find(keyOf(controller));
    return it != gControllerLockInstances.end() && !it->second.isNull();
}

void ReleaseControllerLock(const Common::shared_ptr<Core::Device>& controller) {
    if (!controller)
        return;
    auto it = gControllerLockInstances.find(keyOf(controller));
    if (it != gControllerLockInstances.end())
        drop(it->second);
}

void ReleaseAllControllerLocks() {
    if (gLockTableGone)
        return;
    for (auto it = gControllerLockInstances.begin(); it != gControllerLockInstances.end(); ++it)
        drop(it->second);
}

void ReleaseAllControllerLocksFromSignal() {
    for (HeldName& slot : gHeldNames)
        if (slot.ready.load())
            sem_unlink(slot.name);
}

} // namespace DRXCOMMON
