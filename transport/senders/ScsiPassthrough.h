#pragma once
// SCSI command blocks carried by transport kind: the aacraid raw SRB (with CSMI
// buffers wrapped inside it for controller-addressed commands and SMP frames),
// SG_IO, and the CISS pass-through for array controllers. Also the aacraid
// control node and adapter information, device rescans and adapter resets.

#include "transport/senders/DeviceNode.h"

#include <cstdint>
#include <string>

bool SendAacFib(DeviceNode& node, std::uint8_t* fib, std::uint32_t& error);

bool SendAacRawSrb(DeviceNode& node, std::uint8_t bus, std::uint8_t target, std::uint8_t lun,
                   std::uint32_t cdbLength, const std::uint8_t* cdb, std::uint32_t& dataTransferred,
                   std::uint8_t* data, std::uint32_t dataLength, std::uint32_t direction,
                   std::uint32_t& senseLength, std::uint8_t* sense, std::uint32_t senseCapacity,
                   std::uint8_t& scsiStatus, std::uint8_t& srbStatus);

// Fills fields 21, 24 and 13 of an aacraid controller whose field 4 is set.
bool ReadAacAdapterInfo(DescriptorFields& fields);

// Finds, or creates through the platform, the adapter's "/dev/aacN" node.
bool GetAACNodeName(const std::string& adapterDirectory, std::string& nodePath);

// The caller's data and sense lengths are never changed.
bool SendSCSIPassthrough(std::uint32_t& error, DeviceNode& node, std::uint16_t transportKind,
                         const std::string& address, const std::string& attachedAddress,
                         const std::string& deviceKind, std::uint32_t direction, const std::uint8_t* cdb,
                         std::uint32_t cdbLength, std::uint8_t* data, std::uint32_t& dataLength,
                         std::uint32_t timeoutSeconds, std::uint8_t* sense, std::uint32_t& senseLength,
                         std::uint8_t& scsiStatus);

bool SendAacSMPPassthrough(std::uint32_t& error, DeviceNode& node, std::uint16_t transportKind,
                           const std::string& address, const std::string& attachedAddress,
                           const std::string& deviceKind, std::uint8_t phyIdentifier, std::uint8_t portIdentifier,
                           const std::uint8_t sasAddress[8], std::uint8_t& frameType, std::uint8_t& function,
                           std::uint8_t reserved0, std::uint8_t reserved1, const std::uint8_t* request,
                           std::uint32_t requestLength, std::uint8_t& functionResult,
                           std::uint8_t& reservedResponse, std::uint8_t* response, std::uint32_t responseLength);

bool RescanNode(DeviceNode& node, std::uint16_t transportKind);
bool RescanByDescriptor(const std::string& descriptor);
bool ResetAdapterByDescriptor(const std::string& descriptor, std::uint32_t* resetType);
