#include "commands/ScsiCommand.h"

#include "commands/transport/Transports.h"

#include <cstring>

bool ScsiCommand::Execute(SCSIDevice& device) { return SubmitRequest(device); }

bool ScsiCommand::SubmitRequest(SCSIDevice& device) {
    if (m_sendSense != nullptr && m_request.sense == m_sendSense) {
        std::memset(m_sendSense, 0, kSenseBufferSize);
        m_request.senseLength = kSenseBufferSize;
    }
    return device.Submit(*this) && m_request.scsiStatus == 0;
}

bool ScsiCommand::SubmitCdb(SCSIDevice& device, std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t direction,
                            void* data, std::uint32_t dataLength) {
    m_request.cdb = cdb;
    m_request.cdbLength = cdbLength;
    m_request.direction = direction;
    m_request.data = static_cast<std::uint8_t*>(data);
    m_request.dataLength = dataLength;
    return SubmitRequest(device);
}

bool ScsiCommand::Send(SCSIDevice& device) {
    std::uint8_t sense[kSenseBufferSize] = {};
    ResetStatus(true);
    m_request.lowLevelError = 0;
    m_request.commandStatus = 0;
    m_request.scsiStatus = 0;
    m_request.sense = sense;
    m_request.senseLength = kSenseBufferSize;
    m_sendSense = sense;
    m_request.timeout = m_timeout;

    const bool executed = Execute(device);

    // A command may have pointed the request at a sense buffer of its caller;
    // read only what came back there.
    const std::uint32_t capacity = m_request.sense == sense ? kSenseBufferSize : m_request.senseLength;
    const bool result = RecordResult(executed, m_request.lowLevelError, m_request.commandStatus,
                                     m_request.scsiStatus, m_request.sense, m_request.senseLength, capacity, true);
    if (m_request.sense == sense) {
        // The local sense buffer ends with this call.
        m_request.sense = nullptr;
    }
    m_sendSense = nullptr;
    return result;
}
