#pragma once
// Operating-system scans reused while the command cache is on: the adapter
// lists once per process, and a controller's logical, physical and block
// devices once until something is written to the controller.

#include "transport/cache/CommandCache.h"
#include "transport/scan/AdapterPredicate.h"

#include <list>
#include <string>

void cachedEnumerateAdapters(std::list<std::string>& arrayControllers, std::list<std::string>& csmiAdapters,
                             std::list<std::string>& nvmeDevices, std::list<std::string>& otherAdapters,
                             const Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate);
void resetAdapterCache();

void cachedScanBlockDevices(const std::string& descriptor, std::list<std::string>& blockDevices);
void cachedDiscoverLogicalDevices(const std::string& controller, DescriptorList& externalDevices,
                                  LogicalDeviceMap& localDrives);
void cachedDiscoverPhysicalDevices(const std::string& controller, PhysicalDeviceMap& devicesByKind);
// The controller's physical devices as the cache keeps them, scanned first
// when they are not yet; null when its scans are not kept. Valid until the
// controller's cache entry is next cleared.
const PhysicalDeviceMap* cachedPhysicalDevices(const std::string& controller);

// Makes sure the caller's map has an entry for the number (made without a command).
void findOrDiscoverLogicalDevice(const std::string& controller, std::uint16_t number, LogicalDeviceMap& localDrives);
bool forwardPhysicalDeviceDiscovery(const std::string& controller, std::uint16_t number, std::uint8_t kind,
                                    DescriptorList& devices);
