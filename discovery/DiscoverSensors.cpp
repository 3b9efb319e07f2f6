#include "discovery/DiscoverSensors.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/payload/PayloadLayouts.h"
#include "core/Filter.h"
#include "discovery/SensorData.h"
#include "schema/Schema.h"
#include "schema/SendCommand.h"

#include <iterator>

namespace Operations {

namespace {

namespace SN = Interface::RizededAra::Sensor;
using Success = Interface::KeelMod::OperationReturn;

constexpr const char* kLocations[] = {
    "ATTR_VALUE_SENSOR_LOCATION_INLET_AMBIENT", "ATTR_VALUE_SENSOR_LOCATION_ASIC",
    "ATTR_VALUE_SENSOR_LOCATION_TOP",           "ATTR_VALUE_SENSOR_LOCATION_BOTTOM",
    "ATTR_VALUE_SENSOR_LOCATION_FRONT",         "ATTR_VALUE_SENSOR_LOCATION_BACK",
    "ATTR_VALUE_SENSOR_LOCATION_CACHE",         "ATTR_VALUE_SENSOR_LOCATION_CAPACITOR",
};

// The controller temperatures that sensors of these locations give.
struct ControllerTemperature {
    std::uint8_t location;
    const char* name;
};
constexpr ControllerTemperature kControllerTemperatures[] = {
    {1, "ATTR_NAME_CONTROLLER_TEMPERATURE"},
    {6, "ATTR_NAME_CACHE_MODULE_TEMPERATURE"},
    {7, "ATTR_NAME_SUPERCAP_TEMPERATURE"},
};

// Bit 17 of dwExtraControllerFlags: the controller keeps sensor information.
constexpr std::uint32_t kSensorsKept = 1u << 17;

void set(Core::AttributeSource& device, const char* name, const Core::AttributeValue& value) {
    device.SetAttributeIfNotEmpty(Core::AttributePair(name, value));
}

class DiscoverSensorsFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

} // namespace

const char* DiscoverSensors::GetSensorLocationText(std::uint8_t code) {
    return code < std::size(kLocations) ? kLocations[code] : "ATTR_VALUE_SENSOR_LOCATION_UNKNOWN";
}

void DiscoverSensors::SetControllerTemperatures(Core::Device& controller,
                                                const SensorData::SensorInfo& sensor) {
    if (sensor.ReportFlag() == 0) return;
    for (const auto& temperature : kControllerTemperatures)
        if (temperature.location == sensor.Location())
            set(controller, temperature.name, sensor.CurrentValue());
}

Common::shared_ptr<Core::Filter> DiscoverSensors::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DiscoverSensorsFilter());
}

Core::OperationReturn DiscoverSensors::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Success::ATTR_VALUE_STATUS_SUCCESS);
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!SendCommand(identify, controller, result) || !result.IsSuccess()) return result;
    if ((identify.GetData<IDENTIFY_CONTROLLER>()->dwExtraControllerFlags & kSensorsKept) == 0) return result;

    const std::string descriptor = static_cast<ConcreteSCSIDevice&>(controller).GetDescriptor();
    SensorData table(controller.SharedFromThis());
    for (std::uint32_t index = 0; index < table.GetSensorCount(); ++index) {
        const SensorData::SensorInfo* sensor = table.GetSensorInfo(index);
        // Records the reply could not hold end the table.
        if (sensor == nullptr) break;
        auto* device = new Schema::Sensor(descriptor, std::uint16_t(index));
        Core::DevicePtr held(device);
        set(*device, SN::ATTR_NAME_SENSOR_ID, std::uint64_t(index));
        set(*device, SN::ATTR_NAME_SENSOR_LOCATION, GetSensorLocationText(sensor->Location()));
        set(*device, SN::ATTR_NAME_SENSOR_CURRENT_VALUE, sensor->CurrentValue());
        set(*device, SN::ATTR_NAME_SENSOR_MAX_VALUE_SINCE_POWER_ON, sensor->HighestValue());
        SetControllerTemperatures(controller, *sensor);
        controller.OnDeviceAdded(held);
    }
    return result;
}

} // namespace Operations
