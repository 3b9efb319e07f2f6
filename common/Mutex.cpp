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

RecursiveProcessMutex::RecursiveProcessMutex() : m_mutex(new pthread_mutex_t), m_condition(new pthread_cond_t) {
    pthread_mutex_init(m_mutex, nullptr);
    pthread_cond_init(m_condition, nullptr);
}

RecursiveProcessMutex::~RecursiveProcessMutex() {
    pthread_mutex_destroy(m_mutex);
    pthread_cond_destroy(m_condition);
    delete m_mutex;
    delete m_condition;
}

void RecursiveProcessMutex::lock() {
    const pthread_t self = pthread_self();
    if (pthread_equal(m_owner.load(std::memory_order_relaxed), self)) {
        ++m_depth;
        return;
    }
    pthread_mutex_lock(m_mutex);
    while (m_locked) pthread_cond_wait(m_condition, m_mutex);
    m_locked = true;
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
    pthread_mutex_unlock(m_mutex);
}

void RecursiveProcessMutex::unlock() {
    const pthread_t self = pthread_self();
    const bool owner = pthread_equal(m_owner.load(std::memory_order_relaxed), self);
    if (owner && m_depth > 1) {
        --m_depth;
        return;
    }
    pthread_mutex_lock(m_mutex);
    if (m_locked && !owner) {
        pthread_mutex_unlock(m_mutex);
        return;
    }
    if (--m_depth == 0) {
        m_owner.store(pthread_t{}, std::memory_order_relaxed);
        m_locked = false;
        pthread_cond_signal(m_condition);
    }
    pthread_mutex_unlock(m_mutex);
}

} // namespace Common::Synchronization
