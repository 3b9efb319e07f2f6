#include "sim/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

class Tree : public testing::Test {
protected:
    void SetUp() override {
        fs.addFile("/sys/devices/pci0000:00/0000:0b:00.0/class", "0x010400\n");
        fs.addDirectory("/sys/bus/pci/drivers/qzva");
        fs.addLink("/sys/bus/pci/devices/0000:0b:00.0", "../../../devices/pci0000:00/0000:0b:00.0");
        fs.addLink("/sys/devices/pci0000:00/0000:0b:00.0/driver", "../../../bus/pci/drivers/qzva");
        fs.addLink("/sys/loop", "/sys/loop");
        fs.addDevice("/dev/sg0", false, 21, 0);
    }
    sim::MemoryFileSystem fs;
};

TEST_F(Tree, LinksResolveLikeARealFileSystem) {
    const std::string entry = "/sys/bus/pci/devices/0000:0b:00.0";
    EXPECT_EQ(fs.realPath(entry), "/sys/devices/pci0000:00/0000:0b:00.0");
    EXPECT_TRUE(fs.lstat(entry)->isSymlink());
    EXPECT_TRUE(fs.stat(entry)->isDirectory());
    EXPECT_EQ(fs.readLink(entry), "../../../devices/pci0000:00/0000:0b:00.0");
    EXPECT_FALSE(fs.readLink("/sys/devices"));
    // ".." applies to where the link leads, not to the link's own directory.
    EXPECT_EQ(fs.realPath(entry + "/.."), "/sys/devices/pci0000:00");
    EXPECT_EQ(fs.realPath(entry + "/driver"), "/sys/bus/pci/drivers/qzva");
    EXPECT_EQ(fs.readFile(entry + "/class"), "0x010400\n");
    EXPECT_EQ(fs.readFile(entry + "/class", 4), "0x01");
    EXPECT_FALSE(fs.stat("/sys/loop"));
    EXPECT_TRUE(fs.lstat("/sys/loop")->isSymlink());
    EXPECT_FALSE(fs.stat(entry + "/class/x"));
    auto device = fs.stat("/dev/sg0");
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->isCharacterDevice());
    EXPECT_EQ(device->majorNumber(), 21u);
}

TEST_F(Tree, ListingsAreInByteOrderWithoutDots) {
    fs.addFile("/d/b", "");
    fs.addFile("/d/a", "");
    fs.addFile("/d/B", "");
    EXPECT_EQ(fs.listDirectory("/d"), (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(fs.listDirectory("/sys/bus/pci/devices"), (std::vector<std::string>{"0000:0b:00.0"}));
    EXPECT_FALSE(fs.listDirectory("/d/a"));
    EXPECT_FALSE(fs.listDirectory("/none"));
}

TEST_F(Tree, WritesCreateReplaceAndTellTheHook) {
    std::vector<std::string> seen;
    fs.onWrite([&](const std::string& path, const std::string& data) { seen.push_back(path + "=" + data); });
    EXPECT_EQ(fs.writeFile("/sys/bus/pci/devices/0000:0b:00.0/class", "1"), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"/sys/devices/pci0000:00/0000:0b:00.0/class=1"}));
    EXPECT_EQ(fs.writeFile("/sys/new", "x"), 0);   // created: no hook
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(fs.readFile("/sys/new"), "x");
    EXPECT_EQ(fs.writeFile("/nowhere/file", "x"), -ENOENT);
    EXPECT_EQ(fs.writeFile("/sys", "x"), -EISDIR);
    EXPECT_EQ(fs.makeDirectory("/sys/made", 0755), 0);
    EXPECT_EQ(fs.makeDirectory("/sys/made", 0755), -EEXIST);
    EXPECT_EQ(fs.makeDeviceNode("/dev/aac0", S_IFCHR | 0600, makedev(250, 0)), 0);
    EXPECT_EQ(fs.stat("/dev/aac0")->majorNumber(), 250u);
    EXPECT_EQ(fs.unlink("/dev/aac0"), 0);
    EXPECT_EQ(fs.unlink("/dev/aac0"), -ENOENT);
    EXPECT_EQ(fs.unlink("/sys"), -EISDIR);
    EXPECT_TRUE(fs.removeTree("/sys/devices"));
    EXPECT_FALSE(fs.stat("/sys/bus/pci/devices/0000:0b:00.0"));
}

TEST_F(Tree, TheRootedViewSendsOtherPathsOutside) {
    sim::MemoryFileSystem outside;
    outside.addFile("/home/user/out.ini", "saved");
    sim::RootedFileSystem rooted(fs, {"/sys", "/dev"}, outside);
    EXPECT_TRUE(rooted.inTree("/sys"));
    EXPECT_TRUE(rooted.inTree("/dev/sg0"));
    EXPECT_FALSE(rooted.inTree("/system"));
    EXPECT_EQ(rooted.readFile("/home/user/out.ini"), "saved");
    EXPECT_EQ(rooted.realPath("/sys/bus/pci/devices/0000:0b:00.0"), "/sys/devices/pci0000:00/0000:0b:00.0");
    EXPECT_EQ(rooted.writeFile("/home/user/new.ini", "n"), 0);
    EXPECT_EQ(outside.readFile("/home/user/new.ini"), "n");
    EXPECT_FALSE(fs.stat("/home/user/new.ini"));
}

} // namespace
