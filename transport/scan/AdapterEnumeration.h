#pragma once
// Finds the storage adapters of the machine through sysfs and sorts their
// descriptors into four lists; the predicate decides which adapters are taken
// and as what. Each list is appended to at its end.

#include "transport/scan/AdapterPredicate.h"

#include <list>
#include <string>

void enumerateAdapters(std::list<std::string>& arrayControllers, std::list<std::string>& csmiAdapters,
                       std::list<std::string>& nvmeDevices, std::list<std::string>& otherAdapters,
                       const Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate);

// "0000:0b:00.1" gives "00000B0001"; empty for a name of any other form.
std::string makePciAddressKey(const std::string& pciName);
