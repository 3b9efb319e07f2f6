#pragma once
// SANITIZE, REQUEST SENSE and TEST UNIT READY.

#include "commands/ScsiCommand.h"

#include <cstdint>

class SCSISanitize : public ScsiCommand {
public:
    static constexpr std::uint8_t kOverwrite = 0x01;
    static constexpr std::uint8_t kBlockErase = 0x02;
    static constexpr std::uint8_t kCryptographicErase = 0x03;
    static constexpr std::uint8_t kExitFailureMode = 0x1F;

    // The buffer and length are kept but never sent: the overwrite parameter
    // list is built by Execute.
    SCSISanitize(void* buffer, const std::uint32_t& length, std::uint8_t serviceAction, std::uint8_t ause)
        : m_buffer(buffer), m_length(length), m_serviceAction(serviceAction), m_ause(ause) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
    std::uint32_t m_length;
    std::uint8_t m_serviceAction;
    std::uint8_t m_ause;
};

class SCSIRequestSense : public ScsiCommand {
public:
    SCSIRequestSense(void* buffer, const std::uint32_t& length) : m_buffer(buffer), m_length(length) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
    std::uint32_t m_length;
};

class TestUnitReady : public ScsiCommand {
public:
    bool Execute(SCSIDevice& device) override;
};
