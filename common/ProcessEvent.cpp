#include "common/ProcessEvent.h"

#include "common/Clock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>

namespace DRXCOMMON {

struct ProcessEventBlock {
    unsigned char destroyed;
    unsigned char signalled;
    unsigned char shared;
    pthread_mutex_t mutex;
    pthread_cond_t condition;
};

ProcessEvent::ProcessEvent(bool initiallySet, bool shared) {
    void* memory = nullptr;
    if (shared) {
        memory = mmap(nullptr, sizeof(ProcessEventBlock), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) memory = nullptr;
    } else {
        memory = std::malloc(sizeof(ProcessEventBlock));
    }
    if (!memory) return;   // every operation then reports failure without touching a block

    std::memset(memory, 0, sizeof(ProcessEventBlock));
    m_block = static_cast<ProcessEventBlock*>(memory);
    m_block->signalled = initiallySet ? 1 : 0;
    m_block->destroyed = 0;
    m_block->shared = shared ? 1 : 0;

    pthread_mutexattr_t mutexAttributes;
    pthread_condattr_t conditionAttributes;
    pthread_mutexattr_init(&mutexAttributes);
    pthread_condattr_init(&conditionAttributes);
    pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
    pthread_condattr_setpshared(&conditionAttributes, PTHREAD_PROCESS_SHARED);
    pthread_mutex_init(&m_block->mutex, &mutexAttributes);
    pthread_cond_init(&m_block->condition, &conditionAttributes);
    pthread_mutexattr_destroy(&mutexAttributes);
    pthread_condattr_destroy(&conditionAttributes);
}

ProcessEvent::~ProcessEvent() {
    if (!m_block) return;
    if (m_owner && !m_block->destroyed) {
        m_block->destroyed = 1;
        pthread_mutex_destroy(&m_block->mutex);
        pthread_cond_destroy(&m_block->condition);
    }
    if (m_block->shared)
        munmap(m_block, sizeof(ProcessEventBlock));
    else
        std::free(m_block);
    m_block = nullptr;
}

int ProcessEvent::Set() {
    if (!m_block) return EINVAL;
    if (int error = pthread_mutex_lock(&m_block->mutex)) return error;
    if (!m_block->signalled) {
        m_block->signalled = 1;
        pthread_cond_broadcast(&m_block->condition);
    }
    return pthread_mutex_unlock(&m_block->mutex);
}

int ProcessEvent::Reset() {
    if (!m_block) return EINVAL;
    if (int error = pthread_mutex_lock(&m_block->mutex)) return error;
    m_block->signalled = 0;
    return pthread_mutex_unlock(&m_block->mutex);
}

bool ProcessEvent::Wait() {
    if (!m_block || pthread_mutex_lock(&m_block->mutex) != 0) return false;
    while (!m_block->signalled) pthread_cond_wait(&m_block->condition, &m_block->mutex);
    return pthread_mutex_unlock(&m_block->mutex) == 0;
}

bool ProcessEvent::TimedWait(std::time_t deadline) {
    if (!m_block || pthread_mutex_lock(&m_block->mutex) != 0) return false;
    // The condition waits on the real calendar clock; the deadline is on the
    // library's clock, so carry it over by the difference of the two.
    timespec realNow{};
    clock_gettime(CLOCK_REALTIME, &realNow);
    const timespec until{deadline + (realNow.tv_sec - Common::clock().wallTime()), 0};
    bool timedOut = false;
    while (!m_block->signalled) {
        // Any failure other than a wake-up ends the wait like the deadline.
        timedOut = pthread_cond_timedwait(&m_block->condition, &m_block->mutex, &until) != 0;
        if (m_block->signalled || timedOut) break;
    }
    return pthread_mutex_unlock(&m_block->mutex) == 0 && !timedOut;
}

} // namespace DRXCOMMON
