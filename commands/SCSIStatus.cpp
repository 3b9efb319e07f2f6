#include "commands/SCSIStatus.h"

#include <algorithm>
#include <vector>

const char* const SCSIStatus::DEFAULT_SUCCESS = "ATTR_VALUE_STATUS_SUCCESS";
const char* const SCSIStatus::DEFAULT_FAILURE = "ATTR_VALUE_STATUS_FAILURE";
const char* const SCSIStatus::DEFAULT_COMMUNICATION_ERROR = "ATTR_VALUE_STATUS_COMMUNICATION_ERROR";

namespace {

constexpr std::uint16_t kAnyCommandStatus = 0xFFFF;
constexpr std::uint8_t kAny = 0xFF;

struct StatusRow {
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus;
    std::uint8_t senseKey;
    std::uint8_t asc;
    std::uint8_t ascq;
    const char* text;

    bool sameKey(const StatusRow& other) const {
        return commandStatus == other.commandStatus && scsiStatus == other.scsiStatus &&
               senseKey == other.senseKey && asc == other.asc && ascq == other.ascq;
    }
};

struct CommunicationRow {
    std::int32_t code;
    const char* text;
};

std::vector<StatusRow>& statusTable() {
    static std::vector<StatusRow> table = {
        {0, 0, 0, 0, 0, SCSIStatus::DEFAULT_SUCCESS},
        {2, kAny, kAny, kAny, kAny, SCSIStatus::DEFAULT_SUCCESS},
        {3, kAny, kAny, kAny, kAny, SCSIStatus::DEFAULT_SUCCESS},
        {4, kAny, kAny, kAny, kAny, SCSIStatus::DEFAULT_FAILURE},
    };
    return table;
}

std::vector<CommunicationRow>& communicationTable() {
    static std::vector<CommunicationRow> table = {{0, SCSIStatus::DEFAULT_SUCCESS}};
    return table;
}

bool fieldMatches(std::uint8_t key, std::uint8_t value) { return key == kAny || key == value; }

} // namespace

void SCSIStatus::AddStatusMessage(const std::uint16_t& commandStatus, const std::uint8_t& scsiStatus,
                                  const std::uint8_t& senseKey, const std::uint8_t& asc, const std::uint8_t& ascq,
                                  const char* text) {
    auto& table = statusTable();
    const StatusRow row{commandStatus, scsiStatus, senseKey, asc, ascq, text};
    std::erase_if(table, [&](const StatusRow& existing) { return existing.sameKey(row); });
    table.push_back(row);
}

void SCSIStatus::AddCommunicationErrorMessage(std::int32_t code, const char* text) {
    auto& table = communicationTable();
    std::erase_if(table, [&](const CommunicationRow& existing) { return existing.code == code; });
    table.push_back({code, text});
}

const char* SCSIStatus::MatchingStatusText() const {
    for (const auto& row : statusTable()) {
        if ((row.commandStatus == kAnyCommandStatus || row.commandStatus == m_commandStatus) &&
            fieldMatches(row.scsiStatus, m_scsiStatus) && fieldMatches(row.senseKey, m_senseKey) &&
            fieldMatches(row.asc, m_asc) && fieldMatches(row.ascq, m_ascq))
            return row.text;
    }
    return nullptr;
}

const char* SCSIStatus::GetStatusMessage() const {
    if (!m_transportOk) {
        for (const auto& row : communicationTable())
            if (row.code == m_lowLevelStatus) return row.text;
        return DEFAULT_COMMUNICATION_ERROR;
    }
    const char* text = MatchingStatusText();
    return text != nullptr ? text : DEFAULT_FAILURE;
}

bool SCSIStatus::HasStatusMessage() const { return !m_transportOk || MatchingStatusText() != nullptr; }

void SCSIStatus::ResetStatus(bool clearSenseKeySpecific) {
    m_transportOk = true;
    m_lowLevelStatus = 0;
    m_commandStatus = 0;
    m_scsiStatus = 0;
    m_senseKey = 0;
    m_asc = 0;
    m_ascq = 0;
    if (clearSenseKeySpecific) {
        m_senseKeySpecific[1] = 0;
        m_senseKeySpecific[2] = 0;
    }
}

bool SCSIStatus::RecordResult(bool executeResult, std::int32_t lowLevelStatus, std::uint16_t commandStatus,
                              std::uint8_t scsiStatus, const std::uint8_t* sense, std::uint32_t senseLength,
                              std::uint32_t senseCapacity, bool recordSenseKeySpecific) {
    if (lowLevelStatus != 0) {
        m_lowLevelStatus = lowLevelStatus;
        m_transportOk = false;
        return false;
    }
    if (commandStatus == 0 && scsiStatus == 0) return executeResult;

    m_commandStatus = commandStatus;
    m_scsiStatus = scsiStatus;
    if (sense != nullptr && senseLength > 1) {
        auto byteAt = [&](std::uint32_t index) -> std::uint8_t { return index < senseCapacity ? sense[index] : 0; };
        m_senseKey = byteAt(2) & 0x0F;
        m_asc = byteAt(12);
        m_ascq = byteAt(13);
        if (recordSenseKeySpecific) {
            m_senseKeySpecific[0] = byteAt(15);
            m_senseKeySpecific[1] = byteAt(16);
            m_senseKeySpecific[2] = byteAt(17);
        }
    }
    return commandStatus == 2 || commandStatus == 3;
}
