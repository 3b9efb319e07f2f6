#pragma once
// One block read or write on a logical drive's block device.

#include "commands/transport/RequestBlocks.h"

#include <cstdint>

class LogicalIODevice;

class LogicalIOCommand {
public:
    LogicalIOCommand(bool write, void* data, std::uint32_t byteLength, std::uint16_t blockSize,
                     std::uint64_t startBlock);
    virtual ~LogicalIOCommand() = default;
    LogicalIOCommand(const LogicalIOCommand&) = delete;
    LogicalIOCommand& operator=(const LogicalIOCommand&) = delete;

    virtual bool Execute(LogicalIODevice& device);
    bool Send(LogicalIODevice& device);
    Interface::SysMod::Command::LogicalIORequest* GetRequest() { return &m_request; }

protected:
    Interface::SysMod::Command::LogicalIORequest m_request{};
};
