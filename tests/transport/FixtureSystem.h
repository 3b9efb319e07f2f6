#pragma once
// Test fixtures for the operating-system scans: the shared rooted file tree,
// and a device I/O that counts calls and answers ioctls through a handler the
// test supplies.

#include "support/RootedFileSystem.h"
#include "transport/platform/Platform.h"

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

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
inline void pciDevice(testsupport::RootedFileSystem& fs, const std::string& address, const std::string& cls,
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

// The three fakes installed together for one test. These scans never create
// device nodes: any attempt is refused.
struct Machine {
    Machine() { files.mknodResult = -EPERM; }

    testsupport::RootedFileSystem files;
    CountingDeviceIo devices;
    NoProcesses processes;
    platform::Platform platform{files, devices, processes};
    platform::ScopedPlatform scope{platform};
};

} // namespace fixture
