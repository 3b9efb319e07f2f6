#pragma once
// The operating-system block devices behind one storage adapter: kind,
// identity and whether the system uses them. Every scan first rebuilds the
// partition mount map from the mount tables.

#include <cstdint>
#include <list>
#include <string>

// Appends one block-device descriptor per usable block device of the
// adapter; returns how many were appended.
std::uint32_t scanBlockDevices(const std::string& adapterDescriptor, std::list<std::string>& blockDevices);

// Rebuilds the partition mount map from "/etc/mtab" and the swap lines of
// "/etc/fstab".
void rebuildPartitionMountMap();
