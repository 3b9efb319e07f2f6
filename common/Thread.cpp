#include "common/Thread.h"

namespace DRXCOMMON {
namespace {

void* runSynchronizationBody(void* argument) {
    auto* body = static_cast<Common::Synchronization::Threadable*>(argument);
    (*body)();
    body->OnThreadEnd();
    return nullptr;
}

void* runBody(void* argument) {
    auto* body = static_cast<Threadable*>(argument);
    body->Run();
    body->OnThreadEnd();
    return nullptr;
}

int start(pthread_t*& slot, void* (*entry)(void*), void* body) {
    // A handle that still holds a thread lets it go rather than lose track of it.
    if (slot) {
        pthread_detach(*slot);
        delete slot;
        slot = nullptr;
    }
    auto* thread = new pthread_t;
    const int result = pthread_create(thread, nullptr, entry, body);
    if (result != 0)
        delete thread;
    else
        slot = thread;
    return result;
}

} // namespace

ThreadHandle::~ThreadHandle() { DetachThread(*this); }

int StartThread(ThreadHandle& handle, Common::Synchronization::Threadable& body) {
    return start(handle.m_thread, runSynchronizationBody, &body);
}

int StartThread(ThreadHandle& handle, Threadable& body) { return start(handle.m_thread, runBody, &body); }

int StartThreadAndForget(Common::Synchronization::Threadable& body) {
    pthread_t thread;
    const int result = pthread_create(&thread, nullptr, runSynchronizationBody, &body);
    // Detached so that its resources return to the system when it ends.
    if (result == 0) pthread_detach(thread);
    return result;
}

void JoinThread(ThreadHandle& handle) {
    if (!handle.m_thread) return;
    pthread_join(*handle.m_thread, nullptr);
    delete handle.m_thread;
    handle.m_thread = nullptr;
}

void DetachThread(ThreadHandle& handle) {
    if (!handle.m_thread) return;
    pthread_detach(*handle.m_thread);
    delete handle.m_thread;
    handle.m_thread = nullptr;
}

bool operator==(const ThreadHandle& left, const ThreadHandle& right) {
    return left.m_thread && right.m_thread && pthread_equal(*left.m_thread, *right.m_thread);
}

ThreadGroup::~ThreadGroup() {
    for (ThreadHandle* handle : m_handles) delete handle;
}

void ThreadGroup::Add(ThreadHandle* handle) {
    Remove(handle);
    m_handles.push_back(handle);
}

void ThreadGroup::Remove(ThreadHandle* handle) {
    m_handles.remove_if([handle](ThreadHandle* entry) { return entry == handle || *entry == *handle; });
}

void ThreadGroup::JoinAll() {
    for (ThreadHandle* handle : m_handles) JoinThread(*handle);
}

void ThreadGroup::Clear() { m_handles.clear(); }

} // namespace DRXCOMMON
