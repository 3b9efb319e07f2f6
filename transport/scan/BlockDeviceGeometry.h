#pragma once
// What the system has mounted of one block device, and the device's size,
// sector sizes and geometry.

#include <cstdint>
#include <list>
#include <string>

struct DiskExtent {
    std::string partitionTableKind = "UNKNOWN";
    std::string extentGuid;
    std::string extentTypeGuid;
    std::uint32_t partitionNumber = 0;   // 0 for the whole device
    std::uint64_t start = 0;             // 512-byte sectors
    std::uint64_t size = 0;              // 512-byte sectors
    std::string mountPoints;             // joined by ","
};

enum : std::uint16_t {
    GEOMETRY_SIZE_VALID = 0x0001,
    GEOMETRY_LOGICAL_SECTOR_VALID = 0x0002,
    GEOMETRY_PHYSICAL_SECTOR_VALID = 0x0004,
    GEOMETRY_CYLINDERS_VALID = 0x0008,
    GEOMETRY_HEADS_VALID = 0x0010,
    GEOMETRY_SECTORS_VALID = 0x0020,
    GEOMETRY_BUS_VALID = 0x0040,
    GEOMETRY_TARGET_VALID = 0x0080,
    GEOMETRY_LUN_VALID = 0x0100,
};

struct BlockDeviceGeometry {
    std::uint16_t flags = 0;
    std::uint64_t size = 0;                 // 512-byte sectors
    std::uint64_t logicalSectorSize = 0;
    std::uint64_t physicalSectorSize = 0;
    std::uint64_t cylinders = 0;
    std::uint64_t heads = 0;
    std::uint64_t sectorsPerTrack = 0;
    std::uint8_t bus = 0;
    std::uint8_t target = 0;
    std::uint8_t lun = 0;
};

// Empties the list, then lists the whole device when it is mounted itself and
// every mounted partition; returns the number of records.
std::uint32_t scanMountedPartitions(const std::string& blockDescriptor, std::list<DiskExtent>& extents);

// Fills what can be learnt; always true, the flags tell what is valid.
bool readBlockDeviceGeometry(const std::string& blockDescriptor, BlockDeviceGeometry& geometry);
