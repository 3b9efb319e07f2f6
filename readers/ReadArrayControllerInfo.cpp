#include "readers/ReadArrayControllerInfo.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/KeelMod.h"
#include "discovery/WriteBusRescanType.h"
#include "readers/ControllerPublishing.h"
#include "schema/Controllers.h"
#include "schema/RizededAraNames.h"
#include "schema/SendCommand.h"
#include "transport/identification/ControllerIdentification.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Operations {

namespace {

// Attribute names and values published or read here; each text is the name of
// its constant.
namespace Names {
constexpr const char* kStatus = "ATTR_NAME_STATUS";
constexpr const char* kStatusOk = "ATTR_VALUE_STATUS_OK";
constexpr const char* kControllerState = "ATTR_NAME_CONTROLLER_STATE";
constexpr const char* kControllerName = "ATTR_NAME_CONTROLLER_NAME";
constexpr const char* kFirmwareVersion = "ATTR_NAME_FIRMWARE_VERSION";
constexpr const char* kFirmwareFamily = "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY";
constexpr const char* kAdapterType = "ATTR_NAME_ADAPTER_TYPE";
constexpr const char* kGenericArrayController = "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER";
constexpr const char* kVelarArray = "ATTR_VALUE_ADAPTER_TYPE_VELAR_ARRAY";
constexpr const char* kVelarHba = "ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA";
constexpr const char* kEncryptionConfigLockout = "ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT";
constexpr const char* kEncryptionConfigLockoutTrue = "ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE";
constexpr const char* kPmsRunning = "ATTR_NAME_PMS_RUNNING";
constexpr const char* kDriveEraseEnabled = "ATTR_NAME_DRIVE_ERASE_ENABLED";
constexpr const char* kDriveEraseSupported = "ATTR_NAME_DRIVE_ERASE_SUPPORTED";
constexpr const char* kControllerMode = "ATTR_NAME_CONTROLLER_MODE";
constexpr const char* kControllerModeUnknown = "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN";
constexpr const char* kCurrentPower = "ATTR_NAME_CONTROLLER_CURRENT_POWER_MW";
constexpr const char* kMarketingName = "ATTR_NAME_MARKETING_NAME";

constexpr const char* kFamilyUnknown = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN";
constexpr const char* kFamilyGlenmoor = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR";
constexpr const char* kFamilyQvmKestrel = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QVM_KESTREL";
constexpr const char* kGenericName = "ATTR_VALUE_CONTROLLER_NAME_GENERIC";

constexpr const char* kStateFirmware204 = "ATTR_VALUE_CONTROLLER_STATE_SKYWARDEN_204_FIRMWARE_NEEDS_UPGRADE";
constexpr const char* kStateNotRecognized = "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED";
constexpr const char* kStateQmrMode = "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_QMR_MODE";
constexpr const char* kStateUnsupportedMode = "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE";
constexpr const char* kStateConfigVersion = "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION";
constexpr const char* kStateCommunication = "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR";
} // namespace Names

// Marks on rows of the controller-name table that the state and adapter-type
// rules read.
// Boards of the host-bus-adapter line; they run the array firmware family.
constexpr std::string_view kHostBusAdapterNames[] = {
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q100", "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q110",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q120", "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q130",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q140", "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q150",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q160", "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q170",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q180", "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q190",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q200", "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q210",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q220", "ATTR_VALUE_CONTROLLER_NAME_VELAR_Q230",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C350", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C360",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C370", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C380",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C390", "ATTR_VALUE_CONTROLLER_NAME_VELAR_C400",
};
// Controllers whose firmware 2.04 must be upgraded before they are managed.
constexpr std::string_view kFirmware204Names[] = {
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K610",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K620",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K630",
};
// The controller whose configuration is locked while encryption is not set up.
constexpr std::string_view kLockoutName = "ATTR_VALUE_CONTROLLER_NAME_VELAR_R930";

template <std::size_t N>
bool listed(const std::string_view (&names)[N], const std::string& name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

constexpr std::uint32_t kExtendedFieldsValid = 1u << 20;
constexpr std::uint32_t kExpansionAbilitySupported = 1u << 22;
constexpr std::uint32_t kQmrMode = 1u << 8;
constexpr std::uint16_t kPmsRunningFlag = 1u << 10;
constexpr std::uint32_t kPowerlessTransformation = 1u << 5;
constexpr std::uint8_t kConfigModuleVersionSupported = 16;

bool extendedFieldValid(const IDENTIFY_CONTROLLER& identify, std::uint32_t offset) {
    return (identify.dwYetMoreControllerFlags & kExtendedFieldsValid) != 0 && identify.dwFixedStructureLength > offset;
}

using Operations::ControllerPublishing::Publish;
using Operations::ControllerPublishing::PublishTrueFalse;

// A private copy of a command's reply at least as large as the structure, so
// that every fixed field of the structure lies inside it.
template <class Structure, class Command>
Common::copy_ptr<Structure> copyReply(Command& command) {
    Common::copy_ptr<Structure> copy;
    const std::uint32_t size = command.GetBufferSize();
    copy.allocateArray(std::max<std::uint64_t>(size, sizeof(Structure)));
    std::memcpy(copy.get(), command.GetBuffer(), size);
    return copy;
}

// The configured logical drive count: the byte, or the extended count when
// the byte says it does not fit.
unsigned configuredLogicalDrives(const IDENTIFY_CONTROLLER& identify) {
    return identify.bConfiguredLogicalDrives == 0xFF ? identify.wExtendedLogicalUnitCount
                                                     : identify.bConfiguredLogicalDrives;
}

// Whether a configured logical drive was written by a configuration module
// newer than this one understands. Numbers that fail or hold no drive are
// passed over; the search ends once every configured drive has been seen.
bool configurationTooNew(Schema::ArrayController& controller, unsigned configured) {
    unsigned found = 0;
    for (unsigned number = 0; number < controller.GetMaxLogicalDevices() && found < configured; ++number) {
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> command(static_cast<std::uint16_t>(number));
        if (!command.Send(controller)) continue;
        if (command.GetBufferSize() < sizeof(LOGICAL_DRIVE_CONFIG)) continue;
        const auto* record = command.GetData<LOGICAL_DRIVE_CONFIG>();
        if (record->wAssignedDrives == 0) continue;
        ++found;
        if (record->bConfigModMajorVer > kConfigModuleVersionSupported) return true;
    }
    return false;
}

} // namespace

bool ReadArrayControllerInfo::HasCurrentControllerMode(Identify identify) {
    return identify.get() != nullptr && extendedFieldValid(*identify, 292);
}

bool ReadArrayControllerInfo::HasExtraControllerFlags(Identify identify) {
    return identify.get() != nullptr && extendedFieldValid(*identify, 286);
}

bool ReadArrayControllerInfo::HasEvenMoreControllerFlags(Identify identify) {
    return identify.get() != nullptr && extendedFieldValid(*identify, 268);
}

bool ReadArrayControllerInfo::IsArrayMode(const Identify& identify) {
    Identify copy(identify);
    if (!HasCurrentControllerMode(copy)) return true;
    const std::uint8_t mode = identify->bCurrentControllerMode;
    return mode == 0 || mode == 2;
}

Core::OperationReturn ReadArrayControllerInfo::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result;

    // The identify reply feeds every later step. It is sent with a result of
    // its own so that its status attributes only reach the visit's result
    // when it failed; a controller that does not answer it must not look
    // healthy, nor be described from data that was never read.
    SenseControllerCommand<IdentifyControllerTrait> identifyCommand;
    Core::OperationReturn identifyResult;
    const bool identified = SendCommand(identifyCommand, controller, identifyResult) && identifyResult.IsSuccess();
    const Identify identify = copyReply<IDENTIFY_CONTROLLER>(identifyCommand);
    if (!identified) result = identifyResult;

    const Core::OperationContextPtr context = Core::GetOperationContext(*this);
    if (!context.isNull() && context->IsKind2()) {
        // The recount depends on the controller mode, which only a read
        // identify tells; without it the counts of the top-down read stand.
        if (identified && IsArrayMode(identify)) UpdateDeviceCounts(controller);
        return result;
    }

    if (WriteBusRescanType::IsOperationRescanEnabled() && WriteBusRescanType::IsDiscoveryRescanEnabled()) controller.Rescan();
    // The cached identify flags follow the last identify reply read.
    if (identified) controller.UpdateIdentifyFlags(identify);

    Publish(controller, Names::kStatus, Core::AttributeValue(Names::kStatusOk));
    controller.RemoveAttribute(Names::kControllerState);

    const std::string name = controller.GetValueAsString(Names::kControllerName);
    const std::string family = GetControllerFirmwareFamily(name);
    Publish(controller, Names::kFirmwareFamily, Core::AttributeValue(family));

    const char* adapterType = Names::kGenericArrayController;
    if (family != Names::kFamilyUnknown) {
        adapterType = Names::kVelarArray;
        if (family == Names::kFamilyGlenmoor && listed(kHostBusAdapterNames, name)) adapterType = Names::kVelarHba;
    }
    Publish(controller, Names::kAdapterType, Core::AttributeValue(adapterType));

    const std::string firmwareVersion = controller.GetValueAsString(Names::kFirmwareVersion);
    if (listed(kFirmware204Names, name) && firmwareVersion == "2.04")
        controller.SetNotOkState(Names::kStateFirmware204);
    else if (name == Names::kGenericName)
        controller.SetNotOkState(Names::kStateNotRecognized);

    if (family != Names::kFamilyUnknown && identified) {
        const IDENTIFY_CONTROLLER& data = *identify;

        if (data.dwYetMoreControllerFlags & kExpansionAbilitySupported) {
            SenseControllerCommand<SenseExpansionAbilityTrait> expansion;
            if (expansion.Send(controller)) {
                const auto* ability = expansion.GetData<SENSE_EXPANSION_ABILITY>();
                controller.SetPowerlessTransformationSupported((ability->dwSupportFlags & kPowerlessTransformation) != 0);
                controller.SetExpansionMemorySize(ability->dwExpansionMemorySize);
            }
        }

        if (name == kLockoutName) {
            controller.RemoveAttribute(Names::kEncryptionConfigLockout);
            if ((data.dwEncryptionStatus & 1u) == 0)
                Publish(controller, Names::kEncryptionConfigLockout,
                        Core::AttributeValue(Names::kEncryptionConfigLockoutTrue));
        }

        if (HasEvenMoreControllerFlags(identify) && (data.dwEvenMoreControllerFlags & kQmrMode) != 0)
            controller.SetNotOkState(Names::kStateQmrMode);

        PublishTrueFalse(controller, Names::kPmsRunning, (data.wTaskFlags & kPmsRunningFlag) != 0);

        PublishControllerMode(controller, identify);
        if (IsArrayMode(identify)) PublishConfigurationDisabledStatus(*this, controller, identify);

        PublishTrueFalse(controller, Names::kDriveEraseEnabled, (data.pbFeaturesSupported[0] & 0x02) != 0);
        PublishTrueFalse(controller, Names::kDriveEraseSupported, (data.pbFeaturesSupported[0] & 0x01) != 0);

        bool fullRead = false;
        if (controller.HasAttributeValue(Names::kControllerMode, Names::kControllerModeUnknown)) {
            controller.SetNotOkState(Names::kStateUnsupportedMode);
        } else if (configurationTooNew(controller, configuredLogicalDrives(data))) {
            controller.SetNotOkState(Names::kStateConfigVersion);
        } else {
            fullRead = true;
        }

        if (fullRead) {
            PublishControllerAttributes(*this, controller, identify);

            Subsystem subsystem;
            subsystem.allocateArray(sizeof(SUBSYSTEM_PARAMETERS));
            if (result.IsSuccess()) {
                SenseControllerCommand<SenseSubsystemInformationTrait> command;
                if (SendCommand(command, controller, result)) {
                    subsystem = copyReply<SUBSYSTEM_PARAMETERS>(command);
                    PublishSubsystemInformation(*this, controller, subsystem);
                    if (HasExtraControllerFlags(identify))
                        Publish(controller, Names::kCurrentPower,
                                Core::AttributeValue(std::uint32_t(subsystem->dwCurrentControllerPowermW)));
                }
            }

            if (IsArrayMode(identify) && result.IsSuccess()) {
                SenseControllerCommand<SenseControllerCacheConfigStatusTrait> command;
                if (SendCommand(command, controller, result))
                    PublishCacheBatteryAndMemory(*this, controller, copyReply<CACHE_CONFIG_STATUS>(command), identify,
                                                 subsystem);
            }

            if (result.IsSuccess()) {
                SenseControllerCommand<SenseControllerParametersTrait> command;
                if (SendCommand(command, controller, result))
                    PublishControllerSettings(controller, identify, copyReply<CONTROLLER_PARAMETERS>(command), subsystem);
            }

            if (IsArrayMode(identify)) {
                if (result.IsSuccess()) {
                    SenseControllerCommand<SenseSurfaceStatusTrait> command;
                    if (SendCommand(command, controller, result))
                        PublishSurfaceAnalysis(controller, identify, copyReply<SURFACE_STATUS>(command));
                }
                if (result.IsSuccess() && family != Names::kFamilyQvmKestrel) {
                    SenseControllerCommand<SenseMNPStatusTrait> command;
                    if (SendCommand(command, controller, result))
                        PublishMNPDelay(controller, identify, copyReply<MNP_STATUS>(command));
                }
            }
        }

        PublishPowerMode(controller, identify);
    }

    const std::string marketingName = GetMarketingName(controller.SharedFromThis());
    if (!marketingName.empty())
        Publish(controller, Names::kMarketingName, Core::AttributeValue(marketingName));

    if (!result.IsSuccess()) controller.SetNotOkState(Names::kStateCommunication);
    return result;
}

} // namespace Operations
