// The controller's operating modes: controller mode and pending mode, power
// modes with their warnings and board power, and surface analysis. The mode
// and power steps send senses of their own, each with a result of its own, so
// their failures never reach the reader's result.

#include "readers/ControllerPublishing.h"
#include "readers/ReadArrayControllerInfo.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/PowerCommands.h"
#include "core/OperationReturn.h"
#include "schema/Controllers.h"
#include "schema/SendCommand.h"

#include <string>

namespace Operations {

namespace {

using namespace ControllerPublishing;

DRX_RIZEDED_NAME(ATTR_NAME_HBA_MODE_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_VELAR_HBA_MODE_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_MODE);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_MIXED);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_VELARARRAY);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_HBA);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_UNKNOWN);
DRX_RIZEDED_NAME(ATTR_NAME_HBA_MODE_CHANGED);
DRX_RIZEDED_NAME(ATTR_NAME_HBA_MODE_ENABLED);
DRX_RIZEDED_NAME(ATTR_NAME_HBA_MIXED_MODE_ENABLED);
DRX_RIZEDED_NAME(ATTR_NAME_PENDING_CONTROLLER_MODE);
DRX_RIZEDED_NAME(ATTR_VALUE_PENDING_CONTROLLER_MODE_VELARARRAY);
DRX_RIZEDED_NAME(ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA);
DRX_RIZEDED_NAME(ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN);

DRX_RIZEDED_NAME(ATTR_NAME_POWER_MODE_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_POWER_MODE_LOW_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_POWER_MODE_CONFIGURED);
DRX_RIZEDED_NAME(ATTR_NAME_POWER_MODE_OPERATIONAL);
DRX_RIZEDED_NAME(ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE);
DRX_RIZEDED_NAME(ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE);
DRX_RIZEDED_NAME(ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE);
DRX_RIZEDED_NAME(ATTR_NAME_POWER_MODE_WARNING_REBOOT);
DRX_RIZEDED_NAME(ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED);
DRX_RIZEDED_NAME(ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS);
DRX_RIZEDED_NAME(ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE);
DRX_RIZEDED_NAME(ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON);
DRX_RIZEDED_NAME(ATTR_NAME_POWER_CONSUMPTION);

DRX_RIZEDED_NAME(ATTR_NAME_SURFACE_ANALYSIS_DELAY);
DRX_RIZEDED_NAME(ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED);
DRX_RIZEDED_NAME(ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE);
DRX_RIZEDED_NAME(ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT);

// Power mode codes; any other code has no text and publishes nothing.
const char* PowerModeText(std::uint32_t code) {
    switch (code) {
    case 0:
        return "ATTR_VALUE_POWER_MODE_INVALID";
    case 1:
        return "ATTR_VALUE_POWER_MODE_LOW";
    case 2:
        return "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED";
    case 4:
        return "ATTR_VALUE_POWER_MODE_PERFORMANT";
    default:
        return nullptr;
    }
}

void PublishPowerModeCode(Schema::ArrayController& controller, const char* name, std::uint32_t code) {
    if (const char* text = PowerModeText(code)) Publish(controller, name, text);
}

const char* RebootWarning(std::uint32_t warnings) {
    if (!Bit(warnings, 0)) return ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED;
    if (Bit(warnings, 4)) return ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS;
    if (Bit(warnings, 5)) return ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE;
    return ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON;
}

// The surface status's parallel scan fields lie at 1446 and 1447.
constexpr std::uint32_t kLastParallelScanField = 1447;

} // namespace

void ReadArrayControllerInfo::PublishControllerMode(Schema::ArrayController& controller,
                                                    const Identify& identify) {
    const IDENTIFY_CONTROLLER id = Read(identify);
    const std::uint32_t extra = HasExtraControllerFlags(identify) ? id.dwExtraControllerFlags : 0u;
    const bool hba = Bit(id.dwYetMoreControllerFlags, 25);
    const bool velarHba = Bit(extra, 5);
    const bool mixed = Bit(extra, 12);

    PublishTrueFalse(controller, ATTR_NAME_HBA_MODE_SUPPORTED, hba);
    PublishTrueFalse(controller, ATTR_NAME_VELAR_HBA_MODE_SUPPORTED, velarHba);
    PublishTrueFalse(controller, ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, mixed);

    if (mixed) {
        Publish(controller, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED);
    } else if (HasCurrentControllerMode(identify)) {
        // Only 0 and 1 name a mode this reader knows.
        switch (id.bCurrentControllerMode) {
        case 0:
            Publish(controller, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_VELARARRAY);
            break;
        case 1:
            Publish(controller, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA);
            break;
        default:
            Publish(controller, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_UNKNOWN);
            return;
        }
    }

    if (!hba && !velarHba && !mixed) return;

    SenseControllerCommand<SenseControllerParametersTrait> sense;
    Core::OperationReturn ownResult;
    if (!SendCommand(sense, controller, ownResult)) return;
    // A controller with mixed mode shows its modes per port instead.
    if (mixed) return;
    const std::uint8_t nvram = sense.GetData<CONTROLLER_PARAMETERS>()->bNVRAMFlags;

    PublishTrueFalse(controller, ATTR_NAME_HBA_MODE_CHANGED, nvram != id.bPowerUpNVRAMFlags);
    if (velarHba) {
        const bool hbaBit = Bit(nvram, 3), mixedBit = Bit(nvram, 2);
        PublishTrueFalse(controller, ATTR_NAME_HBA_MODE_ENABLED, hbaBit);
        PublishTrueFalse(controller, ATTR_NAME_HBA_MIXED_MODE_ENABLED, mixedBit);
        const char* pending = ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN;
        if (!hbaBit && !mixedBit)
            pending = ATTR_VALUE_PENDING_CONTROLLER_MODE_VELARARRAY;
        else if (hbaBit && !mixedBit)
            pending = ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA;
        Publish(controller, ATTR_NAME_PENDING_CONTROLLER_MODE, pending);
    } else {
        PublishTrueFalse(controller, ATTR_NAME_HBA_MODE_ENABLED, Bit(nvram, 2) || Bit(nvram, 3));
    }
}

void ReadArrayControllerInfo::PublishPowerMode(Schema::ArrayController& controller,
                                               const Identify& identify) {
    for (const char* name :
         {ATTR_NAME_POWER_MODE_SUPPORTED, ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED,
          ATTR_NAME_POWER_MODE_LOW_SUPPORTED, ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED,
          ATTR_NAME_POWER_MODE_CONFIGURED, ATTR_NAME_POWER_MODE_OPERATIONAL,
          ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE,
          ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE, ATTR_NAME_POWER_MODE_WARNING_REBOOT,
          ATTR_NAME_POWER_CONSUMPTION})
        controller.RemoveAttribute(name);

    const std::uint8_t features = Read(identify).pbFeaturesSupported[10];
    if ((features & 0x07) == 0) {
        PublishTrueFalse(controller, ATTR_NAME_POWER_MODE_SUPPORTED, false);
        return;
    }
    PublishTrueFalse(controller, ATTR_NAME_POWER_MODE_SUPPORTED, true);
    PublishTrueFalse(controller, ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED, Bit(features, 0));
    PublishTrueFalse(controller, ATTR_NAME_POWER_MODE_LOW_SUPPORTED, Bit(features, 1));
    PublishTrueFalse(controller, ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED, Bit(features, 2));

    GetTotalBoardPower boardPower;
    Core::OperationReturn boardResult;
    SendCommand(boardPower, controller, boardResult);
    if (boardResult.IsSuccess()) {
        const std::uint32_t milliwatts = boardPower.GetData<TOTAL_BOARD_POWER>()->dwTotalBoardPower;
        // All ones: the board does not measure its power.
        Publish(controller, ATTR_NAME_POWER_CONSUMPTION,
                Core::AttributeValue(milliwatts == 0xFFFFFFFFu ? 0u : milliwatts));
    }

    GetPowerMode powerMode;
    Core::OperationReturn modeResult;
    SendCommand(powerMode, controller, modeResult);
    if (!modeResult.IsSuccess()) return;
    const GET_POWER_MODE reply = *powerMode.GetData<GET_POWER_MODE>();
    PublishPowerModeCode(controller, ATTR_NAME_POWER_MODE_CONFIGURED, reply.dwPowerModeConfigured);
    PublishPowerModeCode(controller, ATTR_NAME_POWER_MODE_OPERATIONAL, reply.dwPowerModeOperational);
    PublishTrueFalse(controller, ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, Bit(reply.dwWarningMap, 1));
    PublishTrueFalse(controller, ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE, Bit(reply.dwWarningMap, 2));
    PublishTrueFalse(controller, ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE, Bit(reply.dwWarningMap, 3));
    Publish(controller, ATTR_NAME_POWER_MODE_WARNING_REBOOT, RebootWarning(reply.dwWarningMap));
}

void ReadArrayControllerInfo::PublishSurfaceAnalysis(Schema::ArrayController& controller,
                                                     const Identify& identify,
                                                     const SurfaceStatus& surfaceStatus) {
    controller.RemoveAttribute(ATTR_NAME_SURFACE_ANALYSIS_DELAY);
    controller.RemoveAttribute(ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED);
    controller.RemoveAttribute(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT);
    controller.RemoveAttribute(ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT);

    if (Bit(Read(identify).dwYetMoreControllerFlags, 11)) return;

    const SURFACE_STATUS surface = Read(surfaceStatus);
    // Tenths of a second; the plain delay is in whole seconds.
    const std::uint16_t delay = surface.wSurfaceDelay;
    Publish(controller, ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, Decimal(delay));
    Publish(controller, ATTR_NAME_SURFACE_ANALYSIS_DELAY, Decimal(delay / 10u));
    PublishTrueFalse(controller, ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE, delay == 1);

    if (surface.dwFixedStructureLength > kLastParallelScanField && surface.bMaxParallelScanLimit > 1) {
        PublishTrueFalse(controller, ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED, true);
        Publish(controller, ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT,
                Decimal(surface.bCurrentParallelScanLimit));
        Publish(controller, ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT,
                Decimal(surface.bMaxParallelScanLimit));
    } else {
        PublishTrueFalse(controller, ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED, false);
    }
}

} // namespace Operations
