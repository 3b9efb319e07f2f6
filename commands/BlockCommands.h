#pragma once
// READ, WRITE, READ CAPACITY and REPORT SUPPORTED OPERATION CODES.

#include "commands/ScsiCommand.h"

#include <cstdint>

// READ(10)/WRITE(10) count 512-byte blocks; the transfer is the byte length.
class SCSIRead10 : public ScsiCommand {
public:
    SCSIRead10(const std::uint32_t& block, void* buffer, std::uint32_t byteLength)
        : m_block(block), m_buffer(buffer), m_byteLength(byteLength) {}
    bool Execute(SCSIDevice& device) override;

protected:
    bool Transfer(SCSIDevice& device, std::uint8_t opcode, std::uint32_t direction);

    std::uint32_t m_block;
    void* m_buffer;
    std::uint32_t m_byteLength;
};

class SCSIWrite10 : public SCSIRead10 {
public:
    using SCSIRead10::SCSIRead10;
    bool Execute(SCSIDevice& device) override;
};

// READ(16)/WRITE(16) count blocks of the given size.
class SCSIRead16 : public ScsiCommand {
public:
    SCSIRead16(const std::uint64_t& block, void* buffer, std::uint32_t byteLength, std::uint16_t blockSize)
        : m_block(block), m_buffer(buffer), m_byteLength(byteLength), m_blockSize(blockSize) {}
    bool Execute(SCSIDevice& device) override;

protected:
    bool Transfer(SCSIDevice& device, std::uint8_t opcode, std::uint32_t direction);

    std::uint64_t m_block;
    void* m_buffer;
    std::uint32_t m_byteLength;
    std::uint16_t m_blockSize;
};

class SCSIWrite16 : public SCSIRead16 {
public:
    using SCSIRead16::SCSIRead16;
    bool Execute(SCSIDevice& device) override;
};

// Result: the last block address and the block length, in host order.
class SCSIReadCapacity10 : public ScsiCommand {
public:
    SCSIReadCapacity10(const std::uint32_t& block, std::uint32_t* result) : m_block(block), m_result(result) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint32_t m_block;
    std::uint32_t* m_result;
};

// Result area of 32 bytes: the last block address (64-bit) and the block length
// (32-bit at byte 8) in host order, the rest as received.
class SCSIReadCapacity16 : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 32;
    SCSIReadCapacity16(const std::uint64_t& block, void* result)
        : m_block(block), m_result(static_cast<std::uint8_t*>(result)) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint64_t m_block;
    std::uint8_t* m_result;
};

class SCSIReportSupportedOpCodes : public ScsiCommand {
public:
    SCSIReportSupportedOpCodes(void* buffer, const std::uint32_t& length, std::uint8_t operationCode,
                               std::uint8_t serviceAction, std::uint8_t reportingOptions)
        : m_buffer(buffer), m_length(length), m_operationCode(operationCode), m_serviceAction(serviceAction),
          m_reportingOptions(reportingOptions) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
    std::uint32_t m_length;
    std::uint8_t m_operationCode;
    std::uint8_t m_serviceAction;
    std::uint8_t m_reportingOptions;
};
