#include "transport/senders/CommandBuilders.h"

#include "common/ByteOrder.h"
#include "common/Convert.h"
#include "transport/detail/LowText.h"
#include "transport/senders/ScsiPassthrough.h"

#include <cstring>

void BuildBMICCommandBlock(std::uint8_t cdb[10], std::uint32_t direction, std::uint8_t command,
                           std::uint16_t driveIndex, std::uint32_t parameter, std::uint32_t dataLength,
                           std::uint32_t blockCount) {
    std::memset(cdb, 0, 10);
    cdb[0] = direction == 0 ? 0x26 : 0x27;
    cdb[1] = static_cast<std::uint8_t>(driveIndex);
    storeBigEndian32(cdb + 2, parameter);
    cdb[6] = command;
    const std::uint32_t transfer = blockCount ? blockCount : dataLength;
    cdb[7] = static_cast<std::uint8_t>(transfer >> 8);
    cdb[8] = static_cast<std::uint8_t>(transfer);
    cdb[9] = static_cast<std::uint8_t>(driveIndex >> 8);
}

bool SendBMICCommandBlock(std::uint32_t& lowLevelError, DeviceNode& node, std::uint16_t transportKind,
                          const std::string& address, std::uint32_t direction, std::uint8_t command,
                          std::uint16_t driveIndex, std::uint32_t parameter, std::uint8_t* data,
                          std::uint32_t dataLength, std::uint32_t timeoutSeconds, std::uint8_t* sense,
                          std::uint32_t senseLength, std::uint8_t& scsiStatus, std::uint16_t& commandStatus,
                          std::uint32_t blockCount) {
    std::uint8_t cdb[10];
    BuildBMICCommandBlock(cdb, direction, command, driveIndex, parameter, dataLength, blockCount);
    lowLevelError = 0;
    if (transportKind == Descriptor::kTransportCiss) {
        const std::uint8_t controller[8] = {};
        return SendCISSPassthrough(lowLevelError, node, controller, direction, cdb, 10, timeoutSeconds, data,
                                   dataLength, sense, senseLength, scsiStatus, commandStatus);
    }
    if (transportKind == Descriptor::kTransportCsmiBmic) {
        CSMIAddress controller{};
        std::uint32_t length = dataLength;
        return SendCSMISSPPassthrough(lowLevelError, node, direction, controller, cdb, 10, data, length, sense,
                                      senseLength, scsiStatus);
    }
    std::uint32_t length = dataLength, senseSize = senseLength;
    return SendSCSIPassthrough(lowLevelError, node, transportKind, address, address, "ARRAY_CONTROLLER", direction,
                               cdb, 10, data, length, timeoutSeconds, sense, senseSize, scsiStatus);
}

void BuildLogicalIOCommandBlock(std::uint8_t cdb[16], std::uint16_t transportKind, const std::string& address,
                                std::uint32_t direction, std::uint64_t lba, std::uint32_t byteLength) {
    std::memset(cdb, 0, 16);
    const bool write = direction == 2;
    const std::uint32_t blocks = byteLength >> 9;
    if (transportKind == Descriptor::kTransportAacraid) {
        std::uint8_t lun[8] = {};
        if (address.compare(0, 5, "CISS:") == 0) HexStringToBytes(address.substr(5), lun, 8);
        cdb[0] = write ? 0x27 : 0x26;
        cdb[1] = lun[0];
        storeBigEndian32(cdb + 2, static_cast<std::uint32_t>(lba));
        cdb[6] = write ? 0x30 : 0x20;
        cdb[7] = static_cast<std::uint8_t>(blocks >> 8);
        cdb[8] = static_cast<std::uint8_t>(blocks);
        cdb[9] = lun[1];
        storeBigEndian32(cdb + 10, static_cast<std::uint32_t>(lba >> 32));
        cdb[14] = 0;
        cdb[15] = static_cast<std::uint8_t>(blocks >> 16);
        return;
    }
    cdb[0] = write ? 0x8A : 0x88;
    storeBigEndian32(cdb + 2, static_cast<std::uint32_t>(lba >> 32));
    storeBigEndian32(cdb + 6, static_cast<std::uint32_t>(lba));
    storeBigEndian32(cdb + 10, blocks);
}

bool SendLogicalIOCommandBlock(std::uint32_t& error, DeviceNode& node, std::uint16_t transportKind,
                               const std::string& address, const std::string& attachedAddress,
                               std::uint32_t direction, std::uint64_t lba, std::uint8_t* data,
                               std::uint32_t byteLength) {
    if (!node.IsOpen()) {
        error = node.lastError;
        return false;
    }
    if (transportKind != Descriptor::kTransportAacraid && transportKind != Descriptor::kTransportCiss) return false;
    std::uint8_t cdb[16];
    BuildLogicalIOCommandBlock(cdb, transportKind, address, direction, lba, byteLength);
    std::uint32_t length = byteLength, senseLength = 0;
    std::uint8_t scsiStatus = 0xFF;
    std::uint32_t sendError = 0;
    bool carried;
    if (transportKind == Descriptor::kTransportAacraid)
        carried = SendSCSIPassthrough(sendError, node, transportKind, attachedAddress, attachedAddress,
                                      "ARRAY_CONTROLLER", direction, cdb, 16, data, length, 60, nullptr,
                                      senseLength, scsiStatus);
    else
        carried = SendSCSIPassthrough(sendError, node, transportKind, address, attachedAddress, "LOGICAL_DRIVE",
                                      direction, cdb, 16, data, length, 60, nullptr, senseLength, scsiStatus);
    error = sendError;
    // A block write the device refused (CHECK CONDITION, BUSY) did not happen,
    // whichever way it travelled.
    return carried && scsiStatus == 0;
}

bool BuildATAPassThrough16(const Interface::SysMod::Command::ATARequest& request, std::uint8_t* cdb,
                           std::uint32_t length) {
    if (length != 16 || !cdb) return false;
    std::memset(cdb, 0, 16);
    const std::uint32_t direction = request.direction;
    cdb[0] = 0x85;
    cdb[1] = direction == 0 ? 0x09 : (direction == 2 || direction == 4) ? 0x0B : 0x07;
    cdb[2] = direction == 0 ? 0x2E : 0x26;
    cdb[3] = request.previousFeature;
    cdb[4] = request.feature;
    cdb[5] = request.previousCount ? request.previousCount : static_cast<std::uint8_t>(request.dataLength >> 17);
    cdb[6] = request.count ? request.count : static_cast<std::uint8_t>(request.dataLength >> 9);
    cdb[7] = request.previousLbaLow;
    cdb[8] = request.lbaLow;
    cdb[9] = request.previousLbaMid;
    cdb[10] = request.lbaMid;
    cdb[11] = request.previousLbaHigh;
    cdb[12] = request.lbaHigh;
    cdb[13] = request.device;
    cdb[14] = request.command;
    cdb[15] = 0;
    return true;
}

bool IsATAPassThroughSuccess(const std::uint8_t* sense, std::uint32_t senseLength) {
    if (!sense || senseLength == 0) return false;
    const std::uint8_t code = sense[0];
    // The ATA status lives at byte 21 of a status-return descriptor and at
    // byte 4 of fixed-format sense; a shorter buffer cannot show it.
    if ((code == 0x72 || code == 0x73) && senseLength > 21 && sense[7] != 0 && sense[8] == 9 && sense[9] == 0x0C)
        return !(sense[21] & 1);
    if ((code == 0x70 || code == 0x71) && senseLength > 4) return !(sense[4] & 1);
    return code == 0;
}

bool SendATAUnsupported(std::uint32_t& error, DeviceNode& node) {
    if (!node.IsOpen()) error = node.lastError;
    return false;
}
