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
struct LockTableWatch {
    ~LockTableWatch() { gLockTableGone = true; }
} gLockTableWatch;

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
        entry = DRXCOMMON::shared_ptr<GlobalLock>();
    }
    entry = DRXCOMMON::shared_ptr<GlobalLock>(new GlobalLock(name));
    if (entry->Create(true))
        return true;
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
        it->second = DRXCOMMON::shared_ptr<GlobalLock>();
}

void ReleaseAllControllerLocks() {
    if (gLockTableGone)
        return;
    for (auto it = gControllerLockInstances.begin(); it != gControllerLockInstances.end(); ++it)
        it->second = DRXCOMMON::shared_ptr<GlobalLock>();
}

} // namespace DRXCOMMON
