#include "schema/LogicalDriveRules.h"

#include "schema/RizededAraNames.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/transport/Transports.h"
#include "common/Clock.h"
#include "schema/ControllerDriveMaps.h"

#include <cstring>
#include <ctime>

namespace Schema {

namespace LD = Interface::RizededAra::LogicalDrive;

namespace {

enum class Validity { AtLeastOne, Exactly2, Exactly3, EvenFrom4, ThreesFrom6, From3, From4, Groups3, Groups4,
                      EvenFrom6, EvenFrom8 };

struct RaidRule {
    const char* level;
    Validity valid;
    // Data drives of n drives in g groups; null for levels that have none.
    std::uint16_t (*data)(std::uint16_t n, std::uint8_t g);
    bool storeOnlyWhenValid;
};

using U16 = std::uint16_t;
constexpr RaidRule kRaidRules[] = {
    {LD::ATTR_VALUE_RAID_0, Validity::AtLeastOne, [](U16 n, std::uint8_t) -> U16 { return n; }, false},
    {LD::ATTR_VALUE_RAID_1, Validity::Exactly2, [](U16 n, std::uint8_t) -> U16 { return n / 2; }, false},
    {LD::ATTR_VALUE_RAID_1YDM, Validity::Exactly3, [](U16 n, std::uint8_t) -> U16 { return n / 3; }, false},
    {LD::ATTR_VALUE_RAID_10, Validity::EvenFrom4, [](U16 n, std::uint8_t) -> U16 { return n / 2; }, false},
    {LD::ATTR_VALUE_RAID_10YDM, Validity::ThreesFrom6, [](U16 n, std::uint8_t) -> U16 { return n / 3; }, false},
    {LD::ATTR_VALUE_RAID_4, Validity::From3, [](U16 n, std::uint8_t) -> U16 { return U16(n - 1); }, false},
    {LD::ATTR_VALUE_RAID_5, Validity::From3, [](U16 n, std::uint8_t) -> U16 { return U16(n - 1); }, false},
    {LD::ATTR_VALUE_RAID_6, Validity::From4, [](U16 n, std::uint8_t) -> U16 { return U16(n - 2); }, false},
    {LD::ATTR_VALUE_RAID_50, Validity::Groups3, [](U16 n, std::uint8_t g) -> U16 { return U16(n - g); }, true},
    {LD::ATTR_VALUE_RAID_60, Validity::Groups4, [](U16 n, std::uint8_t g) -> U16 { return U16(n - 2 * g); }, true},
    {LD::ATTR_VALUE_RAID_51, Validity::EvenFrom6, [](U16 n, std::uint8_t) -> U16 { return U16(n / 2 - 1); }, false},
    {LD::ATTR_VALUE_RAID_61, Validity::EvenFrom8, [](U16 n, std::uint8_t) -> U16 { return U16(n / 2 - 2); }, false},
};

bool isValid(Validity rule, unsigned n, unsigned g) {
    switch (rule) {
    case Validity::AtLeastOne: return n >= 1;
    case Validity::Exactly2: return n == 2;
    case Validity::Exactly3: return n == 3;
    case Validity::EvenFrom4: return n >= 4 && n % 2 == 0;
    case Validity::ThreesFrom6: return n >= 6 && n % 3 == 0;
    case Validity::From3: return n >= 3;
    case Validity::From4: return n >= 4;
    case Validity::Groups3: return n >= 6 && g >= 2 && n % g == 0 && n / g >= 3;
    case Validity::Groups4: return n >= 8 && g >= 2 && n % g == 0 && n / g >= 4;
    case Validity::EvenFrom6: return n >= 6 && n % 2 == 0;
    case Validity::EvenFrom8: return n >= 8 && n % 2 == 0;
    }
    return false;
}

template <std::size_t N>
std::string lookup(const char* const (&table)[N], std::size_t code, const char* fallback) {
    return code < N && table[code] != nullptr ? table[code] : fallback;
}

std::tm localNow() {
    const std::time_t now = Common::clock().wallTime();
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

bool LogicalDriveRules::GetDataDriveCount(const std::string& raidLevel, std::uint16_t driveCount,
                                          std::uint8_t parityGroups, std::uint16_t& dataDrives) {
    for (const auto& rule : kRaidRules) {
        if (raidLevel != rule.level) continue;
        const bool valid = isValid(rule.valid, driveCount, parityGroups);
        if (valid || !rule.storeOnlyWhenValid) dataDrives = rule.data(driveCount, parityGroups);
        return valid;
    }
    return false;   // RAID 1E and unknown levels have no rule
}

std::string LogicalDriveRules::RaidLevelText(std::uint8_t faultTolerance, std::uint8_t distributionMode,
                                             std::uint16_t drivesConsumed) {
    switch (faultTolerance) {
    case 0: return LD::ATTR_VALUE_RAID_0;
    case 1: return LD::ATTR_VALUE_RAID_4;
    case 2: return drivesConsumed == 1 ? LD::ATTR_VALUE_RAID_1 : LD::ATTR_VALUE_RAID_10;
    case 3: return distributionMode == 2 ? LD::ATTR_VALUE_RAID_5 : LD::ATTR_VALUE_RAID_50;
    case 4: return LD::ATTR_VALUE_RAID_51;
    case 5: return distributionMode == 2 ? LD::ATTR_VALUE_RAID_6 : LD::ATTR_VALUE_RAID_60;
    case 6:
        if (distributionMode != 2) return std::string();
        return drivesConsumed <= 2 ? LD::ATTR_VALUE_RAID_1YDM : LD::ATTR_VALUE_RAID_10YDM;
    default: return std::string();
    }
}

std::string LogicalDriveRules::StatusText(const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status) {
    static const char* const kTexts[] = {
        LD::ATTR_VALUE_STATUS_OK, LD::ATTR_VALUE_STATUS_FAILED, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED,
        LD::ATTR_VALUE_STATUS_INTERIM_RECOVERY, LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY,
        LD::ATTR_VALUE_STATUS_RECOVERING, LD::ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED,
        LD::ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED, LD::ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING,
        LD::ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED, LD::ATTR_VALUE_STATUS_EXPANDING,
        LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE, LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION,
        LD::ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT, LD::ATTR_VALUE_STATUS_EJECTED,
        LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, LD::ATTR_VALUE_STATUS_UNKNOWN, LD::ATTR_VALUE_STATUS_UNKNOWN,
        LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS, LD::ATTR_VALUE_STATUS_RPI_QUEUED,
        LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY,
        LD::ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE, LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION,
        LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF,
        LD::ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED,
        LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER,
    };
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(status.get());
    if (bytes == nullptr || status.byteLength() <= 538) return LD::ATTR_VALUE_STATUS_UNKNOWN;
    std::string text = lookup(kTexts, bytes[0], LD::ATTR_VALUE_STATUS_UNKNOWN);
    if (text == LD::ATTR_VALUE_STATUS_OK && (bytes[538] & 0x80) != 0) text = LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    return text;
}

std::string LogicalDriveRules::ExpandFailureReasonText(const std::uint8_t& code) {
    switch (code) {
    case 0: return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_SUCCESS;
    case 0x81: return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_CACHE_BOARD_MISSING;
    case 0x82: return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_PROGRESS_DATA_INVALID;
    case 0x83: return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_ERROR;
    case 0x84: return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_SET_CONFIG_ISSUED;
    case 0x85: return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_CACHE_ERROR;
    default: return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_ANY;
    }
}

std::string LogicalDriveRules::DataDistributionModeText(const std::uint8_t& code) {
    static const char* const kTexts[] = {
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_OS_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DIRECT_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_BLOCK_INTERLEAVE_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_BLOCK_INTERLEAVE_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_BLOCK_INTERLEAVE_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_MULTI_BLOCK_INTERLEAVE_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MIXED_DRIVE_CAPACITY_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_PARITY_GROUP_MAPPING,
        nullptr,
        nullptr,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_GROUP_INTERLEAVE_MAPPING,
    };
    return lookup(kTexts, code, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN);
}

std::string LogicalDriveRules::TransformationCapabilityStatusText(const std::uint8_t& code) {
    static const char* const kTexts[] = {
        LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK,
        LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_NOT_CONFIGURED,
        LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_FAILED,
        LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_NO_RESERVED_SECTORS,
    };
    return lookup(kTexts, code, LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK);
}

std::uint64_t LogicalDriveRules::AdjustSizeToGeometry(bool largeVolumeSupported, bool cap2To31,
                                                      std::uint64_t availableBlocks, std::uint8_t sectorsPerTrack,
                                                      std::uint16_t stripeSize, std::uint16_t driveCount,
                                                      std::uint16_t dataDriveCount) {
    if (driveCount == 0 || stripeSize == 0) return 0;
    const std::uint64_t perDrive = availableBlocks / driveCount;
    const std::uint64_t rest = perDrive % stripeSize;
    std::uint64_t size = (perDrive - rest) * dataDriveCount + rest;
    if (sectorsPerTrack == 32 && size < MAX_BOOT_BOUNDARY_32) size -= size % (255u * 32u);
    else if (sectorsPerTrack == 63 && size < MAX_BOOT_BOUNDARY_63) size -= size % (255u * 63u);
    if (!largeVolumeSupported && size > MAX_LOGICAL_DRIVE_BOUNDARY) size = MAX_LOGICAL_DRIVE_BOUNDARY;
    if (cap2To31 && size > 0x80000000ull) size = 0x80000000ull;
    return size;
}

void LogicalDriveRules::BuildDriveParameterTable(DRIVE_PARAM_TABLE& table, std::uint8_t heads,
                                                 std::uint8_t sectorsPerTrack, std::uint16_t cylinders) {
    table.wMaxCylinders = cylinders;
    table.wLandingZone = cylinders;
    table.bMaxHeads = heads;
    table.bSectorsPerTrack = sectorsPerTrack;
    table.wPreCompCylinder = 0xFFFF;
    table.bDriveControl = heads >= 9 ? 8 : 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&table);
    std::uint8_t sum = 0;
    for (int i = 0; i < 15; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    table.bChecksum = static_cast<std::uint8_t>(-sum);
}

std::uint32_t LogicalDriveRules::PackTimeStamp(std::uint16_t value) {
    const std::tm t = localNow();
    return (static_cast<std::uint32_t>(t.tm_sec) & 0x3F) | ((static_cast<std::uint32_t>(t.tm_min) & 0x3F) << 6) |
           ((static_cast<std::uint32_t>(t.tm_hour) & 0x1F) << 12) |
           ((static_cast<std::uint32_t>(t.tm_mday) & 0x1F) << 17) |
           ((static_cast<std::uint32_t>(t.tm_mon) & 0x0F) << 22) | ((static_cast<std::uint32_t>(value) % 64) << 26);
}

void LogicalDriveRules::PackBackupTimeStamp(std::uint32_t& stamp) {
    const std::tm t = localNow();
    stamp = (static_cast<std::uint32_t>(t.tm_min) & 0x3F) | ((static_cast<std::uint32_t>(t.tm_hour) & 0x1F) << 6) |
            ((static_cast<std::uint32_t>(t.tm_mday) & 0x1F) << 11) |
            ((static_cast<std::uint32_t>(t.tm_mon + 1) & 0x0F) << 16) |
            ((static_cast<std::uint32_t>(t.tm_year + 1900) & 0xFFF) << 20);
}

bool LogicalDriveRules::NeedsExtendedFields(BMICDevice& controller,
                                            const Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config) {
    const LOGICAL_DRIVE_CONFIG& c = *config;
    LogicalDriveConfigDataDriveMap dataDrives(config, controller);
    const auto n = static_cast<std::uint16_t>(dataDrives.CountDrives());
    const std::string level = RaidLevelText(static_cast<std::uint8_t>(c.wFaultToleranceMode & 0xFF),
                                            c.bDataDistributionMode, c.wDrivesConsumedForFaultTolerance);
    std::uint16_t d = 0;
    const std::uint64_t s = c.wDistribution;
    // The counts come from the controller: without a valid level and a
    // distribution factor there is nothing to divide by.
    if (!GetDataDriveCount(level, n, c.bNumberOfParityGroups, d) || d == 0 || s == 0) return false;

    const auto& table = c.logicalDriveParamTable;
    const std::uint64_t total = table.wMaxCylinders == 0xFFFF
                                    ? c.qwBigBlocksInLogicalDrive
                                    : std::uint64_t(table.bMaxHeads) * table.bSectorsPerTrack * table.wMaxCylinders;
    std::uint64_t perDrive = 0;
    if ((total / s) % d == 0) perDrive = s * (total / (s * d)) + total % s;
    else perDrive = s * (total / (s * d) + 1);
    return c.qwExtendedOffsetToData > 0xFFFFFFFFull || perDrive > 0xFFFFFFFFull;
}

std::uint8_t LogicalDriveRules::ConfigVersionFor(BMICDevice& controller,
                                                 const Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config,
                                                 bool encryptionSupported) {
    const LOGICAL_DRIVE_CONFIG& c = *config;
    LogicalDriveConfigSpareDriveMap spares(config, controller);
    if (c.bLUCacheWritePolicy == 3) return 16;
    if (c.bLogicalDriveAlignment != 0) return 15;
    if (encryptionSupported) return 15;
    if (c.bMoreUnitFlags & 0x08) return 14;
    if ((c.bLogicalDriveProperty & 0x04) || (c.bMoreUnitFlags & 0x01)) return 13;
    if ((c.bLogicalDriveProperty & 0x02) || (c.bFastParityInitialization & 0x01)) return 11;
    if (NeedsExtendedFields(controller, config)) return 10;
    if (c.qwBigBlocksInLogicalDrive > MAX_LOGICAL_DRIVE_BOUNDARY) return 9;
    if (c.logicalDriveParamTable.bSectorsPerTrack == 32 && c.logicalDriveParamTable.wMaxCylinders == MAX_CYLINDERS &&
        c.qwBigBlocksInLogicalDrive != 0)
        return 8;
    if (spares.CountDrives() >= 2) return 7;
    if (c.qwBigBlocksInLogicalDrive != 0) return 5;
    return 4;
}

namespace {
// Both first-block commands move one block: the transfer length in the
// request counts blocks, not bytes.
constexpr std::uint32_t kOneBlock = 1;

// Block 0 of the drive in a one-attempt read; false when it could not be read.
bool readFirstBlock(BMICDevice& controller, std::uint16_t driveNumber, std::uint8_t (&block)[512]) {
    SenseLogicalDriveCommand<ReadLogicalDriveTrait> read(driveNumber, kOneBlock);
    read.SetRetryCount(0);
    if (!read.Send(controller) || read.GetBufferSize() < sizeof block) return false;
    std::memcpy(block, read.GetBuffer(), sizeof block);
    return true;
}

void writeFirstBlock(BMICDevice& controller, std::uint16_t driveNumber, const std::uint8_t (&block)[512]) {
    SetLogicalDriveCommand<WriteLogicalDriveTrait> write(driveNumber, kOneBlock);
    write.SetBuffer(block, sizeof block);
    write.Send(controller);
}
} // namespace

void LogicalDriveRules::ClearFirstBlock(BMICDevice& controller, std::uint16_t driveNumber) {
    std::uint8_t block[512] = {};
    if (!readFirstBlock(controller, driveNumber, block)) return;
    const std::uint8_t zeros[512] = {};
    writeFirstBlock(controller, driveNumber, zeros);
}

void LogicalDriveRules::WriteDiskSignature(BMICDevice& controller, std::uint16_t driveNumber, std::uint32_t signature) {
    std::uint8_t block[512] = {};
    if (!readFirstBlock(controller, driveNumber, block)) return;
    if (block[440] != 0 || block[441] != 0 || block[442] != 0 || block[443] != 0) return;
    block[440] = static_cast<std::uint8_t>(signature >> 24);
    block[441] = static_cast<std::uint8_t>(signature >> 16);
    block[442] = static_cast<std::uint8_t>(signature >> 8);
    block[443] = static_cast<std::uint8_t>(signature);
    writeFirstBlock(controller, driveNumber, block);
}

} // namespace Schema
