// The cache publisher of the logical drive reader: the controller cache
// (array accelerator), the drive's role in an SSD caching pair, the pair's
// state, flush progress and write policy, and a one-value summary.

#include "readers/ReadLogicalDriveInfo.h"

#include "readers/LogicalDriveNames.h"
#include "readers/ReplyBytes.h"

#include "commands/BmicTraits.h"
#include "commands/CacheConfigCommands.h"
#include "commands/ControllerCommand.h"
#include "readers/ControllerPublishing.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

namespace Operations {

namespace {

namespace LD = Interface::RizededAra::LogicalDrive;
namespace AC = Interface::RizededAra::ArrayController;

using Operations::ControllerPublishing::PublishIfNotEmpty;

const char* CacheStateText(std::uint8_t code) {
    switch (code) {
    case 1: return LD::ATTR_VALUE_LU_CACHE_STATE_GOOD;
    case 2: return LD::ATTR_VALUE_LU_CACHE_STATE_LIMITED;
    case 3: return LD::ATTR_VALUE_LU_CACHE_STATE_DDR_UNSAFE;
    case 4: return LD::ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE;
    case 8: return LD::ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE;
    case 16: return LD::ATTR_VALUE_LU_CACHE_STATE_DESTROYED;
    case 32: return LD::ATTR_VALUE_LU_CACHE_STATE_FLUSHING;
    case 64: return LD::ATTR_VALUE_LU_CACHE_STATE_CONFIGURING;
    case 128: return LD::ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP;
    default: return LD::ATTR_VALUE_LU_CACHE_STATE_UNKNOWN;
    }
}

const char* WritePolicyText(std::uint8_t code) {
    switch (code) {
    case 1: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_READONLY;
    case 2: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH;
    case 3: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK;
    default: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_UNKNOWN;
    }
}

const char* RequestedWritePolicyText(std::uint8_t code) {
    switch (code) {
    case 1: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_READONLY;
    case 2: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH;
    case 3: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK;
    default: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_UNKNOWN;
    }
}

const char* WritePolicyStatusText(std::uint8_t code) {
    switch (code) {
    case 0: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK;
    case 1: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE;
    case 4: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED;
    case 5: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE_AND_LUN_DEGRADED;
    default: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_UNKNOWN;
    }
}

const char* AlgorithmText(std::uint8_t code) {
    switch (code) {
    case 1: return LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING;
    case 2: return LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING2;
    case 3: return LD::ATTR_VALUE_CACHE_ALGORITHM_REGIONAL;
    case 4: return LD::ATTR_VALUE_CACHE_ALGORITHM_SIMPLE;
    default: return LD::ATTR_VALUE_CACHE_ALGORITHM_UNKNOWN;
    }
}

} // namespace

void ReadLogicalDriveInfo::PublishCacheAttributes(ReadLogicalDriveInfo&, Schema::LogicalDrive& drive,
                                                  const Config& config) {
    const ReplyBytes reply(config);
    const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
    BMICDevice& transport = drive;

    bool accelerator = false;
    {
        SenseControllerCommand<SenseControllerCacheConfigStatusTrait> command;
        if (command.Send(transport)) {
            const Common::copy_ptr<CACHE_CONFIG_STATUS> status = CopyReply<CACHE_CONFIG_STATUS>(command);
            const CacheDisabledLogicalDriveMap disabled(status, transport);
            if (ReplyBytes(status).byte(8) == 0)
                accelerator = !(number < disabled.GetEntryCount() && disabled.HasDrive(number));
        }
    }
    PublishIfNotEmpty(drive, LD::ATTR_NAME_ARRAY_ACCELERATOR,
                      accelerator ? LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED
                                  : LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED);

    const Core::DevicePtr controller = FindOwningArrayController(drive.SharedFromThis());
    const bool ssdCaching = controller && controller->HasAttributeValue(AC::ATTR_NAME_SSD_CACHING_SUPPORTED,
                                                                        AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
    for (const char* name : {LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_NAME_PRIMARY_LUN, LD::ATTR_NAME_CACHE_LUN,
                             LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_NAME_CACHE_ALGORITHM, LD::ATTR_NAME_CACHE_WRITE_POLICY,
                             LD::ATTR_NAME_CACHE_LINE_SIZE, LD::ATTR_NAME_DIRTY_CACHE_LINES,
                             LD::ATTR_NAME_STARTING_DIRTY_CACHE_LINES, LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT})
        drive.RemoveAttribute(name);

    const std::uint8_t bits = reply.byte(268);
    const std::uint16_t other = static_cast<std::uint16_t>(reply.field(271, 2));
    bool primary = false;
    auto cacheRole = [&] {
        PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHING_ASSOCIATION,
                          LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
        PublishIfNotEmpty(drive, LD::ATTR_NAME_PRIMARY_LUN, other);
        PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHE_LUN, number);
    };
    auto primaryRole = [&] {
        PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHING_ASSOCIATION,
                          LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
        PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHE_LUN, other);
        PublishIfNotEmpty(drive, LD::ATTR_NAME_PRIMARY_LUN, number);
        primary = true;
    };

    if (!ssdCaching) {
        if (reply.field(264, 4) <= 268 || bits == 0) {
            PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHING_ASSOCIATION,
                              LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE);
        } else if (bits & 0x03) {
            if (bits & 0x01) cacheRole();
            else primaryRole();
            PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHE_WRITE_POLICY, WritePolicyText(reply.byte(274)));
        }
    } else if (bits == 0) {
        PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE);
    } else {
        bool destroyed = false;
        {
            SenseControllerCacheConfigStatistics statistics(number);
            if (statistics.Send(transport)) {
                const ReplyBytes stats(statistics.GetBuffer(), statistics.GetBufferSize());
                const std::uint8_t state = stats.byte(3);
                destroyed = state == 16;
                PublishIfNotEmpty(drive, LD::ATTR_NAME_LU_CACHE_STATE, CacheStateText(state));
                const std::uint32_t dirty = static_cast<std::uint32_t>(stats.field(4, 4));
                const std::uint32_t starting = static_cast<std::uint32_t>(stats.field(108, 4));
                if (bits & 0x03)
                    PublishIfNotEmpty(drive, LD::ATTR_NAME_DIRTY_CACHE_LINES, std::to_string(dirty));
                if (starting != 0) {
                    PublishIfNotEmpty(drive, LD::ATTR_NAME_STARTING_DIRTY_CACHE_LINES,
                                      std::to_string(starting));
                    PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT,
                                      (static_cast<double>(starting) - static_cast<double>(dirty)) /
                                          static_cast<double>(starting));
                }
            }
        }
        int role = 0;   // 1 cache, 2 primary
        if (!destroyed) role = bits & 0x01 ? 1 : bits & 0x02 ? 2 : 0;
        else if (bits & 0x02) role = bits & 0x01 ? 1 : 2;
        if (role != 0) {
            if (role == 1) cacheRole();
            else primaryRole();
            const char* algorithm = AlgorithmText(reply.byte(273));
            PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHE_WRITE_POLICY, WritePolicyText(reply.byte(274)));
            SenseControllerCacheConfigSettings settings(bits & 0x02 ? other : number);
            if (settings.Send(transport) &&
                !controller->HasAttributeValue(AC::ATTR_NAME_SSD_CACHING_VERSION, "1")) {
                const ReplyBytes sense(settings.GetBuffer(), settings.GetBufferSize());
                PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHE_WRITE_POLICY_STATUS,
                                  WritePolicyStatusText(sense.byte(14)));
                PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED,
                                  RequestedWritePolicyText(sense.byte(13)));
            }
            PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHE_ALGORITHM, algorithm);
            PublishIfNotEmpty(drive, LD::ATTR_NAME_CACHE_LINE_SIZE,
                              static_cast<std::uint32_t>(reply.field(275, 4)));
        }
    }

    const char* summary = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED;
    if (accelerator && !primary) summary = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE;
    else if (reply.byte(26) & 0x08) summary = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS;
    else if (primary) summary = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE;
    PublishIfNotEmpty(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, summary);
}

} // namespace Operations
