#pragma once
// The device descriptor: the 27-field text record by which the operating-system
// layer names every device that commands can reach, and its address strings.

#include <array>
#include <cstdint>
#include <string>

using DescriptorFields = std::array<std::string, 27>;

namespace Descriptor {
// Field numbers.
enum Field : std::size_t {
    kPciIdentity = 0,
    kPciSubsystem = 1,
    kPciClass = 2,
    kControllerKey = 3,
    kNode = 4,
    kSlot = 5,
    kSerialNumber = 6,
    kFirmwareVersion = 7,
    kOptionRomVersion = 8,
    kStatus = 9,
    kReserved = 10,
    kDriverName = 11,
    kDriverModule = 12,
    kDriverVersion = 13,
    kSsdPath = 14,
    kPciLocation = 15,
    kAccessName = 16,
    kMarketingName = 17,
    kUniqueVolumeId = 18,
    kDeviceNumber = 19,
    kTransportKind = 20,
    kAddress = 21,
    kVolumeBusType = 22,
    kDeviceKind = 23,
    kAttachedAddress = 24,
    kProductText = 25,
    kInUse = 26,
};

// Transport kinds (field 20).
enum TransportKind : std::uint16_t {
    kTransportCiss = 0,
    kTransportAacraid = 1,
    kTransportCsmi = 2,
    kTransportCsmiBmic = 3,
    kTransportBmicNumber = 4,
    kTransportScsiGeneric = 5,
    kTransportPlaceholder = 6,
};

// Device kind codes (field 23).
enum KindCode : std::uint16_t {
    kKindPhysicalDrive = 0,
    kKindTapeDrive = 1,
    kKindExpander = 5,
    kKindSep = 6,
    kKindExternalArrayController = 7,
    kKindOther = 8,
};

constexpr const char kSeparator[] = "\r\n";
constexpr const char kCsmiNodeMarker[] = ":CSMIDEVID:";
} // namespace Descriptor

void ParseDeviceDescriptor(const std::string& descriptor, DescriptorFields& fields);
std::string BuildDeviceDescriptor(const DescriptorFields& fields);

std::string GetDescriptorControllerKey(const std::string& descriptor);
std::uint16_t GetDescriptorNumber(const std::string& descriptor);
bool IsSameDeviceDescriptor(const std::string& a, const std::string& b);
std::uint8_t GetDescriptorBoxIndex(const std::string& descriptor);
std::string GetDescriptorAddress(const std::string& descriptor);
// Fills at most 8 bytes; the caller zeroes the buffer first.
void GetDescriptorLUNAddress(const std::string& descriptor, std::uint8_t bytes[8]);
std::uint8_t GetDescriptorPort(const std::string& descriptor);
std::uint8_t GetDescriptorAttachedPort(const std::string& descriptor);
std::string GetDescriptorAttachedSASAddress(const std::string& descriptor);
std::uint16_t GetDescriptorDeviceKind(const std::string& descriptor);
bool IsExpanderDescriptor(const std::string& descriptor);

// Splits "SCSI:bus:target:lun"; a missing ":" leaves the later outputs as they were.
void ParseSCSIAddress(const std::string& address, std::uint8_t& bus, std::uint8_t& target, std::uint8_t& lun);

// The port and SAS address text of a "CSMI:port:address" field; false (port 0,
// empty address) when the field is not of that form.
bool SplitCSMIAddress(const std::string& field, std::uint8_t& port, std::string& sasAddress);
