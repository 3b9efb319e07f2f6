#pragma once
// Identification of drives outside the array controllers: the SCSI, ATA and
// NVMe readers that set a drive's identity text (its unique id) and publish
// its world-wide id, interface, model, serial number, firmware and size. Each
// answers whether the drive is to be handed to its parent.

#include "core/Device.h"

#include <cstdint>
#include <string>

// nvme: the identity takes the serial number after the world-wide id, and
// the interface is NVMe. skipIdentification: only the capacity is read.
// True when a world-wide id was found or READ CAPACITY(10) succeeded.
bool ReadSCSIDriveIdentity(const Common::shared_ptr<Core::Device>& drive, bool nvme, bool skipIdentification);
// True exactly when IDENTIFY DEVICE succeeded.
bool ReadATADriveIdentity(const Common::shared_ptr<Core::Device>& drive);
// Identify Controller through the drive's NVMe transport, then the capacity
// (or, after a failed Identify, the whole SCSI identification) through its
// block device; returns what the SCSI reader returns.
bool ReadNVMEDriveIdentity(const Common::shared_ptr<Core::Device>& drive);

// "%02X" of the byte.
std::string ByteToHexText(std::uint8_t byte);
// ByteToHexText of each byte with the separator between two; empty for a null
// pointer or a count of 0.
std::string BytesToHexText(const std::uint8_t* bytes, std::size_t count, const std::string& separator);
