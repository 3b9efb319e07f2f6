#pragma once
// A manual-reset event: a flag guarded by a mutex and a condition variable.
// Once set it stays set, and satisfies every wait, until it is reset. Its
// block may live in an anonymous shared mapping so that a forked child sees
// the same event.

#include <ctime>

namespace DRXCOMMON {

struct ProcessEventBlock;

class ProcessEvent {
public:
    ProcessEvent(bool initiallySet, bool shared);
    ~ProcessEvent();
    ProcessEvent(const ProcessEvent&) = delete;
    ProcessEvent& operator=(const ProcessEvent&) = delete;

    // 0 on success, else the pthread error of taking or releasing the mutex.
    int Set();
    int Reset();
    // Blocks until the event is set; does not reset it.
    bool Wait();
    // The deadline is an absolute calendar time in whole seconds, on the
    // library's clock. False when it passed before the event was seen set.
    bool TimedWait(std::time_t deadline);
    // A holder that is not the owner releases its block without destroying
    // the primitives other holders still use.
    void SetOwner(bool owner) { m_owner = owner; }

private:
    ProcessEventBlock* m_block = nullptr;
    bool m_owner = true;
};

} // namespace DRXCOMMON
