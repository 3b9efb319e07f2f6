#pragma once
// The result part of every SCSI and BMIC command: what the transport and the
// device reported for the last Send, and the tables that turn it into a status
// text (the name of an ATTR_VALUE_STATUS_* attribute value).

#include <cstdint>

class SCSIStatus {
public:
    static const char* const DEFAULT_SUCCESS;
    static const char* const DEFAULT_FAILURE;
    static const char* const DEFAULT_COMMUNICATION_ERROR;

    SCSIStatus() = default;
    virtual ~SCSIStatus() = default;

    std::int32_t GetLowLevelStatus() const { return m_lowLevelStatus; }
    std::uint16_t GetCommandStatus() const { return m_commandStatus; }
    std::uint8_t GetScsiStatus() const { return m_scsiStatus; }
    std::uint8_t GetSenseKey() const { return m_senseKey; }
    std::uint8_t GetASC() const { return m_asc; }
    std::uint8_t GetASCQ() const { return m_ascq; }
    // Sense bytes 16 and 17, byte 16 high: the progress of a not-ready device.
    std::uint16_t GetSenseKeySpecific() const {
        return static_cast<std::uint16_t>((m_senseKeySpecific[1] << 8) | m_senseKeySpecific[2]);
    }
    bool IsTransportOk() const { return m_transportOk; }

    // In every key, all bits set means "any". Adding a key that exists replaces
    // the old row and moves it to the end.
    static void AddStatusMessage(const std::uint16_t& commandStatus, const std::uint8_t& scsiStatus,
                                 const std::uint8_t& senseKey, const std::uint8_t& asc, const std::uint8_t& ascq,
                                 const char* text);
    static void AddCommunicationErrorMessage(std::int32_t code, const char* text);

    const char* GetStatusMessage() const;
    bool HasStatusMessage() const;

protected:
    // Before a request goes out.
    void ResetStatus(bool clearSenseKeySpecific);
    // After the transport returned: records what the request block carries and
    // gives the result of Send. The sense bytes are read only within
    // senseCapacity.
    bool RecordResult(bool executeResult, std::int32_t lowLevelStatus, std::uint16_t commandStatus,
                      std::uint8_t scsiStatus, const std::uint8_t* sense, std::uint32_t senseLength,
                      std::uint32_t senseCapacity, bool recordSenseKeySpecific);

private:
    const char* MatchingStatusText() const;

    bool m_transportOk = true;
    std::int32_t m_lowLevelStatus = 0;
    std::uint16_t m_commandStatus = 0;
    std::uint8_t m_scsiStatus = 0;
    std::uint8_t m_senseKey = 0;
    std::uint8_t m_asc = 0;
    std::uint8_t m_ascq = 0;
    std::uint8_t m_senseKeySpecific[3] = {};   // sense bytes 15, 16 and 17
};
