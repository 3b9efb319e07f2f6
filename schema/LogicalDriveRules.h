#pragma once
// The logical drive rules that need no device: the data-drive count of each
// RAID level, the code-to-text tables of logical drive structures, and the
// steps of building a logical drive configuration that create, extend and the RAID
// geometry model share. Schema::LogicalDrive offers them as its own.

#include "commands/payload/PayloadLayouts.h"
#include "common/Pointers.h"

#include <cstdint>
#include <string>

class BMICDevice;

namespace Schema {

struct LogicalDriveRules {
    // 65,535 cylinders x 255 heads x 32 (or 63) sectors.
    static constexpr std::uint64_t MAX_BOOT_BOUNDARY_32 = 534765600ull;
    static constexpr std::uint64_t MAX_BOOT_BOUNDARY_63 = 1052819775ull;
    static constexpr std::uint16_t MAX_CYLINDERS = 65535;
    static constexpr std::uint64_t MAX_LOGICAL_DRIVE_BOUNDARY = 0xFFFFFFFFull;

    // True when driveCount drives in parityGroups groups are valid for the
    // level; dataDrives receives the count as the rule gives it.
    static bool GetDataDriveCount(const std::string& raidLevel, std::uint16_t driveCount, std::uint8_t parityGroups,
                                  std::uint16_t& dataDrives);
    static std::string RaidLevelText(std::uint8_t faultTolerance, std::uint8_t distributionMode,
                                     std::uint16_t drivesConsumed);
    static std::string StatusText(const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status);
    static std::string ExpandFailureReasonText(const std::uint8_t& code);
    static std::string DataDistributionModeText(const std::uint8_t& code);
    static std::string TransformationCapabilityStatusText(const std::uint8_t& code);

    // The usable blocks of a planned logical drive: whole stripes, whole
    // cylinders below the boot boundary, and the caps. A drive count or
    // stripe size of 0 gives 0.
    static std::uint64_t AdjustSizeToGeometry(bool largeVolumeSupported, bool cap2To31, std::uint64_t availableBlocks,
                                              std::uint8_t sectorsPerTrack, std::uint16_t stripeSize,
                                              std::uint16_t driveCount, std::uint16_t dataDriveCount);
    static void BuildDriveParameterTable(DRIVE_PARAM_TABLE& table, std::uint8_t heads, std::uint8_t sectorsPerTrack,
                                         std::uint16_t cylinders);
    // Local time packed with the value (configuration signature) and the
    // split-mirror backup stamp.
    static std::uint32_t PackTimeStamp(std::uint16_t value);
    static void PackBackupTimeStamp(std::uint32_t& stamp);
    // Whether the configuration needs the 64-bit offset and blocks-per-drive
    // fields. False when the configuration gives no valid level or a zero
    // distribution factor: nothing can be computed from it.
    static bool NeedsExtendedFields(BMICDevice& controller, const Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config);
    // The version the configuration's contents call for (rules 1-12), given
    // whether the controller supports encryption.
    static std::uint8_t ConfigVersionFor(BMICDevice& controller, const Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config,
                                         bool encryptionSupported);
    // Clears (or signs) block 0 of a newly created logical drive; only when
    // the block could be read first.
    static void ClearFirstBlock(BMICDevice& controller, std::uint16_t driveNumber);
    static void WriteDiskSignature(BMICDevice& controller, std::uint16_t driveNumber, std::uint32_t signature);
};

} // namespace Schema
