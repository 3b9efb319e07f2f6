#pragma once
// The one seam between the library and the operating system. Production code
// reaches files under /sys, /proc, /dev and /etc, device nodes and process
// services only through these interfaces; tests and the simulated machine
// install their own implementations.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

struct FileStatus {
    mode_t mode = 0;      // st_mode: type and permission bits
    dev_t rdev = 0;       // device number of a device node
    std::uint64_t size = 0;
    uid_t uid = 0;        // owner

    bool isDirectory() const;
    bool isRegular() const;
    bool isCharacterDevice() const;
    bool isBlockDevice() const;
    bool isSymlink() const;
    unsigned majorNumber() const;
    unsigned minorNumber() const;
};

// Failures are reported as negative errno values where an int is returned.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual std::optional<FileStatus> stat(const std::string& path) = 0;    // follows links
    virtual std::optional<FileStatus> lstat(const std::string& path) = 0;   // does not
    virtual std::optional<std::string> readLink(const std::string& path) = 0;
    virtual std::optional<std::string> realPath(const std::string& path) = 0;
    // Entry names other than "." and "..", in the order the directory gives
    // them; nullopt when the directory cannot be read.
    virtual std::optional<std::vector<std::string>> listDirectory(const std::string& path) = 0;
    // At most maxBytes of the file; nullopt when it cannot be opened or read.
    virtual std::optional<std::string> readFile(const std::string& path,
                                                std::size_t maxBytes = 1 << 20) = 0;
    // Writes (replacing) the whole content; used for sysfs attributes, rescan
    // triggers, EFI variables and files the programs save.
    virtual int writeFile(const std::string& path, const std::string& data) = 0;
    virtual int makeDirectory(const std::string& path, mode_t mode) = 0;
    virtual int makeDeviceNode(const std::string& path, mode_t mode, dev_t device) = 0;
    virtual int unlink(const std::string& path) = 0;
    // As writeFile, but a symbolic link in the last place of the path is
    // never followed: the write fails (-ELOOP) instead. For files a program
    // running as root writes where its user asks.
    virtual int writeFileNoFollow(const std::string& path, const std::string& data);

    // Convenience built on the above.
    bool exists(const std::string& path);
    bool isDirectory(const std::string& path);
    // First line without its line end; empty when unreadable.
    std::string readFirstLine(const std::string& path);
};

// Handles are small non-negative integers; failures are negative errno values.
class DeviceIo {
public:
    virtual ~DeviceIo() = default;

    virtual int open(const std::string& path, int flags) = 0;
    virtual int ioctl(int handle, unsigned long request, void* argument) = 0;
    virtual long readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset) = 0;
    virtual long writeAt(int handle, const void* buffer, std::size_t length, std::uint64_t offset) = 0;
    virtual int close(int handle) = 0;
};

class ProcessServices {
public:
    virtual ~ProcessServices() = default;

    virtual int mount(const std::string& source, const std::string& target, const std::string& fsType,
                      unsigned long flags, const std::string& options) = 0;
    virtual int unmount(const std::string& target) = 0;
    // Opaque handle of a loaded shared library; null when it cannot be loaded.
    virtual void* loadLibrary(const std::string& path) = 0;
    virtual void* resolve(void* library, const std::string& symbol) = 0;
    virtual void unloadLibrary(void* library) = 0;
    // The user whose rights the process has (geteuid).
    virtual uid_t effectiveUserId();
};

class Platform {
public:
    Platform(FileSystem& files, DeviceIo& devices, ProcessServices& processes)
        : m_files(&files), m_devices(&devices), m_processes(&processes) {}

    FileSystem& files() const { return *m_files; }
    DeviceIo& devices() const { return *m_devices; }
    ProcessServices& processes() const { return *m_processes; }

private:
    FileSystem* m_files;
    DeviceIo* m_devices;
    ProcessServices* m_processes;
};

// The platform in use: the real Linux one unless another was installed.
const Platform& current();
const Platform& native();

// Installs another platform for the lifetime of the object (tests, the
// simulated machine); restores the previous one when it goes away.
class ScopedPlatform {
public:
    explicit ScopedPlatform(const Platform& replacement);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    const Platform* m_previous;
};

// Installs a platform for the rest of the process (the -sim programs).
void install(const Platform& replacement);

} // namespace platform
