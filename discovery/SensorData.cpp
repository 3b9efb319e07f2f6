#include "discovery/SensorData.h"

#include "schema/Controllers.h"
#include "schema/SendCommand.h"

#include <cstring>

SensorData::SensorData(Common::shared_ptr<Core::Device> controller) : m_controller(controller.get()) {
    ReadSensors();
}

SensorData::~SensorData() {
    for (std::uint64_t i = 0; i < m_sensors.size(); ++i)
        delete m_sensors[i];
}

const SensorData::SensorInfo* SensorData::GetSensorInfo(std::uint32_t index) const {
    return index < m_sensors.size() ? m_sensors[index] : nullptr;
}

void SensorData::ReadSensors() {
    auto* controller = dynamic_cast<Schema::ArrayController*>(m_controller);
    if (controller == nullptr) return;
    SenseSensorInfoTemps command(kTemperatureSensors);
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    // A failed sense leaves the zeroed buffer: no sensors.
    SendCommand(command, *controller, result);
    const std::uint8_t* data = command.GetBuffer();
    const std::uint32_t length = command.GetBufferSize();
    if (length < kRecordsOffset) return;
    std::uint32_t count = 0;
    std::memcpy(&count, data, sizeof count); // little-endian, as the controller sends it
    m_count = count;
    // Only records lying wholly inside the reply are kept, whatever count it claims.
    const std::uint32_t whole = (length - kRecordsOffset) / kRecordSize;
    const std::uint32_t kept = count < whole ? count : whole;
    for (std::uint32_t i = 0; i < kept; ++i) {
        auto* record = new SensorInfo;
        std::memcpy(record->bytes, data + kRecordsOffset + std::uint64_t(kRecordSize) * i, kRecordSize);
        m_sensors.push_back(record);
    }
}
