#include "readers/ReadLogicalDriveInfo.h"

#include "readers/LogicalDriveNames.h"
#include "readers/ReplyBytes.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "readers/ControllerPublishing.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

namespace Operations {

namespace {

namespace LD = Interface::RizededAra::LogicalDrive;
namespace AC = Interface::RizededAra::ArrayController;

using Operations::ControllerPublishing::PublishIfNotEmpty;

// Erase entry bits 0-2 and 5-7.
const char* const kEraseStatus[8] = {
    LD::ATTR_VALUE_ERASE_STATUS_ERASING,   LD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE,
    LD::ATTR_VALUE_ERASE_STATUS_ERASING,   LD::ATTR_VALUE_ERASE_STATUS_COMPLETED,
    LD::ATTR_VALUE_ERASE_STATUS_FAILED,    LD::ATTR_VALUE_ERASE_STATUS_ABORTED,
    LD::ATTR_VALUE_ERASE_STATUS_ERASING,   LD::ATTR_VALUE_ERASE_STATUS_ERASING,
};
const char* const kErasePattern[8] = {
    LD::ATTR_VALUE_ERASE_PATTERN_1,           LD::ATTR_VALUE_ERASE_PATTERN_2,
    LD::ATTR_VALUE_ERASE_PATTERN_3,           LD::ATTR_VALUE_ERASE_PATTERN_4,
    LD::ATTR_VALUE_ERASE_RESTRICTED_SANITIZE, LD::ATTR_VALUE_ERASE_UNRESTRICTED_SANITIZE,
    LD::ATTR_VALUE_ERASE_UNMAP,               LD::ATTR_VALUE_ERASE_PATTERN_2,
};

} // namespace

Core::OperationReturn ReadLogicalDriveInfo::visit(Schema::LogicalDrive& drive) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    const Core::OperationContextPtr context = Core::GetOperationContext(*this);
    if (context && context->GetKind() == 2) {
        PublishLogicalDriveType(*this, drive);
    } else {
        for (const char* name : {LD::ATTR_NAME_STATE, LD::ATTR_NAME_ERASE_STATUS, LD::ATTR_NAME_ERASE_PATTERN,
                                 LD::ATTR_NAME_ERASE_PERCENT_COMPLETE, LD::ATTR_NAME_BACKUP_TIMESTAMP,
                                 LD::ATTR_NAME_BOOT_TARGET})
            drive.RemoveAttribute(name);
        const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);

        if (result.IsSuccess()) {
            SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> command(number);
            if (SendCommand(command, drive, result)) {
                const Config config = CopyReply<LOGICAL_DRIVE_CONFIG>(command);
                PublishConfigurationAttributes(*this, drive, config);
                PublishGeometryAttributes(*this, drive, config);
                PublishCacheAttributes(*this, drive, config);
                PublishTransformStripeLimit(*this, drive, config);
            }
        }
        if (result.IsSuccess()) {
            SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> command(number);
            if (SendCommand(command, drive, result)) {
                const Status status = CopyReply<LOGICAL_DRIVE_STATUS>(command);
                PublishStatusAttributes(*this, drive, status);
                PublishSpareStatusAttributes(*this, drive, status);
            }
        }
        if (result.IsSuccess() && drive.GetValueAsString(LD::ATTR_NAME_STATUS) == LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS) {
            SenseControllerCommand<SenseDriveEraseProgressTrait> command;
            BMICDevice& transport = drive;
            if (command.Send(transport)) PublishEraseProgress(drive, command.GetBuffer(), command.GetBufferSize());
        }
        if (result.IsSuccess()) {
            SenseControllerCommand<SenseSurfaceStatusTrait> command;
            BMICDevice& transport = drive;
            if (command.Send(transport))
                PublishSurfaceAnalysisAttributes(*this, drive, CopyReply<SURFACE_STATUS>(command), 0);
        }
    }
    if (result.IsSuccess()) PublishBootTarget(drive);
    return result;
}

void ReadLogicalDriveInfo::PublishEraseProgress(Schema::LogicalDrive& drive, const std::uint8_t* bytes,
                                                std::uint64_t length) {
    // The per-logical-drive array lies where the reply's offset field says;
    // an entry outside the reply, or a drive number beyond what the
    // controller supports, gives no erase attributes.
    const ReplyBytes reply(bytes, length);
    const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
    BMICDevice& transport = drive;
    if (number >= transport.GetMaxLogicalDevices()) return;
    const std::uint64_t offset = reply.field(4, 4);
    if (offset == 0 || !reply.holds(offset + 2ull * number, 2)) return;
    const std::uint16_t entry = static_cast<std::uint16_t>(reply.field(offset + 2ull * number, 2));
    const unsigned code = entry & 0x07;
    PublishIfNotEmpty(drive, LD::ATTR_NAME_ERASE_STATUS, kEraseStatus[code]);
    if (code == 1 || code == 2) {
        PublishIfNotEmpty(drive, LD::ATTR_NAME_ERASE_PATTERN, kErasePattern[(entry >> 5) & 0x07]);
        PublishIfNotEmpty(drive, LD::ATTR_NAME_ERASE_PERCENT_COMPLETE,
                          static_cast<std::uint8_t>((entry >> 8) & 0x7F));
    }
}

void ReadLogicalDriveInfo::PublishBootTarget(Schema::LogicalDrive& drive) {
    const Core::DevicePtr controller = FindOwningArrayController(drive.SharedFromThis());
    if (!controller || !controller->HasAttribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY)) return;
    const std::string primary = controller->GetValueAsString(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY);
    const std::string secondary = controller->GetValueAsString(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY);
    const std::string identifier = drive.GetValueAsString(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    if (identifier == primary || identifier == secondary)
        PublishIfNotEmpty(drive, LD::ATTR_NAME_BOOT_TARGET, LD::ATTR_VALUE_BOOT_TARGET_TRUE);
}

void ReadLogicalDriveInfo::PublishLogicalDriveType(ReadLogicalDriveInfo&, Schema::LogicalDrive& drive) {
    drive.RemoveAttribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE);
    const char* type = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;

    // The outcome of this sense is not looked at: a failed one leaves the
    // buffer zero, which gives neither the cache nor the backup bit.
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> command(Schema::LogicalDrive::GetDriveNumber(drive));
    Core::OperationReturn local;
    SendCommand(command, drive, local);
    const std::uint8_t property =
        local.IsSuccess() ? ReplyBytes(command.GetBuffer(), command.GetBufferSize()).byte(87) : std::uint8_t(0);

    if (property & 0x04) {
        type = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE;
    } else if (drive.HasAttribute(LD::ATTR_NAME_SIGNATURE) && drive.HasAttribute(LD::ATTR_NAME_SIGNATURE_OTHER)) {
        const Core::DevicePtr self = drive.SharedFromThis();
        const Core::DevicePtr controller = FindOwningArrayController(self);
        // The partner search walks the whole controller; a drive whose own
        // level can pair with none (only RAID 0, or a mirror where the
        // controller mirrors n ways, can) is no half of a split mirror.
        const bool pairable =
            drive.HasAttributeValue(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0) ||
            (controller &&
             controller->HasAttributeValue(AC::ATTR_NAME_NWAY_MIRRORING_ENABLED,
                                           AC::ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE) &&
             (drive.HasAttributeValue(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1) ||
              drive.HasAttributeValue(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_10)));
        const Core::DevicePtr partner = pairable ? FindPartnerLogicalDrive(self) : Core::DevicePtr();
        bool pair = false;
        if (partner) pair = drive.IsSplitMirrorPartner(controller, partner);
        const bool hidden =
            pair && partner->HasAttributeValue(LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE);
        const bool stamped = pair && partner->HasAttribute(LD::ATTR_NAME_BACKUP_TIMESTAMP);
        const bool failed = pair && partner->GetValueAsString(LD::ATTR_NAME_STATUS) == LD::ATTR_VALUE_STATUS_FAILED;
        if (property & 0x02) {
            type = pair && !hidden && !stamped && !failed ? LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP
                                                          : LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
        } else if (pair && hidden && stamped) {
            type = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY;
        }
    }
    PublishIfNotEmpty(drive, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, type);
}

} // namespace Operations

Core::DevicePtr FindPartnerLogicalDrive(const Core::DevicePtr& logicalDrive) {
    namespace LD = Interface::RizededAra::LogicalDrive;
    Core::DevicePtr partner;
    if (!logicalDrive || !logicalDrive->HasAttribute(LD::ATTR_NAME_SIGNATURE) ||
        !logicalDrive->HasAttribute(LD::ATTR_NAME_SIGNATURE_OTHER))
        return partner;
    const std::string other = logicalDrive->GetValueAsString(LD::ATTR_NAME_SIGNATURE_OTHER);
    const Core::DevicePtr parent = logicalDrive->GetParent();
    const Core::DevicePtr start = parent ? FindOwningController(parent) : Core::DevicePtr();
    if (!start) return partner;
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
    finder.AddCriterion(Core::AttributePair(LD::ATTR_NAME_SIGNATURE, Core::AttributeValue(other)));
    partner = finder.Find(Core::DeviceFinder::DOWN);
    return partner;
}
