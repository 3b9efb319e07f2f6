#pragma once
// Descriptors of a controller's logical devices, from its logical LUN report
// or by logical drive number, and the physical-memory reader of the system
// ROM code.

#include "common/Containers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using LogicalDeviceMap = Common::map<std::uint16_t, std::string>;
using DescriptorList = Common::list<std::string>;

// Subsystem id (field 1) of the one controller model whose external volume
// identifiers arrive with every 4-byte group reversed: the maker's PCI vendor
// id followed by that model's subsystem device id. A setting; empty turns the
// reversal off.
extern std::string g_reversedIdentifierSubsystemId;

// Reports larger than this many entries are taken as malformed.
constexpr std::uint32_t kMaxReportedLuns = 4096;

// One extended LUN report of a controller (opcode and flags byte by report),
// asking for reply.size() bytes into reply; true only when the controller
// answered with GOOD status.
bool SubmitReportLuns(const std::string& descriptor, std::uint8_t opcode, std::uint8_t flags,
                      std::vector<std::uint8_t>& reply);

std::uint32_t DiscoverCISSLogicalDevices(const std::string& controllerDescriptor, DescriptorList& external,
                                         LogicalDeviceMap& local);
bool AddBMICLogicalDriveDescriptor(const std::string& controllerDescriptor, std::uint16_t number,
                                   LogicalDeviceMap& local);

// Reads physical memory through "/dev/mem".
bool ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t length);
