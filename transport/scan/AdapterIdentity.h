#pragma once
// Per-adapter steps of the adapter enumeration: the node through which an
// adapter is commanded, the identity of an array controller, and the display
// name of a PCI adapter from the system's PCI id database.

#include "transport/scan/AdapterPredicate.h"

#include <list>
#include <string>
#include <vector>

// Sets field 4 when a node is found; true for a twciss block node or a SCSI
// generic node of a storage-array-controller LUN (never for NVMe).
bool findAdapterNode(const std::string& adapterDirectory, const std::string& driver, DescriptorFields& fields);

// Completes an array controller's descriptor (kind 0: pass-through drivers,
// kind 1: aacraid) and appends it to the list; false when it cannot be reached.
bool identifyArrayController(DescriptorFields& fields, std::list<std::string>& arrayControllers,
                             Interface::SysMod::Discovery::EnStorageAdapterType kind);

// The PCI id database, read once and looked up many times.
class PciNameDatabase {
public:
    // Reads "/usr/share/hwdata/pci.ids", else "/usr/share/pci.ids".
    void load();
    bool loaded() const { return m_loaded; }
    // id: four hex digits of vendor id then four of device id, as sysfs writes them.
    std::string lookup(const std::string& id) const;

private:
    bool m_loaded = false;
    bool m_available = false;
    std::vector<std::string> m_lines;   // as read in pieces of at most 79 characters
};

// One-off lookup that reads the database itself.
std::string lookupPciAdapterName(const std::string& id);
