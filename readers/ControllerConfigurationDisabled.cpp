// Why a controller refuses configuration changes: its identify data flags
// what it found in the stored configuration that it cannot run. Several
// flags may be set at once; the one examined last wins.

#include "readers/ReadArrayControllerInfo.h"

#include "readers/ControllerPublishing.h"
#include "schema/Controllers.h"

#include <cstdint>
#include <string>

namespace Operations {

namespace {

using ControllerPublishing::PublishIfNotEmpty;
using ControllerPublishing::TwoValued;

constexpr const char* kStatus = "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS";
constexpr const char* kUnsupportedSasDrives = "ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES";
constexpr const char* kR5WithoutCache = "ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE";

enum class Flags { Swapped, MoreSwapped, YetMoreSwapped };

// Within a chain only the first set bit counts; each chain, and each step
// outside one, replaces what the steps before it found.
struct Step {
    Flags flags;
    std::uint16_t mask;
    int chain;   // 0: a step of its own
    const char* status;
};

constexpr Step kSteps[] = {
    {Flags::Swapped, 0x04, 0, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG"},
    {Flags::Swapped, 0x20, 1, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED"},
    {Flags::Swapped, 0x40, 1, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED"},
    {Flags::Swapped, 0x80, 1, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE"},
    {Flags::MoreSwapped, 0x18, 0, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID"},
    {Flags::MoreSwapped, 0x40, 0, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED"},
    {Flags::YetMoreSwapped, 0x04, 2, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_QMR"},
    {Flags::YetMoreSwapped, 0x08, 2, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_QMR_MAX_VOLUMES"},
    {Flags::YetMoreSwapped, 0x10, 2, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_QMR"},
    {Flags::YetMoreSwapped, 0x20, 2, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_QMR_RAID"},
    {Flags::YetMoreSwapped, 0x40, 2, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_QMR"},
};

constexpr std::uint16_t kUnsupportedSasDrivesBit = 0x0200;
constexpr std::uint16_t kR5WithoutCacheBit = 0x0400;

} // namespace

void ReadArrayControllerInfo::PublishConfigurationDisabledStatus(ReadArrayControllerInfo&,
                                                                 Schema::ArrayController& controller,
                                                                 const Identify& identify) {
    if (identify.get() == nullptr || identify.byteLength() < sizeof(IDENTIFY_CONTROLLER)) return;
    // A controller outside array mode keeps no configuration of its own to refuse.
    if (!IsArrayMode(identify)) return;
    const std::uint16_t words[] = {identify->bSwappedCableFlags, identify->bMoreSwappedCableFlags,
                                   identify->wYetMoreSwappedCableFlags};
    const char* status = "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK";
    int chainTaken = -1;
    for (const auto& step : kSteps) {
        if (step.chain != 0 && step.chain == chainTaken) continue;
        if (!(words[static_cast<int>(step.flags)] & step.mask)) continue;
        status = step.status;
        if (step.chain != 0) chainTaken = step.chain;
    }
    const std::uint16_t yetMore = identify->wYetMoreSwappedCableFlags;
    PublishIfNotEmpty(controller, kUnsupportedSasDrives,
                      TwoValued(kUnsupportedSasDrives, yetMore & kUnsupportedSasDrivesBit));
    if (yetMore & kR5WithoutCacheBit)
        PublishIfNotEmpty(controller, kR5WithoutCache, TwoValued(kR5WithoutCache, true));
    PublishIfNotEmpty(controller, kStatus, status);
}

} // namespace Operations
