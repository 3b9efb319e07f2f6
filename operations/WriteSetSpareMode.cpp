#include "operations/WriteSetSpareMode.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/Capability.h"
#include "core/GlobalCapabilityMask.h"
#include "core/KeelMod.h"
#include "operations/ClearConfiguration.h"
#include "operations/ControllerStatusFilters.h"
#include "operations/TreeSearch.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/Controllers.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

#include <cstring>

namespace Operations {

namespace {

#define DRX_NAME(name) constexpr const char* name = #name
DRX_NAME(ATTR_NAME_TYPE);
DRX_NAME(ATTR_VALUE_TYPE_ARRAY);
DRX_NAME(ATTR_NAME_RAID);
DRX_NAME(ATTR_VALUE_RAID_0);
DRX_NAME(ATTR_NAME_STATUS);
DRX_NAME(ATTR_VALUE_STATUS_FAILED);
DRX_NAME(ATTR_NAME_SPARE_MODE);
DRX_NAME(ATTR_VALUE_SPARE_MODE_LEGACY);
DRX_NAME(ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD);
DRX_NAME(ATTR_NAME_PREDICTIVE_SPARE_REBUILD);
DRX_NAME(ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
DRX_NAME(ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED);
DRX_NAME(ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE);
DRX_NAME(ATTR_NAME_ROAMING_SPARES_SUPPORTED);
DRX_NAME(ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE);
DRX_NAME(ATTR_NAME_SPARE_REBUILD_MODE);
DRX_NAME(ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING);
DRX_NAME(ATTR_NAME_IS_ARRAY_TRANSFORMING);
DRX_NAME(ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE);
#undef DRX_NAME

using Names = Interface::KeelMod::OperationReturn;
using Cap = Interface::KeelMod::Capability;
using treesearch::Below;
using treesearch::Is;

constexpr std::size_t kDriveConfigurationFlags = 125;
constexpr std::uint8_t kPredictiveSpareRebuildBit = 0x80;

bool predictiveOn(const Core::DevicePtr& controller) {
    return Is(controller, ATTR_NAME_PREDICTIVE_SPARE_REBUILD, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
}

// Takes the verdict of another filter over when it refuses.
bool adopt(Core::FilterReturn& verdict, const Core::FilterReturn& other) {
    verdict = other;
    return verdict.IsAvailable();
}

class SpareModeFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> controller) override {
        Core::FilterReturn out;
        if (!Is(controller, ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE)) {
            out.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
            return out;
        }
        if (!adopt(out, FilterControllerStatus().Apply(controller))) return out;
        if (!Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableDRXScripting &&
            !adopt(out, FilterConfiguredController().Apply(controller)))
            return out;
        const bool predictive = predictiveOn(controller);
        const bool roaming = predictive && Is(controller, ATTR_NAME_ROAMING_SPARES_SUPPORTED, ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE);
        for (const auto& array : Below(controller, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY}})) {
            auto* typed = dynamic_cast<Schema::Array*>(array.get());
            if (typed != nullptr && predictive && typed->GetActiveSpareDriveMap().CountDrives() > 0 &&
                !Below(array, {{ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {ATTR_NAME_RAID, ATTR_VALUE_RAID_0}}).empty()) {
                out.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ACTIVE_SPARE");
                return out;
            }
            if (roaming)
                for (const auto& drive : Below(controller, {{ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {ATTR_NAME_RAID, ATTR_VALUE_RAID_0}}))
                    if (Is(drive->GetParent(), ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING)) {
                        out.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_ROAMING_SPARE_ARRAY_HAS_RAID_0_DRIVE");
                        return out;
                    }
            if (Is(array, ATTR_NAME_IS_ARRAY_TRANSFORMING, ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE)) {
                out.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
                return out;
            }
        }
        return out;
    }
};

} // namespace

void ApplySpareModeToLogicalDrives(Schema::ArrayController& controller, Core::OperationReturn& result, bool clear) {
    const Core::DevicePtr self = controller.SharedFromThis();
    for (const auto& arrayDevice : Below(self, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY}})) {
        auto* array = dynamic_cast<Schema::Array*>(arrayDevice.get());
        if (array == nullptr) continue;
        LogicalDriveConfigSpareDriveMap spares(*array);
        spares.Clear();
        if (!clear) spares.AssignBits(array->GetSpareDriveMap());
        for (const auto& driveDevice : Below(arrayDevice, {{ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {ATTR_NAME_RAID, ATTR_VALUE_RAID_0}})) {
            auto* drive = dynamic_cast<Schema::LogicalDrive*>(driveDevice.get());
            if (drive == nullptr || !drive->HasAttribute(ATTR_NAME_STATUS) ||
                drive->GetValueAsString(ATTR_NAME_STATUS) == ATTR_VALUE_STATUS_FAILED)
                continue;
            const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(*drive);
            SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
            sense.SetSkipCacheLookup(true);
            if (!SendCommand(sense, *drive, result) || !result.IsSuccess()) continue;
            Common::copy_ptr<LOGICAL_DRIVE_CONFIG> config;
            config.allocateArray(std::max<std::size_t>(sense.GetBufferSize(), sizeof(LOGICAL_DRIVE_CONFIG)));
            std::memcpy(config.get(), sense.GetBuffer(), sense.GetBufferSize());
            LogicalDriveConfigDataDriveMap data(config, *drive);
            data.WriteToStructure(config);
            spares.WriteToStructure(config);
            SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
            set.SetBuffer(config.get(), sense.GetBufferSize());
            SendCommand(set, *drive, result);
        }
    }
}

void ToggleSpareMode(Schema::ArrayController& controller, Core::OperationReturn& result) {
    SenseControllerCommand<SenseControllerParametersTrait> sense;
    sense.SetSkipCacheLookup(true);
    if (!SendCommand(sense, controller, result) || !result.IsSuccess()) return;
    if (sense.GetBufferSize() <= kDriveConfigurationFlags) {
        result = Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE);
        return;
    }
    std::vector<std::uint8_t> parameters(sense.GetBuffer(), sense.GetBuffer() + sense.GetBufferSize());
    SetControllerCommand<SetControllerParametersTrait> set;
    if (parameters[kDriveConfigurationFlags] & kPredictiveSpareRebuildBit) {
        parameters[kDriveConfigurationFlags] &= std::uint8_t(~kPredictiveSpareRebuildBit);
        ApplySpareModeToLogicalDrives(controller, result, true);
        set.SetBuffer(parameters.data(), std::uint32_t(parameters.size()));
        SendCommand(set, controller, result);
    } else {
        parameters[kDriveConfigurationFlags] |= kPredictiveSpareRebuildBit;
        set.SetBuffer(parameters.data(), std::uint32_t(parameters.size()));
        SendCommand(set, controller, result);
        ApplySpareModeToLogicalDrives(controller, result, false);
    }
}

Core::OperationReturn WriteSetSpareMode::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    if (!HasArgument(ATTR_NAME_SPARE_MODE)) {
        PublishArgumentStatus(Names::ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_SPARE_MODE, result);
        return result;
    }
    const std::string mode = GetArgumentAsString(ATTR_NAME_SPARE_MODE);
    const bool on = predictiveOn(controller.SharedFromThis());
    if (mode == ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD) {
        if (!on) ToggleSpareMode(controller, result);
    } else if (mode == ATTR_VALUE_SPARE_MODE_LEGACY) {
        if (on) ToggleSpareMode(controller, result);
    } else {
        PublishArgumentStatus(Names::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_SPARE_MODE, result);
    }
    return result;
}

Core::CapabilityPtr WriteSetSpareMode::BuildCapability(Core::DevicePtr device) {
    const bool on = predictiveOn(device);
    Core::CapabilityPtr root(new Core::Capability());
    Core::CapabilityPtr modes(new Core::CapabilityClass(
        Core::AttributeValue(ATTR_NAME_SPARE_MODE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
        Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    const bool yes = true, no = false, legacyCurrent = !on;
    modes->OnCapabilityAdded(Core::CapabilityPtr(
        new Core::CapabilityInstance(Core::AttributeValue(ATTR_VALUE_SPARE_MODE_LEGACY), yes, legacyCurrent)));
    modes->OnCapabilityAdded(Core::CapabilityPtr(
        new Core::CapabilityInstance(Core::AttributeValue(ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD), no, on)));
    root->OnCapabilityAdded(modes);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetSpareMode::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new SpareModeFilter());
}

} // namespace Operations
