#pragma once
// Locks addressed by name between processes: POSIX named semaphores, and
// System V keys made from lock files.
//
// A name without a leading "/" is used with one prepended. Semaphores are
// created with mode 0644 and a count of 0.

#include "common/NonCopyable.h"

#include <cstdint>
#include <semaphore.h>
#include <string>
#include <sys/types.h>

namespace Common::Synchronization {

// False when this call created the semaphore (it then stays, count 0), true
// when it already existed.
bool NamedSemaphoreExists(const char* name);
// Opens the semaphore, creating a missing one; SEM_FAILED for a null name or
// when it cannot be opened. The caller owns the handle (sem_close).
sem_t* OpenNamedSemaphore(const char* name);
sem_t* OpenNamedSemaphoreEx(const char* name, bool& existed);
// Removes the name; processes that have it open keep their handles.
bool RemoveNamedSemaphore(const char* name);
int PostNamedSemaphore(const char* name);
int WaitNamedSemaphore(const char* name);
// Takes the count down to 0, then waits for one more post.
int DrainAndWaitNamedSemaphore(const char* name);
int WaitSemaphore(sem_t* handle);

key_t MakeKey(const char* path);
// Key of the lock file of that name in the directory named by the environment
// variable "PZMXE_LOCK_FILES_DIR" (read once per process). -1 when the
// variable is unset or the joined path exceeds 263 characters.
key_t MakeLockFileKey(const char* name);

// A lock held by creating a named semaphore.
class Mutex : private Common::NonCopyable {
public:
    enum : std::int32_t { kCreated = 0, kOpened = 1, kNotOpen = 2 };

    explicit Mutex(const std::string& name);
    ~Mutex() override;

    // True when this object created the semaphore.
    bool Open();
    // Removes a semaphore this object created; true when the object is now
    // not open. An object that only opened an existing semaphore keeps it.
    bool Close();
    void Wait();
    std::int32_t GetState() const { return m_state; }

private:
    std::int32_t m_state = kNotOpen;
    std::string m_name;
    sem_t* m_handle = nullptr;
};

} // namespace Common::Synchronization
