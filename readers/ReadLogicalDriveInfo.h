#pragma once
// The logical drive information reader: what the controller knows about one
// logical drive, published as the drive's attributes. The top-down pass reads
// the configuration, status, erase progress and surface status and hands each
// reply to its publishers in a fixed order (later ones read what earlier ones
// published); the bottom-up pass, when every logical drive of the controller
// has been read, only decides the drive's type. Both passes end with the
// boot-target check.

#include "commands/payload/PayloadLayouts.h"
#include "common/Pointers.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

class DriveMap;

namespace Schema {
class LogicalDrive;
}

namespace Operations {

class ReadLogicalDriveInfo : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
public:
    using Config = Common::copy_ptr<LOGICAL_DRIVE_CONFIG>;
    using Status = Common::copy_ptr<LOGICAL_DRIVE_STATUS>;
    using Surface = Common::copy_ptr<SURFACE_STATUS>;

    ReadLogicalDriveInfo() : Core::DeviceOperation(15) {}
    ~ReadLogicalDriveInfo() override = default;

    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_READ_LOGICAL_DRIVE_INFO"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }

    // Publishers of the configuration reply, in the order the visit runs them.
    // Signatures, RAID level and layout, name, identifier, backup stamp, spare mode.
    static void PublishConfigurationAttributes(ReadLogicalDriveInfo& operation, Schema::LogicalDrive& drive,
                                               const Config& config);
    // Emulated geometry, block counts and block size.
    static void PublishGeometryAttributes(ReadLogicalDriveInfo& operation, Schema::LogicalDrive& drive,
                                          const Config& config);
    // Controller cache, SSD caching role, pair state and write policy.
    static void PublishCacheAttributes(ReadLogicalDriveInfo& operation, Schema::LogicalDrive& drive,
                                       const Config& config);
    // Full-stripe size and whether a transformation can move it safely.
    static void PublishTransformStripeLimit(ReadLogicalDriveInfo& operation, Schema::LogicalDrive& drive,
                                            const Config& config);

    // Publishers of the status reply.
    // Status, encryption state, paths, rebuild and expansion progress.
    static void PublishStatusAttributes(ReadLogicalDriveInfo& operation, Schema::LogicalDrive& drive,
                                        const Status& status);
    // What the array's online spares do for this drive.
    static void PublishSpareStatusAttributes(ReadLogicalDriveInfo& operation, Schema::LogicalDrive& drive,
                                             const Status& status);
    // Marks the drive being rebuilt and, among the replacement drives, those
    // still waiting.
    static void MarkRebuildingDrives(ReadLogicalDriveInfo& operation, const Core::DevicePtr& controller,
                                     std::uint16_t rebuilding, const DriveMap& replacements);

    // Publisher of the surface status reply: surface analysis and parity
    // initialisation of parity volumes. The last argument is not used.
    static void PublishSurfaceAnalysisAttributes(ReadLogicalDriveInfo& operation, Schema::LogicalDrive& drive,
                                                 const Surface& surface, std::uint32_t unused);

    // Data, cache volume or split-mirror role; needs the other logical drives'
    // attributes, so it runs in the bottom-up pass.
    static void PublishLogicalDriveType(ReadLogicalDriveInfo& operation, Schema::LogicalDrive& drive);

private:
    static void PublishEraseProgress(Schema::LogicalDrive& drive, const std::uint8_t* reply, std::uint64_t length);
    static void PublishBootTarget(Schema::LogicalDrive& drive);
};

} // namespace Operations

// The other half of a split mirror: the logical drive below the same
// controller whose signature is this drive's partner signature; empty when
// there is none.
Core::DevicePtr FindPartnerLogicalDrive(const Core::DevicePtr& logicalDrive);
