// The status publishers of the logical drive reader: status, encryption
// state, redundant paths, rebuild, expansion and parity-initialisation
// progress, the physical drives of a rebuild, and the spare status flags.

#include "readers/ReadLogicalDriveInfo.h"

#include "readers/LogicalDriveNames.h"
#include "readers/LogicalDriveProgress.h"
#include "readers/ReplyBytes.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/DeviceFinder.h"
#include "core/GlobalCapabilityMask.h"
#include "core/KeelMod.h"
#include "readers/ControllerPublishing.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

namespace Operations {

namespace {

namespace LD = Interface::RizededAra::LogicalDrive;
namespace AC = Interface::RizededAra::ArrayController;
namespace PD = Interface::RizededAra::PhysicalDrive;

using Operations::ControllerPublishing::Publish;
using Operations::ControllerPublishing::PublishIfNotEmpty;

bool controllerHas(const Core::DevicePtr& controller, const char* name, const char* value) {
    return controller && controller->HasAttributeValue(name, value);
}

struct Flag {
    unsigned bit;
    const char* name;
    const char* isTrue;
    const char* isFalse;
};

const Flag kEncryptionFlags[] = {
    {1, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE,
     LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_FALSE},
    {2, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT_TRUE,
     LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT_FALSE},
    {3, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE,
     LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_FALSE},
    {4, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
     LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING_TRUE, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING_FALSE},
    {5, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING,
     LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_FALSE},
};

const Flag kVolatileFlags[] = {
    {0, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE,
     LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE,
     LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE},
    {1, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP,
     LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE,
     LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE},
};

const char* const kVolatileStatus[5] = {
    LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP,
    LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS,
    LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_AND_SET_IN_PROGRESS,
    LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_RESTORE_IN_PROGRESS,
    LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_DELETE_IN_PROGRESS,
};

const Flag kSpareFlags[] = {
    {0, LD::ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED, LD::ATTR_VALUE_VOLUME_SPARE_STATUS_DESIGNATED_TRUE,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_DESIGNATED_FALSE},
    {1, LD::ATTR_NAME_VOLUME_SPARE_STATUS_REBUILDING, LD::ATTR_VALUE_VOLUME_SPARE_STATUS_REBUILDING_TRUE,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_REBUILDING_FALSE},
    {2, LD::ATTR_NAME_VOLUME_SPARE_STATUS_SPARE_REBUILT, LD::ATTR_VALUE_VOLUME_SPARE_STATUS_SPARE_REBUILT_TRUE,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_SPARE_REBUILT_FALSE},
    {3, LD::ATTR_NAME_VOLUME_SPARE_STATUS_ONLINE_SPARE_FAILED, LD::ATTR_VALUE_VOLUME_SPARE_STATUS_ONLINE_SPARE_FAILED_TRUE,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_ONLINE_SPARE_FAILED_FALSE},
    {4, LD::ATTR_NAME_VOLUME_SPARE_STATUS_ACTIVATED, LD::ATTR_VALUE_VOLUME_SPARE_STATUS_ACTIVATED_TRUE,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_ACTIVATED_FALSE},
    // The one bit left free by the controller's flags, 5.
    {5, LD::ATTR_NAME_VOLUME_SPARE_STATUS_AVAILABLE_FOR_ACTIVATION,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_AVAILABLE_FOR_ACTIVATION_TRUE,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_AVAILABLE_FOR_ACTIVATION_FALSE},
};

const Flag kPredictiveFlags[] = {
    {6, LD::ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE_TRUE,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE_FALSE},
    {7, LD::ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE_TRUE,
     LD::ATTR_VALUE_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE_FALSE},
};

Core::DevicePtr FindPhysicalDrive(const Core::DevicePtr& controller, unsigned number) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
    finder.AddCriterion(Core::AttributePair(PD::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(std::to_string(number))));
    return finder.Find(Core::DeviceFinder::DOWN);
}

} // namespace

void ReadLogicalDriveInfo::PublishStatusAttributes(ReadLogicalDriveInfo& operation, Schema::LogicalDrive& drive,
                                                   const Status& status) {
    const ReplyBytes reply(status);
    const Core::DevicePtr parent = drive.GetParent();
    const Core::DevicePtr controller = parent ? FindOwningArrayController(parent) : Core::DevicePtr();

    PublishIfNotEmpty(drive, LD::ATTR_NAME_STATUS, Schema::LogicalDrive::StatusText(status));

    if (controllerHas(controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
        const std::uint8_t flags = reply.byte(1026);
        const bool encrypted = flags & 0x01;
        Publish(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
                encrypted ? LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON
                          : LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
        // The sense reports into a result of its own; only the cache-volume
        // bit is read, and a failed sense leaves it clear.
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> command(Schema::LogicalDrive::GetDriveNumber(drive));
        Core::OperationReturn local;
        SendCommand(command, drive, local);
        const std::uint8_t property =
            local.IsSuccess() ? ReplyBytes(command.GetBuffer(), command.GetBufferSize()).byte(87) : std::uint8_t(0);
        if (encrypted && !(property & 0x04)) {
            for (const Flag& f : kEncryptionFlags)
                Publish(drive, f.name, flags >> f.bit & 1 ? f.isTrue : f.isFalse);
            if (reply.field(1044, 4) > 1051) {
                const std::uint8_t more = reply.byte(1051);
                for (const Flag& f : kVolatileFlags)
                    Publish(drive, f.name, more >> f.bit & 1 ? f.isTrue : f.isFalse);
                const unsigned code = (more & 0x1C) >> 2;
                Publish(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                        code < 5 ? kVolatileStatus[code] : kVolatileStatus[0]);
            }
        }
    }

    if (controller && controller->HasAttribute(AC::ATTR_NAME_MULTI_PATH_SUPPORTED) &&
        controller->GetValueAsString(AC::ATTR_NAME_MULTI_PATH_SUPPORTED) == AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE)
        Publish(drive, LD::ATTR_NAME_MULTI_DOMAIN_STATUS,
                reply.byte(1027) & 0x02 ? LD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                        : LD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);

    const std::uint64_t left = BlocksLeftToRecover(reply);
    for (const char* name : {LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND,
                             LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
                             LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED})
        drive.RemoveAttribute(name);

    const std::string text = drive.GetValueAsString(LD::ATTR_NAME_STATUS);
    const std::uint64_t perDrive = ReadTotal(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE);
    if (text == LD::ATTR_VALUE_STATUS_RECOVERING) {
        const Core::DevicePtr owner = FindOwningController(drive.SharedFromThis());
        BMICDevice& transport = drive;
        const std::uint16_t maxPhysical = transport.GetMaxPhysicalDevices();
        const LogicalDriveStatusReplacementDriveMap replacements(status, transport);
        const std::uint64_t replacing = replacements.CountDrives();
        const std::uint8_t single = reply.byte(987);
        const std::uint16_t extended = static_cast<std::uint16_t>(reply.field(1002, 2));
        if (owner) {
            // A drive number the controller cannot have marks nothing.
            if (single != 255) {
                if (single < maxPhysical) MarkRebuildingDrives(operation, owner, single, replacements);
            } else if (extended != 0xFFFF) {
                if (extended < maxPhysical) MarkRebuildingDrives(operation, owner, extended, replacements);
            } else if (maxPhysical > 128) {
                const std::uint64_t offset = reply.field(1016, 2);
                if (const std::uint8_t* progress = offset != 0 ? reply.at(offset, maxPhysical) : nullptr)
                    for (std::uint16_t i = 0; i < maxPhysical; ++i)
                        if (progress[i] >= 1 && progress[i] <= 99) MarkRebuildingDrives(operation, owner, i, replacements);
            }
        }
        PublishIfNotEmpty(drive, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, std::to_string(left));
        const std::optional<double> percent = PercentDone(perDrive, left);
        if (percent) {
            PublishIfNotEmpty(drive, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, *percent);
            const std::uint16_t ft = Common::Convertible::toUInt16(drive.GetValueAsString(LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE));
            if (ft != 0 && ft >= replacing)
                PublishIfNotEmpty(drive, LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
                                  *percent / ft + static_cast<double>(ft - replacing) * (100.0 / ft));
        }
    } else if (text == LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY) {
        PublishIfNotEmpty(drive, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, std::to_string(left));
        PublishIfNotEmpty(drive, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, 0.0);
    } else if (text == LD::ATTR_VALUE_STATUS_EXPANDING || text == LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING ||
               text == LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION) {
        PublishIfNotEmpty(drive, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, std::to_string(left));
        if (const auto percent = PercentDone(ReadTotal(drive, LD::ATTR_NAME_USEABLE_BLOCKS), left))
            PublishIfNotEmpty(drive, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, *percent);
    } else if (text == LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION) {
        PublishIfNotEmpty(drive, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, std::to_string(left));
        PublishIfNotEmpty(drive, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, 0.0);
    } else if (text == LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS) {
        if (const auto percent = PercentDone(perDrive, left))
            drive.SetAttributeIfNotEmpty(
                Core::AttributePair(LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, Core::AttributeValue(*percent)));
    }

    drive.RemoveAttribute(LD::ATTR_NAME_MEDIA_EXCHANGE_READY);
    if (reply.byte(535) != 0)
        PublishIfNotEmpty(drive, LD::ATTR_NAME_MEDIA_EXCHANGE_READY,
                          LD::ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE);
    drive.RemoveAttribute(LD::ATTR_NAME_EXPAND_FAILURE);
    if (reply.byte(537) != 0)
        PublishIfNotEmpty(drive, LD::ATTR_NAME_EXPAND_FAILURE, LD::ATTR_VALUE_EXPAND_FAILURE_TRUE);
    if (!controllerHas(controller, AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE) &&
        !drive.HasAttributeValue(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE))
        PublishIfNotEmpty(drive, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER);
}

void ReadLogicalDriveInfo::MarkRebuildingDrives(ReadLogicalDriveInfo&, const Core::DevicePtr& controller,
                                                std::uint16_t rebuilding, const DriveMap& replacements) {
    if (!controller) return;
    if (const Core::DevicePtr drive = FindPhysicalDrive(controller, rebuilding))
        PublishIfNotEmpty(*drive, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_REBUILDING);
    for (std::uint64_t i = 0; i < replacements.GetEntryCount(); ++i) {
        if (i == rebuilding || !replacements.HasDrive(static_cast<std::uint16_t>(i))) continue;
        const Core::DevicePtr drive = FindPhysicalDrive(controller, static_cast<unsigned>(i));
        if (drive && drive->GetValueAsString(PD::ATTR_NAME_STATUS) == PD::ATTR_VALUE_STATUS_OK)
            PublishIfNotEmpty(*drive, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_REBUILD_WAIT);
    }
}

void ReadLogicalDriveInfo::PublishSpareStatusAttributes(ReadLogicalDriveInfo&, Schema::LogicalDrive& drive,
                                                        const Status& status) {
    const std::uint8_t spare = ReplyBytes(status).byte(498);
    const Core::DevicePtr parent = drive.GetParent();
    const Core::DevicePtr controller = parent ? FindOwningController(parent) : Core::DevicePtr();
    if (Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableExperimental)
        for (const Flag& f : kSpareFlags)
            PublishIfNotEmpty(drive, f.name, spare >> f.bit & 1 ? f.isTrue : f.isFalse);
    if (controllerHas(controller, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED))
        for (const Flag& f : kPredictiveFlags)
            PublishIfNotEmpty(drive, f.name, spare >> f.bit & 1 ? f.isTrue : f.isFalse);
}

} // namespace Operations
