#pragma once
// The physical devices behind an adapter, one descriptor each, grouped by
// device kind code: from an array controller's extended physical LUN report,
// or by walking the SAS topology of a CSMI adapter.

#include "common/Containers.h"
#include "transport/senders/DeviceNode.h"

#include <cstdint>
#include <map>
#include <string>

using PhysicalDeviceMap = Common::map<std::uint16_t, Common::list<std::string>>;

namespace Core::SysMod {

struct CSMIPhysicalDeviceInfo {
    std::uint8_t kind = 0;              // 0x10 end device, 0x20/0x30 expander, 0x1D enclosure services
    std::uint8_t phyIdentifier = 0;     // adapter phy through which it is reached
    std::uint8_t sasAddress[8] = {};
    std::uint8_t parentPhyIdentifier = 0;
    std::uint8_t parentSasAddress[8] = {};
    std::uint8_t phyIndex = 0;

    // The address bytes read as one host-order 64-bit number.
    static std::uint64_t Key(const CSMIPhysicalDeviceInfo& record);
};

} // namespace Core::SysMod

using CSMIRecordMap = std::map<std::uint64_t, Core::SysMod::CSMIPhysicalDeviceInfo>;

// The route to a device behind an expander: adapter phy and the expander's address.
struct CSMIParent {
    std::uint8_t phyIdentifier = 0;
    std::uint8_t sasAddress[8] = {};
};

// Expander chains deeper than this are not followed.
constexpr unsigned kMaxExpanderDepth = 16;

std::uint32_t DiscoverUnmaskedPhysicalDevices(const std::string& adapterDescriptor, PhysicalDeviceMap& result);
std::uint32_t DiscoverCSMIPhysicalDevices(const std::string& adapterDescriptor, PhysicalDeviceMap& result);
std::uint32_t DiscoverCISSPhysicalDevices(const std::string& adapterDescriptor, PhysicalDeviceMap& result);

void ProbeCSMIEndDevice(std::uint32_t& lowLevelError, DeviceNode& node, const LinuxIoctl::CsmiPhyEntity& entity,
                        bool hasParent, const CSMIParent& parent, CSMIRecordMap& records, std::uint8_t phyIndex);
void WalkCSMIExpander(std::uint32_t& lowLevelError, DeviceNode& node, const LinuxIoctl::CsmiPhyEntity& entity,
                      bool hasParent, const CSMIParent& parent, CSMIRecordMap& records, std::uint8_t phyIndex,
                      unsigned depth = 0);

bool AddCISSPlaceholderDescriptor(const std::string& adapterDescriptor, std::uint16_t number,
                                  Common::list<std::string>& descriptors);
