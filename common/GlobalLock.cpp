#include "common/GlobalLock.h"

#include <cerrno>
#include <fcntl.h>

namespace DRXCOMMON {

GlobalLock::GlobalLock(const std::string& name) : m_name(name) {}

GlobalLock::~GlobalLock() {
    if (!m_open)
        return;
    if (m_createdHere)
        Destroy(false);
    else
        Close();
}

bool GlobalLock::Create(bool holdNow) {
    if (m_open)
        return true;
    m_held = false;
    sem_t* sem = sem_open(m_name.c_str(), O_CREAT | O_EXCL, 0644, holdNow ? 0u : 1u);
    if (sem == SEM_FAILED)
        return false;
    m_sem = sem;
    m_open = true;
    m_createdHere = true;
    m_held = holdNow;
    return true;
}

bool GlobalLock::OpenExisting() {
    if (m_open)
        return true;
    m_held = false;
    sem_t* sem = sem_open(m_name.c_str(), 0);
    if (sem == SEM_FAILED)
        return false;
    m_sem = sem;
    m_open = true;
    return true;
}

bool GlobalLock::TryAcquire(bool takeCreation) {
    if (m_open && !m_held && sem_trywait(m_sem) == 0) {
        m_held = true;
        if (takeCreation)
            m_createdHere = true;
    }
    return m_held;
}

bool GlobalLock::IsLocked() {
    if (!m_open || m_held)
        return m_held;
    if (sem_trywait(m_sem) != 0)
        return errno == EAGAIN;
    m_held = true;
    Release(false);
    return false;
}

void GlobalLock::Release(bool forgetCreation) {
    if (m_open && m_held) {
        sem_post(m_sem);
        m_held = false;
    }
    if (m_createdHere && forgetCreation)
        m_createdHere = false;
}

void GlobalLock::Close() {
    if (!m_open)
        return;
    if (m_held)
        Release(false);
    sem_close(m_sem);
    m_sem = nullptr;
    m_open = false;
}

void GlobalLock::Destroy(bool forceUnlink) {
    Close();
    if (m_createdHere || forceUnlink) {
        sem_unlink(m_name.c_str());
        m_createdHere = false;
    }
}

} // namespace DRXCOMMON
