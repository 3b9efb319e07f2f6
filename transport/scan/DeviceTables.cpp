#include "transport/scan/DeviceTables.h"

#include "transport/cache/CachedScans.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/senders/ConcreteDevices.h"

namespace Core::SysMod {

LogicalDeviceTable::LogicalDeviceTable(const ConcreteSCSIDevice& controller)
    : m_ControllerDescriptor(controller.GetDescriptor()) {
    cachedDiscoverLogicalDevices(m_ControllerDescriptor, m_ExternalDevices, m_LocalDrives);
}

LogicalDeviceMap::iterator LogicalDeviceTable::Find(std::uint16_t number) {
    auto it = m_LocalDrives.find(number);
    if (it != m_LocalDrives.end()) return it;
    findOrDiscoverLogicalDevice(m_ControllerDescriptor, number, m_LocalDrives);
    // The made descriptor is always there; the index keeps the promise of a
    // usable entry whatever happened.
    m_LocalDrives[number];
    return m_LocalDrives.find(number);
}

PhysicalDeviceTable::PhysicalDeviceTable(const ConcreteSCSIDevice& adapter) {
    cachedDiscoverPhysicalDevices(adapter.GetDescriptor(), m_DevicesByKind);
}

std::size_t PhysicalDeviceTable::Contains(std::uint8_t kind) const {
    auto it = m_DevicesByKind.find(kind);
    return it != m_DevicesByKind.end() ? static_cast<std::size_t>(it->second.size()) : 0;
}

DescriptorList::iterator PhysicalDeviceTable::DescriptorsBegin(std::uint8_t kind) {
    return m_DevicesByKind[kind].begin();
}

DescriptorList::iterator PhysicalDeviceTable::DescriptorsEnd(std::uint8_t kind) {
    return m_DevicesByKind[kind].end();
}

void PhysicalDeviceTable::BuildAllDevices() {
    if (!m_AllDevices.empty()) return;
    for (const auto& entry : m_DevicesByKind)
        for (const auto& descriptor : entry.second) m_AllDevices.push_back(descriptor);
}

DescriptorList::iterator PhysicalDeviceTable::AllDevicesBegin() {
    BuildAllDevices();
    return m_AllDevices.begin();
}

DescriptorList::iterator PhysicalDeviceTable::AllDevicesEnd() { return m_AllDevices.end(); }

std::string PhysicalDeviceTable::FindByNumber(std::uint16_t number) {
    if (m_DevicesByNumber.empty()) {
        BuildAllDevices();
        for (const auto& descriptor : m_AllDevices) m_DevicesByNumber[GetDescriptorNumber(descriptor)] = descriptor;
    }
    auto it = m_DevicesByNumber.find(number);
    return it != m_DevicesByNumber.end() ? it->second : std::string();
}

std::string PhysicalDeviceTable::Rediscover(const ConcreteSCSIDevice& controller, std::uint16_t number,
                                            std::uint8_t kind) {
    auto& list = m_DevicesByKind[kind];
    forwardPhysicalDeviceDiscovery(controller.GetDescriptor(), number, kind, list);
    m_AllDevices.clear();
    m_DevicesByNumber.clear();
    return FindByNumber(number);
}

std::vector<std::string> PhysicalDeviceTable::DescriptorsOf(const ConcreteSCSIDevice& adapter, std::uint8_t kind) {
    if (const PhysicalDeviceMap* kept = cachedPhysicalDevices(adapter.GetDescriptor())) {
        const auto it = kept->find(kind);
        if (it == kept->end()) return {};
        return std::vector<std::string>(it->second.begin(), it->second.end());
    }
    PhysicalDeviceTable table(adapter);
    if (table.Contains(kind) == 0) return {};
    return std::vector<std::string>(table.DescriptorsBegin(kind), table.DescriptorsEnd(kind));
}

PhysicalDeviceNumbers::PhysicalDeviceNumbers(const ConcreteSCSIDevice& controller)
    : m_controller(controller), m_kept(cachedPhysicalDevices(controller.GetDescriptor())) {
    if (m_kept == nullptr) m_table = std::make_unique<PhysicalDeviceTable>(controller);
}

std::string PhysicalDeviceNumbers::FindOrRediscover(std::uint16_t number, std::uint8_t kind) {
    std::string descriptor;
    if (m_table) {
        descriptor = m_table->FindByNumber(number);
    } else {
        // Numbered as the table numbers them: kinds in order, the last one listed wins.
        if (m_byNumber.empty())
            for (const auto& entry : *m_kept)
                for (const auto& listed : entry.second) m_byNumber[GetDescriptorNumber(listed)] = &listed;
        const auto it = m_byNumber.find(number);
        if (it != m_byNumber.end()) descriptor = *it->second;
    }
    if (!descriptor.empty()) return descriptor;
    // Nothing rediscovered yet: a table made now holds what the kept scan holds.
    if (!m_table) m_table = std::make_unique<PhysicalDeviceTable>(m_controller);
    return m_table->Rediscover(m_controller, number, kind);
}

std::string PhysicalDeviceTable::GetSASAddress(const std::string& d) { return GetDescriptorAttachedSASAddress(d); }
std::string PhysicalDeviceTable::GetDeviceAddress(const std::string& d) { return GetDescriptorAddress(d); }
void PhysicalDeviceTable::GetDeviceAddressBytes(const std::string& d, std::uint8_t bytes[8]) {
    GetDescriptorLUNAddress(d, bytes);
}
std::uint8_t PhysicalDeviceTable::GetAttachedPort(const std::string& d) { return GetDescriptorAttachedPort(d); }
std::uint8_t PhysicalDeviceTable::GetPort(const std::string& d) { return GetDescriptorPort(d); }
std::uint16_t PhysicalDeviceTable::GetDeviceKind(const std::string& d) { return GetDescriptorDeviceKind(d); }

BlockDeviceList::BlockDeviceList(const std::string& adapterDescriptor) {
    cachedScanBlockDevices(adapterDescriptor, *this);
}

DiskExtentList::DiskExtentList(const std::string& blockDescriptor) { scanMountedPartitions(blockDescriptor, *this); }

} // namespace Core::SysMod
