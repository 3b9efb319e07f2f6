// The geometry and full-stripe publishers of the logical drive reader.

#include "readers/ReadLogicalDriveInfo.h"

#include "readers/LogicalDriveNames.h"
#include "readers/ReplyBytes.h"

#include "common/Convertible.h"
#include "core/KeelMod.h"
#include "readers/ControllerPublishing.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

#include <algorithm>

namespace Operations {

namespace {

namespace LD = Interface::RizededAra::LogicalDrive;
namespace AC = Interface::RizededAra::ArrayController;

using Operations::ControllerPublishing::PublishIfNotEmpty;

// a - b, or 0 when b is larger: an array with fewer drives than its level's
// parity drives has no full stripe to speak of.
std::uint64_t minus(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

std::uint64_t FullStripeSize(const std::string& raid, std::uint64_t stripe, std::uint64_t drives, std::uint64_t groups) {
    if (raid == LD::ATTR_VALUE_RAID_5) return stripe * minus(drives, 1);
    if (raid == LD::ATTR_VALUE_RAID_6) return stripe * minus(drives, 2);
    // Without parity groups the per-group share is unknown: no full stripe.
    if (raid == LD::ATTR_VALUE_RAID_50) return groups == 0 ? 0 : stripe * (minus(drives, groups) / groups);
    if (raid == LD::ATTR_VALUE_RAID_60) return groups == 0 ? 0 : stripe * (minus(drives, 2 * groups) / groups);
    return stripe * drives;
}

} // namespace


void ReadLogicalDriveInfo::PublishGeometryAttributes(ReadLogicalDriveInfo&, Schema::LogicalDrive& drive,
                                                     const Config& config) {
    const ReplyBytes reply(config);
    PublishIfNotEmpty(drive, LD::ATTR_NAME_HEADS, std::to_string(reply.byte(32)));
    PublishIfNotEmpty(drive, LD::ATTR_NAME_SECTORS, std::to_string(reply.byte(44)));
    PublishIfNotEmpty(drive, LD::ATTR_NAME_CYLINDERS, std::to_string(reply.field(30, 2)));
    std::uint64_t offset = 0, blocksPerDrive = 0;
    drive.GetDataOffsetAndBlocksPerDrive(config, offset, blocksPerDrive);
    PublishIfNotEmpty(drive, LD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(reply.field(10, 2) * blocksPerDrive));
    PublishIfNotEmpty(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE, std::to_string(blocksPerDrive));
    const std::uint64_t onVolume = reply.field(74, 4);
    PublishIfNotEmpty(drive, LD::ATTR_NAME_USEABLE_BLOCKS,
                      std::to_string(onVolume == 0xFFFFFFFFull ? reply.field(16, 8) : onVolume));
    std::uint64_t blockSize = reply.field(24, 2);
    if (blockSize == 0) blockSize = 512;
    PublishIfNotEmpty(drive, LD::ATTR_NAME_BLOCK_SIZE, std::to_string(blockSize));
    if (reply.byte(87) & 0x01)
        PublishIfNotEmpty(drive, LD::ATTR_NAME_IS_BIG_LOGICAL_DRIVE,
                          LD::ATTR_VALUE_IS_BIG_LOGICAL_DRIVE_TRUE);
    PublishIfNotEmpty(drive, LD::ATTR_NAME_ALIGNMENT_SIZE, std::to_string(blockSize));
}

void ReadLogicalDriveInfo::PublishTransformStripeLimit(ReadLogicalDriveInfo&, Schema::LogicalDrive& drive,
                                                       const Config& config) {
    drive.RemoveAttribute(AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME);
    if (ReplyBytes(config).byte(87) & 0x04) return;

    std::uint64_t full = 0;
    if (drive.HasAttribute(LD::ATTR_NAME_RAID)) {
        const std::string raid = drive.GetValueAsString(LD::ATTR_NAME_RAID);
        const std::uint64_t stripe = Common::Convertible::toUInt64(drive.GetValueAsString(LD::ATTR_NAME_STRIPE_SIZE));
        std::uint64_t groups = 0;
        if ((raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60) &&
            drive.HasAttribute(LD::ATTR_NAME_PARITY_GROUP_COUNT))
            groups = Common::Convertible::toUInt64(drive.GetValueAsString(LD::ATTR_NAME_PARITY_GROUP_COUNT));
        std::uint64_t drives = 0;
        if (auto* array = dynamic_cast<Schema::Array*>(drive.GetParent().get())) drives = array->GetDataDriveMap().CountDrives();
        full = FullStripeSize(raid, stripe, drives, groups);
    }
    drive.RemoveAttribute(LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM);
    const Core::DevicePtr controller = FindOwningArrayController(drive.SharedFromThis());
    PublishIfNotEmpty(drive, AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, full);
    if (controller && controller->HasAttribute(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE)) {
        const std::uint64_t limit =
            std::min(Common::Convertible::toUInt64Zeroed(controller->GetValueAsString(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE)),
                     Common::Convertible::toUInt64Zeroed(controller->GetValueAsString(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE)));
        if (limit != 0)
            PublishIfNotEmpty(drive, LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
                              limit < full ? LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE
                                           : LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE);
    }
}

} // namespace Operations
