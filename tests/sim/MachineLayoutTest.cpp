// What the simulated machine shows of itself in sysfs, /proc, /dev and /etc:
// the entries the adapter enumeration and the block-device scans read.

#include "SimTestSupport.h"

namespace {

class Layout : public testing::Test {
protected:
    std::unique_ptr<sim::Machine> machine = simtest::demo();
    platform::ScopedPlatform scope{machine->platform()};
    platform::FileSystem& fs = platform::current().files();
};

TEST_F(Layout, ThePciFunctionOfTheController) {
    const std::string entry = "/sys/bus/pci/devices/0000:0b:00.0";
    EXPECT_EQ(fs.listDirectory("/sys/bus/pci/devices"), (std::vector<std::string>{"0000:0b:00.0"}));
    ASSERT_TRUE(fs.lstat(entry));
    EXPECT_TRUE(fs.lstat(entry)->isSymlink());
    const std::string key = fs.realPath(entry).value_or("");
    EXPECT_EQ(key, "/sys/devices/pci0000:00/0000:0b:00.0");
    struct File {
        const char* name;
        const char* line;
    };
    const File files[] = {{"class", "0x010400"},          {"vendor", "0x1c5e"}, {"device", "0x0a10"},
                          {"subsystem_vendor", "0x1c5e"}, {"subsystem_device", "0x103c"}};
    for (const auto& f : files) EXPECT_EQ(fs.readFirstLine(key + "/" + f.name), f.line) << f.name;
    EXPECT_TRUE(fs.lstat(key + "/driver")->isSymlink());
    EXPECT_EQ(fs.realPath(key + "/driver"), "/sys/bus/pci/drivers/qzva");
}

TEST_F(Layout, TheControllerLunHasAGenericNodeOfType12) {
    const std::string host = "/sys/devices/pci0000:00/0000:0b:00.0/host0";
    const std::string lun = host + "/target0:0:0/0:0:0:0";
    EXPECT_EQ(fs.readFirstLine(lun + "/type"), "12");
    EXPECT_EQ(fs.listDirectory(lun + "/scsi_generic"), (std::vector<std::string>{"sg0"}));
    EXPECT_EQ(fs.realPath(lun + "/generic"), lun + "/scsi_generic/sg0");
    auto node = fs.stat("/dev/sg0");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->isCharacterDevice());
    EXPECT_EQ(node->majorNumber(), 21u);
    EXPECT_EQ(fs.readFirstLine("/sys/class/scsi_host/host0/proc_name"), "qzva");
    EXPECT_EQ(fs.realPath("/sys/bus/scsi/devices/host0"), host);
}

TEST_F(Layout, LogicalDrivesAreBlockDevicesBelowTheController) {
    EXPECT_EQ(fs.listDirectory("/sys/block"), (std::vector<std::string>{"sda", "sdb"}));
    struct Disk {
        const char* name;
        const char* lun;
        const char* size;   // 512-byte sectors as the controller reports them
    };
    // Three data drives of 600 GB, and a mirror of 480 GB drives.
    const Disk disks[] = {{"sda", "0:0:0:1", "3515625000"}, {"sdb", "0:0:0:2", "937500000"}};
    for (const auto& d : disks) {
        SCOPED_TRACE(d.name);
        const std::string canonical = fs.realPath(std::string("/sys/block/") + d.name).value_or("");
        EXPECT_EQ(canonical, std::string("/sys/devices/pci0000:00/0000:0b:00.0/host0/target0:0:0/") + d.lun +
                                 "/block/" + d.name);
        EXPECT_EQ(fs.readFirstLine(canonical + "/size"), d.size);
        EXPECT_EQ(fs.readFirstLine(canonical + "/removable"), "0");
        EXPECT_EQ(fs.readFirstLine(canonical + "/device/type"), "0");
        EXPECT_TRUE(fs.stat(std::string("/dev/") + d.name)->isBlockDevice());
    }
}

TEST_F(Layout, ProcEtcAndThePciNames) {
    const std::string devices = *fs.readFile("/proc/devices");
    EXPECT_NE(devices.find("\n 21 sg\n"), std::string::npos);
    EXPECT_NE(devices.find("\n  8 sd\n"), std::string::npos);
    EXPECT_EQ(fs.readFile("/etc/mtab"), fs.readFile("/proc/mounts"));
    EXPECT_TRUE(fs.exists("/etc/fstab"));
    const std::string ids = *fs.readFile("/usr/share/hwdata/pci.ids");
    EXPECT_NE(ids.find("\n1c5e  "), std::string::npos);
    EXPECT_NE(ids.find("\n\t0a10  "), std::string::npos);
}

TEST(LayoutEmpty, AMachineWithoutControllersShowsNone) {
    std::string error;
    auto machine = sim::Machine::fromText("machine name=empty\n", &error);
    ASSERT_TRUE(machine) << error;
    platform::ScopedPlatform scope(machine->platform());
    auto& fs = platform::current().files();
    EXPECT_EQ(fs.listDirectory("/sys/bus/pci/devices"), std::vector<std::string>{});
    EXPECT_EQ(fs.listDirectory("/sys/class/scsi_host"), std::vector<std::string>{});
    EXPECT_EQ(fs.listDirectory("/sys/block"), std::vector<std::string>{});
    EXPECT_EQ(platform::current().devices().open("/dev/sg0", 2), -ENOENT);
}

} // namespace

namespace {

TEST(LayoutModes, DrivesHandedToTheHostAreBlockDevicesToo) {
    const std::string drives = "drive port=1I bay=1-3 size=100GB\narray name=A drives=1I:1:1-2\n"
                               "ld array=A raid=1\n";
    struct Case {
        const char* mode;
        std::vector<std::string> disks;
    };
    const Case cases[] = {{"raid", {"sda"}}, {"mixed", {"sda", "sdb"}}, {"hba", {"sda", "sdb", "sdc", "sdd"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string error;
        auto machine = sim::Machine::fromText(std::string("controller mode=") + c.mode + "\n" + drives, &error);
        ASSERT_TRUE(machine) << error;
        platform::ScopedPlatform scope(machine->platform());
        auto& fs = platform::current().files();
        EXPECT_EQ(fs.listDirectory("/sys/block"), c.disks);
        if (std::string(c.mode) == "mixed") {
            // The unassigned drive 1I:1:3 (device 2) is the host's.
            EXPECT_EQ(fs.readFirstLine("/sys/block/sdb/size"), "195312500");
            // The SCSI device shows the drive's own identity, as its INQUIRY does.
            EXPECT_EQ(fs.readFirstLine("/sys/block/sdb/device/vendor"), machine->topology().controllers[0].drives[2].vendor);
            const int node = platform::current().devices().open("/dev/sdb", O_RDWR);
            auto inquiry = simtest::sgio(node, {0x12, 0x01, 0x80, 0x00, 0x60, 0x00}, 96);
            EXPECT_EQ(simtest::textAt(inquiry.data, 4, inquiry.data[3]), machine->topology().controllers[0].drives[2].serial);
        }
    }
}

} // namespace
