#include "readers/ReadExpandRebuildInfo.h"

#include "readers/LogicalDriveNames.h"
#include "readers/LogicalDriveProgress.h"
#include "readers/ReplyBytes.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/KeelMod.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/LogicalDevices.h"
#include "schema/SendCommand.h"

namespace Operations {

namespace {

namespace LD = Interface::RizededAra::LogicalDrive;

// Each value goes on the drive and then, in the same order, into the result.
void publishBoth(Schema::LogicalDrive& drive, Core::OperationReturn& result, const char* name,
                 const Core::AttributeValue& value) {
    drive.SetAttributeIfNotEmpty(Core::AttributePair(name, value));
    result.SetAttributeIfNotEmpty(Core::AttributePair(name, value));
}

} // namespace

Common::shared_ptr<Core::Filter> ReadExpandRebuildInfo::pFilterImpl() const {
    class ReadExpandRebuildInfoFilter : public Core::Filter {
    public:
        Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
            Core::FilterReturn verdict;
            const bool applies = device && device->HasAttribute(LD::ATTR_NAME_STATUS) &&
                                 device->HasAttribute(LD::ATTR_NAME_BLOCKS_PER_DRIVE) &&
                                 device->HasAttribute(LD::ATTR_NAME_USEABLE_BLOCKS) &&
                                 (device->HasAttribute(LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND) ||
                                  device->HasAttribute(LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD));
            if (!applies)
                verdict.SetUnavailableReason(
                    Interface::KeelMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            return verdict;
        }
    };
    return Common::shared_ptr<Core::Filter>(new ReadExpandRebuildInfoFilter());
}

Core::OperationReturn ReadExpandRebuildInfo::visit(Schema::LogicalDrive& drive) {
    for (const char* name : {LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD,
                             LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE,
                             LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE})
        drive.RemoveAttribute(name);

    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> command(Schema::LogicalDrive::GetDriveNumber(drive));
    command.SetSkipCacheLookup(true);
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    if (!SendCommand(command, drive, result)) return result;

    const Common::copy_ptr<LOGICAL_DRIVE_STATUS> status = CopyReply<LOGICAL_DRIVE_STATUS>(command);
    const ReplyBytes reply(status);
    drive.SetAttributeIfNotEmpty(Core::AttributePair(LD::ATTR_NAME_STATUS, Schema::LogicalDrive::StatusText(status)));
    const std::uint64_t left = BlocksLeftToRecover(reply);
    const std::string text = drive.GetValueAsString(LD::ATTR_NAME_STATUS);

    if (text == LD::ATTR_VALUE_STATUS_RECOVERING) {
        BMICDevice& transport = drive;
        const LogicalDriveStatusReplacementDriveMap replacements(status, transport);
        const std::uint64_t replacing = replacements.CountDrives();
        const std::uint16_t ft = Common::Convertible::toUInt16(drive.GetValueAsString(LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE));
        if (const auto percent = PercentDone(ReadTotal(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE), left)) {
            if (ft != 0 && replacing <= ft)
                publishBoth(drive, result, LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
                            static_cast<double>(ft - replacing) * (100.0 / ft) + *percent / ft);
            publishBoth(drive, result, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, *percent);
        }
        publishBoth(drive, result, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, std::to_string(left));
    } else if (text == LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY) {
        publishBoth(drive, result, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, 0.0);
    } else if (text == LD::ATTR_VALUE_STATUS_EXPANDING || text == LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING ||
               text == LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION) {
        if (const auto percent = PercentDone(ReadTotal(drive, LD::ATTR_NAME_USEABLE_BLOCKS), left))
            publishBoth(drive, result, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, *percent);
        publishBoth(drive, result, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, std::to_string(left));
    } else if (text == LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION) {
        publishBoth(drive, result, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, 0.0);
    }
    return result;
}

} // namespace Operations
