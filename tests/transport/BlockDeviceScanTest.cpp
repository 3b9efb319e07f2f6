#include "transport/scan/AdapterPredicate.h"
#include "transport/scan/BlockDeviceGeometry.h"
#include "transport/scan/BlockDeviceScan.h"
#include "transport/senders/LinuxIoctl.h"

#include "FixtureSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <scsi/sg.h>

namespace {

const std::string kHba = "/sys/devices/pci0000:00/0000:03:00.0";
const std::string kController = "/sys/devices/pci0000:00/0000:0b:00.0";

std::string adapter(const std::string& key, const std::string& driver, const std::string& kind,
                    const std::string& pciClass) {
    DescriptorFields fields;
    fields[Descriptor::kControllerKey] = key;
    fields[Descriptor::kDriverName] = driver;
    fields[Descriptor::kDeviceKind] = kind;
    fields[Descriptor::kPciClass] = pciClass;
    return BuildDeviceDescriptor(fields);
}

DescriptorFields fieldsOf(const std::string& descriptor) {
    DescriptorFields fields;
    ParseDeviceDescriptor(descriptor, fields);
    return fields;
}

// A SCSI disk below the host bus adapter, listed in /sys/block.
void disk(testsupport::RootedFileSystem& fs, const std::string& below, const std::string& lun, const std::string& name,
          const std::string& size, const std::string& removable) {
    std::string device = below + "/host1/target1:0:0/" + lun;
    std::string block = device + "/block/" + name;
    fs.file(block + "/size", size + "\n");
    fs.file(block + "/removable", removable + "\n");
    fs.link(block + "/device", "../../../" + lun);
    fs.file(device + "/vendor", "ABC\n");
    fs.file(device + "/model", "X\n");
    fs.link("/sys/block/" + name, "../devices" + block.substr(std::string("/sys/devices").size()));
}

// INQUIRY, MODE SENSE and READ CAPACITY answers of a SCSI disk.
int scsiAnswer(void* argument) {
    auto* header = static_cast<sg_io_hdr*>(argument);
    auto* data = static_cast<std::uint8_t*>(header->dxferp);
    const std::uint8_t* cdb = header->cmdp;
    header->status = 0;
    if (cdb[0] == 0x12 && cdb[2] == 0x00) {
        data[3] = 2, data[4] = 0x00, data[5] = 0x80;
    } else if (cdb[0] == 0x12 && cdb[2] == 0x80) {
        data[3] = 8;
        std::memcpy(data + 4, " DSK-01 ", 8);
    } else if (cdb[0] == 0x5A && cdb[2] == 0x03) {
        data[8] = 0x83;   // parameters-saveable bit set: only bits 0-5 name the page
        data[19] = 63;
        data[20] = 0x02, data[21] = 0x00;
    } else if (cdb[0] == 0x5A && cdb[2] == 0x04) {
        data[8] = 0x04;
        data[10] = 0x00, data[11] = 0x01, data[12] = 0x02;
        data[13] = 16;
    } else if (cdb[0] == 0x9E) {
        data[10] = 0x02;   // 512-byte logical blocks
        data[13] = 0x03;   // eight per physical block
    } else {
        return -EINVAL;
    }
    return 0;
}

struct DiskMachine : fixture::Machine {
    DiskMachine() {
        disk(files, kHba, "1:0:0:0", "sda", "2000", "0");
        files.file(kHba + "/host1/target1:0:0/1:0:0:0/block/sda/sda1/start", "2048\n");
        files.file(kHba + "/host1/target1:0:0/1:0:0:0/block/sda/sda1/size", "1000\n");
        files.file(kHba + "/host1/target1:0:0/1:0:0:0/block/sda/sda2/start", "4096\n");
        files.file(kHba + "/host1/target1:0:0/1:0:0:0/block/sda/sda2/size", "500\n");
        disk(files, kHba, "1:0:1:0", "sdb", "3000", "0");
        disk(files, kHba, "1:0:2:0", "sdc", "0", "0");
        disk(files, kHba, "1:0:3:0", "sdd", "3000", "1");
        disk(files, kHba, "1:0:4:0", "sdf", "3000", "0");
        disk(files, kHba, "1:0:5:0", "sdg", "3000", "0");
        disk(files, "/sys/devices/pci0000:00/0000:04:00.0", "1:0:0:0", "sde", "3000", "0");
        files.file("/etc/mtab", "/dev/sda2 /boot ext4 rw 0 0\n/dev/sda2 /mnt/two\\040ways ext4 rw 0 0\n"
                                "/dev/sdb /srv ext4 rw 0 0\nproc /proc proc rw 0 0\n");
        files.file("/etc/fstab", "# swap\n/dev/sdf3 swap swap defaults 0 0\n/dev/sdg1 none swap sw 0 0\n"
                                 "/dev/sdg2 /home ext4 defaults 0 0\n");
        devices.nodes = {"/dev/sda", "/dev/sdb", "/dev/sdf", "/dev/sdg"};
        devices.handler = [](const std::string&, unsigned long request, void* argument) {
            return request == LinuxIoctl::kSgIo ? scsiAnswer(argument) : -ENOTTY;
        };
    }
};

TEST(BlockDeviceScan, ListsUsableDevicesOfTheAdapterWithTheirInUseState) {
    DiskMachine m;
    std::list<std::string> list{"kept"};
    EXPECT_EQ(scanBlockDevices(adapter(kHba, "mpt2sas", "CSMI_HBA", "010700"), list), 4u);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.front(), "kept");
    list.pop_front();

    DescriptorFields sda = fieldsOf(list.front());
    EXPECT_EQ(sda[Descriptor::kControllerKey], kHba + "/host1/target1:0:0/1:0:0:0/block/sda");
    EXPECT_EQ(sda[Descriptor::kNode], "/dev/sda");
    EXPECT_EQ(sda[Descriptor::kAccessName], "/dev/sda");
    EXPECT_EQ(sda[Descriptor::kSerialNumber], "DSK-01");
    EXPECT_EQ(sda[Descriptor::kDriverName], "mpt2sas");
    EXPECT_EQ(sda[Descriptor::kUniqueVolumeId], "");
    EXPECT_EQ(sda[Descriptor::kVolumeBusType], "SCSI");
    EXPECT_EQ(sda[Descriptor::kProductText], "ABC     X");

    // sdc has no medium, sdd is removable, sde sits behind another adapter.
    struct Case {
        const char* node;
        const char* inUse;
    };
    const Case cases[] = {
        {"/dev/sda", "YES"},      // a partition is mounted
        {"/dev/sdb", "YES"},      // mounted whole
        {"/dev/sdf", "YES"},      // swap partition from fstab
        {"/dev/sdg", "UNKNOWN"},  // swap "none" and fstab-only mounts do not count
    };
    auto it = list.begin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        ASSERT_NE(it, list.end());
        DescriptorFields fields = fieldsOf(*it++);
        EXPECT_EQ(fields[Descriptor::kNode], c.node);
        EXPECT_EQ(fields[Descriptor::kInUse], std::string(c.inUse));
    }
    EXPECT_EQ(Interface::SysMod::Discovery::s_PartitionMountMap["/dev/sda2"], "/boot,/mnt/two ways");
    EXPECT_EQ(m.devices.openHandles, 0);
}

// Kind, identity and description of one disk behind adapters of several
// kinds: the ATA identity on IDE/ATA/SATA adapters, the node as the unique id
// of an NVMe namespace, the all-zero unique id that only aacraid discards.
TEST(BlockDeviceScan, IdentityFollowsTheAdapter) {
    struct Case {
        const char* what;
        const char* driver;
        const char* kind;
        const char* pciClass;
        const char* uniqueId;    // null: no unique_id file
        const char* vendor;
        const char* removable;
        bool inquiryAnswers;
        std::uint16_t wwn[4];
        // expected
        const char* busType;
        const char* serial;
        const char* unique;
        const char* transport;
        const char* description;
    };
    const std::string zeros(32, '0');
    const Case cases[] = {
        {"SATA disk", "ahci", "DUMB_HBA", "010601", nullptr, "ABC", "0", false, {0x5001, 0xC5E0, 0x1234, 0xABCD},
         "ATA", "ATA-SER-1", "5001C5E01234ABCD", "", "ABC     X"},
        {"SATA disk without a world wide name", "ahci", "DUMB_HBA", "010601", nullptr, "ABC", "0", false, {},
         "ATA", "ATA-SER-1", "", "", "ABC     X"},
        {"INQUIRY goes first", "ahci", "DUMB_HBA", "010601", "UID-1", "ABC", "0", true, {0x5000, 0, 0, 1},
         "SCSIPT", "DSK-01", "UID-1", "", "ABC     X"},
        {"neither INQUIRY nor ATA", "megaraid", "DUMB_HBA", "010400", nullptr, "ABCDEFGHI", "0", false, {1, 2, 3, 4},
         "OTHER", "", "", "", "ABCDEFGHIX"},
        {"NVMe namespace", "nvme", "NVME_DEVICE", "010802", nullptr, "ABC", "0", true, {}, "NVME", "DSK-01",
         "/dev/nvme0n1", "5", "ABC     X"},
        {"aacraid zero unique id", "aacraid", "ARRAY_CONTROLLER", "010400", zeros.c_str(), "ABC", "1", true, {},
         "RAID", "DSK-01", "", "", "ABC     X"},
        {"zero unique id of another driver", "mpt2sas", "CSMI_HBA", "010700", zeros.c_str(), "ABC", "0", true, {},
         "SCSI", "DSK-01", zeros.c_str(), "", "ABC     X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Machine m;
        const std::string lun = kHba + "/host1/target1:0:0/1:0:0:0";
        const std::string name = std::string(c.driver) == "nvme" ? "nvme0n1" : "sdh";
        disk(m.files, kHba, "1:0:0:0", name, "3000", c.removable);
        m.files.file(lun + "/vendor", std::string(c.vendor) + "\n");
        if (c.uniqueId) m.files.file(lun + "/unique_id", std::string(c.uniqueId) + "\n");
        m.devices.nodes = {"/dev/" + name};
        m.devices.handler = [&c](const std::string&, unsigned long request, void* argument) {
            if (request == LinuxIoctl::kSgIo) return c.inquiryAnswers ? scsiAnswer(argument) : -EINVAL;
            if (request != 0x030D) return -ENOTTY;
            auto* identity = static_cast<std::uint8_t*>(argument);
            std::memcpy(identity + 20, "  ATA-SER-1         ", 20);
            for (int w = 0; w < 4; ++w) {
                identity[216 + 2 * w] = static_cast<std::uint8_t>(c.wwn[w]);
                identity[217 + 2 * w] = static_cast<std::uint8_t>(c.wwn[w] >> 8);
            }
            return 0;
        };
        std::list<std::string> list;
        ASSERT_EQ(scanBlockDevices(adapter(kHba, c.driver, c.kind, c.pciClass), list), 1u);
        DescriptorFields fields = fieldsOf(list.front());
        EXPECT_EQ(fields[Descriptor::kVolumeBusType], c.busType);
        EXPECT_EQ(fields[Descriptor::kSerialNumber], c.serial);
        EXPECT_EQ(fields[Descriptor::kUniqueVolumeId], c.unique);
        EXPECT_EQ(fields[Descriptor::kTransportKind], c.transport);
        EXPECT_EQ(fields[Descriptor::kProductText], c.description);
    }
}

TEST(BlockDeviceScan, NoMatchingEntriesStillRebuildsTheMountMap) {
    DiskMachine m;
    Interface::SysMod::Discovery::s_PartitionMountMap["/dev/stale"] = "/old";
    std::list<std::string> list;
    EXPECT_EQ(scanBlockDevices(adapter(kController, "twciss", "ARRAY_CONTROLLER", "010400"), list), 0u);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Interface::SysMod::Discovery::s_PartitionMountMap.count("/dev/stale"), 0u);
    EXPECT_EQ(Interface::SysMod::Discovery::s_PartitionMountMap.count("/dev/sdb"), 1u);
}

TEST(BlockDeviceScan, TwcissLogicalDrivesUseTheDriversOpenCount) {
    fixture::Machine m;
    std::string block = kController + "/twciss/twciss!c0d0";
    m.files.file(block + "/size", "100\n");
    m.files.file(block + "/twciss!c0d0p1/start", "63\n");
    m.files.file(block + "/twciss!c0d0p1/size", "90\n");
    m.files.file(block + "/twciss!c0d0p2/size", "5\n");
    m.files.link(block + "/device", "..");
    m.files.link("/sys/block/twciss!c0d0", "../devices/pci0000:00/0000:0b:00.0/twciss/twciss!c0d0");
    m.files.file("/etc/mtab", "/dev/twciss/c0d0p1 /data xfs rw 0 0\n");
    m.devices.nodes = {"/dev/twciss/c0d0"};
    std::uint32_t openCount = 2;
    int lunInfoAnswer = 0;
    m.devices.handler = [&](const std::string&, unsigned long request, void* argument) {
        if (request != LinuxIoctl::kTwcissGetLunInfo) return -ENOTTY;
        static_cast<LinuxIoctl::TwcissLunInfo*>(argument)->openCount = openCount;
        return lunInfoAnswer;
    };
    std::string controller = adapter(kController, "twciss", "ARRAY_CONTROLLER", "010400");

    struct Case {
        std::uint32_t openCount;
        int answer;
        const char* inUse;
    };
    for (const Case& c : {Case{2, 0, "YES"}, Case{1, 0, "NO"}, Case{5, -EIO, "UNKNOWN"}}) {
        openCount = c.openCount;
        lunInfoAnswer = c.answer;
        std::list<std::string> list;
        ASSERT_EQ(scanBlockDevices(controller, list), 1u);
        DescriptorFields drive = fieldsOf(list.front());
        EXPECT_EQ(drive[Descriptor::kNode], "/dev/twciss/c0d0");
        EXPECT_EQ(drive[Descriptor::kVolumeBusType], "RAID");
        EXPECT_EQ(drive[Descriptor::kInUse], std::string(c.inUse));
        EXPECT_EQ(drive[Descriptor::kProductText], "/dev/twciss/c0d0");
    }

    std::list<std::string> list;
    scanBlockDevices(controller, list);
    std::list<DiskExtent> extents;
    ASSERT_EQ(scanMountedPartitions(list.front(), extents), 1u);
    EXPECT_EQ(extents.front().partitionNumber, 1u);
    EXPECT_EQ(extents.front().start, 63u);
    EXPECT_EQ(extents.front().size, 90u);
    EXPECT_EQ(extents.front().mountPoints, "/data");
    EXPECT_EQ(extents.front().partitionTableKind, "UNKNOWN");
}

TEST(BlockDevicePartitions, ListsTheWholeDeviceAndMountedPartitions) {
    DiskMachine m;
    std::list<std::string> list;
    scanBlockDevices(adapter(kHba, "mpt2sas", "CSMI_HBA", "010700"), list);
    ASSERT_EQ(list.size(), 4u);
    std::list<DiskExtent> extents{DiskExtent{}};
    // sda: only partition 2 of two is mounted, at two places.
    ASSERT_EQ(scanMountedPartitions(list.front(), extents), 1u);
    EXPECT_EQ(extents.front().partitionNumber, 2u);
    EXPECT_EQ(extents.front().start, 4096u);
    EXPECT_EQ(extents.front().size, 500u);
    EXPECT_EQ(extents.front().mountPoints, "/boot,/mnt/two ways");
    // sdb: mounted whole, no partitions.
    ASSERT_EQ(scanMountedPartitions(*std::next(list.begin()), extents), 1u);
    EXPECT_EQ(extents.front().partitionNumber, 0u);
    EXPECT_EQ(extents.front().size, 3000u);
    EXPECT_EQ(extents.front().mountPoints, "/srv");
}

TEST(BlockDeviceGeometry, ScsiDisksAnswerModePagesAndCapacity) {
    DiskMachine m;
    std::list<std::string> list;
    scanBlockDevices(adapter(kHba, "mpt2sas", "CSMI_HBA", "010700"), list);
    BlockDeviceGeometry g;
    EXPECT_TRUE(readBlockDeviceGeometry(list.front(), g));
    EXPECT_EQ(g.flags, GEOMETRY_SIZE_VALID | GEOMETRY_LOGICAL_SECTOR_VALID | GEOMETRY_PHYSICAL_SECTOR_VALID |
                           GEOMETRY_CYLINDERS_VALID | GEOMETRY_HEADS_VALID | GEOMETRY_SECTORS_VALID);
    EXPECT_EQ(g.size, 2000u);
    EXPECT_EQ(g.sectorsPerTrack, 63u);
    EXPECT_EQ(g.logicalSectorSize, 512u);
    EXPECT_EQ(g.physicalSectorSize, 4096u);
    EXPECT_EQ(g.cylinders, 258u);
    EXPECT_EQ(g.heads, 16u);

    // Without its node nothing is learnt, not even the size.
    m.devices.nodes.clear();
    EXPECT_TRUE(readBlockDeviceGeometry(list.front(), g));
    EXPECT_EQ(g.flags, 0);
}

TEST(BlockDeviceGeometry, AtaDrivesReportSectorSizesFromTheirIdentity) {
    DiskMachine m;
    DescriptorFields fields;
    fields[Descriptor::kControllerKey] = kHba + "/host1/target1:0:0/1:0:0:0/block/sda";
    fields[Descriptor::kNode] = "/dev/sda";
    std::uint16_t word106 = 0x6003;
    bool geometryAnswers = false;
    m.devices.handler = [&](const std::string&, unsigned long request, void* argument) {
        if (request == 0x0301 && geometryAnswers) {
            auto* geo = static_cast<std::uint8_t*>(argument);
            geo[0] = 255, geo[1] = 63, geo[2] = 0x10, geo[3] = 0x00;
            return 0;
        }
        if (request != LinuxIoctl::kSgIo) return -ENOTTY;
        auto* header = static_cast<sg_io_hdr*>(argument);
        // IDENTIFY DEVICE, PIO data in, one 512-byte block counted in the count register.
        const std::uint8_t identify[16] = {0x85, 0x09, 0x2E, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0};
        if (header->cmd_len != 16 || std::memcmp(header->cmdp, identify, 16) != 0 || header->dxfer_len != 512 ||
            header->dxfer_direction != SG_DXFER_FROM_DEV || header->timeout != 1001)
            return -EINVAL;
        auto* identity = static_cast<std::uint8_t*>(header->dxferp);
        identity[212] = static_cast<std::uint8_t>(word106), identity[213] = static_cast<std::uint8_t>(word106 >> 8);
        return 0;
    };
    struct Case {
        const char* kind;
        std::uint16_t word106;
        bool geometry;
        std::uint16_t flags;
        std::uint64_t logical, physical;
    };
    const std::uint16_t sizes = GEOMETRY_LOGICAL_SECTOR_VALID | GEOMETRY_PHYSICAL_SECTOR_VALID;
    const std::uint16_t chs = GEOMETRY_CYLINDERS_VALID | GEOMETRY_HEADS_VALID | GEOMETRY_SECTORS_VALID;
    const Case cases[] = {
        {"SCSIPT", 0x6003, false, static_cast<std::uint16_t>(GEOMETRY_SIZE_VALID | sizes), 512, 4096},
        {"SCSIPT", 0x0003, false, static_cast<std::uint16_t>(GEOMETRY_SIZE_VALID | sizes), 512, 512},
        {"ATA", 0x6003, true, static_cast<std::uint16_t>(GEOMETRY_SIZE_VALID | chs), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        fields[Descriptor::kVolumeBusType] = c.kind;
        word106 = c.word106;
        geometryAnswers = c.geometry;
        BlockDeviceGeometry g;
        EXPECT_TRUE(readBlockDeviceGeometry(BuildDeviceDescriptor(fields), g));
        EXPECT_EQ(g.flags, c.flags);
        EXPECT_EQ(g.size, 2000u);
        if (c.flags & GEOMETRY_LOGICAL_SECTOR_VALID) {
            EXPECT_EQ(g.logicalSectorSize, c.logical);
            EXPECT_EQ(g.physicalSectorSize, c.physical);
        }
        if (c.geometry) {
            EXPECT_EQ(g.heads, 255u);
            EXPECT_EQ(g.sectorsPerTrack, 63u);
            EXPECT_EQ(g.cylinders, 16u);
        }
    }
}

} // namespace

TEST(BlockDevicePartitions, NodeNameIsTakenLiterallyNotAsAPattern) {
    fixture::Machine m;
    const std::string block = "/sys/devices/virtual/block/sd[ab]";
    m.files.file(block + "/size", "100\n");
    m.files.file(block + "/sda1/start", "8\n");
    m.files.file(block + "/sda1/size", "9\n");
    m.files.file(block + "/sd[ab]1/start", "32\n");
    m.files.file(block + "/sd[ab]1/size", "64\n");
    m.files.file("/etc/mtab", "/dev/sda1 /a ext4 rw 0 0\n/dev/sd[ab]1 /b ext4 rw 0 0\n");
    rebuildPartitionMountMap();
    DescriptorFields fields;
    fields[Descriptor::kControllerKey] = block;
    fields[Descriptor::kNode] = "/dev/sd[ab]";
    std::list<DiskExtent> extents;
    ASSERT_EQ(scanMountedPartitions(BuildDeviceDescriptor(fields), extents), 1u);
    EXPECT_EQ(extents.front().partitionNumber, 1u);
    EXPECT_EQ(extents.front().start, 32u);
    EXPECT_EQ(extents.front().size, 64u);
    EXPECT_EQ(extents.front().mountPoints, "/b");
}
