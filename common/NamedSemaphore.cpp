#include "common/NamedSemaphore.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/ipc.h>

namespace Common::Synchronization {
namespace {

constexpr mode_t kMode = 0644;
constexpr std::size_t kMaxLockFilePath = 263;

std::string semaphoreName(const char* name) {
    std::string full(name);
    if (full.empty() || full[0] != '/') full.insert(0, "/");
    return full;
}

// Runs one semaphore call on a handle of its own, closed again afterwards.
template <typename Call>
int withSemaphore(const char* name, Call call) {
    sem_t* handle = OpenNamedSemaphore(name);
    if (handle == SEM_FAILED) return -1;
    int result = call(handle);
    sem_close(handle);
    return result;
}

} // namespace

bool NamedSemaphoreExists(const char* name) {
    if (!name) return true;
    const std::string full = semaphoreName(name);
    sem_t* handle = sem_open(full.c_str(), O_CREAT | O_EXCL, kMode, 0);
    const bool created = handle != SEM_FAILED;
    if (!created) handle = sem_open(full.c_str(), O_CREAT, kMode, 0);
    if (handle != SEM_FAILED) sem_close(handle);
    return !created;
}

sem_t* OpenNamedSemaphore(const char* name) {
    if (!name) return SEM_FAILED;
    return sem_open(semaphoreName(name).c_str(), O_CREAT, kMode, 0);
}

sem_t* OpenNamedSemaphoreEx(const char* name, bool& existed) {
    existed = NamedSemaphoreExists(name);
    return OpenNamedSemaphore(name);
}

bool RemoveNamedSemaphore(const char* name) {
    if (!name) return true;
    sem_t* handle = OpenNamedSemaphore(name);
    if (handle != SEM_FAILED) sem_close(handle);
    sem_unlink(semaphoreName(name).c_str());
    return true;
}

int PostNamedSemaphore(const char* name) {
    return withSemaphore(name, [](sem_t* handle) { return sem_post(handle); });
}

int WaitNamedSemaphore(const char* name) {
    return withSemaphore(name, [](sem_t* handle) { return sem_wait(handle); });
}

int DrainAndWaitNamedSemaphore(const char* name) {
    return withSemaphore(name, [](sem_t* handle) {
        int count = 0;
        while (sem_getvalue(handle, &count) == 0 && count > 0) sem_wait(handle);
        return sem_wait(handle);
    });
}

int WaitSemaphore(sem_t* handle) { return sem_wait(handle); }

key_t MakeKey(const char* path) { return path ? ftok(path, 0) : key_t(-1); }

key_t MakeLockFileKey(const char* name) {
    static const char* const directory = std::getenv("PZMXE_LOCK_FILES_DIR");
    if (!directory || !name) return -1;
    const std::string path = std::string(directory) + name;
    if (path.size() > kMaxLockFilePath) return -1;
    return ftok(path.c_str(), 0);
}

Mutex::Mutex(const std::string& name) : m_name(name) {}

Mutex::~Mutex() {
    Close();
    if (m_handle) sem_close(m_handle);
}

bool Mutex::Open() {
    if (m_state != kCreated) {
        if (m_handle) sem_close(m_handle);
        bool existed = false;
        sem_t* handle = OpenNamedSemaphoreEx(m_name.c_str(), existed);
        m_handle = handle == SEM_FAILED ? nullptr : handle;
        m_state = existed ? kOpened : kCreated;
    }
    return m_state == kCreated;
}

bool Mutex::Close() {
    if (m_state == kCreated) {
        if (m_handle) sem_close(m_handle);
        RemoveNamedSemaphore(m_name.c_str());
        m_state = kNotOpen;
        m_handle = nullptr;
    }
    return m_state == kNotOpen;
}

void Mutex::Wait() {
    Close();
    WaitNamedSemaphore(m_name.c_str());
}

} // namespace Common::Synchronization
