#pragma once
// The reserved information sector (RIS) of a physical drive behind an array
// controller: the run of blocks where the controller keeps its configuration
// on every drive. Construction reads it straight from the drive (its place
// comes from the controller's identify-physical-drive reply); the object then
// answers whether the sector is intact and offers the few creating-controller
// fields the drive reader shows.

#include "commands/payload/PayloadLayouts.h"
#include "common/Pointers.h"
#include "core/Device.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Schema {
class PhysicalDrive;
}

class ReservedInformationSector {
public:
    // A controller reports its RIS as a few dozen blocks; a size beyond this
    // is not believed and nothing is read.
    static constexpr std::uint32_t kMaxBlocks = 4096;
    static constexpr std::uint32_t kBlockSize = 512;

    explicit ReservedInformationSector(Schema::PhysicalDrive& drive);
    // The device must be a physical drive; any other device reads nothing.
    explicit ReservedInformationSector(const Core::DevicePtr& drive);

    // Signature, header range and CRC all hold; computed afresh.
    bool IsValid() const;
    std::string GetCreatingControllerSerialNumber() const;
    std::uint8_t GetCreatingControllerDriveIndex() const { return m_driveIndex; }
    // Box and bay of this drive under the creating controller; 0 when the
    // drive's entry lies beyond what was read.
    std::uint8_t GetCreatingControllerDriveBox() const;
    std::uint8_t GetCreatingControllerDriveBay() const;
    // The 20 bytes that open this drive's entry, zero bytes included; empty
    // when the entry lies beyond what was read.
    std::string GetDriveEntryText() const;

private:
    void Read();
    bool ReadSectors();
    std::uint32_t GetRISBlockCount() const;
    std::uint64_t GetRISStartingBlock() const;
    // Byte k of this drive's entry, or 0 when it lies beyond the data.
    std::uint8_t EntryByte(std::size_t k) const;

    bool m_valid = false;
    std::uint8_t m_driveIndex = 0;
    Core::DevicePtr m_drive;
    Schema::PhysicalDrive* m_drivePointer = nullptr;
    Core::DevicePtr m_controller;
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> m_identify;
    std::vector<std::uint8_t> m_data;
};
