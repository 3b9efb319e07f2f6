// The configuration publisher of the logical drive reader: signatures,
// visibility, RAID level and layout, name and identifier, backup stamp, spare
// mode and the mixing warning for encrypted accelerated arrays.

#include "readers/ReadLogicalDriveInfo.h"

#include "readers/LogicalDriveNames.h"
#include "readers/ReplyBytes.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/ControllerScsiCommands.h"
#include "common/Convert.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "readers/ControllerPublishing.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

#include <algorithm>
#include <cstdio>

namespace Operations {

namespace {

namespace LD = Interface::RizededAra::LogicalDrive;
namespace AC = Interface::RizededAra::ArrayController;
namespace AR = Interface::RizededAra::Array;

using Operations::ControllerPublishing::PublishIfNotEmpty;

std::string decimal(std::uint64_t value) { return std::to_string(value); }

// The label as people read it: printable bytes kept, others and embedded
// zeros shown as blanks, trailing zeros and unprintable bytes dropped.
std::string CleanLabel(const std::uint8_t* label, std::size_t size) {
    std::string out(size, '\0');
    bool trailing = size > 0 && label[size - 1] == 0;
    for (std::size_t i = size; i-- > 0;) {
        const std::uint8_t c = label[i];
        if (c >= 0x20 && c <= 0x7E) {
            out[i] = static_cast<char>(c);
            trailing = false;
        } else {
            out[i] = trailing ? '\0' : ' ';
        }
    }
    return std::string(out.c_str());
}

const char* ParityShiftText(std::uint8_t code) {
    switch (code) {
    case 0: return LD::ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE;
    case 4: return LD::ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES;
    case 64: return LD::ATTR_VALUE_PARITY_SHIFT_NEVER;
    default: return LD::ATTR_VALUE_PARITY_SHIFT_UNKNOWN;
    }
}

const char* const kParityDistribution[4] = {
    LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC, LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC,
    LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC, LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC};

std::string TwoDigits(unsigned value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string BackupTimestampText(std::uint32_t stamp) {
    const unsigned minute = stamp & 0x3F, hour = (stamp >> 6) & 0x1F, day = (stamp >> 11) & 0x1F;
    const unsigned month = (stamp >> 16) & 0x0F, year = stamp >> 20;
    return std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day) + " " + TwoDigits(hour) + ":" +
           TwoDigits(minute);
}

} // namespace


void ReadLogicalDriveInfo::PublishConfigurationAttributes(ReadLogicalDriveInfo&, Schema::LogicalDrive& drive,
                                                          const Config& config) {
    const ReplyBytes reply(config);
    PublishIfNotEmpty(drive, LD::ATTR_NAME_SIGNATURE, decimal(reply.field(0, 4)));
    PublishIfNotEmpty(drive, LD::ATTR_NAME_SIGNATURE_OTHER, decimal(reply.field(58, 4)));
    const std::uint8_t bios = reply.byte(73);
    PublishIfNotEmpty(drive, LD::ATTR_NAME_IS_VOLUME_HIDDEN,
                      bios & 0x02 ? LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE
                                  : LD::ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE);
    PublishIfNotEmpty(drive, "ATTR_NAME_DRIVE_MIX",
                      reply.byte(131) == 1 ? "ATTR_VALUE_DRIVE_MIX_TRUE" : "ATTR_VALUE_DRIVE_MIX_FALSE");

    const std::uint8_t distribution = reply.byte(6);
    const std::uint16_t consumed = static_cast<std::uint16_t>(reply.field(14, 2));
    const std::string raid =
        Schema::LogicalDrive::RaidLevelText(static_cast<std::uint8_t>(reply.field(12, 2)), distribution, consumed);
    PublishIfNotEmpty(drive, LD::ATTR_NAME_RAID, raid);

    drive.RemoveAttribute(LD::ATTR_NAME_PARITY_GROUP_COUNT);
    if (distribution == 7) PublishIfNotEmpty(drive, LD::ATTR_NAME_PARITY_GROUP_COUNT, reply.byte(29));
    PublishIfNotEmpty(drive, LD::ATTR_NAME_STRIPE_SIZE, decimal(reply.field(50, 2)));
    std::uint64_t offset = 0, blocksPerDrive = 0;
    drive.GetDataOffsetAndBlocksPerDrive(config, offset, blocksPerDrive);
    PublishIfNotEmpty(drive, LD::ATTR_NAME_DATA_OFFSET, decimal(offset));
    PublishIfNotEmpty(drive, LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE, decimal(consumed));

    drive.RemoveAttribute(LD::ATTR_NAME_PARITY_SHIFT);
    drive.RemoveAttribute(LD::ATTR_NAME_PARITY_DISTRIBUTION);
    if (raid != LD::ATTR_VALUE_RAID_0 && raid != LD::ATTR_VALUE_RAID_1 && raid != LD::ATTR_VALUE_RAID_10 &&
        raid != LD::ATTR_VALUE_RAID_1E) {
        PublishIfNotEmpty(drive, LD::ATTR_NAME_PARITY_SHIFT, ParityShiftText(reply.byte(72)));
        PublishIfNotEmpty(drive, LD::ATTR_NAME_PARITY_DISTRIBUTION,
                          kParityDistribution[reply.byte(71) & 0x03]);
    }
    PublishIfNotEmpty(drive, LD::ATTR_NAME_BOOT_SUPPORT,
                      bios & 0x01 ? LD::ATTR_VALUE_BOOT_SUPPORT_DISABLED
                                  : LD::ATTR_VALUE_BOOT_SUPPORT_ENABLED);
    if (reply.byte(57) & 0x01) Schema::LogicalDrive::AddState(drive, LD::ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP);

    drive.RemoveAttribute(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    {
        SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(Schema::LogicalDrive::GetDriveNumber(drive));
        BMICDevice& transport = drive;
        if (identify.Send(transport)) {
            const ReplyBytes data(identify.GetBuffer(), identify.GetBufferSize());
            if (const std::uint8_t* label = data.at(30, 64))
                PublishIfNotEmpty(drive, LD::ATTR_NAME_LOGICAL_DRIVE_NAME, CleanLabel(label, 64));
            const std::uint8_t* page83 = data.at(102, 16);
            if (page83 && std::any_of(page83, page83 + 16, [](std::uint8_t b) { return b != 0; }))
                PublishIfNotEmpty(drive, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, ToHexString(page83, 16, ""));
        }
    }
    if (!drive.HasAttribute(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) {
        std::uint8_t record[32] = {};
        VolumeIdentification inquiry(record);
        SCSIDevice& transport = drive;
        if (inquiry.Send(transport))
            PublishIfNotEmpty(drive, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, ToHexString(record, 16, ""));
    }

    if (const std::uint32_t stamp = static_cast<std::uint32_t>(reply.field(89, 4)); stamp != 0)
        PublishIfNotEmpty(drive, LD::ATTR_NAME_BACKUP_TIMESTAMP, BackupTimestampText(stamp));
    PublishIfNotEmpty(drive, AR::ATTR_NAME_SPARE_REBUILD_MODE,
                      reply.byte(26) & 0x01 ? AR::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING
                                            : AR::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);

    // Mixing warning: the encryption value seen here is the one of the
    // previous read, as the status step publishes the new one later.
    drive.RemoveAttribute(AC::ATTR_NAME_ENCRYPTION_VOLTARA_MIXING_WARNING);
    Core::DeviceFinder finder(drive.SharedFromThis());
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(AR::ATTR_VALUE_TYPE_ARRAY)));
    const Core::DevicePtr array = finder.Find(Core::DeviceFinder::UP);
    if (array &&
        array->HasAttributeValue(AR::ATTR_NAME_ACCELERATION_MODE, AR::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH) &&
        drive.HasAttributeValue(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON)) {
        const Core::DevicePtr controller = FindOwningArrayController(drive.SharedFromThis());
        if (controller && controller->HasAttributeValue(AC::ATTR_NAME_ENCRYPTION_VOLTARA_MIXING_SUPPORTED,
                                                        AC::ATTR_VALUE_ENCRYPTION_VOLTARA_MIXING_SUPPORTED_FALSE))
            PublishIfNotEmpty(drive, AC::ATTR_NAME_ENCRYPTION_VOLTARA_MIXING_WARNING,
                              AC::ATTR_VALUE_ENCRYPTION_VOLTARA_MIXING_WARNING_TRUE);
    }
}

} // namespace Operations
