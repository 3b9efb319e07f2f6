#pragma once
// NVMe admin commands for drives outside the array controllers.

#include "commands/transport/RequestBlocks.h"

#include <cstdint>
#include <vector>

class NVMEDevice;

class NVMECommand {
public:
    NVMECommand() = default;
    virtual ~NVMECommand() = default;
    NVMECommand(const NVMECommand&) = delete;
    NVMECommand& operator=(const NVMECommand&) = delete;

    virtual void ProcessResponse() {}
    virtual bool Execute(NVMEDevice& device);

    bool Send(NVMEDevice& device);

    void SetTimeout(std::uint32_t seconds) { m_timeout = seconds; }
    Interface::SysMod::Command::NVMeRequest* GetRequest() { return &m_request; }

protected:
    // Points the admin command and the request at the command's own buffer.
    void AttachBuffer(std::vector<std::uint8_t>& buffer);

    Interface::SysMod::Command::NVMeRequest m_request{};

private:
    std::uint32_t m_timeout = 0;
};

// IDENTIFY, controller data structure (4096 bytes).
class NVMEIdentifyController : public NVMECommand {
public:
    static constexpr std::uint32_t kSize = 4096;
    NVMEIdentifyController();
    std::uint8_t* GetBuffer() { return m_buffer.data(); }

private:
    std::vector<std::uint8_t> m_buffer;
};

// GET LOG PAGE, health information (512 bytes, every namespace).
class NVMEGetLogPage : public NVMECommand {
public:
    static constexpr std::uint32_t kSize = 512;
    NVMEGetLogPage();
    std::uint8_t* GetBuffer() { return m_buffer.data(); }

private:
    std::vector<std::uint8_t> m_buffer;
};
