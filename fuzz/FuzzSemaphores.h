#pragma once
// Named semaphores kept inside the process. The configuration locks are
// named semaphores of the system (files under /dev/shm); a harness that runs
// whole commands must never leave one behind on the machine it runs on, so
// each such harness includes this header once and its own definitions stand
// in for the C library's. The semaphores themselves are unnamed ones of the
// process, made by sem_init.

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <string>

namespace fuzzing::semaphores {

struct Table {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<sem_t>> named;
};

inline Table& table() {
    static Table* t = new Table; // outlives every static that may close a lock
    return *t;
}

} // namespace fuzzing::semaphores

extern "C" sem_t* sem_open(const char* name, int flags, ...) {
    auto& t = fuzzing::semaphores::table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto found = t.named.find(name);
    if (found != t.named.end()) {
        if ((flags & O_CREAT) && (flags & O_EXCL)) {
            errno = EEXIST;
            return SEM_FAILED;
        }
        return found->second.get();
    }
    if (!(flags & O_CREAT)) {
        errno = ENOENT;
        return SEM_FAILED;
    }
    va_list arguments;
    va_start(arguments, flags);
    (void)va_arg(arguments, unsigned); // mode
    const unsigned value = va_arg(arguments, unsigned);
    va_end(arguments);
    auto semaphore = std::make_unique<sem_t>();
    sem_init(semaphore.get(), 0, value);
    sem_t* made = semaphore.get();
    t.named.emplace(name, std::move(semaphore));
    return made;
}

// The semaphore stays until it is unlinked, as a named one does.
extern "C" int sem_close(sem_t*) {
    return 0;
}

extern "C" int sem_unlink(const char* name) {
    auto& t = fuzzing::semaphores::table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Kept alive: a handle opened before may still be used, as the system
    // allows; only the name goes.
    auto found = t.named.find(name);
    if (found == t.named.end()) {
        errno = ENOENT;
        return -1;
    }
    found->second.release();
    t.named.erase(found);
    return 0;
}
