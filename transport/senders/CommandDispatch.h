#pragma once
// Every command that leaves for a device passes through one of these entry
// points: the descriptor names the node, the transport kind and the address;
// the request block carries the command and takes the results.

#include "commands/transport/RequestBlocks.h"
#include "transport/senders/DeviceNode.h"

#include <string>

// Command status set when an address cannot be used.
constexpr std::uint16_t kCommandStatusBadAddress = 0x7F00;

bool SubmitSCSIByDescriptor(const std::string& descriptor, Interface::SysMod::Command::SCSIRequest& request);
bool SubmitBMICByDescriptor(const std::string& descriptor, Interface::SysMod::Command::BMICRequest& request);
bool SubmitATAByDescriptor(const std::string& descriptor, Interface::SysMod::Command::ATARequest& request);
bool SubmitSMPByDescriptor(const std::string& descriptor, Interface::SysMod::Command::SMPRequest& request);
bool SubmitLogicalIOByDescriptor(const std::string& descriptor, Interface::SysMod::Command::LogicalIORequest& request);
bool SubmitNVMeByDescriptor(const std::string& descriptor, Interface::SysMod::Command::NVMeRequest& request);
bool SetCSMIActivityByDescriptor(const std::string& descriptor, bool pause);

// Senders on a node that is already open.
bool SendSCSIRequest(DeviceNode& node, const DescriptorFields& fields, Interface::SysMod::Command::SCSIRequest& request);
bool SendBMICRequest(DeviceNode& node, const DescriptorFields& fields, Interface::SysMod::Command::BMICRequest& request);
bool SendATARequest(DeviceNode& node, const DescriptorFields& fields, Interface::SysMod::Command::ATARequest& request);
bool SendSMPRequest(DeviceNode& node, const DescriptorFields& fields, Interface::SysMod::Command::SMPRequest& request);
bool SendLogicalIORequest(DeviceNode& node, const DescriptorFields& fields,
                          Interface::SysMod::Command::LogicalIORequest& request);
bool SendNVMeAdminCommand(DeviceNode& node, const DescriptorFields& fields,
                          Interface::SysMod::Command::NVMeRequest& request);
bool SetCSMIActivity(DeviceNode& node, const DescriptorFields& fields, bool pause);
