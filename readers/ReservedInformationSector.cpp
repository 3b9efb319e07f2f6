#include "readers/ReservedInformationSector.h"

#include "commands/BlockCommands.h"
#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/KeelMod.h"
#include "schema/Drives.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kDriveIndexOffset = 0;
constexpr std::size_t kCrcOffset = 8;
constexpr std::size_t kSignatureOffset = 16;
constexpr std::size_t kHeaderValueOffset = 24;
constexpr std::size_t kCrcEndOffset = 40;
constexpr std::size_t kSerialOffset = 4232;
constexpr std::size_t kSerialWidth = 16;
constexpr std::size_t kEntriesOffset = 21296;
constexpr std::size_t kEntryWidth = 32;
constexpr std::size_t kEntryTextWidth = 20;
constexpr std::size_t kEntryBox = 21;
constexpr std::size_t kEntryBay = 22;
constexpr char kSignature[] = "QZVA_RIS";

std::uint64_t bigEndian(const std::vector<std::uint8_t>& data, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = value << 8 | data[at + i];
    return value;
}

} // namespace

ReservedInformationSector::ReservedInformationSector(Schema::PhysicalDrive& drive)
    : m_drive(drive.SharedFromThis()), m_drivePointer(&drive) {
    m_controller = FindOwningController(m_drive);
    Read();
}

ReservedInformationSector::ReservedInformationSector(const Core::DevicePtr& drive)
    : m_drive(drive), m_drivePointer(dynamic_cast<Schema::PhysicalDrive*>(drive.get())) {
    if (m_drivePointer == nullptr) return;
    m_controller = FindOwningController(m_drive);
    Read();
}

void ReservedInformationSector::Read() {
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(m_drivePointer->GetDeviceNumber());
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    SendCommand(identify, *m_drivePointer, result);
    m_identify.allocateArray(sizeof(PHYSICAL_DRIVE_STATUS));
    std::memcpy(static_cast<void*>(m_identify.get()), identify.GetBuffer(),
                std::min<std::size_t>(identify.GetBufferSize(), sizeof(PHYSICAL_DRIVE_STATUS)));
    ReadSectors();
    m_valid = IsValid();
}

std::uint32_t ReservedInformationSector::GetRISBlockCount() const {
    return m_identify.get()->dwRISSize;
}

std::uint64_t ReservedInformationSector::GetRISStartingBlock() const {
    return GetRISBlockCount() == 0 ? 0 : m_identify.get()->qwRISStartingLBA;
}

bool ReservedInformationSector::ReadSectors() {
    const std::uint32_t blocks = GetRISBlockCount();
    const std::uint64_t first = GetRISStartingBlock();
    if (blocks == 0 || blocks > kMaxBlocks) return blocks == 0;
    m_data.assign(std::size_t(blocks) * kBlockSize, 0);
    const std::uint32_t unit = blocks % 8 == 0 ? 8 : 1;
    // A run that starts below the 32-bit limit but ends above it cannot be
    // addressed by READ(10) without wrapping round to block 0.
    const std::uint64_t last = first + blocks - 1;
    const bool longForm = first > 0xFFFFFFFFull || last > 0xFFFFFFFFull || last < first;
    bool complete = true;
    for (std::uint32_t i = 0; i < blocks / unit; ++i) {
        const std::uint64_t block = first + std::uint64_t(i) * unit;
        void* buffer = m_data.data() + std::size_t(i) * unit * kBlockSize;
        const std::uint32_t length = unit * kBlockSize;
        bool sent;
        if (longForm) {
            SCSIRead16 read(block, buffer, length, kBlockSize);
            read.SetSkipCacheStore(true);
            read.SetSkipCacheLookup(true);
            sent = read.Send(*m_drivePointer);
        } else {
            SCSIRead10 read(static_cast<std::uint32_t>(block), buffer, length);
            read.SetSkipCacheStore(true);
            read.SetSkipCacheLookup(true);
            sent = read.Send(*m_drivePointer);
        }
        if (!sent) {
            complete = false;
            break;
        }
    }
    m_driveIndex = m_data[kDriveIndexOffset];
    return complete;
}

bool ReservedInformationSector::IsValid() const {
    if (m_data.size() < kCrcEndOffset + 4) return false;
    if (std::memcmp(m_data.data() + kSignatureOffset, kSignature, 8) != 0) return false;
    const std::uint64_t header = bigEndian(m_data, kHeaderValueOffset, 2);
    if (header < 9 || header > 259) return false;
    const std::uint64_t end = bigEndian(m_data, kCrcEndOffset, 4);
    if (end < kSignatureOffset || end > m_data.size()) return false;
    const uLong crc = crc32(0L, m_data.data() + kSignatureOffset, static_cast<uInt>(end - kSignatureOffset));
    return (crc & 0xFFFFFFFFul) == bigEndian(m_data, kCrcOffset, 4);
}

std::string ReservedInformationSector::GetCreatingControllerSerialNumber() const {
    if (m_data.size() < kSerialOffset + kSerialWidth) return std::string();
    const char* start = reinterpret_cast<const char*>(m_data.data() + kSerialOffset);
    return std::string(start, strnlen(start, kSerialWidth));
}

std::uint8_t ReservedInformationSector::EntryByte(std::size_t k) const {
    const std::size_t at = kEntriesOffset + kEntryWidth * m_driveIndex + k;
    return at < m_data.size() ? m_data[at] : 0;
}

std::uint8_t ReservedInformationSector::GetCreatingControllerDriveBox() const {
    return EntryByte(kEntryBox);
}
std::uint8_t ReservedInformationSector::GetCreatingControllerDriveBay() const {
    return EntryByte(kEntryBay);
}

std::string ReservedInformationSector::GetDriveEntryText() const {
    const std::size_t at = kEntriesOffset + kEntryWidth * m_driveIndex;
    if (at + kEntryTextWidth > m_data.size()) return std::string();
    return std::string(reinterpret_cast<const char*>(m_data.data() + at), kEntryTextWidth);
}
