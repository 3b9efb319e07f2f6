// The real operating system behind the platform seam. This is the only file
// that calls open/ioctl/mknod/mount/dlopen for the library.

#include "transport/platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::optional<FileStatus> toStatus(int rc, const struct stat& st) {
    if (rc != 0) return std::nullopt;
    return FileStatus{st.st_mode, st.st_rdev, static_cast<std::uint64_t>(st.st_size), st.st_uid};
}

int result(int rc) { return rc < 0 ? -errno : rc; }

class LinuxFileSystem final : public FileSystem {
public:
    std::optional<FileStatus> stat(const std::string& path) override {
        struct stat st{};
        return toStatus(::stat(path.c_str(), &st), st);
    }

    std::optional<FileStatus> lstat(const std::string& path) override {
        struct stat st{};
        return toStatus(::lstat(path.c_str(), &st), st);
    }

    std::optional<std::string> readLink(const std::string& path) override {
        char buffer[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) return std::nullopt;
        return std::string(buffer, static_cast<std::size_t>(n));
    }

    std::optional<std::string> realPath(const std::string& path) override {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) return std::nullopt;
        std::string out(resolved);
        std::free(resolved);
        return out;
    }

    std::optional<std::vector<std::string>> listDirectory(const std::string& path) override {
        DIR* dir = ::opendir(path.c_str());
        if (!dir) return std::nullopt;
        std::vector<std::string> names;
        while (dirent* entry = ::readdir(dir)) {
            std::string name(entry->d_name);
            if (name != "." && name != "..") names.push_back(std::move(name));
        }
        ::closedir(dir);
        return names;
    }

    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) override {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::string content;
        char buffer[4096];
        while (content.size() < maxBytes) {
            std::size_t want = std::min(sizeof buffer, maxBytes - content.size());
            ssize_t n = ::read(fd, buffer, want);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ::close(fd);
                return std::nullopt;
            }
            if (n == 0) break;
            content.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return content;
    }

    int writeFile(const std::string& path, const std::string& data) override {
        return write(path, data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }

    int writeFileNoFollow(const std::string& path, const std::string& data) override {
        return write(path, data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    }

    static int write(const std::string& path, const std::string& data, int flags, mode_t mode) {
        int fd = ::open(path.c_str(), flags, mode);
        if (fd < 0) return -errno;
        std::size_t done = 0;
        while (done < data.size()) {
            ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                int error = errno;
                ::close(fd);
                return -error;
            }
            done += static_cast<std::size_t>(n);
        }
        return result(::close(fd));
    }

    int makeDirectory(const std::string& path, mode_t mode) override {
        return result(::mkdir(path.c_str(), mode));
    }

    int makeDeviceNode(const std::string& path, mode_t mode, dev_t device) override {
        return result(::mknod(path.c_str(), mode, device));
    }

    int unlink(const std::string& path) override { return result(::unlink(path.c_str())); }
};

class LinuxDeviceIo final : public DeviceIo {
public:
    int open(const std::string& path, int flags) override {
        return result(::open(path.c_str(), flags | O_CLOEXEC));
    }

    int ioctl(int handle, unsigned long request, void* argument) override {
        return result(::ioctl(handle, request, argument));
    }

    long readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset) override {
        ssize_t n = ::pread(handle, buffer, length, static_cast<off_t>(offset));
        return n < 0 ? -errno : n;
    }

    long writeAt(int handle, const void* buffer, std::size_t length, std::uint64_t offset) override {
        ssize_t n = ::pwrite(handle, buffer, length, static_cast<off_t>(offset));
        return n < 0 ? -errno : n;
    }

    int close(int handle) override { return result(::close(handle)); }
};

class LinuxProcessServices final : public ProcessServices {
public:
    int mount(const std::string& source, const std::string& target, const std::string& fsType,
              unsigned long flags, const std::string& options) override {
        return result(::mount(source.c_str(), target.c_str(), fsType.c_str(), flags,
                              options.empty() ? nullptr : options.c_str()));
    }

    // A link in the mount point's place is never followed.
    int unmount(const std::string& target) override { return result(::umount2(target.c_str(), UMOUNT_NOFOLLOW)); }

    void* loadLibrary(const std::string& path) override { return ::dlopen(path.c_str(), RTLD_NOW); }

    void* resolve(void* library, const std::string& symbol) override {
        return library ? ::dlsym(library, symbol.c_str()) : nullptr;
    }

    void unloadLibrary(void* library) override {
        if (library) ::dlclose(library);
    }
};

} // namespace

const Platform& native() {
    static LinuxFileSystem files;
    static LinuxDeviceIo devices;
    static LinuxProcessServices processes;
    static const Platform platform(files, devices, processes);
    return platform;
}

} // namespace platform
