#pragma once
// BMIC commands: the array controller's own commands. BmicCommand owns the send
// procedure with its retry on transient SCSI conditions; the templates in
// ControllerCommand.h turn a trait (opcode and structure) into a command.

#include "commands/SCSIStatus.h"
#include "commands/transport/RequestBlocks.h"

#include <cstdint>
#include <string>

class BMICDevice;

class BmicCommand : public SCSIStatus {
public:
    BmicCommand() = default;
    ~BmicCommand() override = default;
    BmicCommand(const BmicCommand&) = delete;
    BmicCommand& operator=(const BmicCommand&) = delete;

    // Brings the structure into the controller's byte order before the first attempt.
    virtual void Prepare() {}
    virtual bool Execute(BMICDevice& device);
    // Brings the structure back into host order after the last attempt.
    virtual void Complete() {}

    bool Send(BMICDevice& device);

    void SetSkipCacheStore(bool skip) { m_skipCacheStore = skip; }
    void SetSkipCacheLookup(bool skip) { m_skipCacheLookup = skip; }
    void SetTimeout(std::uint32_t seconds) { m_timeout = seconds; }
    void SetRetryCount(std::uint8_t retries) { m_retryCount = retries; }
    bool GetSkipCacheStore() const { return m_skipCacheStore; }
    bool GetSkipCacheLookup() const { return m_skipCacheLookup; }
    std::uint32_t GetTimeout() const { return m_timeout; }
    std::uint8_t GetRetryCount() const { return m_retryCount; }
    Interface::SysMod::Command::BMICRequest* GetRequest() { return &m_request; }

    static constexpr std::uint32_t kSenseBufferSize = 32;
    static constexpr std::uint8_t kDefaultRetryCount = 60;
    static constexpr unsigned kRetryPauseMilliseconds = 2000;

protected:
    // Submits the request; a second submission within one attempt (after a
    // probe) starts again with an empty sense buffer at full size.
    bool Submit(BMICDevice& device);

    Interface::SysMod::Command::BMICRequest m_request{};

private:
    std::uint8_t* m_sendSense = nullptr;
    bool m_skipCacheStore = false;
    bool m_skipCacheLookup = false;
    std::uint32_t m_timeout = 0;
    std::uint8_t m_retryCount = kDefaultRetryCount;
};

// Eight upper-case hexadecimal digits, most significant byte first.
std::string formatHex32(std::uint32_t value);
// "0x" and two upper-case hexadecimal digits.
std::string FormatByteHex(std::uint8_t value);
