#include "transport/scan/BlockDeviceGeometry.h"

#include "common/ByteOrder.h"
#include "transport/scan/AdapterPredicate.h"
#include "transport/scan/FileUtilities.h"
#include "transport/senders/CommandDispatch.h"
#include "transport/senders/DeviceNode.h"
#include "transport/senders/ScsiPassthrough.h"

#include <cctype>
#include <cstring>

namespace {

constexpr unsigned long kHdioGetGeo = 0x0301;

struct HdGeometry {
    unsigned char heads;
    unsigned char sectors;
    unsigned short cylinders;
    unsigned long start;
};

std::uint64_t decimalFile(const std::string& path) {
    Core::SysMod::FileInfo entry(path);
    if (!entry.IsRegular()) return 0;
    std::string line = ReadFirstLine(entry);
    std::uint64_t value = 0;
    std::size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
        value = value * 10 + static_cast<std::uint64_t>(line[i] - '0');
    return value;
}

// The kernel's block directory of the device: a SCSI device directory reaches
// its disk through its "block*" entry.
std::string blockDirectory(const std::string& path, bool onlyWithoutSize) {
    Core::SysMod::FileInfo directory(path);
    if (onlyWithoutSize && !FindFirstMatch(directory, "size", false).empty()) return path;
    std::string block = FindFirstMatch(directory, "block*", false);
    return block.empty() ? path : RealPath(block);
}

std::string mountPointsOf(const std::string& node) {
    auto& map = Interface::SysMod::Discovery::s_PartitionMountMap;
    auto it = map.find(node);
    return it != map.end() ? it->second : std::string();
}

bool scsiData(DeviceNode& node, const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint8_t (&data)[64]) {
    std::memset(data, 0, sizeof data);
    std::uint32_t error = 0, length = sizeof data, senseLength = 0;
    std::uint8_t status = 0;
    return SendSCSIPassthrough(error, node, 5, "", "", "", 0, cdb, cdbLength, data, length, 1, nullptr, senseLength,
                               status);
}

void askScsiDevice(DeviceNode& node, BlockDeviceGeometry& g) {
    std::uint8_t data[64];
    const std::uint8_t formatPage[10] = {0x5A, 0x08, 0x03, 0, 0, 0, 0, 0, 0x40, 0};
    if (scsiData(node, formatPage, sizeof formatPage, data) && (data[8] & 0x3F) == 0x03) {
        g.sectorsPerTrack = (data[18] << 8) | data[19];
        g.logicalSectorSize = g.physicalSectorSize = (data[20] << 8) | data[21];
        g.flags |= GEOMETRY_SECTORS_VALID | GEOMETRY_LOGICAL_SECTOR_VALID | GEOMETRY_PHYSICAL_SECTOR_VALID;
    }
    const std::uint8_t rigidPage[10] = {0x5A, 0x08, 0x04, 0, 0, 0, 0, 0, 0x40, 0};
    if (scsiData(node, rigidPage, sizeof rigidPage, data) && (data[8] & 0x3F) == 0x04) {
        g.cylinders = (std::uint64_t{data[10]} << 16) | (data[11] << 8) | data[12];
        g.heads = data[13];
        g.flags |= GEOMETRY_CYLINDERS_VALID | GEOMETRY_HEADS_VALID;
    }
    std::uint8_t capacity[16] = {0x9E, 0x10};
    capacity[13] = 64;
    if (scsiData(node, capacity, sizeof capacity, data)) {
        std::uint64_t blockLength = loadBigEndian32(data + 8);
        unsigned exponent = data[13] & 0x0F;
        if (exponent != 0) {
            g.physicalSectorSize = blockLength << exponent;
            g.flags |= GEOMETRY_PHYSICAL_SECTOR_VALID;
        }
    }
}

void askKernelAndDrive(DeviceNode& node, const DescriptorFields& fields, BlockDeviceGeometry& g) {
    std::uint32_t error = 0;
    HdGeometry geo{};
    if (NodeIoctl(node.fd, kHdioGetGeo, &geo, error)) {
        g.heads = geo.heads;
        g.sectorsPerTrack = geo.sectors;
        g.cylinders = geo.cylinders;
        g.flags |= GEOMETRY_HEADS_VALID | GEOMETRY_SECTORS_VALID | GEOMETRY_CYLINDERS_VALID;
    }
    // IDENTIFY DEVICE goes through the ATA sender, which carries it as ATA
    // PASS-THROUGH(16) on a pass-through path and refuses it on the others.
    std::uint8_t identity[512] = {};
    Interface::SysMod::Command::ATARequest identify{};
    identify.direction = Interface::SysMod::Command::kDirectionIn;
    identify.timeout = 1;
    identify.command = 0xEC;
    identify.data = identity;
    identify.dataLength = sizeof identity;
    if (!SendATARequest(node, fields, identify)) return;
    std::uint16_t word106 = static_cast<std::uint16_t>(identity[212] | (identity[213] << 8));
    std::uint32_t words117 = loadLittleEndian32(identity + 234);
    unsigned shift = word106 & 0x0F;
    switch (word106 >> 12) {
    case 0x6:
        g.logicalSectorSize = 512;
        g.physicalSectorSize = 512ull << shift;
        break;
    case 0x5:
        g.logicalSectorSize = 2ull * words117;
        g.physicalSectorSize = g.logicalSectorSize << shift;
        break;
    default:
        g.logicalSectorSize = g.physicalSectorSize = 512;
        break;
    }
    g.flags |= GEOMETRY_LOGICAL_SECTOR_VALID | GEOMETRY_PHYSICAL_SECTOR_VALID;
}

} // namespace

std::uint32_t scanMountedPartitions(const std::string& blockDescriptor, std::list<DiskExtent>& extents) {
    extents.clear();
    DescriptorFields fields;
    ParseDeviceDescriptor(blockDescriptor, fields);
    std::string directory = blockDirectory(fields[Descriptor::kControllerKey], false);
    const std::string& node = fields[Descriptor::kNode];
    bool twciss = fields[Descriptor::kDriverName] == "twciss";
    std::string prefix = twciss ? "twciss!" + BaseName(node) + "p" : BaseName(node);

    auto& map = Interface::SysMod::Discovery::s_PartitionMountMap;
    if (map.count(node)) {
        DiskExtent whole;
        whole.start = decimalFile(directory + "/start");
        whole.size = decimalFile(directory + "/size");
        whole.mountPoints = mountPointsOf(node);
        extents.push_back(whole);
    }
    Core::SysMod::FileInfo blockDir(directory);
    FileInfoList partitions;
    // The node's name is not a pattern: "/dev/sd[ab]" must not pick up "sda1".
    FindAllMatches(blockDir, "*", partitions, false, false);
    for (auto& partition : partitions) {
        std::string name = BaseName(partition.Path());
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string suffix = name.substr(prefix.size());
        std::string partitionNode = twciss ? node + "p" + suffix : node + suffix;
        if (!map.count(partitionNode)) continue;
        DiskExtent extent;
        for (char c : suffix) {
            if (!std::isdigit(static_cast<unsigned char>(c))) break;
            extent.partitionNumber = extent.partitionNumber * 10 + static_cast<std::uint32_t>(c - '0');
        }
        extent.start = decimalFile(partition.Path() + "/start");
        extent.size = decimalFile(partition.Path() + "/size");
        extent.mountPoints = mountPointsOf(partitionNode);
        extents.push_back(extent);
    }
    return static_cast<std::uint32_t>(extents.size());
}

bool readBlockDeviceGeometry(const std::string& blockDescriptor, BlockDeviceGeometry& geometry) {
    geometry.flags = 0;
    DescriptorFields fields;
    ParseDeviceDescriptor(blockDescriptor, fields);
    DeviceNode node;
    if (!node.Open(fields, false)) return true;
    std::string directory = blockDirectory(fields[Descriptor::kControllerKey], true);
    Core::SysMod::FileInfo size(directory + "/size");
    if (!size.IsRegular()) return true;
    geometry.size = decimalFile(directory + "/size");
    geometry.flags |= GEOMETRY_SIZE_VALID;
    const std::string& kind = fields[Descriptor::kVolumeBusType];
    if (kind == "SCSI" || kind == "RAID" || kind == "OTHER") askScsiDevice(node, geometry);
    else askKernelAndDrive(node, fields, geometry);
    return true;
}
