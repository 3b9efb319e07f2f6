#include "transport/senders/CommandTrace.h"

#include "common/Convert.h"
#include "transport/detail/LowText.h"

using Common::toHexByte;

bool IsCommandTraceEnabled() { return lowio::debugActive(); }

namespace CommandTraceText {

std::string Direction(std::uint32_t direction) {
    switch (direction) {
    case 0: return "In";
    case 2: return "Out";
    case 4: return "InOut";
    case 5: return "None";
    default: return {};
    }
}

namespace {
std::string wrapped(const char* name, const std::uint8_t* cdb, std::size_t cdbLength) {
    return std::string(name) + "(" + ToHexString(cdb, cdbLength, "") + ")";
}
const char* okText(bool ok) { return ok ? "OK" : "Failed"; }
} // namespace

std::string SCSIRequest(const std::uint8_t* cdb, std::size_t cdbLength) { return wrapped("SCSI", cdb, cdbLength); }

std::string SCSIResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok, std::uint8_t scsiStatus,
                       std::uint32_t lowLevelError) {
    return wrapped("SCSI", cdb, cdbLength) + " Status:" + okText(ok) + ",bStatus:" + std::to_string(scsiStatus) +
           ",LLCode:0x" + FormatHex32(lowLevelError);
}

std::string SCSIPassthroughRequest(const std::uint8_t* cdb, std::size_t cdbLength, std::uint32_t direction,
                                   std::uint32_t dataLength, std::uint32_t senseLength) {
    return wrapped("SCSIPT", cdb, cdbLength) + " Dir:" + Direction(direction) + ",DBS:" + std::to_string(dataLength) +
           ",SBS:" + std::to_string(senseLength);
}

std::string SCSIPassthroughResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok,
                                  std::uint32_t lowLevelError, std::uint32_t dataLength) {
    std::string line = wrapped("SCSIPT", cdb, cdbLength) + " Status:" + okText(ok);
    if (!ok) line += ",LLCode:0x" + FormatHex32(lowLevelError);
    return line + ",DBS:" + std::to_string(dataLength);
}

std::string BMICRequest(std::uint8_t command, std::uint32_t parameter, std::uint32_t direction,
                        std::uint32_t dataLength, std::uint32_t blockCount) {
    std::string line = "BMIC(" + toHexByte(command) + "," + FormatHex32(parameter) + ") Dir:" + Direction(direction) + ",DBS:";
    return line + (blockCount ? "(Blocks)" + std::to_string(blockCount) : std::to_string(dataLength));
}

std::string BMICResult(std::uint8_t command, bool ok) {
    return "BMIC(" + toHexByte(command) + ") Status:" + okText(ok);
}

std::string CSMIPassthroughRequest(const std::uint8_t* cdb, std::size_t cdbLength, std::uint8_t port,
                                   const std::uint8_t sasAddress[8], std::uint32_t direction,
                                   std::uint32_t dataLength, std::uint32_t senseLength) {
    return wrapped("CSMIPT", cdb, cdbLength) + " Address:" + toHexByte(port) + "," + ToHexString(sasAddress, 8, "") +
           ",Dir:" + Direction(direction) + ",DBS:" + std::to_string(dataLength) + ",SBS:" + std::to_string(senseLength);
}

std::string CSMIPassthroughResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok,
                                  std::uint32_t dataLength, std::uint8_t scsiStatus, std::uint32_t lowLevelError) {
    return wrapped("CSMIPT", cdb, cdbLength) + ",Status:" + okText(ok) + ",DBS:" + std::to_string(dataLength) +
           ",bStatus:" + std::to_string(scsiStatus) + ",LLCode:" + FormatHex32(lowLevelError);
}

} // namespace CommandTraceText

namespace {
template <typename Make>
void trace(unsigned mask, Make make) {
    if (IsCommandTraceEnabled()) lowio::debugLine(mask, make());
}
} // namespace

void TraceSCSIRequest(const std::uint8_t* cdb, std::size_t cdbLength) {
    trace(lowio::kLogScsi, [&] { return CommandTraceText::SCSIRequest(cdb, cdbLength); });
}
void TraceSCSIResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok, std::uint8_t scsiStatus,
                     std::uint32_t lowLevelError) {
    trace(lowio::kLogScsi, [&] { return CommandTraceText::SCSIResult(cdb, cdbLength, ok, scsiStatus, lowLevelError); });
}
void TraceSCSIPassthroughRequest(const std::uint8_t* cdb, std::size_t cdbLength, std::uint32_t direction,
                                 std::uint32_t dataLength, std::uint32_t senseLength) {
    trace(lowio::kLogScsi, [&] {
        return CommandTraceText::SCSIPassthroughRequest(cdb, cdbLength, direction, dataLength, senseLength);
    });
}
void TraceSCSIPassthroughResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok,
                                std::uint32_t lowLevelError, std::uint32_t dataLength) {
    trace(lowio::kLogScsi, [&] {
        return CommandTraceText::SCSIPassthroughResult(cdb, cdbLength, ok, lowLevelError, dataLength);
    });
}
void TraceBMICRequest(std::uint8_t command, std::uint32_t parameter, std::uint32_t direction,
                      std::uint32_t dataLength, std::uint32_t blockCount) {
    trace(lowio::kLogBmic, [&] {
        return CommandTraceText::BMICRequest(command, parameter, direction, dataLength, blockCount);
    });
}
void TraceBMICResult(std::uint8_t command, bool ok) {
    trace(lowio::kLogBmic, [&] { return CommandTraceText::BMICResult(command, ok); });
}
void TraceCSMIPassthroughRequest(const std::uint8_t* cdb, std::size_t cdbLength, std::uint8_t port,
                                 const std::uint8_t sasAddress[8], std::uint32_t direction,
                                 std::uint32_t dataLength, std::uint32_t senseLength) {
    trace(lowio::kLogCsmi, [&] {
        return CommandTraceText::CSMIPassthroughRequest(cdb, cdbLength, port, sasAddress, direction, dataLength,
                                                        senseLength);
    });
}
void TraceCSMIPassthroughResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok,
                                std::uint32_t dataLength, std::uint8_t scsiStatus, std::uint32_t lowLevelError) {
    trace(lowio::kLogCsmi, [&] {
        return CommandTraceText::CSMIPassthroughResult(cdb, cdbLength, ok, dataLength, scsiStatus, lowLevelError);
    });
}
