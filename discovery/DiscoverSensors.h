#pragma once
// Sensor discovery: one child per temperature sensor of an array controller
// that keeps sensor information, with its location and readings; the
// readings of the controller chip, cache module and backup capacitor also
// become the controller's own temperatures.

#include "core/DeviceOperation.h"
#include "discovery/SensorData.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Schema {
class ArrayController;
}

namespace Operations {

class DiscoverSensors : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    DiscoverSensors() : Core::DeviceOperation(7) {}
    ~DiscoverSensors() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_SENSORS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
    // Available on every controller.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    static const char* GetSensorLocationText(std::uint8_t code);
    // Copies a chip, cache-module or capacitor reading the sensor reports to
    // the controller's own temperature.
    static void SetControllerTemperatures(Core::Device& controller, const SensorData::SensorInfo& sensor);
};

} // namespace Operations
