#include "common/Mutex.h"

namespace Common::Synchronization {

template class ScopedMutexLock<ProcessMutex>;
template class ScopedMutexLock<RecursiveProcessMutex>;

ProcessMutex::ProcessMutex() : m_mutex(new pthread_mutex_t) { pthread_mutex_init(m_mutex, nullptr); }

ProcessMutex::~ProcessMutex() {
    pthread_mutex_destroy(m_mutex);
    delete m_mutex;
}

void ProcessMutex::lock() { pthread_mutex_lock(m_mutex); }

void ProcessMutex::unlock() { pthread_mutex_unlock(m_mutex); }

RecursiveProcessMutex::RecursiveProcessMutex()
    : m_mutex(new pthread_mutex_t), m_condition(new pthread_cond_t), m_owner(new pthread_t{}) {
    pthread_mutex_init(m_mutex, nullptr);
    pthread_cond_init(m_condition, nullptr);
}

RecursiveProcessMutex::~RecursiveProcessMutex() {
    pthread_mutex_destroy(m_mutex);
    pthread_cond_destroy(m_condition);
    delete m_mutex;
    delete m_condition;
    delete m_owner;
}

void RecursiveProcessMutex::lock() {
    pthread_mutex_lock(m_mutex);
    const pthread_t self = pthread_self();
    if (m_locked && pthread_equal(*m_owner, self)) {
        ++m_depth;
        pthread_mutex_unlock(m_mutex);
        return;
    }
    while (m_locked) pthread_cond_wait(m_condition, m_mutex);
    m_locked = true;
    *m_owner = self;
    m_depth = 1;
    pthread_mutex_unlock(m_mutex);
}

void RecursiveProcessMutex::unlock() {
    pthread_mutex_lock(m_mutex);
    if (m_locked && !pthread_equal(*m_owner, pthread_self())) {
        pthread_mutex_unlock(m_mutex);
        return;
    }
    if (--m_depth == 0) {
        m_locked = false;
        pthread_cond_signal(m_condition);
    }
    pthread_mutex_unlock(m_mutex);
}

} // namespace Common::Synchronization
