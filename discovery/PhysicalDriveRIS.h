#pragma once
// A physical drive's reserved information sector as the drive information
// reader reads it: the drive's entry index and the sector data. From offset
// 0x5330 of the data lies one 32-byte entry per index describing the
// controller that created the drive's configuration.

#include <cstdint>
#include <vector>

struct PhysicalDriveRIS {
    std::uint8_t m_driveIndex = 0;        // byte 0 of the sector data
    std::vector<std::uint8_t> m_data;     // the sector data as read

    // Box and bay of the drive on the creating controller; 0 when the
    // index's entry lies beyond the data that was read.
    std::uint8_t GetDriveBox() const { return entryByte(21); }
    std::uint8_t GetDriveBay() const { return entryByte(22); }
    std::uint8_t GetDriveIndex() const { return m_driveIndex; }

    static constexpr std::size_t kCreatorTableOffset = 0x5330;
    static constexpr std::size_t kCreatorEntrySize = 32;

private:
    std::uint8_t entryByte(std::size_t field) const {
        const std::size_t at = kCreatorTableOffset + kCreatorEntrySize * m_driveIndex + field;
        return at < m_data.size() ? m_data[at] : 0;
    }
};
