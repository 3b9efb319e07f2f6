#include "operations/ClearConfiguration.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "common/Convertible.h"
#include "core/KeelMod.h"
#include "operations/ControllerStatusFilters.h"
#include "operations/ReapplyControllerSettings.h"
#include "operations/TreeSearch.h"
#include "schema/Controllers.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

#define DRX_NAME(name) constexpr const char* name = #name
DRX_NAME(ATTR_NAME_TYPE);
DRX_NAME(ATTR_VALUE_TYPE_ARRAY);
DRX_NAME(ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
DRX_NAME(ATTR_NAME_STATUS);
DRX_NAME(ATTR_VALUE_STATUS_OK);
DRX_NAME(ATTR_NAME_LOGICAL_DRIVE_COUNT);
DRX_NAME(ATTR_NAME_CLEAR_CONFIGURATION_FORCED);
DRX_NAME(ATTR_NAME_OPERATION_FAILURE_REASON);
DRX_NAME(ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES);
DRX_NAME(ATTR_NAME_PREDICTIVE_SPARE_REBUILD);
DRX_NAME(ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
DRX_NAME(ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED);
DRX_NAME(ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE);
DRX_NAME(ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED);
DRX_NAME(ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE);
DRX_NAME(ATTR_NAME_CACHING_ASSOCIATION);
DRX_NAME(ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED);
#undef DRX_NAME

using Names = Interface::KeelMod::OperationReturn;
using treesearch::Is;

constexpr std::uint32_t kClearWholeConfiguration = 1;
constexpr std::size_t kDriveConfigurationFlags = 125;
constexpr std::uint8_t kPredictiveSpareRebuildBit = 0x80;
constexpr std::size_t kBootVolumesStart = 156;
constexpr std::size_t kBootVolumesLength = 32;

// Leading blanks, then decimal digits up to the first other character.
std::uint32_t leadingNumber(const std::string& text) {
    std::size_t at = text.find_first_not_of(' ');
    std::uint64_t value = 0;
    for (; at != std::string::npos && at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<std::uint64_t>(value * 10 + std::uint64_t(text[at] - '0'), 0xFFFFFFFFull);
    return static_cast<std::uint32_t>(value);
}

bool adopt(Core::FilterReturn& verdict, const Core::FilterReturn& other) {
    verdict = other;
    return verdict.IsAvailable();
}

class DeleteableConfigurationFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
        Core::FilterReturn verdict;
        if (adopt(verdict, FilterConfiguredController().Apply(device)))
            adopt(verdict, FilterControllerStatusHBAMode().Apply(device));
        return verdict;
    }
};

} // namespace

Core::FilterReturn FilterConfiguredController::Apply(Common::shared_ptr<Core::Device> device) {
    const Core::DevicePtr controller = device ? FindOwningArrayController(device) : Core::DevicePtr();
    if (controller && controller->HasAttribute(ATTR_NAME_LOGICAL_DRIVE_COUNT) &&
        leadingNumber(controller->GetValueAsString(ATTR_NAME_LOGICAL_DRIVE_COUNT)) != 0 &&
        treesearch::FirstBelow(controller, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE}, {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK}}))
        return Core::FilterReturn();
    Core::FilterReturn verdict;
    verdict.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED);
    verdict.SetUnavailableReasonComment("There are no logical drives on this controller");
    return verdict;
}

namespace Operations {

Core::OperationReturn WriteClearConfiguration::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    const Core::DevicePtr self = controller.SharedFromThis();
    const Core::DeviceList drives = FindLogicalDrives(self);

    for (const auto& drive : drives)
        if (Schema::LogicalDrive::IsVolumeInUse(*drive)) {
            if (!HasArgument(ATTR_NAME_CLEAR_CONFIGURATION_FORCED)) {
                result = Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE);
                result.SetAttribute(Core::AttributePair(ATTR_NAME_OPERATION_FAILURE_REASON,
                                                        Core::AttributeValue(ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES)));
            }
            break;
        }

    if (result.IsSuccess() && Is(self, ATTR_NAME_PREDICTIVE_SPARE_REBUILD, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED) &&
        self->HasOperation("OPERATION_WRITE_SET_SPARE_MODE")) {
        Core::OperationPtr spareMode = self->GetOperation("OPERATION_WRITE_SET_SPARE_MODE");
        spareMode->ValidateArguments(self);
        result = self->PerformOperation(spareMode);
    }
    if (result.IsSuccess()) result = ReapplyControllerSettings(self, true);

    if (result.IsSuccess()) {
        if (Is(self, ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED, ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE)) {
            std::vector<std::pair<Schema::LogicalDrive*, Schema::LogicalDrive::SpoiledBootRecords>> spoiled;
            for (const auto& device : drives) {
                auto* drive = dynamic_cast<Schema::LogicalDrive*>(device.get());
                if (drive == nullptr || Is(device, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN) ||
                    !Schema::LogicalDrive::IsDataAccessible(*drive))
                    continue;
                spoiled.emplace_back(drive, Schema::LogicalDrive::SpoilBootRecords(*drive));
            }
            SetControllerCommand<ClearControllerConfigTrait> clear;
            std::uint8_t payload[512] = {};
            payload[0] = std::uint8_t(kClearWholeConfiguration);
            clear.SetBuffer(payload, sizeof payload);
            SendCommand(clear, controller, result);
            // The volumes are still there: they stay bootable.
            if (!result.IsSuccess())
                for (auto& [drive, records] : spoiled) Schema::LogicalDrive::RestoreBootRecords(*drive, records);
        } else {
            result = Schema::LogicalDrive::Delete(self, true, false);
        }
    }

    if (result.IsSuccess())
        for (const auto& array : treesearch::Below(self, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY}}))
            if (auto* typed = dynamic_cast<Schema::Array*>(array.get())) typed->SetDeleted(true);

    if (result.IsSuccess()) {
        SenseControllerCommand<SenseControllerParametersTrait> sense;
        sense.SetSkipCacheLookup(true);
        SendCommand(sense, controller, result);
        if (result.IsSuccess() && sense.GetBufferSize() >= kBootVolumesStart + kBootVolumesLength) {
            std::vector<std::uint8_t> parameters(sense.GetBuffer(), sense.GetBuffer() + sense.GetBufferSize());
            if (Is(self, ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE))
                parameters[kDriveConfigurationFlags] &= std::uint8_t(~kPredictiveSpareRebuildBit);
            std::memset(parameters.data() + kBootVolumesStart, 0, kBootVolumesLength);
            SetControllerCommand<SetControllerParametersTrait> set;
            set.SetBuffer(parameters.data(), std::uint32_t(parameters.size()));
            SendCommand(set, controller, result);
        }
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteClearConfiguration::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DeleteableConfigurationFilter());
}

} // namespace Operations
