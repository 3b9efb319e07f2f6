#pragma once
// The planning copy of one logical drive inside a layout plan: every
// geometric property twice, as the controller holds it now (current) and as
// the plan wants it (planned). Layout operations change the planned group;
// committing compares the two and writes what changed.
//
// Units: block counts in blocks of the physical drives, alignment sizes in
// bytes, stripe sizes in blocks per drive.

#include "core/Device.h"
#include "schema/DriveMap.h"
#include "commands/payload/PayloadLayouts.h"
#include "common/Pointers.h"

#include <cstdint>
#include <optional>
#include <string>

class VirtualLogicalDrive {
public:
    struct Group {
        std::uint8_t parityGroupCount = 0;
        std::uint16_t blockSize = 0;
        std::uint64_t blocksPerDrive = 0;
        std::uint64_t dataOffset = 0;
        std::uint8_t faultToleranceDriveCount = 0;
        std::uint16_t stripeSize = 0;
        std::uint64_t usableBlocks = 0;
        std::uint64_t alignmentSize = 0;
        std::string raidLevel;
        PhysicalDriveMap dataDriveMap;
        std::string parityShift;
        std::string parityDistribution;
        bool acceleratorBypass = false;

        bool operator==(const Group& other) const;
    };

    VirtualLogicalDrive() = default;
    // Reads the record from a logical drive device; both data drive maps come
    // out empty, sized for the controller.
    explicit VirtualLogicalDrive(const Core::DevicePtr& logicalDrive);

    // Rounds offset up to the alignment unit: the larger of the planned
    // alignment size and arrayAlignment, in blocks of blockSize bytes. A
    // larger array alignment also becomes the planned alignment size. A unit
    // below one block counts as one block.
    void AlignOffset(std::uint64_t& offset, std::uint32_t arrayAlignment, std::uint16_t blockSize);
    bool OverlapsCurrentExtent() const;
    bool IsOffsetIncreaseValid() const;
    bool IsValid() const;
    bool HasChanged() const { return !(m_planned == m_current); }
    // ORs the map into both data drive maps and sets the controller drive count.
    void AssignDrives(const DriveMap& drives, std::uint16_t controllerDriveCount);
    // Rewrites the geometry of a configuration read from the controller from
    // the planned group. exposed: a data or spare drive is one the operating
    // system sees directly.
    void WriteConfiguration(const Core::DevicePtr& controller, BMICDevice& transport,
                            Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config, const DriveMap& spares, bool& exposed,
                            std::uint16_t driveBlockSize) const;

    Core::DevicePtr device;
    std::int16_t number = 0;
    std::uint16_t controllerDriveCount = 0;
    std::uint8_t heads = 255;
    std::uint8_t sectorsPerTrack = 0;
    bool predictiveSpareRebuild = false;
    bool newDriveSet = false;
    Group m_planned;
    Group m_current;
};

namespace geometry {

// The data drives that (level, drives, parity groups) gives, starting from 0
// as the plan's callers do: a combination the rule rejects gives whatever the
// rule wrote (0 for the grouped levels and unknown ones).
std::uint16_t DataDriveCount(const std::string& raidLevel, std::uint16_t driveCount, std::uint8_t parityGroups);

// Blocks each drive holds for usableBlocks in strips of stripeSize blocks over
// dataDrives data drives: whole stripe rows keep their exact share, a size
// ending inside a row is rounded up to a whole strip per drive. Empty when the
// stripe size or the data-drive count is 0: nothing can be laid out.
std::optional<std::uint64_t> BlocksPerDrive(std::uint64_t usableBlocks, std::uint16_t stripeSize,
                                            std::uint16_t dataDrives);

// An operand of 0 counts as 1; sums wrap at 32 bits.
std::uint32_t LeastCommonMultiple(std::uint32_t a, std::uint32_t b);

// alignment / blockSize, and at least 1.
std::uint64_t AlignmentUnit(std::uint64_t alignment, std::uint16_t blockSize);

} // namespace geometry
