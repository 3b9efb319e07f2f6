#include "transport/senders/DeviceNode.h"

#include "transport/detail/LowText.h"
#include "transport/platform/Platform.h"
#include "transport/senders/CommandTrace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <vector>

using namespace LinuxIoctl;

namespace {
platform::DeviceIo& devices() { return platform::current().devices(); }
} // namespace

bool DeviceNode::openPath(std::string path, int flags) {
    Close();
    lastError = 0;
    bsg = false;
    csmiControllerNumber = -1;
    std::size_t marker = path.find(Descriptor::kCsmiNodeMarker);
    if (marker != std::string::npos) {
        csmiControllerNumber = lowio::readInt32(std::string_view(path).substr(marker + std::strlen(Descriptor::kCsmiNodeMarker)));
        path.resize(marker);
    }
    bsg = path.find("/dev/bsg") != std::string::npos;
    int handle = devices().open(path, flags);
    if (handle < 0) {
        lastError = static_cast<std::uint32_t>(-handle);
        lowio::debugLine(lowio::kLogNodeOpen,
                         lowio::format("Error opening node (%s). Code: 0x%08X", path.c_str(), lastError));
        return false;
    }
    fd = handle;
    return true;
}

bool DeviceNode::Open(const DescriptorFields& fields, bool nonBlocking) {
    bool opened = openPath(fields[Descriptor::kNode], nonBlocking ? (O_RDONLY | O_NONBLOCK) : O_RDWR);
    controllerPath = fields[Descriptor::kControllerKey];
    return opened;
}

bool DeviceNode::Open(const std::string& nodeText, bool readOnly) {
    bool opened = openPath(nodeText, readOnly ? O_RDONLY : O_RDWR);
    controllerPath.clear();
    return opened;
}

void DeviceNode::Close() {
    if (fd >= 0) devices().close(fd);
    fd = -1;
}

bool NodeIoctl(int fd, unsigned long request, void* argument, std::uint32_t& error) {
    int result = devices().ioctl(fd, request, argument);
    if (result >= 0) return true;
    error = static_cast<std::uint32_t>(-result);
    return false;
}

namespace {

std::uint8_t cissDataDirection(std::uint32_t direction) {
    if (direction == 0) return kTwcissXferRead;
    if (direction == 2 || direction == 4) return kTwcissXferWrite;
    return kTwcissXferNone;
}

std::uint16_t clampCissTimeout(std::uint32_t seconds) {
    return static_cast<std::uint16_t>(std::clamp<std::uint32_t>(seconds, 30, 600));
}

std::uint32_t bigChunkSize(std::uint32_t dataLength) {
    std::uint32_t chunk = dataLength / 31;
    if (chunk == 0) return 1024;
    return (chunk + 1023) / 1024 * 1024;
}

template <typename Request>
void fillCissCommon(Request& request, const std::uint8_t lun[8], std::uint8_t type, std::uint32_t timeout,
                    const std::uint8_t* cdb, std::uint32_t cdbLength) {
    std::memcpy(request.lunAddress, lun, 8);
    request.cdbLength = static_cast<std::uint8_t>(cdbLength);
    request.type = type;
    request.timeout = clampCissTimeout(timeout);
    if (cdb && cdbLength) std::memcpy(request.cdb, cdb, cdbLength);
}

} // namespace

void FillSgV4Header(sg_io_v4& header, const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint32_t direction,
                    std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* sense, std::uint32_t senseLength,
                    std::uint32_t timeoutMs) {
    std::memset(&header, 0, sizeof header);
    header.guard = 'Q';
    header.protocol = 0;
    header.subprotocol = 0;
    header.request_len = cdbLength;
    header.request = reinterpret_cast<std::uintptr_t>(cdb);
    header.max_response_len = senseLength;
    header.response = reinterpret_cast<std::uintptr_t>(sense);
    if (direction == 0 || direction == 4) {
        header.din_xfer_len = dataLength;
        header.din_xferp = reinterpret_cast<std::uintptr_t>(data);
    }
    if (direction == 2 || direction == 4) {
        header.dout_xfer_len = dataLength;
        header.dout_xferp = reinterpret_cast<std::uintptr_t>(data);
    }
    header.timeout = timeoutMs;
}

bool SendCISSPassthrough(std::uint32_t& lowLevelError, DeviceNode& node, const std::uint8_t lun[8],
                         std::uint32_t direction, const std::uint8_t* cdb, std::uint32_t cdbLength,
                         std::uint32_t timeoutSeconds, std::uint8_t* data, std::uint32_t dataLength,
                         std::uint8_t* sense, std::uint32_t senseLength, std::uint8_t& scsiStatus,
                         std::uint16_t& commandStatus) {
    if (!node.IsOpen()) {
        lowLevelError = node.lastError;
        return false;
    }
    lowLevelError = 0;
    TraceSCSIPassthroughRequest(cdb, cdbLength, direction, dataLength, senseLength);
    bool ok = false;
    if (cdbLength > 16) {
        // The driver's request holds 16 CDB bytes; a longer block is never sent.
        lowLevelError = EINVAL;
    } else if (!node.bsg && dataLength < kTwcissBigTransferThreshold && dataLength > 0xFFFF) {
        // The normal request names its buffer in 16 bits: a larger transfer
        // would be cut short while reported as done, so it is never sent.
        lowLevelError = EINVAL;
    } else if (node.bsg) {
        sg_io_v4 header;
        std::uint64_t ms = static_cast<std::uint64_t>(timeoutSeconds) * 1000 + 1;
        FillSgV4Header(header, cdb, cdbLength, direction, data, dataLength, sense, senseLength,
                       static_cast<std::uint32_t>(std::clamp<std::uint64_t>(ms, 30000, UINT32_MAX)));
        ok = NodeIoctl(node.fd, kSgIo, &header, lowLevelError);
        if (ok) {
            scsiStatus = static_cast<std::uint8_t>(header.device_status);
            commandStatus = static_cast<std::uint16_t>(header.transport_status);
        }
    } else {
        std::uint8_t type = kTwcissAttrSimple;
        if (dataLength) type = static_cast<std::uint8_t>(cissDataDirection(direction) << 6 | kTwcissAttrSimple);
        TwcissErrorInfo* error = nullptr;
        TwcissPassthru normal;
        TwcissBigPassthru big;
        if (dataLength >= kTwcissBigTransferThreshold) {
            std::memset(&big, 0, sizeof big);
            fillCissCommon(big, lun, type, timeoutSeconds, cdb, cdbLength);
            big.chunkSize = bigChunkSize(dataLength);
            big.bufferSize = dataLength;
            big.buffer = data;
            ok = NodeIoctl(node.fd, kTwcissBigPassthru, &big, lowLevelError);
            error = &big.error;
        } else {
            std::memset(&normal, 0, sizeof normal);
            fillCissCommon(normal, lun, type, timeoutSeconds, cdb, cdbLength);
            normal.bufferSize = static_cast<std::uint16_t>(dataLength);
            normal.buffer = data;
            ok = NodeIoctl(node.fd, kTwcissPassthru, &normal, lowLevelError);
            error = &normal.error;
        }
        if (ok) {
            scsiStatus = error->scsiStatus;
            commandStatus = error->commandStatus;
            if (sense) std::memcpy(sense, error->sense, std::min<std::uint32_t>(senseLength, sizeof error->sense));
        }
    }
    TraceSCSIPassthroughResult(cdb, cdbLength, ok, lowLevelError, dataLength);
    return ok;
}

bool SendCISSMessage(std::uint32_t& lowLevelError, DeviceNode& node, const std::uint8_t lun[8],
                     std::uint32_t direction, const std::uint8_t* cdb, std::uint32_t cdbLength,
                     std::uint32_t timeoutSeconds, std::uint16_t& commandStatus) {
    if (!node.IsOpen()) {
        lowLevelError = node.lastError;
        return false;
    }
    if (cdbLength > 16) {
        lowLevelError = EINVAL;
        return false;
    }
    std::uint8_t type = direction == 1 ? 0xA1 : direction == 3 ? 0x61 : 0x21;
    std::uint8_t scratch = 0;
    TwcissPassthru request;
    std::memset(&request, 0, sizeof request);
    fillCissCommon(request, lun, type, timeoutSeconds, cdb, cdbLength);
    request.bufferSize = 1;
    request.buffer = &scratch;
    if (!NodeIoctl(node.fd, kTwcissPassthru, &request, lowLevelError)) return false;
    commandStatus = request.error.commandStatus;
    return true;
}

bool SendCSMIRequest(std::uint32_t& lowLevelError, DeviceNode& node, unsigned long code, void* buffer,
                     std::uint32_t bufferSize, std::uint32_t& returnCode) {
    const auto code32 = static_cast<std::uint32_t>(code);
    lowio::debugLine(lowio::kLogCsmi, lowio::format("CSMI(Opcode: 0x%08X) BS:%d", code32, static_cast<int>(bufferSize)));
    if (!node.IsOpen() || !buffer || bufferSize < sizeof(CsmiHeader)) {
        lowLevelError = node.IsOpen() ? EINVAL : node.lastError;
        lowio::debugLine(lowio::kLogCsmi,
                         lowio::format("CSMI(Opcode: 0x%08X) Failed. LLError: 0x%08X", code32, lowLevelError));
        return false;
    }
    auto* header = static_cast<CsmiHeader*>(buffer);
    header->controllerNumber = static_cast<std::uint32_t>(node.csmiControllerNumber);
    header->length = bufferSize;
    header->timeout = kCsmiTimeoutSeconds;
    bool ok = NodeIoctl(node.fd, code, buffer, lowLevelError);
    returnCode = header->returnCode;
    lowio::debugLine(lowio::kLogCsmi,
                     lowio::format("CSMI(Opcode: 0x%08X) Status: %s, ReturnCode: 0x%08X, LLError: 0x%08X", code32,
                                   ok ? "OK" : "Failed", returnCode, lowLevelError));
    return ok;
}

bool SendCSMISSPPassthrough(std::uint32_t& lowLevelError, DeviceNode& node, std::uint32_t direction,
                            const CSMIAddress& address, const std::uint8_t* cdb, std::uint32_t cdbLength,
                            std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* sense,
                            std::uint32_t senseLength, std::uint8_t& scsiStatus) {
    TraceCSMIPassthroughRequest(cdb, cdbLength, address.port, address.sasAddress, direction, dataLength, senseLength);
    if (!node.IsOpen()) {
        lowLevelError = node.lastError;
        return false;
    }
    bool ok = false;
    if (cdbLength > 16 || (dataLength && !data)) {
        lowLevelError = EINVAL;
    } else {
        std::vector<std::uint8_t> bytes(kCsmiSspDataOffset + dataLength, 0);
        auto* request = reinterpret_cast<CsmiSspPassthruBuffer*>(bytes.data());
        switch (direction) {
        case 0: request->flags = kCsmiSspFlagRead; break;
        case 2:
        case 4:
            request->flags = kCsmiSspFlagWrite;
            request->header.direction = 1;
            if (dataLength) std::memcpy(bytes.data() + kCsmiSspDataOffset, data, dataLength);
            break;
        case 5: request->flags = kCsmiSspFlagUnspecified; break;
        default: request->flags = 0; break;
        }
        request->phyIdentifier = address.port;
        request->portIdentifier = 0xFF;
        request->connectionRate = 0;
        std::memcpy(request->destinationSasAddress, address.sasAddress, 8);
        request->cdbLength = static_cast<std::uint8_t>(cdbLength);
        if (cdb && cdbLength) std::memcpy(request->cdb, cdb, cdbLength);
        request->dataLength = dataLength;
        std::uint32_t returnCode = 0;
        if (SendCSMIRequest(lowLevelError, node, kCsmiSspPassthru, bytes.data(),
                            static_cast<std::uint32_t>(bytes.size()), returnCode)) {
            scsiStatus = request->status;
            if (returnCode != 0) {
                lowio::debugLine(lowio::kLogCsmi, lowio::format("CSMIPT Failed. Code 0x%08X", returnCode));
            } else {
                // The driver's count is outside input: never more than was sent for.
                std::uint32_t returned = std::min(request->dataBytes, dataLength);
                if ((direction == 0 || direction == 4) && returned)
                    std::memcpy(data, bytes.data() + kCsmiSspDataOffset, returned);
                dataLength = returned;
                lowio::debugLine(lowio::kLogCsmi, lowio::format("BSSPStatus = 0x%02X", request->sspStatus));
                if (request->dataPresent == 2 && sense && senseLength) {
                    std::uint32_t responseLength =
                        static_cast<std::uint32_t>(request->responseLength[0]) << 8 | request->responseLength[1];
                    std::uint32_t count = std::min({senseLength, responseLength,
                                                    static_cast<std::uint32_t>(sizeof request->response)});
                    std::memcpy(sense, request->response, count);
                }
                ok = true;
            }
        }
    }
    TraceCSMIPassthroughResult(cdb, cdbLength, ok, dataLength, scsiStatus, lowLevelError);
    return ok;
}

bool SendCSMIActivityControl(std::uint32_t& lowLevelError, DeviceNode& node, const CSMIAddress& address, bool pause) {
    std::uint8_t buffer[kCsmiActivityBufferSize] = {};
    std::memcpy(buffer + kCsmiActivitySasAddressOffset, address.sasAddress, 8);
    std::uint32_t returnCode = 0;
    return SendCSMIRequest(lowLevelError, node, pause ? kCsmiPauseActivity : kCsmiResumeActivity, buffer,
                           kCsmiActivitySentSize, returnCode);
}

namespace {
template <typename Buffer>
bool adapterRequest(Buffer& buffer, DeviceNode& node, unsigned long code) {
    std::memset(&buffer, 0, sizeof buffer);
    if (!node.IsOpen()) return false;
    buffer.header.controllerNumber = static_cast<std::uint32_t>(node.csmiControllerNumber);
    buffer.header.length = sizeof buffer;
    buffer.header.timeout = kCsmiTimeoutSeconds;
    buffer.header.direction = 0;
    std::uint32_t error = 0;
    return NodeIoctl(node.fd, code, &buffer, error);
}
} // namespace

bool GetCSMIDriverInfo(CsmiDriverInfoBuffer& buffer, DeviceNode& node) {
    return adapterRequest(buffer, node, kCsmiGetDriverInfo);
}
bool GetCSMIControllerConfig(CsmiControllerConfigBuffer& buffer, DeviceNode& node) {
    return adapterRequest(buffer, node, kCsmiGetControllerConfig);
}
bool GetCSMIControllerStatus(CsmiControllerStatusBuffer& buffer, DeviceNode& node) {
    return adapterRequest(buffer, node, kCsmiGetControllerStatus);
}
