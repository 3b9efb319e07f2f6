#include "transport/platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class MapFileSystem final : public platform::FileSystem {
public:
    std::map<std::string, std::string> files;

    std::optional<platform::FileStatus> stat(const std::string& path) override {
        if (!files.count(path)) return std::nullopt;
        return platform::FileStatus{S_IFREG | 0644, 0, files[path].size()};
    }
    std::optional<platform::FileStatus> lstat(const std::string& path) override { return stat(path); }
    std::optional<std::string> readLink(const std::string&) override { return std::nullopt; }
    std::optional<std::string> realPath(const std::string& path) override { return path; }
    std::optional<std::vector<std::string>> listDirectory(const std::string&) override { return std::nullopt; }
    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second.substr(0, maxBytes);
    }
    int writeFile(const std::string& path, const std::string& data) override {
        files[path] = data;
        return 0;
    }
    int makeDirectory(const std::string&, mode_t) override { return -EPERM; }
    int makeDeviceNode(const std::string&, mode_t, dev_t) override { return -EPERM; }
    int unlink(const std::string& path) override { return files.erase(path) ? 0 : -ENOENT; }
};

class NoDevices final : public platform::DeviceIo {
public:
    int open(const std::string&, int) override { return -ENODEV; }
    int ioctl(int, unsigned long, void*) override { return -ENOTTY; }
    long readAt(int, void*, std::size_t, std::uint64_t) override { return -EBADF; }
    long writeAt(int, const void*, std::size_t, std::uint64_t) override { return -EBADF; }
    int close(int) override { return -EBADF; }
};

class NoProcesses final : public platform::ProcessServices {
public:
    int mount(const std::string&, const std::string&, const std::string&, unsigned long,
              const std::string&) override { return -EPERM; }
    int unmount(const std::string&) override { return -EPERM; }
    void* loadLibrary(const std::string&) override { return nullptr; }
    void* resolve(void*, const std::string&) override { return nullptr; }
    void unloadLibrary(void*) override {}
};

TEST(Platform, AnInstalledFakeAnswersUntilItIsRemoved) {
    MapFileSystem files;
    files.files["/sys/class/scsi_host/host0/proc_name"] = "drx\n";
    NoDevices devices;
    NoProcesses processes;
    platform::Platform fake(files, devices, processes);

    EXPECT_EQ(&platform::current(), &platform::native());
    {
        platform::ScopedPlatform scope(fake);
        auto& current = platform::current();
        EXPECT_EQ(current.files().readFirstLine("/sys/class/scsi_host/host0/proc_name"), "drx");
        EXPECT_TRUE(current.files().exists("/sys/class/scsi_host/host0/proc_name"));
        EXPECT_EQ(current.devices().open("/dev/sg0", O_RDWR), -ENODEV);
        EXPECT_EQ(current.processes().loadLibrary("/opt/none.so"), nullptr);
    }
    EXPECT_EQ(&platform::current(), &platform::native());
}

TEST(Platform, NativeFilesRoundTripInATemporaryDirectory) {
    char pattern[] = "/tmp/drxplatformXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    auto& files = platform::native().files();

    ASSERT_EQ(files.writeFile(dir + "/b", "second\nline"), 0);
    ASSERT_EQ(files.writeFile(dir + "/a", "first"), 0);
    EXPECT_EQ(files.readFirstLine(dir + "/b"), "second");
    EXPECT_EQ(files.readFile(dir + "/b", 3).value(), "sec");
    auto names = files.listDirectory(dir).value();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(files.isDirectory(dir));
    EXPECT_FALSE(files.readFile(dir + "/missing").has_value());
    EXPECT_EQ(files.unlink(dir + "/missing"), -ENOENT);

    int handle = platform::native().devices().open(dir + "/a", O_RDONLY);
    ASSERT_GE(handle, 0);
    char buffer[8] = {};
    EXPECT_EQ(platform::native().devices().readAt(handle, buffer, 3, 2), 3);
    EXPECT_EQ(std::string(buffer), "rst");
    EXPECT_EQ(platform::native().devices().close(handle), 0);

    files.unlink(dir + "/a");
    files.unlink(dir + "/b");
    rmdir(dir.c_str());
}

} // namespace
