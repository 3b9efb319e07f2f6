#pragma once
// Adapter types, the driver white and black lists, and the predicate that
// decides for each candidate adapter whether it is reported and as what.

#include "transport/scan/DeviceDescriptor.h"

#include <cstdint>
#include <map>
#include <string>

namespace Interface::SysMod::Discovery {

enum EnStorageAdapterType : std::uint32_t {
    ADAPTER_ARRAY_CONTROLLER = 0,     // controller pass-through drivers; board id tested
    ADAPTER_AACRAID_CONTROLLER = 1,   // aacraid array controllers; board id tested
    ADAPTER_CSMI_HBA = 3,
    ADAPTER_NVME = 4,
    ADAPTER_OTHER = 5,
};

using DriverTypeMap = std::map<std::string, EnStorageAdapterType>;

// Driver name to adapter type; filled by the adapter enumeration when empty.
extern DriverTypeMap StorageAdapterDriverWhiteList;
// Refused driver names; nothing inserts into it.
extern DriverTypeMap StorageAdapterDriverBlackList;
// Mounted device node to its mount points joined by ","; rebuilt by every
// block-device scan, read by the partition scan.
extern std::map<std::string, std::string> s_PartitionMountMap;

// Inserts the white list's rows when it is empty.
void FillStorageAdapterDriverWhiteList();

class StorageAdapterDiscoveryPredicate {
public:
    virtual ~StorageAdapterDiscoveryPredicate() = default;
    // True accepts the candidate and reports its type. The base accepts every
    // candidate as ADAPTER_OTHER.
    virtual bool operator()(const DescriptorFields& fields, EnStorageAdapterType& type) const;
};

} // namespace Interface::SysMod::Discovery
