#include "commands/BlockCommands.h"

#include "common/ByteOrder.h"

#include <cstring>

using namespace Interface::SysMod::Command;

bool SCSIRead10::Transfer(SCSIDevice& device, std::uint8_t opcode, std::uint32_t direction) {
    std::uint8_t cdb[10] = {opcode, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    storeBigEndian32(cdb + 2, m_block);
    storeBigEndian16(cdb + 7, static_cast<std::uint16_t>(m_byteLength / 512));
    return SubmitCdb(device, cdb, sizeof cdb, direction, m_buffer, m_byteLength);
}

bool SCSIRead10::Execute(SCSIDevice& device) { return Transfer(device, 0x28, kDirectionIn); }
bool SCSIWrite10::Execute(SCSIDevice& device) { return Transfer(device, 0x2A, kDirectionOut); }

bool SCSIRead16::Transfer(SCSIDevice& device, std::uint8_t opcode, std::uint32_t direction) {
    // The block size is the divisor of the block count: a zero size would make
    // the count meaningless, so such a command is never sent.
    if (m_blockSize == 0) return false;
    std::uint8_t cdb[16] = {opcode};
    storeBigEndian64(cdb + 2, m_block);
    storeBigEndian32(cdb + 10, m_byteLength / m_blockSize);
    return SubmitCdb(device, cdb, sizeof cdb, direction, m_buffer, m_byteLength);
}

bool SCSIRead16::Execute(SCSIDevice& device) { return Transfer(device, 0x88, kDirectionIn); }
bool SCSIWrite16::Execute(SCSIDevice& device) { return Transfer(device, 0x8A, kDirectionOut); }

bool SCSIReadCapacity10::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    storeBigEndian32(cdb + 2, m_block);
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_result, 8)) return false;
    m_result[0] = fromBigEndian32(m_result[0]);
    m_result[1] = fromBigEndian32(m_result[1]);
    return true;
}

bool SCSIReadCapacity16::Execute(SCSIDevice& device) {
    std::uint8_t cdb[16] = {0x9E, 0x10};
    storeBigEndian64(cdb + 2, m_block);
    storeBigEndian32(cdb + 10, kLength);
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_result, kLength)) return false;
    swapFieldFromBigEndian64(m_result);
    swapFieldFromBigEndian32(m_result + 8);
    return true;
}

bool SCSIReportSupportedOpCodes::Execute(SCSIDevice& device) {
    // The answer describes the device itself; it must come from the device.
    SetSkipCacheLookup(true);
    SetSkipCacheStore(true);
    std::uint8_t cdb[12] = {0xA3, 0x0C, static_cast<std::uint8_t>(m_reportingOptions & 0x07), m_operationCode, 0,
                            m_serviceAction};
    storeBigEndian32(cdb + 6, m_length);
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, m_length);
}
