#pragma once
// The temperature-sensor table of an array controller, read once with one
// command and kept as raw records by index for the sensor discovery.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/Attributes.h"
#include "core/Device.h"

#include "common/Containers.h"

#include <cstdint>

namespace Schema {
class ArrayController;
}

// The sensor-information sense for one kind of sensor; the selector travels
// in the request's target field.
class SenseSensorInfoTemps : public SenseControllerCommand<SenseSensorInfoTrait> {
public:
    explicit SenseSensorInfoTemps(std::uint32_t selector) : m_selector(selector) { SetBlock(selector); }
    ~SenseSensorInfoTemps() override = default;
    std::uint32_t GetSelector() const { return m_selector; }

private:
    std::uint32_t m_selector;
};

class SensorData : public Core::AttributePublisher {
public:
    static constexpr std::uint32_t kRecordSize = 47;
    static constexpr std::uint32_t kRecordsOffset = 12;
    static constexpr std::uint32_t kTemperatureSensors = 1;

    // One packed record as the controller sent it.
    struct SensorInfo {
        std::uint8_t bytes[kRecordSize];
        std::uint32_t CurrentValue() const { return word32(4); }
        std::uint8_t Location() const { return bytes[10]; }
        std::uint16_t ReportFlag() const { return std::uint16_t(bytes[13] | bytes[14] << 8); }
        std::uint32_t HighestValue() const { return word32(15); }

    private:
        std::uint32_t word32(unsigned at) const {
            return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                   std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
        }
    };

    explicit SensorData(Common::shared_ptr<Core::Device> controller);
    ~SensorData() override;
    SensorData(const SensorData&) = delete;
    SensorData& operator=(const SensorData&) = delete;

    // The count the controller reported.
    std::uint32_t GetSensorCount() const { return m_count; }
    // The records kept: the reported count, at most what the reply holds.
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_sensors.size()); }
    // The stored record of the index; null beyond the stored records.
    const SensorInfo* GetSensorInfo(std::uint32_t index) const;

private:
    void ReadSensors();

    Core::Device* m_controller;
    std::uint32_t m_count = 0;
    Common::vector<SensorInfo*> m_sensors;
};
