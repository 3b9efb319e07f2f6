#pragma once
// Mutexes private to the process, and the scope object through which the
// library takes them so that every path out of a scope releases the lock.

#include "common/NonCopyable.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

namespace Common::Synchronization {

// A plain mutex: locking it twice from one thread deadlocks.
class ProcessMutex : private Common::NonCopyable {
public:
    ProcessMutex();
    ~ProcessMutex() override;

    void lock();
    void unlock();

private:
    pthread_mutex_t* m_mutex;
};

// A mutex its owning thread may take again; it is free once every lock of the
// owner has been matched by an unlock.
class RecursiveProcessMutex : private Common::NonCopyable {
public:
    RecursiveProcessMutex();
    ~RecursiveProcessMutex() override;

    void lock();
    // An unlock from a thread that does not own the mutex leaves it as it is.
    void unlock();

private:
    // The owner takes and gives back its nested locks without the guard: only
    // the owning thread writes the owner (itself on taking, none on the last
    // unlock) and the depth while it owns the mutex.
    pthread_mutex_t* m_mutex;   // guards the members below
    std::int64_t m_depth = 0;
    pthread_cond_t* m_condition;
    std::atomic<pthread_t> m_owner{};
    bool m_locked = false;
};

template <typename T>
class ScopedMutexLock : private Common::NonCopyable {
public:
    explicit ScopedMutexLock(T& mutex) : m_mutex(&mutex) { m_mutex->lock(); }
    explicit ScopedMutexLock(T* mutex) : m_mutex(mutex) {
        if (m_mutex) m_mutex->lock();
    }
    ~ScopedMutexLock() override {
        if (m_mutex) m_mutex->unlock();
    }

private:
    T* m_mutex;
};

extern template class ScopedMutexLock<ProcessMutex>;
extern template class ScopedMutexLock<RecursiveProcessMutex>;

} // namespace Common::Synchronization
