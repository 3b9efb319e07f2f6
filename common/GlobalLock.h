#pragma once
// A lock shared between processes by the name of a POSIX named semaphore.
// Its existence is what the programs treat as "locked": whoever creates the
// name exclusively holds it, and removing the name frees it for everyone.

#include <semaphore.h>

#include <string>

namespace DRXCOMMON {

class GlobalLock {
public:
    explicit GlobalLock(const std::string& name);
    virtual ~GlobalLock();

    GlobalLock(const GlobalLock&) = delete;
    GlobalLock& operator=(const GlobalLock&) = delete;

    std::string GetName() const { return m_name; }

    // Exclusive creation (mode 0644): at count 0 and held when holdNow,
    // otherwise free at count 1. True when the lock is open afterwards.
    bool Create(bool holdNow);
    // Opens a semaphore that already exists; never creates one.
    bool OpenExisting();
    bool TryAcquire(bool takeCreation);
    bool IsLocked();
    void Release(bool forgetCreation);
    void Close();
    void Destroy(bool forceUnlink);

    bool IsOpen() const { return m_open; }
    bool IsHeld() const { return m_held; }
    bool IsCreatedHere() const { return m_createdHere; }

private:
    std::string m_name;
    bool m_open = false;
    bool m_createdHere = false;
    bool m_held = false;
    sem_t* m_sem = nullptr;
};

} // namespace DRXCOMMON
