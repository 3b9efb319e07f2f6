#include "transport/scan/PhysicalDeviceDiscovery.h"

#include "common/ByteOrder.h"
#include "common/Convert.h"
#include "common/Timing.h"
#include "transport/detail/LowText.h"
#include "transport/scan/LogicalDeviceDiscovery.h"
#include "transport/senders/CommandDispatch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace LinuxIoctl;
using Core::SysMod::CSMIPhysicalDeviceInfo;

namespace {

void trace(const std::string& text) { lowio::debugLine(lowio::kLogAdapter, text); }

void append(PhysicalDeviceMap& result, std::uint16_t code, const std::string& descriptor) {
    result[code].push_back(descriptor);
}

CSMIPhysicalDeviceInfo makeRecord(std::uint8_t kind, const CsmiPhyEntity& entity, bool hasParent,
                                  const CSMIParent& parent, std::uint8_t phyIndex) {
    CSMIPhysicalDeviceInfo record;
    record.kind = kind;
    record.phyIdentifier = entity.identify.phyIdentifier;
    std::memcpy(record.sasAddress, entity.attached.sasAddress, 8);
    if (hasParent) {
        record.parentPhyIdentifier = parent.phyIdentifier;
        std::memcpy(record.parentSasAddress, parent.sasAddress, 8);
    }
    record.phyIndex = phyIndex;
    return record;
}

// One SMP request to an expander; false when it was not carried or CSMI refused it.
bool sendSmp(std::uint32_t& lowLevelError, DeviceNode& node, const CsmiPhyEntity& route,
             const std::uint8_t expander[8], std::uint8_t function, std::uint8_t phy, CsmiSmpPassthruBuffer& buffer) {
    std::memset(&buffer, 0, sizeof buffer);
    buffer.phyIdentifier = route.identify.phyIdentifier;
    buffer.portIdentifier = route.portIdentifier;
    buffer.connectionRate = 0;
    std::memcpy(buffer.destinationSasAddress, expander, 8);
    buffer.requestLength = function == 0x10 ? 12 : 4;
    buffer.requestFrameType = 0x40;
    buffer.requestFunction = function;
    if (function == 0x10) buffer.requestBytes[9 - 4] = phy;
    std::uint32_t returnCode = 0;
    return SendCSMIRequest(lowLevelError, node, kCsmiSmpPassthru, &buffer, sizeof buffer, returnCode) &&
           returnCode == 0;
}

std::string productId(const std::uint8_t* inquiry) {
    std::string id;
    for (int i = 16; i < 32 && inquiry[i]; ++i) id += static_cast<char>(inquiry[i]);
    return id;
}

} // namespace

std::uint64_t CSMIPhysicalDeviceInfo::Key(const CSMIPhysicalDeviceInfo& record) {
    std::uint64_t key;
    std::memcpy(&key, record.sasAddress, 8);
    return key;
}

void ProbeCSMIEndDevice(std::uint32_t& lowLevelError, DeviceNode& node, const CsmiPhyEntity& entity, bool hasParent,
                        const CSMIParent& parent, CSMIRecordMap& records, std::uint8_t phyIndex) {
    if (entity.attached.deviceType != 0x10) return;
    const std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, 0x74, 0x00};
    std::uint8_t inquiry[116] = {};
    std::uint8_t sense[40] = {};
    std::uint32_t length = sizeof inquiry;
    std::uint8_t status = 0;
    CSMIAddress address;
    address.port = entity.identify.phyIdentifier;
    std::memcpy(address.sasAddress, entity.attached.sasAddress, 8);
    if (!SendCSMISSPPassthrough(lowLevelError, node, 0, address, cdb, sizeof cdb, inquiry, length, sense,
                                sizeof sense, status))
        return;
    // An answer without its first byte tells nothing about the device type.
    if (length == 0) return;
    std::uint8_t kind = 0;
    switch (inquiry[0]) {
    case 0x00:
        trace(lowio::format("Direct Access Device. Product ID: %s", productId(inquiry).c_str()));
        kind = 0x10;
        break;
    case 0x01:
        trace(lowio::format("Sequential Access Device. Product ID: %s", productId(inquiry).c_str()));
        return;
    case 0x0D:
        trace(lowio::format("SES Device. Product ID: %s", productId(inquiry).c_str()));
        kind = 0x1D;
        break;
    default:
        return;
    }
    CSMIPhysicalDeviceInfo record = makeRecord(kind, entity, hasParent, parent, phyIndex);
    records.emplace(CSMIPhysicalDeviceInfo::Key(record), record);
}

void WalkCSMIExpander(std::uint32_t& lowLevelError, DeviceNode& node, const CsmiPhyEntity& entity, bool hasParent,
                      const CSMIParent& parent, CSMIRecordMap& records, std::uint8_t phyIndex, unsigned depth) {
    CSMIPhysicalDeviceInfo record = makeRecord(entity.attached.deviceType, entity, hasParent, parent, phyIndex);
    if (!records.emplace(CSMIPhysicalDeviceInfo::Key(record), record).second) return;
    if (depth >= kMaxExpanderDepth) return;

    const std::uint8_t* expander = entity.attached.sasAddress;
    CsmiSmpPassthruBuffer smp;
    if (!sendSmp(lowLevelError, node, entity, expander, 0x00, 0, smp) || smp.responseBytes == 0) return;
    // The SMP response frame, numbered as the SAS standard numbers it.
    const std::uint8_t* response = reinterpret_cast<const std::uint8_t*>(&smp) + offsetof(CsmiSmpPassthruBuffer, responseFrameType);
    const unsigned phys = response[9];
    trace(lowio::format("Expander reports %d phys", static_cast<int>(phys)));

    CSMIParent route;
    route.phyIdentifier = entity.identify.phyIdentifier;
    std::memcpy(route.sasAddress, expander, 8);
    for (unsigned i = 0; i < phys; ++i) {
        DRXCOMMON::SleepMilliseconds(50);
        if (!sendSmp(lowLevelError, node, entity, expander, 0x10, static_cast<std::uint8_t>(i), smp)) continue;
        if (std::memcmp(response + 24, expander, 8) == 0) continue;
        const unsigned attachedType = (response[12] >> 4) & 7;
        CsmiPhyEntity built;
        std::memset(&built, 0, sizeof built);
        if (attachedType != 0) {
            std::memcpy(built.identify.sasAddress, response + 16, 8);
            std::memcpy(built.attached.sasAddress, response + 24, 8);
            built.identify.phyIdentifier = entity.identify.phyIdentifier;
            built.portIdentifier = entity.portIdentifier;
            built.negotiatedLinkRate = 0;
            built.attached.deviceType = response[12] & 0x70;
            built.attached.targetPortProtocol = response[15] & 0x0F;
        }
        if (attachedType >= 2)
            WalkCSMIExpander(lowLevelError, node, built, true, route, records, static_cast<std::uint8_t>(i), depth + 1);
        else if (attachedType == 1 && ((response[43] & 0x80) || (response[15] & 0x09)))
            ProbeCSMIEndDevice(lowLevelError, node, built, true, route, records, static_cast<std::uint8_t>(i));
    }
}

std::uint32_t DiscoverCSMIPhysicalDevices(const std::string& adapterDescriptor, PhysicalDeviceMap& result) {
    result.clear();
    DescriptorFields adapter;
    ParseDeviceDescriptor(adapterDescriptor, adapter);
    trace("Entered DiscoverCSMIPhysicalDevices.");
    DeviceNode node;
    if (!node.Open(adapter, false)) {
        trace(lowio::format("Node open failed in DiscoverCSMIPhysicalDevices. Code: 0x%08X", node.lastError));
        return 0;
    }
    CSMIRecordMap records;
    auto info = std::make_unique<CsmiPhyInfoBuffer>();
    std::memset(info.get(), 0, sizeof *info);
    std::uint32_t lowLevelError = 0, returnCode = 0;
    if (!SendCSMIRequest(lowLevelError, node, kCsmiGetPhyInfo, info.get(), sizeof *info, returnCode) ||
        returnCode != 0) {
        trace(lowio::format("CSMI GetPhyInfo failed in DiscoverCSMIPhysicalDevices. ReturnCode: 0x%08X, llError: 0x%08X",
                            returnCode, lowLevelError));
    } else {
        trace(lowio::format("CSMI GetPhysInfo returns %d phys", info->numberOfPhys));
        const unsigned phys = std::min<unsigned>(info->numberOfPhys, kCsmiMaxPhys);
        const CSMIParent none;
        for (unsigned n = 0; n < phys; ++n) {
            const CsmiPhyEntity& phy = info->phy[n];
            const std::uint8_t type = phy.attached.deviceType;
            const std::uint8_t protocol = phy.attached.targetPortProtocol;
            if (type == 0x10 && (protocol & 0x09)) {
                trace(lowio::format("Phy %d: End device.", static_cast<int>(n)));
                ProbeCSMIEndDevice(lowLevelError, node, phy, false, none, records, static_cast<std::uint8_t>(n));
            } else if ((type == 0x20 || type == 0x30) && (protocol & 0x02)) {
                trace(lowio::format("Phy %d: Expander.", static_cast<int>(n)));
                WalkCSMIExpander(lowLevelError, node, phy, false, none, records, static_cast<std::uint8_t>(n));
            } else {
                trace(lowio::format("Phy %d: Unknown or not connected.", static_cast<int>(n)));
            }
        }
    }

    std::uint32_t count = 0;
    for (const auto& [key, record] : records) {
        const char* kind;
        std::uint16_t code;
        if ((record.kind & 0x10) && (record.kind & 0x0D) == 0x0D) {
            kind = "SEP";
            code = Descriptor::kKindSep;
        } else if (record.kind == 0x10) {
            kind = "PHYSICAL_DRIVE";
            code = Descriptor::kKindPhysicalDrive;
        } else if (record.kind == 0x20 || record.kind == 0x30) {
            kind = "EXPANDER";
            code = Descriptor::kKindExpander;
        } else {
            continue;
        }
        DescriptorFields fields;
        fields[Descriptor::kControllerKey] = adapter[Descriptor::kControllerKey];
        fields[Descriptor::kNode] = adapter[Descriptor::kNode];
        fields[Descriptor::kTransportKind] = "2";
        fields[Descriptor::kAddress] =
            "CSMI:" + std::to_string(record.phyIdentifier) + ":" + ToHexString(record.sasAddress, 8, "");
        fields[Descriptor::kDeviceKind] = kind;
        fields[Descriptor::kAttachedAddress] = "CSMI:" + std::to_string(record.parentPhyIdentifier) + ":" +
                                               ToHexString(record.parentSasAddress, 8, "");
        append(result, code, BuildDeviceDescriptor(fields));
        ++count;
    }
    trace(lowio::format("DiscoverCSMIPhysicalDevices discovered %d devices", static_cast<int>(count)));
    node.Close();
    return count;
}

namespace {

bool reportPhysicalLuns(const std::string& descriptor, std::vector<std::uint8_t>& reply) {
    return SubmitReportLuns(descriptor, 0xC3, 0x02, reply);
}

} // namespace

std::uint32_t DiscoverCISSPhysicalDevices(const std::string& adapterDescriptor, PhysicalDeviceMap& result) {
    result.clear();
    DescriptorFields controller;
    ParseDeviceDescriptor(adapterDescriptor, controller);
    std::vector<std::uint8_t> header(8, 0);
    if (!reportPhysicalLuns(adapterDescriptor, header)) return 0;
    const std::uint32_t listLength = loadBigEndian32(header.data());
    const std::uint32_t listed = listLength / 24;
    if (listed == 0 || listed > kMaxReportedLuns) return 0;
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(listLength) + 8, 0);
    if (!reportPhysicalLuns(adapterDescriptor, reply)) return 0;
    // Only the entries both answers hold are read.
    const std::uint32_t entries = std::min(listed, loadBigEndian32(reply.data()) / 24);

    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = reply.data() + 8 + static_cast<std::size_t>(i) * 24;
        const std::uint8_t type = entry[16];
        const std::uint8_t flags = entry[17];
        std::string kind;
        std::uint16_t code;
        std::uint16_t number;
        if (type == 7) {
            kind = "EXTERNAL_ARRAY_CONTROLLER";
            code = Descriptor::kKindExternalArrayController;
            number = entry[0];
        } else {
            if (entry[3] & 0x3F) continue;
            number = static_cast<std::uint16_t>((entry[7] & 0x3F) * 256 + entry[6] - 256);
            if (type == 1 || type == 2) {
                const bool tape = flags & 1;
                kind = tape ? "TAPE_DRIVE" : "PHYSICAL_DRIVE";
                code = tape ? Descriptor::kKindTapeDrive : Descriptor::kKindPhysicalDrive;
            } else if (type == 5) {
                kind = "EXPANDER";
                code = Descriptor::kKindExpander;
            } else if (type == 6) {
                kind = "SEP";
                code = Descriptor::kKindSep;
            } else {
                kind = "UNKNOWN";
                code = type;
            }
        }
        DescriptorFields fields;
        fields[Descriptor::kControllerKey] = controller[Descriptor::kControllerKey];
        fields[Descriptor::kNode] = controller[Descriptor::kNode];
        fields[Descriptor::kTransportKind] = controller[Descriptor::kTransportKind];
        fields[Descriptor::kDeviceNumber] = std::to_string(number);
        fields[Descriptor::kAddress] = "CISS:" + ToHexString(entry, 8, "");
        fields[Descriptor::kDeviceKind] = kind;
        fields[Descriptor::kAttachedAddress] = controller[Descriptor::kAddress];
        append(result, code, BuildDeviceDescriptor(fields));
        ++count;
    }
    return count;
}

std::uint32_t DiscoverUnmaskedPhysicalDevices(const std::string& adapterDescriptor, PhysicalDeviceMap& result) {
    result.clear();
    DescriptorFields adapter;
    ParseDeviceDescriptor(adapterDescriptor, adapter);
    trace("Entered DiscoverUnmaskedPhysicalDevices");
    std::uint32_t count = adapter[Descriptor::kDeviceKind] == "ARRAY_CONTROLLER"
                              ? DiscoverCISSPhysicalDevices(adapterDescriptor, result)
                              : DiscoverCSMIPhysicalDevices(adapterDescriptor, result);
    trace(lowio::format("DiscoverUnmaskedPhysicalDevices discovered %d devices", static_cast<int>(count)));
    return count;
}

bool AddCISSPlaceholderDescriptor(const std::string& adapterDescriptor, std::uint16_t number,
                                  Common::list<std::string>& descriptors) {
    DescriptorFields adapter;
    ParseDeviceDescriptor(adapterDescriptor, adapter);
    if (adapter[Descriptor::kDeviceKind] != "ARRAY_CONTROLLER") return false;
    DescriptorFields fields;
    fields[Descriptor::kControllerKey] = adapter[Descriptor::kControllerKey];
    fields[Descriptor::kNode] = adapter[Descriptor::kNode];
    fields[Descriptor::kDeviceNumber] = std::to_string(number);
    fields[Descriptor::kTransportKind] = "6";
    fields[Descriptor::kAddress] = "CISS:";
    descriptors.push_back(BuildDeviceDescriptor(fields));
    return true;
}
