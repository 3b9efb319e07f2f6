#include "transport/senders/ScsiPassthrough.h"

#include "common/Convert.h"
#include "transport/detail/LowText.h"
#include "transport/platform/Platform.h"
#include "transport/scan/FileUtilities.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

using namespace LinuxIoctl;

namespace {

void put16(std::uint8_t* at, std::uint16_t value) { std::memcpy(at, &value, 2); }
void put32(std::uint8_t* at, std::uint32_t value) { std::memcpy(at, &value, 4); }
std::uint16_t get16(const std::uint8_t* at) {
    std::uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}
std::uint32_t get32(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

void buildFibHeader(std::uint8_t* fib, std::uint16_t command) {
    std::memset(fib, 0, kAacFibClearedBytes);
    put32(fib + kAacFibXferStateOffset, 1);
    put16(fib + kAacFibCommandOffset, command);
    fib[kAacFibStructTypeOffset] = 4;
    put16(fib + kAacFibSizeOffset, 4);
    put16(fib + kAacFibSenderSizeOffset, 512);
}

// The 16-byte CDB of an SRB that carries a CSMI buffer of the given size.
void csmiCarrierCdb(std::uint8_t cdb[16], std::uint32_t controlCode, std::uint32_t bufferSize) {
    std::memset(cdb, 0, 16);
    cdb[0] = kAacCsmiCdbOpcode;
    cdb[5] = static_cast<std::uint8_t>(controlCode);
    cdb[6] = kAacCsmiCdbMarker;
    cdb[7] = static_cast<std::uint8_t>(bufferSize >> 8);
    cdb[8] = static_cast<std::uint8_t>(bufferSize);
}

void fillCsmiCarrierHeader(std::uint8_t* buffer, std::uint32_t controlCode, std::uint32_t bufferSize) {
    AacCsmiHeader header{};
    header.headerLength = sizeof(AacCsmiHeader);
    header.timeout = kCsmiTimeoutSeconds;
    header.controlCode = controlCode;
    header.length = bufferSize - static_cast<std::uint32_t>(sizeof(AacCsmiHeader));
    std::memcpy(buffer, &header, sizeof header);
}

} // namespace

bool SendAacFib(DeviceNode& node, std::uint8_t* fib, std::uint32_t& error) {
    if (!node.IsOpen()) {
        error = node.lastError;
        return false;
    }
    return NodeIoctl(node.fd, kAacSendFib, fib, error);
}

bool SendAacRawSrb(DeviceNode& node, std::uint8_t bus, std::uint8_t target, std::uint8_t lun,
                   std::uint32_t cdbLength, const std::uint8_t* cdb, std::uint32_t& dataTransferred,
                   std::uint8_t* data, std::uint32_t dataLength, std::uint32_t direction,
                   std::uint32_t& senseLength, std::uint8_t* sense, std::uint32_t senseCapacity,
                   std::uint8_t& scsiStatus, std::uint8_t& srbStatus) {
    if (!node.IsOpen()) return false;
    const bool withData = direction != 5;
    const std::size_t srbSize = withData ? kAacSrbSizeWithData : kAacSrbSizeNoData;
    std::vector<std::uint8_t> buffer(withData ? kAacRawSrbBufferWithData : kAacRawSrbBufferNoData, 0);
    AacSrb srb{};
    srb.function = 0;
    srb.channel = bus;
    srb.id = target;
    srb.lun = lun;
    srb.count = static_cast<std::uint32_t>(srbSize);
    if (cdbLength > 16 || (withData && (!data || dataLength == 0))) return false;
    if (cdb && cdbLength) std::memcpy(srb.cdb, cdb, cdbLength);
    srb.cdbSize = cdbLength;
    if (withData) {
        auto address = reinterpret_cast<std::uintptr_t>(data);
        srb.sgCount = 1;
        srb.addressLow = static_cast<std::uint32_t>(address);
        srb.addressHigh = static_cast<std::uint32_t>(static_cast<std::uint64_t>(address) >> 32);
        srb.length = dataLength;
    }
    srb.flags = direction == 0 ? kAacSrbFlagsDataIn
              : direction == 2 ? kAacSrbFlagsDataOut
              : direction == 4 ? kAacSrbFlagsDataInOut
                               : 0;
    std::memcpy(buffer.data(), &srb, srbSize);

    std::uint32_t error = 0;
    if (!NodeIoctl(node.fd, kAacSendRawSrb, buffer.data(), error)) {
        if (error == ENOTTY)
            lowio::debugLine(lowio::kLogScsi, "ioctl FSACTL_SEND_RAW_SRB not implemented by driver");
        else
            lowio::debugLine(lowio::kLogScsi, lowio::format("Failed ioctl:FSACTL_SEND_RAW_SRB, errno=%d:%s\n",
                                                            static_cast<int>(error), std::strerror(static_cast<int>(error))));
        return false;
    }
    AacSrbReply reply;
    std::memcpy(&reply, buffer.data() + srbSize, sizeof reply);
    if (reply.status != 0) {
        lowio::debugLine(lowio::kLogScsi,
                         lowio::format("SCSI command not sent, Firmware Status: %d\n", static_cast<int>(reply.status)));
        return false;
    }
    dataTransferred = reply.dataTransferLength;
    scsiStatus = static_cast<std::uint8_t>(reply.scsiStatus);
    srbStatus = static_cast<std::uint8_t>(reply.srbStatus);
    lowio::debugLine(lowio::kLogScsi, lowio::format("SCSI Status: %d, SRB Status: %d\n", scsiStatus, srbStatus));
    if (sense && senseCapacity) {
        // The driver's sense size is outside input: bounded by the reply's sense area.
        senseLength = std::min({senseCapacity, reply.senseDataSize,
                                static_cast<std::uint32_t>(sizeof reply.senseData)});
        std::memcpy(sense, reply.senseData, senseLength);
    }
    return true;
}

bool ReadAacAdapterInfo(DescriptorFields& fields) {
    DeviceNode node;
    if (!node.Open(fields, false)) {
        lowio::debugLine(lowio::kLogAdapter, "Could not open device node");
        return false;
    }
    std::vector<std::uint8_t> fib(kAacFibSize, 0);
    std::uint32_t error = 0;
    buildFibHeader(fib.data(), kAacFibAdapterInfo);
    if (!SendAacFib(node, fib.data(), error)) {
        lowio::debugLine(lowio::kLogAdapter, "SendFIB Failed");
        return false;
    }
    if (!(fib[kAacFibSupplementalFlagOffset] & 1)) {
        lowio::debugLine(lowio::kLogAdapter, "Supplemental adapter info flag not found");
        return false;
    }
    buildFibHeader(fib.data(), kAacFibSupplementalAdapterInfo);
    if (!SendAacFib(node, fib.data(), error)) {
        lowio::debugLine(lowio::kLogAdapter, "Error in supplemental adapter info FIB");
        return false;
    }
    const std::uint8_t* at = fib.data() + kAacFibScsiAddressOffset;
    std::uint16_t bus = get16(at), target = get16(at + 2), lun = get16(at + 4);
    std::string address = lowio::format("SCSI:%u:%u:%u", bus, target, lun);
    fields[Descriptor::kAddress] = address;
    fields[Descriptor::kAttachedAddress] = address;
    bool result = bus || target || lun;

    std::uint8_t revision[kAacRevCheckSize] = {};
    if (NodeIoctl(node.fd, kAacMiniportRevCheck, revision, error))
        fields[Descriptor::kDriverVersion] = lowio::format("%d.%d.%d.%d\n", revision[7], revision[6], revision[4],
                                                           static_cast<int>(get32(revision + 8)));
    else
        lowio::debugLine(lowio::kLogAdapter, "Error calling Rev. Check IOCTL");
    node.Close();
    return result;
}

namespace {

bool isAacraidHost(const std::string& hostName) {
    Core::SysMod::FileInfo procName("/sys/class/scsi_host/" + hostName + "/proc_name");
    return Common::trim(ReadFirstLine(procName)) == "aacraid";
}

bool hostNumber(const std::string& name, unsigned long& number) {
    if (name.size() <= 4 || name.compare(0, 4, "host") != 0) return false;
    number = lowio::readUInt32(std::string_view(name).substr(4));
    return true;
}

} // namespace

bool GetAACNodeName(const std::string& adapterDirectory, std::string& nodePath) {
    Core::SysMod::FileInfo directory(adapterDirectory);
    std::string host = FindFirstMatch(directory, "host*", false);
    if (host.empty()) {
        lowio::debugLine(lowio::kLogAdapter, lowio::format("GetAACNodeName SCSI hostXX file not found under base dir: %s",
                                                           adapterDirectory.c_str()));
        return false;
    }
    unsigned long hostIndex = 0;
    hostNumber(BaseName(host), hostIndex);

    // Count the aacraid hosts numbered below this one. Only hosts that exist
    // can count, so the listing bounds the work whatever number the name holds.
    unsigned count = 0;
    Core::SysMod::FileInfo hosts("/sys/class/scsi_host");
    FileInfoList entries;
    ListDirectory(hosts, entries);
    for (const auto& entry : entries) {
        unsigned long number = 0;
        std::string name = BaseName(entry.Path());
        if (!hostNumber(name, number) || number >= hostIndex || name != "host" + std::to_string(number)) continue;
        if (isAacraidHost(name)) ++count;
    }
    nodePath = "/dev/aac" + std::to_string(count);

    auto& files = platform::current().files();
    long majorNumber = -1;
    if (auto devices = files.readFile("/proc/devices", 1 << 16)) {
        std::istringstream in(*devices);
        std::string piece;
        char c;
        bool more = true;
        while (more && majorNumber < 0) {
            piece.clear();
            while ((more = static_cast<bool>(in.get(c)))) {
                piece += c;
                if (c == '\n' || piece.size() == 79) break;
            }
            if (piece.find("aac") != std::string::npos) majorNumber = static_cast<long>(lowio::readUInt32(piece));
        }
    }
    if (majorNumber < 0) {
        lowio::debugLine(lowio::kLogAdapter, "GetAACNodeName device major number not found for aac driver");
        return false;
    }
    const auto major = static_cast<unsigned>(majorNumber);

    auto usable = [&] {
        auto status = files.lstat(nodePath);
        return status && status->isCharacterDevice();
    };
    auto status = files.lstat(nodePath);
    if (status && status->isCharacterDevice() && status->majorNumber() == major) return true;
    // Only a character node of another driver is replaced; anything else at
    // that path is left alone and the node counts as unusable.
    if (status && status->isCharacterDevice()) files.unlink(nodePath);
    if (!status || status->isCharacterDevice()) {
        files.makeDeviceNode(nodePath, S_IFCHR | 0600, makedev(major, count));
        lowio::debugLine(lowio::kLogAdapter,
                         lowio::format("GetAACNodeName Created Node:%s, Major/Minor:%d/%d, Result: %s", nodePath.c_str(),
                                       static_cast<int>(major), static_cast<int>(count), usable() ? "succeeded" : "failed"));
    }
    status = files.lstat(nodePath);
    if (status && status->isCharacterDevice() && status->majorNumber() == major) return true;
    lowio::debugLine(lowio::kLogAdapter, lowio::format("GetAACNodeName Bad Node:%s, Major/Minor:%d/%d, cannot be used",
                                                       nodePath.c_str(), static_cast<int>(major), static_cast<int>(count)));
    return false;
}

namespace {

bool sendCissThroughAac(std::uint32_t& error, DeviceNode& node, const std::string& address,
                        const std::string& attachedAddress, std::uint32_t direction, const std::uint8_t* cdb,
                        std::uint32_t cdbLength, std::uint8_t* data, std::uint32_t dataLength,
                        std::uint8_t* sense, std::uint32_t senseLength, std::uint8_t& scsiStatus) {
    (void)error;
    std::uint8_t bus = 0, target = 0, lun = 0;
    ParseSCSIAddress(attachedAddress, bus, target, lun);
    std::uint8_t lunAddress[8] = {};
    HexStringToBytes(address.substr(std::min<std::size_t>(5, address.size())), lunAddress, 8);

    const std::uint64_t size = static_cast<std::uint64_t>(dataLength) + kAacCsmiSspOverhead;
    // The carrying CDB holds the buffer size in 16 bits.
    if (size > 0xFFFF || cdbLength > 16 || (dataLength && !data)) return false;
    std::vector<std::uint8_t> buffer(size, 0);
    fillCsmiCarrierHeader(buffer.data(), kAacCsmiSspControlCode, static_cast<std::uint32_t>(size));
    std::memcpy(buffer.data() + 40, lunAddress, 8);
    buffer[48] = static_cast<std::uint8_t>(cdbLength);
    if (cdb && cdbLength) std::memcpy(buffer.data() + 52, cdb, cdbLength);
    std::uint32_t flags = direction == 0 ? 1 : direction == 2 ? 2 : direction == 4 ? 3 : direction == 5 ? 4 : 0;
    put32(buffer.data() + 68, flags);
    put32(buffer.data() + 96, dataLength);
    constexpr std::size_t kData = 368;
    if ((direction == 2 || direction == 4) && dataLength) std::memcpy(buffer.data() + kData, data, dataLength);

    std::uint8_t carrier[16];
    csmiCarrierCdb(carrier, kAacCsmiSspControlCode, static_cast<std::uint32_t>(size));
    std::uint32_t transferred = 0, srbSense = 0;
    std::uint8_t srbStatus = 0;
    if (!SendAacRawSrb(node, bus, target, lun, 16, carrier, transferred, buffer.data(),
                       static_cast<std::uint32_t>(size), 4, srbSense, nullptr, 0, scsiStatus, srbStatus))
        return false;
    if ((direction == 0 || direction == 4) && dataLength) std::memcpy(data, buffer.data() + kData, dataLength);
    if (buffer[104] == 2 && sense && senseLength) {
        std::uint32_t responseLength = static_cast<std::uint32_t>(buffer[106]) << 8 | buffer[107];
        std::uint32_t count = responseLength ? std::min(senseLength, responseLength) : senseLength;
        count = std::min<std::uint32_t>(count, 256);   // the response area of the buffer
        std::memcpy(sense, buffer.data() + 108, count);
    }
    return true;
}

} // namespace

bool SendSCSIPassthrough(std::uint32_t& error, DeviceNode& node, std::uint16_t transportKind,
                         const std::string& address, const std::string& attachedAddress,
                         const std::string& deviceKind, std::uint32_t direction, const std::uint8_t* cdb,
                         std::uint32_t cdbLength, std::uint8_t* data, std::uint32_t& dataLength,
                         std::uint32_t timeoutSeconds, std::uint8_t* sense, std::uint32_t& senseLength,
                         std::uint8_t& scsiStatus) {
    (void)deviceKind;
    if (!node.IsOpen()) {
        error = node.lastError;
        return false;
    }
    if (transportKind == Descriptor::kTransportCiss) {
        if (!address.starts_with("CISS")) return false;
        std::uint8_t lun[8] = {};
        HexStringToBytes(address.substr(std::min<std::size_t>(5, address.size())), lun, 8);
        std::uint16_t commandStatus = 0;
        return SendCISSPassthrough(error, node, lun, direction, cdb, cdbLength, timeoutSeconds, data, dataLength,
                                   sense, senseLength, scsiStatus, commandStatus);
    }
    if (transportKind == Descriptor::kTransportAacraid) {
        if (address.starts_with("SCSI")) {
            std::uint8_t bus = 0, target = 0, lun = 0;
            ParseSCSIAddress(address, bus, target, lun);
            std::uint32_t transferred = 0, returnedSense = 0;
            std::uint8_t srbStatus = 0;
            return SendAacRawSrb(node, bus, target, lun, cdbLength, cdb, transferred, data, dataLength, direction,
                                 returnedSense, sense, senseLength, scsiStatus, srbStatus);
        }
        if (address.starts_with("CISS"))
            return sendCissThroughAac(error, node, address, attachedAddress, direction, cdb, cdbLength, data,
                                      dataLength, sense, senseLength, scsiStatus);
        return false;
    }
    const std::uint64_t ms = static_cast<std::uint64_t>(timeoutSeconds) * 1000 + 1;
    const auto timeout = static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, UINT32_MAX));
    if (node.bsg) {
        sg_io_v4 header;
        FillSgV4Header(header, cdb, cdbLength, direction, data, dataLength, sense, senseLength, timeout);
        if (!NodeIoctl(node.fd, kSgIo, &header, error)) {
            lowio::debugLine(lowio::kLogScsi, "SGIO transport_status: 0x" + FormatHex32(header.transport_status));
            lowio::debugLine(lowio::kLogScsi, "SGIO driver_status: 0x" + FormatHex32(header.driver_status));
            return false;
        }
        scsiStatus = static_cast<std::uint8_t>(header.device_status);
        return true;
    }
    sg_io_hdr header;
    std::memset(&header, 0, sizeof header);
    header.interface_id = 'S';
    header.dxfer_direction = direction == 0 ? SG_DXFER_FROM_DEV
                           : direction == 2 ? SG_DXFER_TO_DEV
                           : direction == 4 ? SG_DXFER_TO_FROM_DEV
                                            : SG_DXFER_NONE;
    header.cmd_len = static_cast<unsigned char>(std::min<std::uint32_t>(cdbLength, 255));
    header.mx_sb_len = static_cast<unsigned char>(std::min<std::uint32_t>(senseLength, 255));
    header.dxfer_len = dataLength;
    header.dxferp = data;
    header.cmdp = const_cast<std::uint8_t*>(cdb);
    header.sbp = sense;
    header.timeout = timeout;
    if (!NodeIoctl(node.fd, kSgIo, &header, error)) {
        lowio::debugLine(lowio::kLogScsi, "SGIO host_status: 0x" + Common::toHexWord(header.host_status));
        lowio::debugLine(lowio::kLogScsi, "SGIO driver_status: 0x" + Common::toHexWord(header.driver_status));
        return false;
    }
    scsiStatus = header.status;
    return true;
}

bool SendAacSMPPassthrough(std::uint32_t& error, DeviceNode& node, std::uint16_t transportKind,
                           const std::string& address, const std::string& attachedAddress,
                           const std::string& deviceKind, std::uint8_t phyIdentifier, std::uint8_t portIdentifier,
                           const std::uint8_t sasAddress[8], std::uint8_t& frameType, std::uint8_t& function,
                           std::uint8_t reserved0, std::uint8_t reserved1, const std::uint8_t* request,
                           std::uint32_t requestLength, std::uint8_t& functionResult,
                           std::uint8_t& reservedResponse, std::uint8_t* response, std::uint32_t responseLength) {
    if (!node.IsOpen()) {
        error = node.lastError;
        return false;
    }
    if (transportKind != Descriptor::kTransportAacraid) return false;
    std::uint8_t bus = 0, target = 0, lun = 0;
    ParseSCSIAddress(deviceKind == "ARRAY_CONTROLLER" ? address : attachedAddress, bus, target, lun);

    std::vector<std::uint8_t> buffer(kAacCsmiSmpBufferSize, 0);
    fillCsmiCarrierHeader(buffer.data(), kAacCsmiSmpControlCode, kAacCsmiSmpBufferSize);
    buffer[28] = phyIdentifier;
    buffer[29] = portIdentifier;
    buffer[30] = 0;
    std::memcpy(buffer.data() + 32, sasAddress, 8);
    const std::uint32_t requestBytes = request ? std::min<std::uint32_t>(requestLength, kSmpMaxAdditionalBytes) : 0;
    put32(buffer.data() + 40, requestBytes);
    buffer[44] = frameType;
    buffer[45] = function;
    buffer[46] = reserved0;
    buffer[47] = reserved1;
    if (requestBytes) std::memcpy(buffer.data() + 48, request, requestBytes);
    lowio::debugLine(lowio::kLogCsmiPayload,
                     lowio::format("CSMI Payload. Total Length: %d", static_cast<int>(kAacCsmiSmpBufferSize)));
    lowio::debugHexDump(lowio::kLogCsmiPayload, buffer.data(), buffer.size());

    std::uint8_t carrier[16];
    csmiCarrierCdb(carrier, kAacCsmiSmpControlCode, kAacCsmiSmpBufferSize);
    std::uint8_t sense[32] = {};
    std::uint32_t transferred = 0, senseLength = 0;
    std::uint8_t scsiStatus = 0, srbStatus = 0;
    if (!SendAacRawSrb(node, bus, target, lun, 16, carrier, transferred, buffer.data(), kAacCsmiSmpBufferSize, 4,
                       senseLength, sense, sizeof sense, scsiStatus, srbStatus))
        return false;
    frameType = buffer[1072];
    function = buffer[1073];
    functionResult = buffer[1074];
    reservedResponse = buffer[1075];
    if (response) std::memcpy(response, buffer.data() + 1076, std::min<std::uint32_t>(responseLength, kSmpMaxAdditionalBytes));
    return true;
}

bool RescanNode(DeviceNode& node, std::uint16_t transportKind) {
    if (!node.IsOpen()) return false;
    if (node.bsg) {
        if (!node.controllerPath.empty())
            platform::current().files().writeFile(node.controllerPath + "/rescan", "1");
        return false;
    }
    if (transportKind != Descriptor::kTransportCiss) return false;
    std::uint32_t error = 0;
    return NodeIoctl(node.fd, kTwcissRegisterNewDisk, nullptr, error);
}

bool RescanByDescriptor(const std::string& descriptor) {
    DescriptorFields fields;
    ParseDeviceDescriptor(descriptor, fields);
    DeviceNode node;
    node.Open(fields, false);
    bool result = RescanNode(node, lowio::readUInt16(fields[Descriptor::kTransportKind]));
    node.Close();
    return result;
}

bool ResetAdapterByDescriptor(const std::string& descriptor, std::uint32_t* resetType) {
    DescriptorFields fields;
    ParseDeviceDescriptor(descriptor, fields);
    DeviceNode node;
    if (!node.Open(fields, false)) return false;
    std::uint32_t error = 0;
    bool ok = NodeIoctl(node.fd, kAacResetIop, resetType, error);
    node.Close();
    return ok;
}
