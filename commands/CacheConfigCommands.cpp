#include "commands/CacheConfigCommands.h"

bool SenseControllerCacheConfigStatusBase::Execute(BMICDevice& device) {
    using namespace Interface::SysMod::Command;
    const std::uint8_t opcode = SenseSSDCacheLUNTrait::opcode;
    m_block = m_page << 16 | m_logicalUnit;
    m_request.opcode = opcode;
    m_request.data = nullptr;
    m_request.dataLength = 0;
    m_request.driveIndex = static_cast<std::uint16_t>(m_driveHigh << 8 | 1);
    m_request.blockField = m_block;
    m_request.direction = m_direction;
    m_request.blockCount = m_transferLength;
    if (m_direction == kDirectionNone) return Submit(device);
    if (m_direction == kDirectionIn) {
        std::uint32_t length = device.GetTransferLength(opcode);
        if (length == 0) {
            length = SenseSSDCacheLUNTrait::size;
            device.SetTransferLength(opcode, length);
        }
        m_buffer.growTo(length);
    }
    attachBuffer();
    return Submit(device);
}
