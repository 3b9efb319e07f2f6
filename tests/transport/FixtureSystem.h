#pragma once
// Test fixtures for the operating-system scans: a file tree laid out in a
// temporary directory and seen by the code under test as the root of the
// machine ("/sys/...", "/etc/mtab"), and a device I/O that counts calls and
// answers ioctls through a handler the test supplies.

#include "transport/platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fixture {

// Real files below a temporary root; absolute paths of the code under test
// are taken relative to it. Links inside the tree must be relative.
class RootedFileSystem final : public platform::FileSystem {
public:
    RootedFileSystem() {
        char pattern[] = "/tmp/drxfixtureXXXXXX";
        if (mkdtemp(pattern)) m_root = pattern;
    }
    ~RootedFileSystem() override {
        std::error_code ignored;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
    }

    const std::string& root() const { return m_root; }
    std::string host(const std::string& path) const { return m_root + path; }

    // Building the tree.
    void dir(const std::string& path) { std::filesystem::create_directories(host(path)); }
    void file(const std::string& path, const std::string& content) {
        dir(std::filesystem::path(path).parent_path().string());
        ::unlink(host(path).c_str());
        auto* f = std::fopen(host(path).c_str(), "wb");
        if (f) {
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
        }
    }
    // A link at path whose target is given relative to the link's directory.
    void link(const std::string& path, const std::string& target) {
        dir(std::filesystem::path(path).parent_path().string());
        ::unlink(host(path).c_str());
        if (::symlink(target.c_str(), host(path).c_str()) != 0) std::abort();
    }
    void remove(const std::string& path) {
        std::error_code ignored;
        std::filesystem::remove_all(host(path), ignored);
    }

    std::optional<platform::FileStatus> stat(const std::string& path) override {
        return toStatus(::stat(host(path).c_str(), &m_st));
    }
    std::optional<platform::FileStatus> lstat(const std::string& path) override {
        return toStatus(::lstat(host(path).c_str(), &m_st));
    }
    std::optional<std::string> readLink(const std::string& path) override {
        return platform::native().files().readLink(host(path));
    }
    std::optional<std::string> realPath(const std::string& path) override {
        auto real = platform::native().files().realPath(host(path));
        if (!real || real->compare(0, m_root.size(), m_root) != 0) return std::nullopt;
        std::string inside = real->substr(m_root.size());
        return inside.empty() ? std::string("/") : inside;
    }
    std::optional<std::vector<std::string>> listDirectory(const std::string& path) override {
        // Sorted, so fixtures list the same on every file system.
        auto names = platform::native().files().listDirectory(host(path));
        if (names) std::sort(names->begin(), names->end());
        return names;
    }
    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) override {
        ++reads[path];
        return platform::native().files().readFile(host(path), maxBytes);
    }
    int writeFile(const std::string& path, const std::string& data) override {
        writes.push_back(path);
        return platform::native().files().writeFile(host(path), data);
    }
    int makeDirectory(const std::string& path, mode_t mode) override {
        return platform::native().files().makeDirectory(host(path), mode);
    }
    int makeDeviceNode(const std::string&, mode_t, dev_t) override { return -EPERM; }
    int unlink(const std::string& path) override { return platform::native().files().unlink(host(path)); }

    std::map<std::string, int> reads;
    std::vector<std::string> writes;

private:
    std::optional<platform::FileStatus> toStatus(int rc) const {
        if (rc != 0) return std::nullopt;
        return platform::FileStatus{m_st.st_mode, m_st.st_rdev, static_cast<std::uint64_t>(m_st.st_size)};
    }

    std::string m_root;
    struct stat m_st {};
};

// Device nodes that open when listed in `nodes`; every ioctl goes to the
// handler (node path, request, argument) and is counted.
class CountingDeviceIo final : public platform::DeviceIo {
public:
    using Handler = std::function<int(const std::string& node, unsigned long request, void* argument)>;

    std::vector<std::string> nodes;
    Handler handler;
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, unsigned long>> ioctls;
    int openHandles = 0;

    int open(const std::string& path, int) override {
        opened.push_back(path);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] == path) {
                ++openHandles;
                return static_cast<int>(i) + 3;
            }
        return -ENOENT;
    }
    int ioctl(int handle, unsigned long request, void* argument) override {
        const std::string& node = nodeOf(handle);
        ioctls.emplace_back(node, request);
        return handler ? handler(node, request, argument) : -ENOTTY;
    }
    long readAt(int, void*, std::size_t, std::uint64_t) override { return -EIO; }
    long writeAt(int, const void*, std::size_t, std::uint64_t) override { return -EIO; }
    int close(int) override {
        --openHandles;
        return 0;
    }

private:
    const std::string& nodeOf(int handle) const {
        static const std::string none;
        std::size_t index = static_cast<std::size_t>(handle - 3);
        return handle >= 3 && index < nodes.size() ? nodes[index] : none;
    }
};

class NoProcesses final : public platform::ProcessServices {
public:
    int mount(const std::string&, const std::string&, const std::string&, unsigned long,
              const std::string&) override { return -EPERM; }
    int unmount(const std::string&) override { return -EPERM; }
    void* loadLibrary(const std::string& path) override {
        loads.push_back(path);
        return nullptr;
    }
    void* resolve(void*, const std::string&) override { return nullptr; }
    void unloadLibrary(void*) override {}

    std::vector<std::string> loads;
};

// A PCI function below /sys/devices/pci0000:00, linked from /sys/bus/pci/devices.
inline void pciDevice(RootedFileSystem& fs, const std::string& address, const std::string& cls,
                      const std::string& vendor, const std::string& device, const std::string& subVendor,
                      const std::string& subDevice, const std::string& driver) {
    std::string dir = "/sys/devices/pci0000:00/" + address;
    fs.link("/sys/bus/pci/devices/" + address, "../../../devices/pci0000:00/" + address);
    fs.file(dir + "/class", cls + "\n");
    fs.file(dir + "/vendor", vendor + "\n");
    fs.file(dir + "/device", device + "\n");
    fs.file(dir + "/subsystem_vendor", subVendor + "\n");
    fs.file(dir + "/subsystem_device", subDevice + "\n");
    if (!driver.empty()) {
        fs.dir("/sys/bus/pci/drivers/" + driver);
        fs.link(dir + "/driver", "../../../bus/pci/drivers/" + driver);
    }
}

// The three fakes installed together for one test.
struct Machine {
    RootedFileSystem files;
    CountingDeviceIo devices;
    NoProcesses processes;
    platform::Platform platform{files, devices, processes};
    platform::ScopedPlatform scope{platform};
};

} // namespace fixture
