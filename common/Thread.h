#pragma once
// Thread bodies, thread handles and groups of handles.

#include <list>
#include <pthread.h>

namespace Common::Synchronization {

class Threadable {
public:
    virtual ~Threadable() = default;
    virtual void operator()() = 0;
    // Runs on the thread after the body returns.
    virtual void OnThreadEnd() {}
};

} // namespace Common::Synchronization

namespace DRXCOMMON {

class Threadable {
public:
    virtual ~Threadable() = default;
    virtual void Run() = 0;
    // Runs on the thread after Run returns.
    virtual void OnThreadEnd() {}
};

// Holds at most one thread. Destroying a handle that still holds one detaches
// it. The Threadable a thread runs is not owned by it and must outlive it.
class ThreadHandle {
public:
    ThreadHandle() = default;
    ~ThreadHandle();
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    bool HoldsThread() const { return m_thread != nullptr; }

private:
    friend int StartThread(ThreadHandle&, Common::Synchronization::Threadable&);
    friend int StartThread(ThreadHandle&, Threadable&);
    friend void JoinThread(ThreadHandle&);
    friend void DetachThread(ThreadHandle&);
    friend bool operator==(const ThreadHandle&, const ThreadHandle&);

    pthread_t* m_thread = nullptr;
};

// The pthread_create result; on failure the handle holds nothing.
int StartThread(ThreadHandle& handle, Common::Synchronization::Threadable& body);
int StartThread(ThreadHandle& handle, Threadable& body);
// A thread that is never joined or detached by anyone.
int StartThreadAndForget(Common::Synchronization::Threadable& body);
void JoinThread(ThreadHandle& handle);
void DetachThread(ThreadHandle& handle);
// Both hold a thread, and the same one.
bool operator==(const ThreadHandle& left, const ThreadHandle& right);

// Handles in insertion order, each at most once. The group owns the handles it
// still lists when it is destroyed.
class ThreadGroup {
public:
    ThreadGroup() = default;
    ~ThreadGroup();
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    void Add(ThreadHandle* handle);
    // Unlinks every entry equal to the handle; frees nothing.
    void Remove(ThreadHandle* handle);
    // Joins every entry in order; the entries stay, their handles empty.
    void JoinAll();
    // Forgets every entry without freeing the handles.
    void Clear();

    const std::list<ThreadHandle*>& Handles() const { return m_handles; }

private:
    std::list<ThreadHandle*> m_handles;
};

} // namespace DRXCOMMON
