#pragma once
// The base of every SCSI CDB command. A command is a stack object of the
// operation that sends it; Send runs the command's Execute once and records the
// outcome in the SCSIStatus part.

#include "commands/SCSIStatus.h"
#include "commands/transport/RequestBlocks.h"

#include <cstdint>

class SCSIDevice;

class ScsiCommand : public SCSIStatus {
public:
    ScsiCommand() = default;
    ~ScsiCommand() override = default;
    ScsiCommand(const ScsiCommand&) = delete;
    ScsiCommand& operator=(const ScsiCommand&) = delete;

    virtual bool Execute(SCSIDevice& device);

    bool Send(SCSIDevice& device);

    void SetSkipCacheStore(bool skip) { m_skipCacheStore = skip; }
    void SetSkipCacheLookup(bool skip) { m_skipCacheLookup = skip; }
    void SetTimeout(std::uint32_t seconds) { m_timeout = seconds; }
    bool GetSkipCacheStore() const { return m_skipCacheStore; }
    bool GetSkipCacheLookup() const { return m_skipCacheLookup; }
    std::uint32_t GetTimeout() const { return m_timeout; }
    Interface::SysMod::Command::SCSIRequest* GetRequest() { return &m_request; }

    static constexpr std::uint32_t kSenseBufferSize = 32;

    // Fills the request block and submits it: true when the transport delivered
    // the command and the device answered GOOD.
    bool SubmitCdb(SCSIDevice& device, std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t direction,
                   void* data, std::uint32_t dataLength);
    // The family's success test on a request already filled.
    bool SubmitRequest(SCSIDevice& device);

protected:
    // How many bytes of the request's sense buffer may be read: the whole
    // buffer that Send attached (zeroed before each submission, so bytes the
    // device did not return read as zero), else what came back.
    std::uint32_t SenseBytesReadable() const {
        if (m_request.sense == nullptr) return 0;
        return m_request.sense == m_sendSense ? kSenseBufferSize : m_request.senseLength;
    }

    Interface::SysMod::Command::SCSIRequest m_request{};

private:
    // Send's sense buffer while a Send runs: every submission starts with it
    // empty and at full size, whatever an earlier submission returned.
    std::uint8_t* m_sendSense = nullptr;

    bool m_skipCacheStore = false;
    bool m_skipCacheLookup = false;
    std::uint32_t m_timeout = 0;
};
