#pragma once
// Settings and identity data of enclosure processors, switches and expanders.

#include "commands/ScsiCommand.h"

#include <cstdint>

class ReadSEPZoning : public ScsiCommand {
public:
    explicit ReadSEPZoning(std::uint8_t* response) : m_response(response) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_response;
};

class WriteSEPZoning : public ScsiCommand {
public:
    explicit WriteSEPZoning(const bool& enable) : m_enable(enable ? 1 : 0) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t m_enable;
};

// Response: byte 0 the stored configuration mode, byte 1 the current one.
class ReadSEPConfigurationMode : public ScsiCommand {
public:
    explicit ReadSEPConfigurationMode(std::uint8_t* response) : m_response(response) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_response;
};

class WriteSEPConfigurationMode : public ScsiCommand {
public:
    explicit WriteSEPConfigurationMode(const std::uint8_t& mode) : m_mode(mode) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t m_mode;
};

class ReadSwitchConfiguration : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 352;
    explicit ReadSwitchConfiguration(std::uint8_t* configuration) : m_configuration(configuration) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_configuration;
};

class WriteSwitchConfiguration : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 352;
    static constexpr unsigned kReadyPolls = 120;
    static constexpr unsigned kReadyPauseMilliseconds = 2000;
    explicit WriteSwitchConfiguration(const std::uint8_t (&configuration)[kLength]);
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t m_configuration[kLength];
};

class ReadSEPSubComponentNVRAM : public ScsiCommand {
public:
    ReadSEPSubComponentNVRAM(int bufferId, void* buffer, int length)
        : m_bufferId(static_cast<std::uint8_t>(bufferId)), m_buffer(buffer),
          m_length(static_cast<std::uint32_t>(length)) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t m_bufferId;
    void* m_buffer;
    std::uint32_t m_length;
};

// 24-byte record: byte 12 its kind, bytes 20-23 the revision (host order after Execute).
class ReadExpanderAsicRevision : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 24;
    explicit ReadExpanderAsicRevision(std::uint8_t* record) : m_record(record) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_record;
};

class ReadChassisSerialNumber : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 32;
    explicit ReadChassisSerialNumber(std::uint8_t* serial) : m_serial(serial) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_serial;
};

class WriteChassisSerialNumber : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 32;
    static constexpr unsigned kReadyPolls = 59;
    static constexpr unsigned kPauseMilliseconds = 500;
    explicit WriteChassisSerialNumber(const std::uint8_t (&serial)[kLength]);
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t m_serial[kLength];
};

class ReadAutoRevNumber : public ScsiCommand {
public:
    explicit ReadAutoRevNumber(std::uint8_t* result) : m_result(result) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_result;
};
