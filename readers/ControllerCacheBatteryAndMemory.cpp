// The controller's array accelerator: cache status and state, the cache
// board with its batteries or capacitor pack, the memory module, the cache
// sizes and the memory a capacity transformation may use. The reader runs in
// both passes of re-enumeration, so what may be left unset is removed first.

#include "readers/ReadArrayControllerInfo.h"

#include "common/Containers.h"
#include "common/Convertible.h"
#include "readers/ControllerPublishing.h"
#include "readers/ReplyBytes.h"
#include "schema/Controllers.h"

#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Operations {

namespace {

using ControllerPublishing::Publish;
using ControllerPublishing::PublishIfNotEmpty;
using ControllerPublishing::TwoValued;

constexpr const char* kCacheStatus = "ATTR_NAME_CACHE_STATUS";
constexpr const char* kCacheState = "ATTR_NAME_CACHE_STATE";
constexpr const char* kWaitForCacheRoom = "ATTR_NAME_WAIT_FOR_CACHE_ROOM";
constexpr const char* kCacheAutoRevision = "ATTR_NAME_CACHE_AUTO_REVISION";
constexpr const char* kCacheDisabled = "ATTR_NAME_CACHE_DISABLED";
constexpr const char* kFlashMemoryDetached = "ATTR_NAME_FLASH_MEMORY_DETACHED";
constexpr const char* kCanWaitForCacheRoom = "ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM";
constexpr const char* kAllowsRecoverCacheModule = "ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE";
constexpr const char* kGlowwormSupported = "ATTR_NAME_GLOWWORM_SUPPORTED";
constexpr const char* kGlowwormInstalled = "ATTR_NAME_GLOWWORM_INSTALLED";
constexpr const char* kBoardPresent = "ATTR_NAME_CACHE_BOARD_PRESENT";
constexpr const char* kBatteryPackCount = "ATTR_NAME_BATTERY_PACK_COUNT";
constexpr const char* kBatteryStatus = "ATTR_NAME_BATTERY_STATUS";
constexpr const char* kBatteryFailedList = "ATTR_NAME_BATTERY_FAILED_LIST";
constexpr const char* kNoBatteryWriteCache = "ATTR_NAME_NO_BATTERY_WRITE_CACHE";   // the logical drive's name
constexpr const char* kModuleDataWidth = "ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH";
constexpr const char* kModuleTransferRate = "ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE";
constexpr const char* kTransformationCacheSize = "ATTR_NAME_TRANSFORMATION_CACHE_SIZE";
constexpr const char* kPowerlessTransformation = "ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT";
constexpr const char* kLogicalDriveCount = "ATTR_NAME_LOGICAL_DRIVE_COUNT";

constexpr const char* kSizeRead = "ATTR_NAME_CACHE_SIZE_READ";
constexpr const char* kSizeWrite = "ATTR_NAME_CACHE_SIZE_WRITE";
constexpr const char* kSizeTotal = "ATTR_NAME_CACHE_SIZE_TOTAL";
constexpr const char* kSizeBacked = "ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC";
constexpr const char* kSizeNotBacked = "ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC";
constexpr const char* kParityReadErrors = "ATTR_NAME_CACHE_PARITY_READ_ERRORS";
constexpr const char* kParityWriteErrors = "ATTR_NAME_CACHE_PARITY_WRITE_ERRORS";
constexpr const char* kSurfaceAnalysisUpdate = "ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE";
constexpr const char* kHasBbwc = "ATTR_NAME_CACHE_HAS_BBWC";
constexpr const char* kFirmwareVersion = "ATTR_NAME_FIRMWARE_VERSION";
constexpr const char* kControllerName = "ATTR_NAME_CONTROLLER_NAME";

constexpr const char* kRemovedBeforeSizes[] = {
    kSizeRead,        kSizeWrite,         kSizeTotal,      kSizeBacked,        kSizeNotBacked,
    "ATTR_NAME_CACHE_RATIO", kBatteryPackCount, kBatteryStatus, kBatteryFailedList,
};

constexpr const char* kCacheProblem = "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM";

// Why the controller disabled its cache, by wCacheDisableCode.
struct DisableRow {
    std::uint16_t code;
    const char* state;
    bool cacheProblem;   // the controller is not OK either
};
constexpr DisableRow kDisableCodes[] = {
    {0, "ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD", true},
    {1, "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES", false},
    {2, "ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT", false},
    {3, "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES", false},
    {4, "ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED", false},
    {5, "ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS", false},
    {6, "ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS", false},
    {7, "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER", false},
    {8, "ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH", false},
    {12, "ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_CAPACITOR_CHARGE_IS_LOW", false},
    {13, "ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_FLASH_MEMORY_ERASING", false},
    {17, "ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR", true},
    {18, "ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR", true},
    {20, "ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS", false},
    {21, "ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST", false},
    {22, "ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED", false},
    {23, "ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES", false},
    {24, "ATTR_VALUE_CACHE_STATE_DISABLED_MODULE_NOT_SUPPORTED_BY_FIRMWARE", false},
    {25, "ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES", false},
    {26, "ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_CAPACITOR_NOT_ATTACHED", false},
    {27, "ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_BACKUP_OPERATION_FAILED", false},
    {28, "ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_RESTORE_OPERATION_FAILED", false},
    {29, "ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_HARDWARE_FAILURE", false},
    {30, "ATTR_VALUE_CACHE_STATE_DISABLED_GLOWWORM_CAPACITOR_CHARGE_FAILED", false},
    {31, "ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE", false},
    {32, "ATTR_VALUE_CACHE_STATE_DISABLED_CHARGER_FAILED", false},
    {33, "ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR", false},
};

// dwCacheFlags bits.
constexpr std::uint32_t kConfigured = 1u << 0;
constexpr std::uint32_t kTemporarilyDisabled = 1u << 1;
constexpr std::uint32_t kPermanentlyDisabled = 1u << 2;
constexpr std::uint32_t kValidDataFound = 1u << 3;
constexpr std::uint32_t kLowBatteryDataLoss = 1u << 4;
constexpr std::uint32_t kErrorMask = 0xFFF4EFE0u;
constexpr std::uint32_t kGlowwormInstalledBit = 1u << 16;
constexpr std::uint32_t kFlashDetached = 1u << 17;
constexpr std::uint32_t kIncompatibleModule = 1u << 19;

// dwEvenMoreControllerFlags bits.
constexpr std::uint32_t kSizesWithoutBoard = 1u << 13;
constexpr std::uint32_t kFailsafeSpeed = 1u << 27;

// The subsystem information's length and cache module fields.
constexpr std::size_t kSubsystemLengthOffset = 704;
constexpr std::size_t kModuleDataWidthOffset = 1256;
constexpr std::size_t kModuleTransferRateOffset = 1258;

// Controller models whose firmware before a version cannot do something:
// an exemption from the transformation memory cap, surface analysis as it
// is now run. Thresholds compare in single precision.
struct FirmwareRow {
    const char* controllerName;
    float threshold;
};
constexpr FirmwareRow kExemptionRows[] = {
    {"ATTR_VALUE_CONTROLLER_NAME_VELAR_E410", 3.50f},
};
constexpr FirmwareRow kSurfaceAnalysisRows[] = {
    {"ATTR_VALUE_CONTROLLER_NAME_VELAR_A110", 2.52f}, {"ATTR_VALUE_CONTROLLER_NAME_VELAR_A120", 2.52f},
    {"ATTR_VALUE_CONTROLLER_NAME_VELAR_A130", 2.60f}, {"ATTR_VALUE_CONTROLLER_NAME_VELAR_B210", 1.80f},
    {"ATTR_VALUE_CONTROLLER_NAME_VELAR_B220", 1.80f}, {"ATTR_VALUE_CONTROLLER_NAME_VELAR_E410", 3.02f},
    {"ATTR_VALUE_CONTROLLER_NAME_VELAR_E420", 3.02f},
};
// Two controllers that set their cache ratio elsewhere.
constexpr const char* kNoCacheRatio[] = {"ATTR_VALUE_CONTROLLER_NAME_VELAR_G510", "ATTR_VALUE_CONTROLLER_NAME_VELAR_G520"};

template <class S>
bool Holds(const Common::copy_ptr<S>& holder) {
    return holder.get() != nullptr && holder.byteLength() >= sizeof(S);
}

std::uint32_t EvenMoreFlags(const ReadArrayControllerInfo::Identify& identify) {
    return ReadArrayControllerInfo::HasEvenMoreControllerFlags(identify) ? identify->dwEvenMoreControllerFlags : 0;
}

// A memory size field in the unit the attributes use: shifted by the
// controller's shift factor, then doubled, in 32 bits. A shift of 32 or more
// moves every bit out.
std::uint32_t Shifted(std::uint16_t field, std::uint8_t shift) {
    return shift >= 32 ? 0u : static_cast<std::uint32_t>(field) << shift;
}
std::uint32_t Size(std::uint16_t field, std::uint8_t shift) { return 2u * Shifted(field, shift); }

std::string Decimal(std::uint64_t value) { return std::to_string(value); }

std::string CacheStateForCode(Schema::ArrayController& controller, std::uint16_t code, bool dirty) {
    for (const auto& row : kDisableCodes) {
        if (row.code != code) continue;
        // A dirty cache waiting on its board is no wrong board.
        if (code == 0 && dirty) return std::string();
        if (row.cacheProblem) controller.SetNotOkState(kCacheProblem);
        return row.state;
    }
    return "ATTR_VALUE_CACHE_STATE_DISABLED_RUN_TDX";
}

} // namespace

void ReadArrayControllerInfo::PublishCacheBatteryAndMemory(ReadArrayControllerInfo& operation,
                                                           Schema::ArrayController& controller,
                                                           const CacheStatus& cacheStatus, const Identify& identify,
                                                           const Subsystem& subsystem) {
    if (!Holds(cacheStatus) || !Holds(identify)) return;
    const CACHE_CONFIG_STATUS& cache = *cacheStatus;
    const IDENTIFY_CONTROLLER& id = *identify;
    const std::uint32_t flags = cache.dwCacheFlags;
    const std::uint32_t evenMore = EvenMoreFlags(identify);
    const bool board = cache.bBoardPresent != 0;

    controller.RemoveAttribute(kCacheStatus);
    controller.RemoveAttribute(kCacheState);
    controller.RemoveAttribute(kWaitForCacheRoom);

    bool dirty = false;
    if ((id.pbFeaturesSupported[3] & 0x06) == 0x06) {
        PublishIfNotEmpty(controller, kCacheAutoRevision, static_cast<std::uint8_t>(cache.bCacheAutoRev));
        unsigned long long logicalDrives = 0;
        if (controller.HasAttribute(kLogicalDriveCount))
            Common::Convertible::parseUInt64(logicalDrives, controller.GetValueAsString(kLogicalDriveCount));
        dirty = (cache.bDetailedGlowwormHardwareStatus[2] & 1) && logicalDrives != 0;
    }

    std::string status = "ATTR_VALUE_CACHE_STATUS_OK";
    std::string state;
    if (board) {
        PublishIfNotEmpty(controller, kCacheDisabled,
                          TwoValued(kCacheDisabled, flags & (kTemporarilyDisabled | kPermanentlyDisabled)));
        if (!(flags & kConfigured)) {
            status = "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED";
            if (flags & (kTemporarilyDisabled | kPermanentlyDisabled)) {
                status = (flags & kPermanentlyDisabled) ? "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED"
                                                        : "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED";
                state = CacheStateForCode(controller, cache.wCacheDisableCode, dirty);
            }
        }
    }

    if (flags & kValidDataFound) state = "ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE";
    if (flags & kLowBatteryDataLoss) state = "ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT";
    if (flags & kErrorMask) state = "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_TDX";
    if (flags & kIncompatibleModule) {
        state = "ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE";
        controller.SetNotOkState("ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED");
    }
    if (flags & kFlashDetached)
        PublishIfNotEmpty(controller, kFlashMemoryDetached, TwoValued(kFlashMemoryDetached, true));

    const bool canWait = cache.bCacheSupportFlags >> 2 & 1;
    Publish(controller, kCanWaitForCacheRoom, TwoValued(kCanWaitForCacheRoom, canWait));
    if (canWait)
        PublishIfNotEmpty(controller, kWaitForCacheRoom,
                          TwoValued(kWaitForCacheRoom, cache.bCacheConfigurationFlags >> 2 & 1));
    Publish(controller, kAllowsRecoverCacheModule,
            TwoValued(kAllowsRecoverCacheModule, cache.bCacheSupportFlags >> 5 & 1));
    const bool glowworm = id.dwYetMoreControllerFlags >> 31 & 1;
    Publish(controller, kGlowwormSupported, TwoValued(kGlowwormSupported, glowworm));
    if (glowworm)
        PublishIfNotEmpty(controller, kGlowwormInstalled,
                          TwoValued(kGlowwormInstalled, flags & kGlowwormInstalledBit));

    if (dirty) state = "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_ORCHIDE_CACHE";
    if (evenMore & kFailsafeSpeed) state = "ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED";
    PublishIfNotEmpty(controller, kCacheStatus, status);
    PublishIfNotEmpty(controller, kCacheState, state);

    for (const char* name : kRemovedBeforeSizes) controller.RemoveAttribute(name);

    if (board) {
        PublishIfNotEmpty(controller, kBoardPresent, TwoValued(kBoardPresent, true));
        const std::uint16_t batteries = cache.wBatteryCount;
        const std::uint16_t failed = cache.wFailedBatteries;
        PublishIfNotEmpty(controller, kBatteryPackCount, Decimal(batteries));
        if (batteries != 0) {
            const auto charged = std::bitset<16>(cache.wBatteryStatus).count();
            const char* text = failed != 0            ? "ATTR_VALUE_BATTERY_STATUS_FAILED"
                               : charged != batteries ? "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED"
                                                      : "ATTR_VALUE_BATTERY_STATUS_OK";
            PublishIfNotEmpty(controller, kBatteryStatus, text);
        }
        if (batteries != 0 && failed != 0) {
            Common::list<Core::AttributeValue> numbers;
            for (unsigned bit = 0; bit < 16; ++bit)
                if (failed >> bit & 1) numbers.push_back(Core::AttributeValue(static_cast<std::uint8_t>(bit)));
            PublishIfNotEmpty(controller, kBatteryFailedList, Core::AttributeValue(numbers));
        }
        PublishCacheSizes(operation, controller, cacheStatus, identify);
        PublishIfNotEmpty(controller, kNoBatteryWriteCache,
                          (cache.bCacheConfigurationFlags >> 1 & 1)
                              ? "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED"
                              : "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED");
        const std::uint8_t* info = reinterpret_cast<const std::uint8_t*>(subsystem.get());
        const std::size_t infoSize = subsystem.get() ? static_cast<std::size_t>(subsystem.byteLength()) : 0;
        if (infoSize != 0) {
            // The reply says how much of it is valid; a field beyond the
            // buffer itself counts as absent whatever the reply claims.
            const ReplyBytes bytes(info, infoSize);
            const std::uint32_t length = static_cast<std::uint32_t>(bytes.field(kSubsystemLengthOffset, 4));
            if (length > kModuleDataWidthOffset && infoSize >= kModuleDataWidthOffset + 2)
                PublishIfNotEmpty(controller, kModuleDataWidth,
                                  static_cast<std::uint16_t>(bytes.field(kModuleDataWidthOffset, 2)));
            if (length > kModuleTransferRateOffset && infoSize >= kModuleTransferRateOffset + 2)
                PublishIfNotEmpty(controller, kModuleTransferRate,
                                  static_cast<std::uint16_t>(bytes.field(kModuleTransferRateOffset, 2)));
        }
    } else {
        PublishIfNotEmpty(controller, kBoardPresent, TwoValued(kBoardPresent, false));
        controller.RemoveAttribute(kCacheStatus);
        if (evenMore & kSizesWithoutBoard) PublishCacheSizes(operation, controller, cacheStatus, identify);
        Publish(controller, kTransformationCacheSize, Decimal(2u * controller.GetExpansionMemorySize()));
        Publish(controller, kPowerlessTransformation,
                TwoValued(kPowerlessTransformation, controller.IsPowerlessTransformationSupported()));
    }
}

void ReadArrayControllerInfo::PublishCacheSizes(ReadArrayControllerInfo&, Schema::ArrayController& controller,
                                                const CacheStatus& cacheStatus, const Identify& identify) {
    if (!Holds(cacheStatus) || !Holds(identify)) return;
    const CACHE_CONFIG_STATUS& cache = *cacheStatus;
    const std::uint8_t shift = cache.bMemorySizeShiftFactor;

    if (cache.bBoardPresent != 0) {
        PublishIfNotEmpty(controller, kParityReadErrors, Decimal(cache.wParityReadErrors));
        PublishIfNotEmpty(controller, kParityWriteErrors, Decimal(cache.wParityWriteErrors));
    }
    if (EvenMoreFlags(identify) & kSizesWithoutBoard) {
        PublishIfNotEmpty(controller, kSizeRead, Decimal(Size(cache.wReadCacheSize, shift)));
        PublishIfNotEmpty(controller, kSizeWrite, Decimal(Size(cache.wWriteCacheSize, shift)));
    } else {
        PublishIfNotEmpty(controller, kSizeTotal, Decimal(Size(cache.wTotalMemorySize, shift)));
        // Read and write sizes of a split the firmware still rounds are not shown.
        if (unsigned(cache.bPercentReadCache) + cache.bPercentWriteCache <= 98) {
            PublishIfNotEmpty(controller, kSizeRead, Decimal(Size(cache.wReadCacheSize, shift)));
            PublishIfNotEmpty(controller, kSizeWrite, Decimal(Size(cache.wWriteCacheSize, shift)));
        }
    }
    PublishIfNotEmpty(controller, kSizeNotBacked, Decimal(Size(cache.wNonBatteryBackedMemorySize, shift)));
    const std::uint32_t backed = Shifted(cache.wTotalMemorySize, shift) - Shifted(cache.wNonBatteryBackedMemorySize, shift);
    PublishIfNotEmpty(controller, kSizeBacked, Decimal(2u * backed));

    std::uint32_t memory = 0;
    if (cache.wBatteryCount != 0) {
        if (controller.HasAttribute(kBatteryStatus) &&
            controller.GetValueAsString(kBatteryStatus) == "ATTR_VALUE_BATTERY_STATUS_OK")
            memory = controller.HasExpansionMemory() ? controller.GetExpansionMemorySize() : backed;
    } else if (controller.IsPowerlessTransformationSupported()) {
        memory = controller.GetExpansionMemorySize();
    }

    bool exempt = false;
    if (identify->bControllerFlags & 0x04)
        exempt = controller.HasAttributeValue(kBoardPresent, TwoValued(kBoardPresent, true)) ||
                 controller.IsPowerlessTransformationSupported();
    const std::string version = controller.GetValueAsString(kFirmwareVersion);
    const float firmware = static_cast<float>(std::strtod(version.c_str(), nullptr));
    const std::string name = controller.GetValueAsString(kControllerName);
    for (const auto& row : kExemptionRows)
        if (name == row.controllerName && firmware < row.threshold) exempt = false;
    bool needsUpdate = false;
    for (const auto& row : kSurfaceAnalysisRows)
        if (name == row.controllerName && firmware < row.threshold) needsUpdate = true;
    Publish(controller, kSurfaceAnalysisUpdate, TwoValued(kSurfaceAnalysisUpdate, needsUpdate));

    std::uint32_t transformation = 2u * memory;
    if (transformation > 0xFFFF && !exempt) transformation = 0xFFFF;
    Publish(controller, kTransformationCacheSize, Decimal(transformation));
    Publish(controller, kHasBbwc, TwoValued(kHasBbwc, backed != 0));

    for (const char* model : kNoCacheRatio)
        if (name == model) return;
    PublishCacheRatio(controller, identify, cacheStatus);
}

} // namespace Operations
