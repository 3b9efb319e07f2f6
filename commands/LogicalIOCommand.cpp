#include "commands/LogicalIOCommand.h"

#include "commands/transport/Transports.h"

using namespace Interface::SysMod::Command;

LogicalIOCommand::LogicalIOCommand(bool write, void* data, std::uint32_t byteLength, std::uint16_t blockSize,
                                   std::uint64_t startBlock) {
    m_request.direction = write ? kDirectionOut : kDirectionIn;
    m_request.lba = startBlock;
    m_request.data = static_cast<std::uint8_t*>(data);
    m_request.byteLength = byteLength;
    m_request.blockSize = blockSize;
}

bool LogicalIOCommand::Execute(LogicalIODevice& device) {
    return device.Submit(*this) && m_request.error == 0;
}

bool LogicalIOCommand::Send(LogicalIODevice& device) {
    m_request.error = 0;
    const bool executed = Execute(device);
    return m_request.error == 0 ? executed : false;
}
