// The operating system's view of an adapter, fuzzed: a sysfs, /dev and /etc
// tree built from the input over a plausible skeleton, and device nodes whose
// every ioctl answer (SCSI generic, controller pass-through, LUN information,
// CSMI) comes from the input. Then the block-device scan, the mounted
// partitions and geometry of each device found, and the physical and logical
// device discovery of the adapter run over it.

#include "FuzzSupport.h"

#include "transport/scan/BlockDeviceGeometry.h"
#include "transport/scan/BlockDeviceScan.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/scan/LogicalDeviceDiscovery.h"
#include "transport/scan/PhysicalDeviceDiscovery.h"

namespace {

volatile std::size_t g_sink;

const char* const kWords[] = {
    "sys", "devices", "pci0000:00", "0000:03:00.0", "host1", "target1:0:0", "1:0:0:0", "block", "sda", "sda1",
    "sd[ab]", "sd*", "size", "start", "removable", "device", "vendor", "model", "scsi_generic", "sg0",
    "twciss!c0d0", "twciss!c0d0p1", "c0d0", "dev", "etc", "mtab", "fstab", "..", ".", "class", "driver", "type",
    "bus", "scsi_host", "twciss", "", "rev", "queue", "block:sda", "sdb2", "p1", "1", "ata1", "nvme0n1",
};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
const std::string kAdapter = "/sys/devices/pci0000:00/0000:03:00.0";

std::string pathFrom(fuzzing::Input& in) {
    std::string path;
    const unsigned parts = 1 + in.byte() % 8;
    for (unsigned i = 0; i < parts; ++i) {
        const std::uint8_t w = in.byte();
        path += "/";
        path += w < kWordCount * 5 ? kWords[w % kWordCount] : in.text();
    }
    return path;
}

void skeleton(sim::MemoryFileSystem& files) {
    const std::string lun = kAdapter + "/host1/target1:0:0/1:0:0:0";
    files.addFile(lun + "/block/sda/size", "2000\n");
    files.addFile(lun + "/block/sda/removable", "0\n");
    files.addFile(lun + "/block/sda/sda1/start", "2048\n");
    files.addFile(lun + "/block/sda/sda1/size", "1000\n");
    files.addLink(lun + "/block/sda/device", "../../../1:0:0:0");
    files.addFile(lun + "/vendor", "ABC\n");
    files.addFile(lun + "/model", "X\n");
    files.addLink("/sys/block/sda", "../devices/pci0000:00/0000:03:00.0/host1/target1:0:0/1:0:0:0/block/sda");
    files.addDevice("/dev/sda", true, 8, 0);
    files.addFile("/etc/mtab", "/dev/sda1 /boot ext4 rw 0 0\n");
}

void grow(fuzzing::Input& in, sim::MemoryFileSystem& files) {
    const unsigned steps = in.byte() % 24;
    for (unsigned i = 0; i < steps && !in.empty(); ++i) {
        const std::uint8_t op = in.byte();
        const std::string path = (op & 0x80 ? kAdapter : std::string()) + pathFrom(in);
        switch (op % 5) {
        case 0: files.addDirectory(path); break;
        case 1: files.addFile(path, in.text()); break;
        case 2: files.addLink(path, in.byte() & 1 ? pathFrom(in) : pathFrom(in).substr(1)); break;
        case 3: files.addDevice(path, op & 8, in.byte(), in.byte()); break;
        default: files.removeTree(path); break;
        }
    }
}

std::string adapterDescriptor(fuzzing::Input& in) {
    static const char* const kDrivers[] = {"mpt2sas", "twciss", "aacraid", "ahci", "nvme", "megaraid_sas"};
    static const char* const kKinds[] = {"CSMI_HBA", "ARRAY_CONTROLLER", "HBA", "OTHER"};
    DescriptorFields fields;
    const std::uint8_t pick = in.byte();
    fields[Descriptor::kControllerKey] = kAdapter;
    fields[Descriptor::kDriverName] = kDrivers[pick % 6];
    fields[Descriptor::kDeviceKind] = kKinds[(pick >> 3) % 4];
    fields[Descriptor::kPciClass] = pick & 0x40 ? "010400" : "010700";
    fields[Descriptor::kTransportKind] = std::to_string(in.byte() % 8);
    fields[Descriptor::kNode] = pick & 0x80 ? "/dev/mpt2ctl:CSMIDEVID:1" : "/dev/twciss/c0d0";
    fields[Descriptor::kAddress] = in.byte() & 1 ? "CISS:0000000000000000" : "";
    fields[Descriptor::kPciSubsystem] = "1C5E0801";
    return BuildDeviceDescriptor(fields);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    fuzzing::FakeMachine machine(in);
    const std::uint8_t mode = in.byte();
    skeleton(machine.files);
    grow(in, machine.files);
    const std::string adapter = adapterDescriptor(in);
    if (mode & 1) {
        PhysicalDeviceMap physical;
        if (mode & 2) DiscoverUnmaskedPhysicalDevices(adapter, physical);
        else DiscoverCISSPhysicalDevices(adapter, physical);
        DescriptorList external;
        LogicalDeviceMap local;
        DiscoverCISSLogicalDevices(adapter, external, local);
        for (const auto& d : external) g_sink = d.size();
        return 0;
    }
    std::list<std::string> devices;
    scanBlockDevices(adapter, devices);
    for (const auto& device : devices) {
        std::list<DiskExtent> extents;
        scanMountedPartitions(device, extents);
        BlockDeviceGeometry geometry;
        readBlockDeviceGeometry(device, geometry);
        g_sink = extents.size() + geometry.flags;
    }
    return 0;
}
