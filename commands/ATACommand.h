#pragma once
// ATA commands for SATA drives. The transport carries the registers in an ATA
// PASS-THROUGH(16) CDB and brings the returned registers back from the sense data.

#include "commands/transport/RequestBlocks.h"

#include <cstdint>
#include <string>

class ATADevice;

class ATACommand {
public:
    ATACommand() = default;
    virtual ~ATACommand() = default;
    ATACommand(const ATACommand&) = delete;
    ATACommand& operator=(const ATACommand&) = delete;

    // Decodes the data after a successful Execute.
    virtual void ProcessResponse() {}
    virtual bool Execute(ATADevice& device);

    bool Send(ATADevice& device);

    void SetSkipCacheStore(bool skip) { m_skipCacheStore = skip; }
    void SetSkipCacheLookup(bool skip) { m_skipCacheLookup = skip; }
    void SetTimeout(std::uint32_t seconds) { m_timeout = seconds; }
    bool GetSkipCacheStore() const { return m_skipCacheStore; }
    bool GetSkipCacheLookup() const { return m_skipCacheLookup; }
    Interface::SysMod::Command::ATARequest* GetRequest() { return &m_request; }
    const Interface::SysMod::Command::ATARegisters& GetReturnedRegisters() const { return m_returned; }
    // The 11 returned registers as "%02X", separated by single blanks.
    std::string GetReturnedRegistersText() const;

protected:
    Interface::SysMod::Command::ATARegisters m_returned{};
    Interface::SysMod::Command::ATARequest m_request{};

private:
    bool m_skipCacheStore = false;
    bool m_skipCacheLookup = false;
    std::uint32_t m_timeout = 0;
};

// IDENTIFY DEVICE into a 512-byte buffer of its own.
class ATAIdentify : public ATACommand {
public:
    static constexpr std::uint32_t kSize = 512;
    ATAIdentify();
    void ProcessResponse() override;
    std::uint8_t* GetBuffer() { return m_buffer; }

private:
    std::uint8_t m_buffer[kSize] = {};
};

// READ LOG EXT into the caller's buffer.
class ATAReadLogExt : public ATACommand {
public:
    ATAReadLogExt(std::uint8_t logAddress, std::uint8_t pageNumber, std::uint8_t pageCount, void* buffer,
                  const std::uint16_t& dataLength);
};

// REQUEST SENSE DATA EXT.
class ATARequestSense : public ATACommand {
public:
    ATARequestSense();
};

// SANITIZE DEVICE, overwrite.
class ATASanitizeOverwrite : public ATACommand {
public:
    explicit ATASanitizeOverwrite(bool flag);
};

class ATASanitizeCryptoScramble : public ATACommand {
public:
    explicit ATASanitizeCryptoScramble(bool flag);
};

class ATASanitizeBlockErase : public ATACommand {
public:
    explicit ATASanitizeBlockErase(bool flag);
};

class ATAClearFailedSanitize : public ATACommand {
public:
    ATAClearFailedSanitize();
    bool IsAborted() const;
};

class ATAGetSanitizeStatus : public ATACommand {
public:
    ATAGetSanitizeStatus();
    bool IsAborted() const;
    bool IsFixedFormat() const;
    bool IsCountUpperSet() const;
    std::uint16_t GetStatusCount() const;
    std::uint16_t GetProgress() const;
};
