// The controller's settings as attributes: port modes, priorities, policies,
// boot volumes, the rebuild mode, the MNP delay and the cache ratio. Nothing
// here sends a command; the reader hands over the replies it has read.

#include "readers/ControllerPublishing.h"
#include "readers/ReadArrayControllerInfo.h"

#include "common/Convert.h"
#include "schema/Controllers.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Operations {

namespace {

using namespace ControllerPublishing;

DRX_RIZEDED_NAME(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_ALL_PORTS_MATCH);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_MODE);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_VELARARRAY);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_MIXED);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_HBA);
DRX_RIZEDED_NAME(ATTR_NAME_POST_PROMPT_TIMEOUT);
DRX_RIZEDED_NAME(ATTR_NAME_EXPAND_PRIORITY);
DRX_RIZEDED_NAME(ATTR_NAME_REBUILD_PRIORITY);
DRX_RIZEDED_NAME(ATTR_NAME_RAPID_REBUILD_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_ELEVATOR_SORT);
DRX_RIZEDED_NAME(ATTR_NAME_VOD_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_QUEUE_DEPTH);
DRX_RIZEDED_NAME(ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC);
DRX_RIZEDED_NAME(ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION);
DRX_RIZEDED_NAME(ATTR_NAME_INCONSISTENCY_REPAIR_POLICY);
DRX_RIZEDED_NAME(ATTR_NAME_DRIVE_WRITE_CACHE);
DRX_RIZEDED_NAME(ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION);
DRX_RIZEDED_NAME(ATTR_NAME_RAID1_WRITE_BUFFERING);
DRX_RIZEDED_NAME(ATTR_NAME_FIRMWARE_REQUEST_COALESCING);
DRX_RIZEDED_NAME(ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL);
DRX_RIZEDED_NAME(ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING);
DRX_RIZEDED_NAME(ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING);
DRX_RIZEDED_NAME(ATTR_NAME_HAS_SPLITCACHE);
DRX_RIZEDED_NAME(ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT);
DRX_RIZEDED_NAME(ATTR_NAME_BOOT_VOLUME_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_BOOT_VOLUME_PRIMARY);
DRX_RIZEDED_NAME(ATTR_NAME_BOOT_VOLUME_SECONDARY);
DRX_RIZEDED_NAME(ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_ALL_RAID_RPI_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS);
DRX_RIZEDED_NAME(ATTR_NAME_PREDICTIVE_SPARE_REBUILD);
DRX_RIZEDED_NAME(ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_RIGHT_PHYS_ENABLED);
DRX_RIZEDED_NAME(ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT);
DRX_RIZEDED_NAME(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING);
DRX_RIZEDED_NAME(ATTR_NAME_CURRENT_REBUILD_MODE);
DRX_RIZEDED_NAME(ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL);
DRX_RIZEDED_NAME(ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC);
DRX_RIZEDED_NAME(ATTR_NAME_MNP_DELAY);
DRX_RIZEDED_NAME(ATTR_NAME_DEFAULT_CACHE_RATIO);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_RATIO);
DRX_RIZEDED_NAME(ATTR_VALUE_CACHE_RATIO_100_0);
DRX_RIZEDED_NAME(ATTR_VALUE_CACHE_RATIO_50_50);

struct QueueDepthRow {
    std::uint16_t raw;
    const char* value;
};
constexpr QueueDepthRow kQueueDepths[] = {
    {2, "ATTR_VALUE_QUEUE_DEPTH_2"},   {4, "ATTR_VALUE_QUEUE_DEPTH_4"},
    {8, "ATTR_VALUE_QUEUE_DEPTH_8"},   {16, "ATTR_VALUE_QUEUE_DEPTH_16"},
    {32, "ATTR_VALUE_QUEUE_DEPTH_32"}, {0xFFFF, "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"},
};

// By wElevatorLatencySetting; settings past the end are the default.
constexpr const char* kLatencySettings[] = {
    "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT",
    "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250",
    "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100",
    "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50",
    "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30",
    "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10",
};

// The empty text for a depth the table does not know: nothing is published.
std::string QueueDepthText(std::uint16_t raw) {
    for (const auto& row : kQueueDepths)
        if (row.raw == raw) return row.value;
    return std::string();
}

// Each list of the subsystem information has room for this many ports.
constexpr unsigned kPortsPerList = 8;

// The connection modes of the ports in order, internal ports first; the scan
// stops at the first port whose mode differs from the first mode found.
void PublishPortModes(Schema::ArrayController& controller, const SUBSYSTEM_PARAMETERS& info) {
    std::uint8_t reference = 0xFF;
    bool match = true;
    std::uint16_t counts[3] = {0, 0, 0};
    auto visit = [&](const ADDITIONAL_PHYSICAL_PORT_INFO& port) {
        const std::uint8_t mode = port.bConnectionMode;
        if (reference == 0xFF)
            reference = mode;
        else if (mode != 0xFF && mode != reference)
            match = false;
        if (mode <= 2) ++counts[mode];
        return match;
    };
    // A count beyond a list's room names ports the structure cannot hold.
    const unsigned internal = std::min<unsigned>(info.bInternalPortCount, kPortsPerList);
    const unsigned external = std::min<unsigned>(info.bExternalPortCount, kPortsPerList);
    bool going = true;
    for (unsigned i = 0; going && i < internal; ++i)
        going = visit(info.additionalInternalPortInfo[i]);
    for (unsigned i = 0; going && i < external; ++i)
        going = visit(info.additionalExternalPortInfo[i]);

    PublishTrueFalse(controller, ATTR_NAME_ALL_PORTS_MATCH, match);
    const char* mode = ATTR_VALUE_CONTROLLER_MODE_MIXED;
    if (counts[0] > 0 && counts[1] == 0 && counts[2] == 0)
        mode = ATTR_VALUE_CONTROLLER_MODE_VELARARRAY;
    else if (counts[0] == 0 && counts[1] > 0 && counts[2] == 0)
        mode = ATTR_VALUE_CONTROLLER_MODE_HBA;
    Publish(controller, ATTR_NAME_CONTROLLER_MODE, mode);
}

std::uint32_t EvenMoreFlags(const ReadArrayControllerInfo::Identify& identify,
                            const IDENTIFY_CONTROLLER& data) {
    return ReadArrayControllerInfo::HasEvenMoreControllerFlags(identify) ? data.dwEvenMoreControllerFlags
                                                                         : 0u;
}

// Percentages are shown in steps of five.
std::uint8_t RoundToNearestFive(std::uint8_t v) {
    switch (v % 5) {
    case 1:
        return std::uint8_t(v - 1);
    case 2:
        return std::uint8_t(v - 2);
    case 3:
        return std::uint8_t(v + 2);
    case 4:
        return std::uint8_t(v + 1);
    default:
        return v;
    }
}

std::string CacheRatioText(unsigned read, unsigned write) {
    return "ATTR_VALUE_CACHE_RATIO_" + Decimal(read) + "_" + Decimal(write);
}

} // namespace

bool ReadArrayControllerInfo::IsTransformationPossible(Schema::ArrayController& controller) {
    return controller.GetExpansionMemorySize() != 0 || controller.IsPowerlessTransformationSupported();
}

void ReadArrayControllerInfo::PublishControllerSettings(Schema::ArrayController& controller,
                                                        const Identify& identify,
                                                        const Parameters& parameters,
                                                        const Subsystem& subsystem) {
    const IDENTIFY_CONTROLLER id = Read(identify);
    const CONTROLLER_PARAMETERS p = Read(parameters);
    const bool transformation = IsTransformationPossible(controller);

    if (IsTrue(controller, ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) PublishPortModes(controller, Read(subsystem));

    const std::uint16_t n = LogicalDriveCount(id);
    const bool configured = n != 0;
    const bool arrayMode = IsArrayMode(identify);
    const std::uint32_t e = EvenMoreFlags(identify, id);
    const std::uint8_t flags = p.bControllerConfigurationFlags;

    Publish(controller, ATTR_NAME_POST_PROMPT_TIMEOUT, Decimal(p.bPOSTPromptTimeout));

    if (arrayMode) {
        if (transformation)
            Publish(controller, ATTR_NAME_EXPAND_PRIORITY,
                    Schema::ArrayController::ExpandPriorityText(n, p.bExpandPriority));
        const bool rapid = IsTrue(controller, ATTR_NAME_RAPID_REBUILD_SUPPORTED);
        Publish(controller, ATTR_NAME_REBUILD_PRIORITY,
                Schema::ArrayController::RebuildPriorityText(rapid, n, p.bRebuildPriority));
        PublishEnabledDisabled(controller, ATTR_NAME_ELEVATOR_SORT, !(configured && p.bElevatorState != 0));
        if (IsTrue(controller, ATTR_NAME_VOD_SUPPORTED)) {
            const std::string depth =
                configured ? QueueDepthText(p.wQueueDepth) : ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC;
            if (!depth.empty()) Publish(controller, ATTR_NAME_QUEUE_DEPTH, depth);
            PublishEnabledDisabled(controller, ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION,
                                   configured && Bit(flags, 3));
            PublishEnabledDisabled(controller, ATTR_NAME_INCONSISTENCY_REPAIR_POLICY,
                                   configured && Bit(flags, 2));
        }
    }

    if (!Bit(id.dwYetMoreControllerFlags, 14) && Bit(id.bMoreControllerFlags, 5))
        PublishEnabledDisabled(controller, ATTR_NAME_DRIVE_WRITE_CACHE,
                               configured && Bit(p.bDriveConfigurationFlags, 0));

    controller.RemoveAttribute(ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION);
    controller.RemoveAttribute(ATTR_NAME_RAID1_WRITE_BUFFERING);
    controller.RemoveAttribute(ATTR_NAME_FIRMWARE_REQUEST_COALESCING);

    if (arrayMode) {
        PublishTrueFalse(controller, ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL,
                         Bit(e, 4));
        if (Bit(e, 4))
            PublishTrueFalse(controller, ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
                             Bit(flags, 4));
        PublishTrueFalse(controller, ATTR_NAME_FIRMWARE_REQUEST_COALESCING, !Bit(flags, 7));
        PublishTrueFalse(controller, ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING, Bit(e, 5));
        PublishTrueFalse(controller, ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING,
                         Bit(e, 6));
        if (Bit(e, 5)) PublishTrueFalse(controller, ATTR_NAME_RAID1_WRITE_BUFFERING, Bit(flags, 6));
        PublishTrueFalse(controller, ATTR_NAME_HAS_SPLITCACHE, Bit(e, 13));
    }

    PublishTrueFalse(controller, ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT, Bit(e, 14));

    if (IsTrue(controller, ATTR_NAME_BOOT_VOLUME_SUPPORTED)) {
        Publish(controller, ATTR_NAME_BOOT_VOLUME_PRIMARY,
                ToHexString(p.sPrimaryBootLUN, sizeof p.sPrimaryBootLUN, ""));
        Publish(controller, ATTR_NAME_BOOT_VOLUME_SECONDARY,
                ToHexString(p.sSecondaryBootLUN, sizeof p.sSecondaryBootLUN, ""));
    }

    if (!arrayMode) return;

    PublishTrueFalse(controller, ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED, Bit(e, 15));
    PublishTrueFalse(controller, ATTR_NAME_ALL_RAID_RPI_SUPPORTED, Bit(e, 16));
    PublishEnabledDisabled(controller, ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS,
                           Bit(p.bDriveConfigurationFlags, 6));
    if (Bit(e, 15))
        PublishEnabledDisabled(controller, ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                               Bit(p.bDriveConfigurationFlags, 7));
    if (IsTrue(controller, ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED))
        PublishTrueFalse(controller, ATTR_NAME_RIGHT_PHYS_ENABLED, Bit(p.dwMoreNVRAMFlags, 5));
    if (IsTrue(controller, ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED))
        PublishTrueFalse(controller, ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT, !Bit(p.dwMoreNVRAMFlags, 9));
    if (IsTrue(controller, ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED)) {
        const std::uint16_t latency = p.wElevatorLatencySetting;
        const std::size_t known = sizeof kLatencySettings / sizeof kLatencySettings[0];
        Publish(controller, ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING,
                kLatencySettings[latency < known ? latency : 0]);
    }
    if (transformation) {
        // dwMoreConfigFlags exists only in structures that reach past it.
        const bool manual = p.dwTotalStructureLength > 196 && Bit(p.dwMoreConfigFlags, 2);
        Publish(controller, ATTR_NAME_CURRENT_REBUILD_MODE,
                manual ? ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL : ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC);
    }
}

void ReadArrayControllerInfo::PublishMNPDelay(Schema::ArrayController& controller, const Identify& identify,
                                              const MNPStatus& mnpStatus) {
    controller.RemoveAttribute(ATTR_NAME_MNP_DELAY);
    if (!IsTrue(controller, ATTR_NAME_VOD_SUPPORTED)) return;
    const std::uint16_t n = LogicalDriveCount(Read(identify));
    Publish(controller, ATTR_NAME_MNP_DELAY, Decimal(n != 0 ? Read(mnpStatus).wMNPDelay : MNP_DEFAULT));
}

void ReadArrayControllerInfo::PublishCacheRatio(Schema::ArrayController& controller, const Identify& identify,
                                                const CacheStatus& cacheStatus) {
    const CACHE_CONFIG_STATUS c = Read(cacheStatus);
    const unsigned shift = c.bMemorySizeShiftFactor % 32u;
    const std::uint32_t readSize = std::uint32_t(c.wReadCacheSize) << shift;
    const std::uint32_t writeSize = std::uint32_t(c.wWriteCacheSize) << shift;
    const std::uint32_t total = std::uint32_t(c.wTotalMemorySize) << shift;
    const std::uint32_t nonBattery = std::uint32_t(c.wNonBatteryBackedMemorySize) << shift;

    std::string defaultRatio = ATTR_VALUE_CACHE_RATIO_50_50;
    if (total == nonBattery)
        defaultRatio = ATTR_VALUE_CACHE_RATIO_100_0;
    else if (c.bDefaultPercentReadCache != 0 || c.bDefaultPercentWriteCache != 0)
        defaultRatio = CacheRatioText(c.bDefaultPercentReadCache, c.bDefaultPercentWriteCache);
    Publish(controller, ATTR_NAME_DEFAULT_CACHE_RATIO, defaultRatio);

    std::string ratio = ATTR_VALUE_CACHE_RATIO_100_0;
    if (LogicalDriveCount(Read(identify)) == 0) {
        ratio = defaultRatio;
    } else if (unsigned(c.bPercentReadCache) + c.bPercentWriteCache == 100) {
        ratio = CacheRatioText(c.bPercentReadCache, c.bPercentWriteCache);
    } else if (readSize != 0 || writeSize != 0) {
        if (total == 0) {
            // Cache in use but no memory reported: no share can be worked
            // out, so the controller's default stands.
            ratio = defaultRatio;
        } else {
            const auto percent = [total](std::uint32_t size) {
                return RoundToNearestFive(std::uint8_t(std::uint64_t(size) * 100 / total));
            };
            ratio = CacheRatioText(percent(readSize), percent(writeSize));
        }
    }
    Publish(controller, ATTR_NAME_CACHE_RATIO, ratio);
}

} // namespace Operations
