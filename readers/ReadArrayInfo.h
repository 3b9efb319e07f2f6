#pragma once
// The array information reader. In the top-down pass it condenses the
// member drives' identify data and the controller's view of the array's
// logical drives into the array's geometry, free space, layout flags, label
// and status; in the bottom-up pass, once the logical drives have been read,
// it decides the array's type (data, caching or a split-mirror role).

#include "core/Capability.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Operations {

class ReadArrayInfo : public Schema::VisitorArray, public Core::CapabilityPublisher, public Core::DeviceOperation {
public:
    ReadArrayInfo() : Core::DeviceOperation(15) {}
    ~ReadArrayInfo() override = default;

    Core::OperationReturn visit(Schema::Array& array) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_READ_ARRAY_INFO"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }

    // Identifies every data drive; publishes the smallest drive's size,
    // reserved blocks and block size, the common alignment, interface and
    // recording kind and acceleration mode. False when a data drive did not
    // answer or is not usable.
    bool ReadMemberDrives(Schema::Array& array, bool& erasing);
    // A, B ... Z, AA ... from the array number.
    void PublishArrayLabel(Schema::Array& array);
    // Lays the logical drives out along the member drives and publishes the
    // layout flags, the next data offset and the free space.
    void ReadLogicalDriveExtents(Schema::Array& array, bool arrayFailed, bool& erasing, bool& initializing,
                                 Core::OperationReturn& result);
    bool AreSparesLargeEnough(Schema::Array& array);
    bool HasPredictiveSpareFailedDrive(Schema::Array& array);
    void PublishArrayType(Schema::Array& array);
};

// The layout of an array's logical drives along its member drives, counted
// in member-drive blocks.
namespace ArrayLayout {

struct Extent {
    std::uint16_t number;      // logical drive number
    std::uint64_t offset;      // data offset on each member drive
    std::uint64_t blocks;      // blocks on each member drive
};

struct Layout {
    bool gaps = false;
    bool unaligned = false;
    std::uint16_t last = 0;            // the logical drive at the highest offset
    std::uint64_t packedEnd = 0;       // where the logical drives end once packed and aligned
    std::uint64_t nextDataOffset = 0;  // where the next logical drive would start
    std::uint64_t maxAlignedBytes = 0; // the coarsest alignment every start shares, in bytes
};

// Extents in logical drive number order. blockSize 0 counts as 512; an
// alignment below the block size leaves offsets unrounded.
Layout Lay(const std::vector<Extent>& extents, std::uint64_t blockSize, std::uint64_t alignmentBytes);

// Free blocks over the data drives: 0 for a failed array or when the
// logical drives reach the reserved area.
std::uint64_t FreeBlocks(bool failed, std::uint64_t totalPerDrive, std::uint64_t reservedPerDrive,
                         std::uint64_t packedEnd, std::uint64_t dataDrives);

} // namespace ArrayLayout

} // namespace Operations
