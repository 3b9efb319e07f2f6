#include "transport/scan/AdapterPredicate.h"

#include "common/SystemText.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/identification/ControllerIdentification.h"
#include "transport/scan/AdapterIterator.h"

#include <cstdio>

namespace Interface::SysMod::Discovery {

DriverTypeMap StorageAdapterDriverWhiteList;
DriverTypeMap StorageAdapterDriverBlackList;
std::map<std::string, std::string> s_PartitionMountMap;

void FillStorageAdapterDriverWhiteList() {
    if (!StorageAdapterDriverWhiteList.empty()) return;
    static const std::pair<const char*, EnStorageAdapterType> kRows[] = {
        {"twciss", ADAPTER_ARRAY_CONTROLLER}, {"qzva", ADAPTER_ARRAY_CONTROLLER},
        {"qzvva", ADAPTER_ARRAY_CONTROLLER},  {"qzvvac", ADAPTER_ARRAY_CONTROLLER},
        {"qzvvag", ADAPTER_ARRAY_CONTROLLER}, {"qzvvaw", ADAPTER_ARRAY_CONTROLLER},
        {"qzdva", ADAPTER_ARRAY_CONTROLLER},  {"qzdvac", ADAPTER_ARRAY_CONTROLLER},
        {"qzdvag", ADAPTER_ARRAY_CONTROLLER}, {"qzdvaw", ADAPTER_ARRAY_CONTROLLER},
        {"qzahcisr", ADAPTER_ARRAY_CONTROLLER}, {"pmcpqi", ADAPTER_ARRAY_CONTROLLER},
        {"nvme", ADAPTER_NVME},               {"aacraid", ADAPTER_AACRAID_CONTROLLER},
        {"mpt2sas", ADAPTER_CSMI_HBA},
    };
    for (const auto& [driver, type] : kRows) StorageAdapterDriverWhiteList.emplace(driver, type);
}

bool StorageAdapterDiscoveryPredicate::operator()(const DescriptorFields&, EnStorageAdapterType& type) const {
    type = ADAPTER_OTHER;
    return true;
}

} // namespace Interface::SysMod::Discovery

bool StorageAdapterIterator::IteratorDiscoveryPredicate::operator()(
    const DescriptorFields& fields, Interface::SysMod::Discovery::EnStorageAdapterType& type) const {
    using namespace Interface::SysMod::Discovery;
    std::uint32_t boardId = 0, pciId = 0;
    if (Common::parseHex32(fields[Descriptor::kPciSubsystem], boardId) == 0 &&
        Common::parseHex32(fields[Descriptor::kPciIdentity], pciId) == 0) {
        char board[16], pci[16];
        std::snprintf(board, sizeof board, "%u", boardId);
        std::snprintf(pci, sizeof pci, "%u", pciId);
        auto row = StorageAdapterDriverWhiteList.find(fields[Descriptor::kDriverName]);
        if (row != StorageAdapterDriverWhiteList.end()) {
            type = row->second;
            if (type != ADAPTER_ARRAY_CONTROLLER && type != ADAPTER_AACRAID_CONTROLLER) return true;
            std::string name = GetControllerNameByBoardId(board, pci);
            if (!name.empty() && IsControllerDiscoveryAllowed(name)) return true;
        }
    }
    if (StorageAdapterDriverBlackList.count(fields[Descriptor::kDriverName])) return false;
    type = ADAPTER_OTHER;
    return true;
}
