#pragma once
// The storage adapters of the machine, as the device model's root discoveries
// see them: four lists of adapter descriptors, filled at construction through
// the adapter enumeration cache.

#include "transport/scan/AdapterPredicate.h"

#include <list>
#include <string>

class StorageAdapterIterator {
public:
    // Accepts white-listed drivers with their own type; array controllers keep
    // their type only when the identification table names them and the
    // controller mask allows the name; everything else is ADAPTER_OTHER.
    class IteratorDiscoveryPredicate : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
    public:
        bool operator()(const DescriptorFields& fields,
                        Interface::SysMod::Discovery::EnStorageAdapterType& type) const override;
    };

    StorageAdapterIterator();

    std::list<std::string> m_ArrayControllers;
    std::list<std::string> m_CSMIAdapters;
    std::list<std::string> m_NVMEDevices;
    std::list<std::string> m_OtherAdapters;
};
