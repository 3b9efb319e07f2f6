#pragma once
// Command blocks for BMIC requests, block reads and writes and ATA requests,
// sent by transport kind.

#include "commands/transport/RequestBlocks.h"
#include "transport/senders/DeviceNode.h"

#include <cstdint>
#include <string>

// The 10-byte command block that carries a BMIC request to the controller:
// 0x26 to read (direction 0), 0x27 otherwise; drive index low byte in byte 1
// and high byte in byte 9; parameter (block field) big-endian in bytes 2-5;
// command in byte 6; transfer length (the block count when set, else the low
// 16 bits of the data length) big-endian in bytes 7-8.
void BuildBMICCommandBlock(std::uint8_t cdb[10], std::uint32_t direction, std::uint8_t command,
                           std::uint16_t driveIndex, std::uint32_t parameter, std::uint32_t dataLength,
                           std::uint32_t blockCount);

bool SendBMICCommandBlock(std::uint32_t& lowLevelError, DeviceNode& node, std::uint16_t transportKind,
                          const std::string& address, std::uint32_t direction, std::uint8_t command,
                          std::uint16_t driveIndex, std::uint32_t parameter, std::uint8_t* data,
                          std::uint32_t dataLength, std::uint32_t timeoutSeconds, std::uint8_t* sense,
                          std::uint32_t senseLength, std::uint8_t& scsiStatus, std::uint16_t& commandStatus,
                          std::uint32_t blockCount);

// The 16-byte block read or write of a logical drive, by transport kind (0 or 1).
void BuildLogicalIOCommandBlock(std::uint8_t cdb[16], std::uint16_t transportKind, const std::string& address,
                                std::uint32_t direction, std::uint64_t lba, std::uint32_t byteLength);

// True only when the command was carried and the device answered with GOOD status.
bool SendLogicalIOCommandBlock(std::uint32_t& error, DeviceNode& node, std::uint16_t transportKind,
                               const std::string& address, const std::string& attachedAddress,
                               std::uint32_t direction, std::uint64_t lba, std::uint8_t* data,
                               std::uint32_t byteLength);

bool BuildATAPassThrough16(const Interface::SysMod::Command::ATARequest& request, std::uint8_t* cdb,
                           std::uint32_t length);
bool IsATAPassThroughSuccess(const std::uint8_t* sense, std::uint32_t senseLength);
bool SendATAUnsupported(std::uint32_t& error, DeviceNode& node);
