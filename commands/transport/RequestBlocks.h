#pragma once
// Request blocks: what a command fills before it is submitted and what the
// operating-system senders read and complete. One block per command kind; the
// first two words are always the data direction and the timeout in seconds.

#include <cstdint>

#include <linux/nvme_ioctl.h>

namespace Interface::SysMod::Command {

// Data direction codes.
enum : std::uint32_t {
    kDirectionIn = 0,          // device to host
    kDirectionMessageIn = 1,   // CISS message request
    kDirectionOut = 2,         // host to device
    kDirectionMessageOut = 3,  // CISS message request
    kDirectionBoth = 4,
    kDirectionNone = 5,
};

struct SCSIRequest {
    std::uint32_t direction;
    std::uint32_t timeout;           // seconds
    std::uint8_t* cdb;
    std::uint8_t cdbLength;
    std::uint8_t* data;
    std::uint32_t dataLength;        // in/out
    std::int32_t lowLevelError;      // out: errno of a failed driver call, 0 when delivered
    std::uint16_t commandStatus;     // out
    std::uint8_t scsiStatus;         // out
    std::uint8_t* sense;
    std::uint32_t senseLength;       // in: buffer size; out: bytes returned
};

struct BMICRequest {
    std::uint32_t direction;
    std::uint32_t timeout;
    std::uint8_t opcode;
    std::uint32_t blockField;        // the command parameter
    std::uint16_t driveIndex;
    std::uint8_t* data;
    std::uint32_t dataLength;
    std::int32_t lowLevelError;
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus;
    std::uint8_t* sense;
    std::uint32_t senseLength;
    std::uint32_t blockCount;        // transfer-length override; 0 uses the data length
};

// Registers as the ATA PASS-THROUGH(16) command block orders them.
struct ATARegisters {
    std::uint8_t error;
    std::uint8_t count15_8;
    std::uint8_t count7_0;
    std::uint8_t lba31_24;           // LBA low 15:8
    std::uint8_t lba7_0;             // LBA low 7:0
    std::uint8_t lba39_32;           // LBA mid 15:8
    std::uint8_t lba15_8;            // LBA mid 7:0
    std::uint8_t lba47_40;           // LBA high 15:8
    std::uint8_t lba23_16;           // LBA high 7:0
    std::uint8_t device;
    std::uint8_t status;
};
static_assert(sizeof(ATARegisters) == 11);

struct ATARequest {
    std::uint32_t direction;
    std::uint32_t timeout;
    // Previous (48-bit upper) registers.
    std::uint8_t previousFeature;    // FEATURES 15:8
    std::uint8_t previousCount;      // COUNT 15:8; 0 = from the data length
    std::uint8_t previousLbaLow;     // LBA 31:24
    std::uint8_t previousLbaMid;     // LBA 39:32
    std::uint8_t previousLbaHigh;    // LBA 47:40
    // Current registers.
    std::uint8_t feature;            // FEATURES 7:0
    std::uint8_t count;              // COUNT 7:0; 0 = from the data length
    std::uint8_t lbaLow;             // LBA 7:0
    std::uint8_t lbaMid;             // LBA 15:8
    std::uint8_t lbaHigh;            // LBA 23:16
    std::uint8_t device;
    std::uint8_t command;
    ATARegisters returned;           // out
    std::uint8_t responseCode;       // out: sense response code that carried them
    std::uint8_t* data;
    std::uint32_t dataLength;
    std::int32_t lowLevelError;
    std::uint8_t scsiStatus;
    std::uint8_t* sense;
    std::uint32_t senseLength;
};

struct SMPRequest {
    std::uint8_t phyIdentifier;
    std::uint8_t portIdentifier;
    std::uint8_t sasAddress[8];
    std::uint8_t frameType;          // in/out
    std::uint8_t function;           // in/out
    std::uint8_t requestBytes[2];    // the two bytes after the function
    std::uint32_t requestLength;     // additional request bytes
    std::uint8_t functionResult;     // out
    std::uint8_t responseReserved;   // out: the byte after the function result
    std::uint8_t* data;              // in: request bytes; out: response bytes
    std::uint32_t dataLength;
    std::int32_t lowLevelError;
};

// Block read or write on a logical drive's operating-system block device.
struct LogicalIORequest {
    std::uint32_t direction;         // 0 read, 2 write
    std::uint64_t lba;
    std::uint8_t* data;
    std::uint32_t byteLength;
    std::uint16_t blockSize;
    std::int32_t error;              // out, 0 on success
};

struct NVMeRequest {
    std::uint32_t direction;
    std::uint32_t timeout;
    nvme_admin_cmd admin;            // handed to the driver unchanged
    std::uint8_t* data;
    std::uint32_t dataLength;
};

} // namespace Interface::SysMod::Command
