#include "transport/cache/CachedScans.h"

#include "transport/scan/AdapterEnumeration.h"
#include "transport/scan/BlockDeviceScan.h"
#include "transport/scan/LogicalDeviceDiscovery.h"
#include "transport/scan/PhysicalDeviceDiscovery.h"

namespace {

struct AdapterEnumerationCache {
    bool filled = false;
    std::list<std::string> arrayControllers;
    std::list<std::string> csmiAdapters;
    std::list<std::string> nvmeDevices;
    std::list<std::string> otherAdapters;
};

AdapterEnumerationCache& adapterCache() {
    static AdapterEnumerationCache cache;
    return cache;
}

// The controller's entry when its scans may be served from it.
_CACHE_STATE* scanEntry(const std::string& descriptor) {
    if (!isCommandCacheEnabled() || !isDeviceCacheEnabled(descriptor)) return nullptr;
    return findDeviceCache(descriptor);
}

} // namespace

void cachedEnumerateAdapters(std::list<std::string>& arrayControllers, std::list<std::string>& csmiAdapters,
                             std::list<std::string>& nvmeDevices, std::list<std::string>& otherAdapters,
                             const Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate) {
    if (!isCommandCacheEnabled()) {
        enumerateAdapters(arrayControllers, csmiAdapters, nvmeDevices, otherAdapters, predicate);
        return;
    }
    auto& cache = adapterCache();
    if (!cache.filled) {
        enumerateAdapters(cache.arrayControllers, cache.csmiAdapters, cache.nvmeDevices, cache.otherAdapters,
                          predicate);
        for (const auto& controller : cache.arrayControllers) addDeviceCache(controller);
        cache.filled = true;
    }
    arrayControllers = cache.arrayControllers;
    csmiAdapters = cache.csmiAdapters;
    nvmeDevices = cache.nvmeDevices;
    otherAdapters = cache.otherAdapters;
}

void resetAdapterCache() {
    auto& cache = adapterCache();
    cache.filled = false;
    cache.arrayControllers.clear();
    cache.csmiAdapters.clear();
    cache.nvmeDevices.clear();
    cache.otherAdapters.clear();
}

void cachedScanBlockDevices(const std::string& descriptor, std::list<std::string>& blockDevices) {
    _CACHE_STATE* entry = scanEntry(descriptor);
    if (!entry) {
        scanBlockDevices(descriptor, blockDevices);
        return;
    }
    if (!entry->blockScanned) {
        scanBlockDevices(descriptor, entry->blockDevices);
        entry->blockScanned = true;
    }
    blockDevices = entry->blockDevices;
}

void cachedDiscoverLogicalDevices(const std::string& controller, DescriptorList& externalDevices,
                                  LogicalDeviceMap& localDrives) {
    _CACHE_STATE* entry = scanEntry(controller);
    if (!entry) {
        DiscoverCISSLogicalDevices(controller, externalDevices, localDrives);
        return;
    }
    if (!entry->logicalScanned) {
        DiscoverCISSLogicalDevices(controller, entry->logicalDeviceList, entry->logicalDeviceMap);
        entry->logicalScanned = true;
    }
    externalDevices = entry->logicalDeviceList;
    localDrives = entry->logicalDeviceMap;
}

void cachedDiscoverPhysicalDevices(const std::string& controller, PhysicalDeviceMap& devicesByKind) {
    if (const PhysicalDeviceMap* kept = cachedPhysicalDevices(controller)) {
        devicesByKind = *kept;
        return;
    }
    DiscoverUnmaskedPhysicalDevices(controller, devicesByKind);
}

const PhysicalDeviceMap* cachedPhysicalDevices(const std::string& controller) {
    _CACHE_STATE* entry = scanEntry(controller);
    if (!entry) return nullptr;
    if (!entry->physicalScanned) {
        DiscoverUnmaskedPhysicalDevices(controller, entry->physicalDevices);
        entry->physicalScanned = true;
    }
    return &entry->physicalDevices;
}

void findOrDiscoverLogicalDevice(const std::string& controller, std::uint16_t number, LogicalDeviceMap& localDrives) {
    if (localDrives.find(number) != localDrives.end()) return;
    AddBMICLogicalDriveDescriptor(controller, number, localDrives);
}

bool forwardPhysicalDeviceDiscovery(const std::string& controller, std::uint16_t number, std::uint8_t,
                                    DescriptorList& devices) {
    return AddCISSPlaceholderDescriptor(controller, number, devices);
}
