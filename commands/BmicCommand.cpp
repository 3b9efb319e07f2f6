#include "commands/BmicCommand.h"

#include "common/DebugLog.h"
#include "common/Clock.h"
#include "common/Convert.h"
#include "commands/transport/Transports.h"

#include <chrono>
#include <cstring>

namespace {

// Unit attention, or "not ready"/"illegal request" with ASC 4 (becoming ready):
// conditions that pass when the command is repeated.
bool isTransient(const Interface::SysMod::Command::BMICRequest& request, const std::uint8_t* sense) {
    if (request.scsiStatus != 2) return false;
    const std::uint8_t senseKey = sense[2] & 0x0F;
    const std::uint8_t asc = sense[12];
    return senseKey == 6 || (asc == 4 && (senseKey == 2 || senseKey == 5));
}

} // namespace

bool BmicCommand::Execute(BMICDevice& device) { return Submit(device); }

bool BmicCommand::Submit(BMICDevice& device) {
    if (m_sendSense != nullptr && m_request.sense == m_sendSense) {
        std::memset(m_sendSense, 0, kSenseBufferSize);
        m_request.senseLength = kSenseBufferSize;
    }
    return device.Submit(*this);
}

bool BmicCommand::Send(BMICDevice& device) {
    std::uint8_t sense[kSenseBufferSize] = {};
    ResetStatus(false);
    m_request.timeout = m_timeout;
    Prepare();
    m_sendSense = sense;

    bool executed = false;
    unsigned retries = 0;
    for (;;) {
        std::memset(sense, 0, sizeof sense);
        m_request.sense = sense;
        m_request.senseLength = kSenseBufferSize;
        m_request.lowLevelError = 0;
        m_request.commandStatus = 0;
        m_request.scsiStatus = 0;
        executed = Execute(device);
        if (!isTransient(m_request, sense) || retries >= m_retryCount) break;
        ++retries;
        DebugTrace("BMIC COMMAND RETRY");
        Common::clock().sleepFor(std::chrono::milliseconds(kRetryPauseMilliseconds));
    }
    Complete();

    const bool result = RecordResult(executed, m_request.lowLevelError, m_request.commandStatus,
                                     m_request.scsiStatus, sense, m_request.senseLength, kSenseBufferSize, false);
    m_request.sense = nullptr;
    m_sendSense = nullptr;
    return result;
}

std::string formatHex32(std::uint32_t value) { return FormatHex32(value); }

std::string FormatByteHex(std::uint8_t value) { return FormatByteArrayHex(&value, 1); }
