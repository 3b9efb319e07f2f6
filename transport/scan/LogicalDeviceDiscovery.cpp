#include "transport/scan/LogicalDeviceDiscovery.h"

#include "common/ByteOrder.h"
#include "common/Convert.h"
#include "transport/detail/LowText.h"
#include "transport/platform/Platform.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/senders/CommandDispatch.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

std::string g_reversedIdentifierSubsystemId = "1C5E10C0";

namespace {

// One REPORT LOGICAL LUNS.
bool reportLogicalLuns(const std::string& descriptor, bool aacraid, std::vector<std::uint8_t>& reply) {
    return SubmitReportLuns(descriptor, aacraid ? 0xC4 : 0xC2, 0x01, reply);
}

} // namespace

bool SubmitReportLuns(const std::string& descriptor, std::uint8_t opcode, std::uint8_t flags,
                      std::vector<std::uint8_t>& reply) {
    std::uint8_t cdb[12] = {};
    cdb[0] = opcode;
    cdb[1] = flags;
    const auto length = static_cast<std::uint32_t>(reply.size());
    storeBigEndian32(cdb + 6, length);
    Interface::SysMod::Command::SCSIRequest request{};
    request.direction = Interface::SysMod::Command::kDirectionIn;
    request.timeout = 1000;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    request.data = reply.data();
    request.dataLength = length;
    return SubmitSCSIByDescriptor(descriptor, request) && request.scsiStatus == 0;
}

std::uint32_t DiscoverCISSLogicalDevices(const std::string& controllerDescriptor, DescriptorList& external,
                                         LogicalDeviceMap& local) {
    external.clear();
    local.clear();
    DescriptorFields controller;
    ParseDeviceDescriptor(controllerDescriptor, controller);
    const bool aacraid = lowio::readUInt16(controller[Descriptor::kTransportKind]) == Descriptor::kTransportAacraid;

    std::vector<std::uint8_t> header(8, 0);
    if (!reportLogicalLuns(controllerDescriptor, aacraid, header)) return 0;
    const std::uint32_t listLength = loadBigEndian32(header.data());
    const std::uint32_t count = listLength / 24;
    if (count == 0 || count > kMaxReportedLuns) return 0;

    // The second request asks for the length the controller named, which need
    // not be a whole number of entries.
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(listLength) + 8, 0);
    if (!reportLogicalLuns(controllerDescriptor, aacraid, reply)) return 0;

    const bool reversed = !g_reversedIdentifierSubsystemId.empty() &&
                          controller[Descriptor::kPciSubsystem] == g_reversedIdentifierSubsystemId;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = reply.data() + 8 + static_cast<std::size_t>(i) * 24;
        const std::uint8_t* lun = entry;
        const std::uint8_t* identifier = entry + 8;
        const auto number = static_cast<std::uint16_t>(lun[0] | lun[1] << 8);
        DescriptorFields fields;
        fields[Descriptor::kControllerKey] = controller[Descriptor::kControllerKey];
        fields[Descriptor::kNode] = controller[Descriptor::kNode];
        fields[Descriptor::kTransportKind] = controller[Descriptor::kTransportKind];
        fields[Descriptor::kAttachedAddress] = controller[Descriptor::kAddress];
        fields[Descriptor::kAddress] = "CISS:" + ToHexString(lun, 8, "");
        fields[Descriptor::kDeviceNumber] = std::to_string(number);
        fields[Descriptor::kUniqueVolumeId] = ToHexString(identifier, 16, "");
        if (lun[4] == 1) {
            fields[Descriptor::kDeviceKind] = "EXTERNAL_LOGICAL_DEVICE";
            if (reversed) {
                std::uint8_t swapped[16];
                for (int b = 0; b < 16; ++b) swapped[b] = identifier[(b / 4) * 4 + 3 - b % 4];
                fields[Descriptor::kUniqueVolumeId] = ToHexString(swapped, 16, "");
            }
            external.push_back(BuildDeviceDescriptor(fields));
        } else {
            fields[Descriptor::kDeviceKind] = "LOCAL_LOGICAL_DEVICE";
            local[number] = BuildDeviceDescriptor(fields);
        }
    }
    return count;
}

bool AddBMICLogicalDriveDescriptor(const std::string& controllerDescriptor, std::uint16_t number,
                                   LogicalDeviceMap& local) {
    if (local.find(number) != local.end()) return false;
    DescriptorFields controller;
    ParseDeviceDescriptor(controllerDescriptor, controller);
    DescriptorFields fields;
    fields[Descriptor::kControllerKey] = controller[Descriptor::kControllerKey];
    fields[Descriptor::kNode] = controller[Descriptor::kNode];
    fields[Descriptor::kDeviceNumber] = std::to_string(number);
    fields[Descriptor::kTransportKind] = "4";
    fields[Descriptor::kAddress] = "BMIC:" + std::to_string(number);
    fields[Descriptor::kDeviceKind] = "LOCAL_LOGICAL_DRIVE";
    fields[Descriptor::kAttachedAddress] = controller[Descriptor::kAddress];
    local[number] = BuildDeviceDescriptor(fields);
    return true;
}

bool ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t length) {
    if (!buffer || length == 0) return false;
    auto& devices = platform::current().devices();
    int fd = devices.open("/dev/mem", O_RDONLY);
    if (fd < 0) return false;
    bool ok;
    const std::uint64_t last = address + length - 1;
    if (address < 0xE0000 || last > 0xFFFFF) {
        // Outside the BIOS window the memory is taken page-aligned, as a
        // mapping of it would be.
        const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        const std::uint64_t base = address / page * page;
        const std::size_t offset = static_cast<std::size_t>(address - base);
        std::vector<std::uint8_t> pages(length + offset);
        ok = devices.readAt(fd, pages.data(), pages.size(), base) == static_cast<long>(pages.size());
        if (ok) std::memcpy(buffer, pages.data() + offset, length);
    } else {
        ok = devices.readAt(fd, buffer, length, address) == static_cast<long>(length);
    }
    devices.close(fd);
    return ok;
}
