#pragma once
// Trace lines written to the debug log before and after each command.

#include <cstdint>
#include <string>

bool IsCommandTraceEnabled();

// The texts of the trace lines.
namespace CommandTraceText {
std::string Direction(std::uint32_t direction);
std::string SCSIRequest(const std::uint8_t* cdb, std::size_t cdbLength);
std::string SCSIResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok, std::uint8_t scsiStatus,
                       std::uint32_t lowLevelError);
std::string SCSIPassthroughRequest(const std::uint8_t* cdb, std::size_t cdbLength, std::uint32_t direction,
                                   std::uint32_t dataLength, std::uint32_t senseLength);
std::string SCSIPassthroughResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok,
                                  std::uint32_t lowLevelError, std::uint32_t dataLength);
std::string BMICRequest(std::uint8_t command, std::uint32_t parameter, std::uint32_t direction,
                        std::uint32_t dataLength, std::uint32_t blockCount);
std::string BMICResult(std::uint8_t command, bool ok);
std::string CSMIPassthroughRequest(const std::uint8_t* cdb, std::size_t cdbLength, std::uint8_t port,
                                   const std::uint8_t sasAddress[8], std::uint32_t direction,
                                   std::uint32_t dataLength, std::uint32_t senseLength);
std::string CSMIPassthroughResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok,
                                  std::uint32_t dataLength, std::uint8_t scsiStatus, std::uint32_t lowLevelError);
} // namespace CommandTraceText

// Writers: each writes its line (when tracing is on) at its level mask.
void TraceSCSIRequest(const std::uint8_t* cdb, std::size_t cdbLength);
void TraceSCSIResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok, std::uint8_t scsiStatus,
                     std::uint32_t lowLevelError);
void TraceSCSIPassthroughRequest(const std::uint8_t* cdb, std::size_t cdbLength, std::uint32_t direction,
                                 std::uint32_t dataLength, std::uint32_t senseLength);
void TraceSCSIPassthroughResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok,
                                std::uint32_t lowLevelError, std::uint32_t dataLength);
void TraceBMICRequest(std::uint8_t command, std::uint32_t parameter, std::uint32_t direction,
                      std::uint32_t dataLength, std::uint32_t blockCount);
void TraceBMICResult(std::uint8_t command, bool ok);
void TraceCSMIPassthroughRequest(const std::uint8_t* cdb, std::size_t cdbLength, std::uint8_t port,
                                 const std::uint8_t sasAddress[8], std::uint32_t direction,
                                 std::uint32_t dataLength, std::uint32_t senseLength);
void TraceCSMIPassthroughResult(const std::uint8_t* cdb, std::size_t cdbLength, bool ok,
                                std::uint32_t dataLength, std::uint8_t scsiStatus, std::uint32_t lowLevelError);
