#pragma once
// Request blocks: what a command hands to its transport and what the transport
// fills in. Each block travels unchanged through the command cache down to the
// operating-system sender. Values are in host byte order.

#include <cstdint>

namespace Interface::SysMod::Command {

// Data direction codes shared by all request blocks.
enum : std::uint32_t {
    DIRECTION_IN = 0,     // device to host
    DIRECTION_OUT = 2,    // host to device
    DIRECTION_BOTH = 4,
    DIRECTION_SCAN = 3,   // no data; written by the controller scan request
    DIRECTION_NONE = 5,   // no data
};

struct SCSIRequest {
    std::uint32_t direction = 0;
    std::uint32_t timeout = 0;          // seconds; 0 lets the transport choose
    std::uint8_t* cdb = nullptr;
    std::uint8_t cdbLength = 0;
    void* data = nullptr;
    std::uint32_t dataLength = 0;
    std::int32_t lowLevelStatus = 0;    // out: 0 when the request was delivered
    std::uint16_t commandStatus = 0;    // out
    std::uint8_t scsiStatus = 0;        // out
    std::uint8_t* sense = nullptr;
    std::uint32_t senseLength = 0;      // in: buffer size; out: bytes returned
};

struct BMICRequest {
    std::uint32_t direction = 0;
    std::uint32_t timeout = 0;
    std::uint8_t opcode = 0;
    std::uint32_t block = 0;
    std::uint16_t drive = 0;
    void* data = nullptr;
    std::uint32_t dataLength = 0;
    std::int32_t lowLevelStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint8_t scsiStatus = 0;
    std::uint8_t* sense = nullptr;
    std::uint32_t senseLength = 0;
    std::uint32_t transferLength = 0;   // 0: the data length is the transfer length
};

// Laid out for a serial-management-protocol pass-through to an expander.
struct SMPRequest {
    std::uint8_t phyIdentifier = 0;
    std::uint8_t portIdentifier = 0;
    std::uint8_t destinationSASAddress[8] = {};
    std::uint8_t frameType = 0;         // in: request; out: response
    std::uint8_t function = 0;          // in: request; out: response
    std::uint8_t requestBytes[2] = {};  // the two request bytes after the function
    std::uint32_t requestLength = 0;    // additional request bytes
    std::uint8_t functionResult = 0;    // out
    std::uint8_t responseByte = 0;      // out: the byte after the function result
    void* data = nullptr;               // in: additional request bytes; out: response bytes
    std::uint32_t dataLength = 0;
    std::int32_t lowLevelStatus = 0;    // out
};

// Positions of the registers that an ATA command returns.
enum : unsigned {
    ATA_RETURNED_ERROR = 0,
    ATA_RETURNED_COUNT_15_8,
    ATA_RETURNED_COUNT_7_0,
    ATA_RETURNED_LBA_31_24,
    ATA_RETURNED_LBA_7_0,
    ATA_RETURNED_LBA_39_32,
    ATA_RETURNED_LBA_15_8,
    ATA_RETURNED_LBA_47_40,
    ATA_RETURNED_LBA_23_16,
    ATA_RETURNED_DEVICE,
    ATA_RETURNED_STATUS,
    ATA_RETURNED_REGISTER_COUNT
};

struct ATARequest {
    std::uint32_t direction = 0;
    std::uint32_t timeout = 0;
    std::uint8_t features15_8 = 0;
    std::uint8_t count15_8 = 0;         // 0: derived by the transport from the data length
    std::uint8_t lba31_24 = 0;
    std::uint8_t lba39_32 = 0;
    std::uint8_t lba47_40 = 0;
    std::uint8_t features7_0 = 0;
    std::uint8_t count7_0 = 0;          // 0: derived by the transport from the data length
    std::uint8_t lba7_0 = 0;
    std::uint8_t lba15_8 = 0;
    std::uint8_t lba23_16 = 0;
    std::uint8_t device = 0;
    std::uint8_t command = 0;
    std::uint8_t returned[ATA_RETURNED_REGISTER_COUNT] = {};   // out
    std::uint8_t responseCode = 0;      // out: response code of the sense data carrying them
    void* data = nullptr;
    std::uint32_t dataLength = 0;
    std::int32_t lowLevelStatus = 0;    // out
    std::uint8_t scsiStatus = 0;        // out
    std::uint8_t* sense = nullptr;      // optional
    std::uint32_t senseLength = 0;
};

// The admin command exactly as the Linux NVMe admin-command ioctl takes it.
struct NVMEAdminCommand {
    std::uint8_t opcode = 0;
    std::uint8_t flags = 0;
    std::uint16_t reserved = 0;
    std::uint32_t namespaceId = 0;
    std::uint32_t cdw2 = 0;
    std::uint32_t cdw3 = 0;
    std::uint64_t metadata = 0;
    std::uint64_t address = 0;
    std::uint32_t metadataLength = 0;
    std::uint32_t dataLength = 0;
    std::uint32_t cdw10 = 0;
    std::uint32_t cdw11 = 0;
    std::uint32_t cdw12 = 0;
    std::uint32_t cdw13 = 0;
    std::uint32_t cdw14 = 0;
    std::uint32_t cdw15 = 0;
    std::uint32_t timeoutMs = 0;        // 0 lets the driver choose
    std::uint32_t result = 0;           // out
};
static_assert(sizeof(NVMEAdminCommand) == 72, "the NVMe admin command is a kernel structure");

struct NVMERequest {
    std::uint32_t direction = 0;
    std::uint32_t timeout = 0;
    NVMEAdminCommand admin;
    void* data = nullptr;               // the same as admin.address
    std::uint32_t dataLength = 0;       // the same as admin.dataLength
};

// One block read or write on a logical drive.
struct LogicalIORequest {
    std::uint32_t direction = 0;        // DIRECTION_OUT write, DIRECTION_IN read
    std::uint64_t startBlock = 0;
    void* data = nullptr;
    std::uint32_t byteLength = 0;
    std::uint16_t blockSize = 0;
    std::int32_t errorCode = 0;         // out: 0 on success
};

// Pause or resume of an enclosure processor's activity: byte 0 is 1 to pause
// and 0 to resume, the rest stays zero.
struct CSMIRequest {
    std::uint8_t bytes[16] = {};
};

} // namespace Interface::SysMod::Command
