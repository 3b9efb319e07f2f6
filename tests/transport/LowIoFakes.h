#pragma once
// Test doubles for the device access layer: the shared rooted file tree, a
// device I/O that records every call and answers through a test's responder,
// and process services that map library paths.

#include "support/RootedFileSystem.h"
#include "transport/platform/Platform.h"

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lowiotest {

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
    testsupport::RootedFileSystem files;
    RecordingDevices devices;
    MappedProcesses processes;
    platform::Platform platform{files, devices, processes};
    platform::ScopedPlatform scope{platform};
};

} // namespace lowiotest
