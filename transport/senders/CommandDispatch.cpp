#include "transport/senders/CommandDispatch.h"

#include "common/Convert.h"
#include "transport/detail/LowText.h"
#include "transport/platform/Platform.h"
#include "transport/senders/CommandBuilders.h"
#include "transport/senders/CommandTrace.h"
#include "transport/senders/ScsiPassthrough.h"

#include <algorithm>
#include <cstring>

using namespace Interface::SysMod::Command;

namespace {

std::uint16_t kindOf(const DescriptorFields& fields) {
    return lowio::readUInt16(fields[Descriptor::kTransportKind]);
}

template <typename Request, typename Sender>
bool submit(const std::string& descriptor, Request& request, Sender sender) {
    DescriptorFields fields;
    ParseDeviceDescriptor(descriptor, fields);
    DeviceNode node;
    node.Open(fields, false);
    bool result = sender(node, fields, request);
    node.Close();
    return result;
}

// "CSMI:port:address"; false without the second ":".
bool csmiAddress(const std::string& text, std::string& portText, CSMIAddress& address) {
    std::string rest = text.size() > 5 ? text.substr(5) : std::string();
    std::size_t colon = rest.find(':');
    if (colon == std::string::npos) return false;
    portText = rest.substr(0, colon);
    address.port = lowio::readUInt8(portText);
    std::memset(address.sasAddress, 0, 8);
    HexStringToBytes(rest.substr(colon + 1), address.sasAddress, 8);
    return true;
}

bool sendScsi(DeviceNode& node, const DescriptorFields& fields, SCSIRequest& request) {
    const std::uint16_t kind = kindOf(fields);
    const std::string& address = fields[Descriptor::kAddress];
    std::uint32_t error = 0;
    if (kind == Descriptor::kTransportAacraid || kind == Descriptor::kTransportScsiGeneric) {
        bool ok = SendSCSIPassthrough(error, node, kind, address, fields[Descriptor::kAttachedAddress],
                                      fields[Descriptor::kDeviceKind], request.direction, request.cdb,
                                      request.cdbLength, request.data, request.dataLength, request.timeout,
                                      request.sense, request.senseLength, request.scsiStatus);
        request.lowLevelError = static_cast<std::int32_t>(error);
        request.commandStatus = 0;
        return ok;
    }
    const std::string prefix = address.substr(0, 4);
    if (prefix == "CISS" || prefix == "BMIC") {
        if (address.size() <= 5) {
            lowio::debugLine(lowio::kLogScsi, "Invalid or empty CISS address. Command failed.");
            request.commandStatus = kCommandStatusBadAddress;
            return false;
        }
        std::uint8_t lun[8] = {};
        if (prefix == "CISS") {
            HexStringToBytes(address.substr(5), lun, 8);
        } else {
            const std::uint16_t number = lowio::readUInt16(std::string_view(address).substr(5));
            lun[0] = static_cast<std::uint8_t>(number);
            lun[1] = static_cast<std::uint8_t>(number >> 8);
            lun[3] = 0x40;
        }
        bool ok;
        if (request.direction == kDirectionMessageIn || request.direction == kDirectionMessageOut) {
            ok = SendCISSMessage(error, node, lun, request.direction, request.cdb, request.cdbLength, request.timeout,
                                 request.commandStatus);
            request.scsiStatus = 0;
        } else {
            ok = SendCISSPassthrough(error, node, lun, request.direction, request.cdb, request.cdbLength,
                                     request.timeout, request.data, request.dataLength, request.sense,
                                     request.senseLength, request.scsiStatus, request.commandStatus);
        }
        request.lowLevelError = static_cast<std::int32_t>(error);
        return ok;
    }
    if (prefix == "CSMI") {
        std::string portText;
        CSMIAddress target;
        if (!csmiAddress(address, portText, target)) return false;
        if (portText.empty()) {
            lowio::debugLine(lowio::kLogScsi, "Invalid or empty CSMI address. Command failed.");
            request.commandStatus = kCommandStatusBadAddress;
            return false;
        }
        bool ok = SendCSMISSPPassthrough(error, node, request.direction, target, request.cdb, request.cdbLength,
                                         request.data, request.dataLength, request.sense, request.senseLength,
                                         request.scsiStatus);
        request.lowLevelError = static_cast<std::int32_t>(error);
        request.commandStatus = 0;
        return ok;
    }
    return false;
}

} // namespace

bool SendSCSIRequest(DeviceNode& node, const DescriptorFields& fields, SCSIRequest& request) {
    TraceSCSIRequest(request.cdb, request.cdbLength);
    bool ok = sendScsi(node, fields, request);
    TraceSCSIResult(request.cdb, request.cdbLength, ok, request.scsiStatus,
                    static_cast<std::uint32_t>(request.lowLevelError));
    return ok;
}

bool SendBMICRequest(DeviceNode& node, const DescriptorFields& fields, BMICRequest& request) {
    TraceBMICRequest(request.opcode, request.blockField, request.direction, request.dataLength, request.blockCount);
    std::uint32_t error = 0;
    bool ok = SendBMICCommandBlock(error, node, kindOf(fields), fields[Descriptor::kAddress], request.direction,
                                   request.opcode, request.driveIndex, request.blockField, request.data,
                                   request.dataLength, request.timeout, request.sense, request.senseLength,
                                   request.scsiStatus, request.commandStatus, request.blockCount);
    request.lowLevelError = static_cast<std::int32_t>(error);
    TraceBMICResult(request.opcode, ok);
    return ok;
}

bool SendATARequest(DeviceNode& node, const DescriptorFields& fields, ATARequest& request) {
    const std::string& address = fields[Descriptor::kAddress];
    std::uint8_t cdb[16];
    if (!address.empty()) {
        const std::string prefix = address.substr(0, 4);
        if (prefix != "CISS" && prefix != "CSMI") return false;
        BuildATAPassThrough16(request, cdb, 16);
        std::uint8_t sense[64] = {};
        SCSIRequest scsi{};
        scsi.direction = request.direction;
        scsi.timeout = request.timeout;
        scsi.cdb = cdb;
        scsi.cdbLength = 16;
        scsi.data = request.data;
        scsi.dataLength = request.dataLength;
        scsi.sense = sense;
        scsi.senseLength = sizeof sense;
        bool carried = SendSCSIRequest(node, fields, scsi);
        request.scsiStatus = scsi.scsiStatus;
        request.lowLevelError = scsi.lowLevelError;
        // The command block asks for CHECK CONDITION, which carries the registers back.
        bool ok = carried && scsi.scsiStatus != 0 && IsATAPassThroughSuccess(sense, sizeof sense);
        if (request.sense) std::memcpy(request.sense, sense, std::min<std::uint32_t>(request.senseLength, sizeof sense));
        std::memset(&request.returned, 0, sizeof request.returned);
        request.responseCode = sense[0];
        if (sense[0] == 0x70 || sense[0] == 0x71) {
            request.returned.error = sense[3];
            request.returned.status = sense[4];
            request.returned.device = sense[5];
            request.returned.count7_0 = sense[6];
            if (sense[7] > 3) {
                request.returned.lba47_40 = sense[8];
                request.returned.lba23_16 = sense[9];
                request.returned.lba15_8 = sense[10];
                request.returned.lba7_0 = sense[11];
            }
        } else if ((sense[0] == 0x72 || sense[0] == 0x73) && sense[7] != 0 && sense[8] == 9 && sense[9] == 0x0C) {
            std::memcpy(&request.returned, sense + 11, sizeof request.returned);
        }
        return ok;
    }
    const std::string& busType = fields[Descriptor::kVolumeBusType];
    if (busType == "SCSI" || busType == "SCSIPT") {
        BuildATAPassThrough16(request, cdb, 16);
        // A device that refuses the pass-through (a SAS drive) or an ATA
        // command that ends in error must not read as success: the status
        // and the returned registers decide, not only the ioctl.
        std::uint8_t sense[64] = {};
        std::uint32_t error = 0, length = request.dataLength, senseLength = sizeof sense;
        bool ok = SendSCSIPassthrough(error, node, Descriptor::kTransportScsiGeneric, address,
                                      fields[Descriptor::kAttachedAddress], fields[Descriptor::kDeviceKind],
                                      request.direction, cdb, 16, request.data, length, request.timeout, sense,
                                      senseLength, request.scsiStatus);
        request.lowLevelError = static_cast<std::int32_t>(error);
        if (request.sense) std::memcpy(request.sense, sense, std::min<std::uint32_t>(request.senseLength, sizeof sense));
        request.responseCode = sense[0];
        if ((sense[0] == 0x72 || sense[0] == 0x73) && sense[7] != 0 && sense[8] == 9 && sense[9] == 0x0C)
            std::memcpy(&request.returned, sense + 11, sizeof request.returned);
        // Registers come back only with "ATA pass-through information
        // available" (additional sense 00/1D); other sense is a refusal.
        const bool descriptorFormat = sense[0] == 0x72 || sense[0] == 0x73;
        const std::uint8_t asc = descriptorFormat ? sense[2] : sense[12];
        const std::uint8_t ascq = descriptorFormat ? sense[3] : sense[13];
        const bool registers = asc == 0x00 && ascq == 0x1D;
        return ok && (request.scsiStatus == 0 ||
                      (request.scsiStatus == 2 && registers && IsATAPassThroughSuccess(sense, sizeof sense)));
    }
    std::uint32_t error = 0;
    request.scsiStatus = 0;
    bool ok = SendATAUnsupported(error, node);
    request.lowLevelError = static_cast<std::int32_t>(error);
    return ok;
}

bool SendSMPRequest(DeviceNode& node, const DescriptorFields& fields, SMPRequest& request) {
    std::uint32_t error = 0;
    // One buffer serves both ways: the request cannot be longer than it.
    const std::uint32_t requestLength = std::min(request.requestLength, request.data ? request.dataLength : 0u);
    bool ok = SendAacSMPPassthrough(error, node, kindOf(fields), fields[Descriptor::kAddress],
                                    fields[Descriptor::kAttachedAddress], fields[Descriptor::kDeviceKind],
                                    request.phyIdentifier, request.portIdentifier, request.sasAddress,
                                    request.frameType, request.function, request.requestBytes[0],
                                    request.requestBytes[1], request.data, requestLength, request.functionResult,
                                    request.responseReserved, request.data, request.dataLength);
    request.lowLevelError = static_cast<std::int32_t>(node.lastError);
    return ok;
}

bool SendLogicalIORequest(DeviceNode& node, const DescriptorFields& fields, LogicalIORequest& request) {
    std::uint32_t error = 0;
    bool ok = SendLogicalIOCommandBlock(error, node, kindOf(fields), fields[Descriptor::kAddress],
                                        fields[Descriptor::kAttachedAddress], request.direction, request.lba,
                                        request.data, request.byteLength);
    request.error = static_cast<std::int32_t>(error);
    return ok;
}

bool SendNVMeAdminCommand(DeviceNode& node, const DescriptorFields&, NVMeRequest& request) {
    if (!node.IsOpen()) return false;
    // A positive answer is an NVMe status: the command reached the drive and failed.
    return platform::current().devices().ioctl(node.fd, LinuxIoctl::kNvmeAdminCommand, &request.admin) == 0;
}

bool SetCSMIActivity(DeviceNode& node, const DescriptorFields& fields, bool pause) {
    const std::string& address = fields[Descriptor::kAddress];
    if (address.empty() || address.compare(0, 4, "CSMI") != 0) return false;
    std::string portText;
    CSMIAddress target;
    if (!csmiAddress(address, portText, target)) return false;
    std::uint32_t error = 0;
    return SendCSMIActivityControl(error, node, target, pause);
}

bool SubmitSCSIByDescriptor(const std::string& descriptor, SCSIRequest& request) {
    return submit(descriptor, request, SendSCSIRequest);
}
bool SubmitBMICByDescriptor(const std::string& descriptor, BMICRequest& request) {
    return submit(descriptor, request, SendBMICRequest);
}
bool SubmitATAByDescriptor(const std::string& descriptor, ATARequest& request) {
    return submit(descriptor, request, SendATARequest);
}
bool SubmitSMPByDescriptor(const std::string& descriptor, SMPRequest& request) {
    return submit(descriptor, request, SendSMPRequest);
}
bool SubmitLogicalIOByDescriptor(const std::string& descriptor, LogicalIORequest& request) {
    return submit(descriptor, request, SendLogicalIORequest);
}
bool SubmitNVMeByDescriptor(const std::string& descriptor, NVMeRequest& request) {
    return submit(descriptor, request, SendNVMeAdminCommand);
}
bool SetCSMIActivityByDescriptor(const std::string& descriptor, bool pause) {
    return submit(descriptor, pause, SetCSMIActivity);
}
