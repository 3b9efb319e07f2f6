#pragma once
// Test doubles for the device access layer: a file-system view rooted in a
// temporary directory (with fake device nodes laid over it), a device I/O that
// records every call and answers through a test's responder, and process
// services that map library paths.

#include "transport/platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace lowiotest {

class TempRoot {
public:
    TempRoot() {
        char pattern[] = "/tmp/drxlowioXXXXXX";
        root = mkdtemp(pattern);
    }
    ~TempRoot() { std::filesystem::remove_all(root); }
    std::string path(const std::string& virtualPath) const { return root + virtualPath; }
    void dir(const std::string& p) const { std::filesystem::create_directories(path(p)); }
    void file(const std::string& p, const std::string& content) const {
        dir(std::filesystem::path(p).parent_path().string());
        std::ofstream(path(p), std::ios::binary) << content;
    }
    // Relative targets keep the link inside the root.
    void link(const std::string& p, const std::string& target) const {
        dir(std::filesystem::path(p).parent_path().string());
        std::filesystem::create_symlink(target, path(p));
    }
    std::string root;
};

class RootedFileSystem final : public platform::FileSystem {
public:
    explicit RootedFileSystem(const TempRoot& root) : m_root(root.root) {}

    struct Node { unsigned major; unsigned minor; bool character; };
    std::map<std::string, Node> nodes;            // fake device nodes
    std::vector<std::string> calls;               // "mknod path M:m", "unlink path", "write path=data"
    int mknodResult = 0;

    std::optional<platform::FileStatus> stat(const std::string& p) override { return status(p, true); }
    std::optional<platform::FileStatus> lstat(const std::string& p) override { return status(p, false); }
    std::optional<std::string> readLink(const std::string& p) override { return native().readLink(m_root + p); }
    std::optional<std::string> realPath(const std::string& p) override {
        auto real = native().realPath(m_root + p);
        if (!real || real->compare(0, m_root.size(), m_root) != 0) return std::nullopt;
        std::string rest = real->substr(m_root.size());
        return rest.empty() ? std::string("/") : rest;
    }
    std::optional<std::vector<std::string>> listDirectory(const std::string& p) override {
        // Sorted, so fixtures list the same on every file system.
        auto names = native().listDirectory(m_root + p);
        if (names) std::sort(names->begin(), names->end());
        return names;
    }
    std::optional<std::string> readFile(const std::string& p, std::size_t maxBytes) override {
        return native().readFile(m_root + p, maxBytes);
    }
    int writeFile(const std::string& p, const std::string& data) override {
        calls.push_back("write " + p + "=" + data);
        return native().writeFile(m_root + p, data);
    }
    int makeDirectory(const std::string& p, mode_t mode) override { return native().makeDirectory(m_root + p, mode); }
    int makeDeviceNode(const std::string& p, mode_t mode, dev_t device) override {
        calls.push_back("mknod " + p + " " + std::to_string(major(device)) + ":" + std::to_string(minor(device)) +
                        (S_ISCHR(mode) ? " c" : " ?"));
        if (mknodResult == 0) nodes[p] = Node{major(device), minor(device), S_ISCHR(mode) != 0};
        return mknodResult;
    }
    int unlink(const std::string& p) override {
        calls.push_back("unlink " + p);
        if (nodes.erase(p)) return 0;
        return native().unlink(m_root + p);
    }

private:
    static platform::FileSystem& native() { return platform::native().files(); }
    std::optional<platform::FileStatus> status(const std::string& p, bool follow) {
        auto it = nodes.find(p);
        if (it != nodes.end())
            return platform::FileStatus{static_cast<mode_t>((it->second.character ? S_IFCHR : S_IFBLK) | 0600),
                                        makedev(it->second.major, it->second.minor), 0};
        return follow ? native().stat(m_root + p) : native().lstat(m_root + p);
    }
    std::string m_root;
};

// Every call is recorded; ioctls are answered by the responder (0 when none).
class RecordingDevices final : public platform::DeviceIo {
public:
    struct Open { std::string path; int flags; };
    std::vector<Open> opens;
    std::vector<unsigned long> requests;
    std::vector<int> closes;
    std::map<std::string, int> openErrors;        // path -> errno
    std::function<int(unsigned long, void*)> responder;
    std::function<long(void*, std::size_t, std::uint64_t)> reader;
    struct Read { std::size_t length; std::uint64_t offset; };
    std::vector<Read> reads;

    int open(const std::string& path, int flags) override {
        opens.push_back({path, flags});
        auto it = openErrors.find(path);
        if (it != openErrors.end()) return -it->second;
        return static_cast<int>(opens.size()) + 2;
    }
    int ioctl(int, unsigned long request, void* argument) override {
        requests.push_back(request);
        return responder ? responder(request, argument) : 0;
    }
    long readAt(int, void* buffer, std::size_t length, std::uint64_t offset) override {
        reads.push_back({length, offset});
        return reader ? reader(buffer, length, offset) : static_cast<long>(length);
    }
    long writeAt(int, const void*, std::size_t length, std::uint64_t) override { return static_cast<long>(length); }
    int close(int handle) override {
        closes.push_back(handle);
        return 0;
    }
};

class MappedProcesses final : public platform::ProcessServices {
public:
    std::map<std::string, std::string> libraries;   // fixed path -> real file
    std::vector<std::string> calls;

    int mount(const std::string&, const std::string&, const std::string&, unsigned long,
              const std::string&) override { return -EPERM; }
    int unmount(const std::string&) override { return -EPERM; }
    void* loadLibrary(const std::string& path) override {
        calls.push_back("load " + path);
        auto it = libraries.find(path);
        return it == libraries.end() ? nullptr : platform::native().processes().loadLibrary(it->second);
    }
    void* resolve(void* library, const std::string& symbol) override {
        calls.push_back("resolve " + symbol);
        return platform::native().processes().resolve(library, symbol);
    }
    void unloadLibrary(void* library) override {
        calls.push_back("unload");
        platform::native().processes().unloadLibrary(library);
    }
};

// A platform made of the three doubles, installed for the test's lifetime.
struct FakeMachine {
    TempRoot root;
    RootedFileSystem files{root};
    RecordingDevices devices;
    MappedProcesses processes;
    platform::Platform platform{files, devices, processes};
    platform::ScopedPlatform scope{platform};
};

} // namespace lowiotest
