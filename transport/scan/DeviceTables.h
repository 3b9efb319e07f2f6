#pragma once
// Look-up tables over a controller's operating-system devices, built by the
// discovery operations as locals: logical devices by number, physical
// devices by kind and number, the block devices below an adapter and the
// mounted partitions of a block device.

#include "transport/cache/CommandCache.h"
#include "transport/scan/BlockDeviceGeometry.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ConcreteSCSIDevice;

namespace Core::SysMod {

class LogicalDeviceTable {
public:
    explicit LogicalDeviceTable(const ConcreteSCSIDevice& controller);

    // Never the end: a number the controller did not report gets a descriptor
    // addressed through the controller.
    LogicalDeviceMap::iterator Find(std::uint16_t number);

    DescriptorList m_ExternalDevices;
    LogicalDeviceMap m_LocalDrives;
    std::string m_ControllerDescriptor;
};

class PhysicalDeviceTable {
public:
    explicit PhysicalDeviceTable(const ConcreteSCSIDevice& adapter);

    std::size_t Contains(std::uint8_t kind) const;
    // Asking for an absent kind adds an empty list under it.
    DescriptorList::iterator DescriptorsBegin(std::uint8_t kind);
    DescriptorList::iterator DescriptorsEnd(std::uint8_t kind);
    DescriptorList::iterator AllDevicesBegin();
    DescriptorList::iterator AllDevicesEnd();
    std::string FindByNumber(std::uint16_t number);
    std::string Rediscover(const ConcreteSCSIDevice& controller, std::uint16_t number, std::uint8_t kind);

    // The descriptors of one kind, as a table of the adapter would list them;
    // read from the kept scan without copying the rest of it.
    static std::vector<std::string> DescriptorsOf(const ConcreteSCSIDevice& adapter, std::uint8_t kind);

    static std::string GetSASAddress(const std::string& descriptor);
    static std::string GetDeviceAddress(const std::string& descriptor);
    static void GetDeviceAddressBytes(const std::string& descriptor, std::uint8_t bytes[8]);
    static std::uint8_t GetAttachedPort(const std::string& descriptor);
    static std::uint8_t GetPort(const std::string& descriptor);
    static std::uint16_t GetDeviceKind(const std::string& descriptor);

    PhysicalDeviceMap m_DevicesByKind;
    DescriptorList m_AllDevices;
    std::map<std::uint16_t, std::string> m_DevicesByNumber;

private:
    void BuildAllDevices();
};

// The descriptor of each physical device number of a controller, for the
// discovery of its drives: what a table of the controller would find, read
// from the kept scan; a table of its own (a copy, or without the cache a scan
// made on construction) only where the scan is not kept or a number has to be
// rediscovered.
class PhysicalDeviceNumbers {
public:
    explicit PhysicalDeviceNumbers(const ConcreteSCSIDevice& controller);
    // The number's descriptor; one rediscovered under the kind when there is none.
    std::string FindOrRediscover(std::uint16_t number, std::uint8_t kind);

private:
    const ConcreteSCSIDevice& m_controller;
    const PhysicalDeviceMap* m_kept = nullptr;
    std::map<std::uint16_t, const std::string*> m_byNumber;   // into the kept scan
    std::unique_ptr<PhysicalDeviceTable> m_table;
};

class BlockDeviceList : public std::list<std::string> {
public:
    explicit BlockDeviceList(const std::string& adapterDescriptor);
};

class DiskExtentList : public std::list<DiskExtent> {
public:
    explicit DiskExtentList(const std::string& blockDescriptor);
    const_iterator Begin() const { return begin(); }
    const_iterator End() const { return end(); }
    std::size_t Count() const { return size(); }
};

} // namespace Core::SysMod
