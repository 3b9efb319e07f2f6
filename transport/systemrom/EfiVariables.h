#pragma once
// Firmware variables. On an EFI system the one supported variable, asked for
// as "TWHRRAC", lives in the efivars file system as "RaidConfig"; on a
// legacy-BIOS system only the presence of the system-management interface
// library is of interest.

#include <cstdint>
#include <string>

struct EFIGuid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};
};

struct EFIVariable {
    const char* name = nullptr;
    EFIGuid vendorGuid;
    // Write: bytes to write. Read: in, the capacity of data; out, bytes read.
    std::uint32_t dataSize = 0;
    std::uint8_t* data = nullptr;
    std::uint32_t attributes = 0;
};

namespace EfiStatus {
inline constexpr std::uint64_t kSuccess = 0;
inline constexpr std::uint64_t kInvalidParameter = 0x8000000000000002ULL;
inline constexpr std::uint64_t kNotFound = 0x800000000000000EULL;
inline constexpr std::uint64_t kAccessDenied = 0x800000000000000FULL;
} // namespace EfiStatus

namespace EfiSettings {
inline constexpr const char* kVariablesDirectory = "/sys/firmware/efi/efivars";
inline constexpr const char* kRequestedName = "TWHRRAC";
inline constexpr const char* kVariableName = "RaidConfig";
// The platform maker's vendor GUID under which the variable is kept.
inline constexpr EFIGuid kRaidConfigGuid{0x4C0B5F1E, 0x8A3D, 0x4D62, {0x9E, 0x71, 0x2F, 0x6A, 0x0C, 0x5B, 0x7D, 0x13}};
inline constexpr std::uint32_t kAttributes = 7;   // non-volatile, boot-service and runtime access
inline constexpr std::uint32_t kDataSize = 40;
} // namespace EfiSettings

// True when "/proc/efi/systab" or "/sys/firmware/efi/systab" exists.
bool IsEFISystem();
// False on an EFI system, without loading anything; otherwise whether the
// system-management interface library loads.
bool IsSystemROMInterfaceAvailable();

// Only "TWHRRAC" on an EFI system; length must lie within the 40-byte value.
bool ReadEFIEnvironmentVariable(const std::string& name, void* destination, std::int32_t length);
// Replaces the whole 40-byte value by the given bytes followed by zeros.
bool WriteEFIEnvironmentVariable(const std::string& name, const void* source, std::int32_t length);

// "<name>-<guid in lower-case hex>"; -1 (nothing written) without a name.
std::int32_t EFIVariableFileName(const EFIVariable& variable, std::string& fileName);
std::uint64_t ReadEFIVariable(EFIVariable* variable);
std::uint64_t WriteEFIVariable(const EFIVariable* variable);
std::uint64_t DeleteEFIVariable(const EFIVariable* variable);
