#include "transport/systemrom/BootRecords.h"

#include "common/ByteOrder.h"
#include "transport/scan/LogicalDeviceDiscovery.h"
#include "transport/systemrom/EfiVariables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Core::SysMod {

namespace {

constexpr const char* kRecordsVariable = "TWHORD";
constexpr const char* kOrderVariable = "TWHIPL";
constexpr std::size_t kIplEntrySize = 16;
constexpr int kMaxIplEntries = 16;

// The marker record: the former brand's PCI vendor id followed by FF FF.
constexpr std::uint8_t kMarkerId[4] = {0x0E, 0x21, 0xFF, 0xFF};

int recordCount() { return std::clamp(BootUtils::m_recordsLength, 0, BootUtils::kTableBytes) / 8; }

bool matches(const UpdateRecord& record, std::uint8_t slot, std::uint32_t subsystemId) {
    std::uint8_t id[4];
    storeBigEndian32(id, subsystemId);
    return record.slot == slot && std::memcmp(record.subsystemId, id, 4) == 0;
}

bool writeRecords() {
    return WriteEFIEnvironmentVariable(kRecordsVariable, BootUtils::m_records,
                                       std::clamp(BootUtils::m_recordsLength, 0, BootUtils::kTableBytes));
}

// What the cache held before a change, put back when the change could not be
// written: the cache must never claim a boot order the system ROM lacks.
struct RecordsSnapshot {
    UpdateRecord records[BootUtils::kRecordCount];
    std::int32_t length;

    RecordsSnapshot() : length(BootUtils::m_recordsLength) {
        std::memcpy(records, BootUtils::m_records, sizeof records);
    }
    void restore() const {
        std::memcpy(BootUtils::m_records, records, sizeof records);
        BootUtils::m_recordsLength = length;
        BootUtils::m_bRecordsValid = true;
    }
};

} // namespace

UpdateRecord BootUtils::m_records[BootUtils::kRecordCount] = {};
std::int32_t BootUtils::m_recordsLength = BootUtils::kTableBytes;
bool BootUtils::m_bRecordsValid = false;

void BootUtils::Reset() {
    std::memset(m_records, 0, sizeof m_records);
    m_recordsLength = kTableBytes;
    m_bRecordsValid = false;
}

void BootUtils::LoadRecords() {
    if (m_bRecordsValid) return;
    m_recordsLength = kTableBytes;
    ReadEFIEnvironmentVariable(kRecordsVariable, m_records, m_recordsLength);
    m_bRecordsValid = true;
    if (m_recordsLength > kTableBytes) m_recordsLength = kTableBytes;
}

int BootUtils::FindRecord(std::uint8_t slot, std::uint32_t subsystemId) {
    LoadRecords();
    for (int i = 0; i < recordCount(); ++i)
        if (matches(m_records[i], slot, subsystemId)) return i;
    return -1;
}

bool BootUtils::IsFirstRecord(std::uint8_t slot, std::uint32_t subsystemId) {
    LoadRecords();
    if (m_recordsLength <= 0) return false;
    return matches(m_records[0], slot, subsystemId);
}

bool BootUtils::MakeFirstRecord(std::uint8_t slot, std::uint32_t subsystemId) {
    int index = FindRecord(slot, subsystemId);
    if (index < 0) {
        LoadRecords();
        return false;
    }
    if (index != 0) {
        RecordsSnapshot before;
        MoveRecordToFront(index);
        bool written = writeRecords();
        m_bRecordsValid = false;
        LoadRecords();
        if (!written) {
            before.restore();
            return false;
        }
    }
    LoadRecords();
    return IsFirstRecord(slot, subsystemId);
}

std::uint32_t BootUtils::GetFirstRecordId(std::string& text) {
    LoadRecords();
    std::uint32_t id = loadBigEndian32(m_records[0].subsystemId);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<std::int32_t>(id));
    text = buffer;
    return id;
}

bool BootUtils::SaveRecords() {
    m_bRecordsValid = false;
    bool written = writeRecords();
    LoadRecords();
    return written;
}

void BootUtils::ClearLastRecord() {
    if (m_recordsLength < 8) return;
    RecordsSnapshot before;
    std::memset(&m_records[recordCount() - 1], 0, sizeof(UpdateRecord));
    if (!SaveRecords()) before.restore();
}

std::uint16_t BootUtils::AddRecord(std::uint32_t subsystemId, std::uint8_t slot, std::uint8_t pciBus,
                                   std::uint8_t pciFunction) {
    int used = std::clamp(m_recordsLength, 0, kTableBytes);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(m_records);
    bool allZero = std::all_of(bytes, bytes + used, [](std::uint8_t b) { return b == 0; });
    RecordsSnapshot before;
    int index;
    if (used < kTableBytes) {
        index = used / 8;
        m_recordsLength = used + 8;
    } else if (allZero) {
        index = 0;
        m_recordsLength = 8;
    } else {
        return kTableFull;
    }
    UpdateRecord& record = m_records[index];
    storeBigEndian32(record.subsystemId, subsystemId);
    record.slot = slot;
    record.pciBus = pciBus;
    record.pciFunction = pciFunction;
    record.inUse = 1;
    if (!SaveRecords()) {
        // Nothing reached the system ROM: the record was not added.
        before.restore();
        return kTableFull;
    }
    return static_cast<std::uint16_t>(index);
}

void BootUtils::SwapRecords(UpdateRecord& a, UpdateRecord& b) { std::swap(a, b); }

void BootUtils::MoveRecordToFront(int index) {
    if (index < 0 || index >= kRecordCount) return;
    UpdateRecord reordered[kRecordCount];
    reordered[0] = m_records[index];
    int next = 1;
    for (int i = 0; i < kRecordCount; ++i)
        if (i != index) reordered[next++] = m_records[i];
    if (std::memcmp(m_records[1].subsystemId, kMarkerId, 4) == 0) SwapRecords(reordered[1], reordered[2]);
    std::memcpy(m_records, reordered, sizeof reordered);
}

// --- IPL order -------------------------------------------------------------

std::uint8_t BootOrder::m_THWIPLTable[BootOrder::kOrderBytes] = {0xFF};
std::int32_t BootOrder::m_THWIPLTableLength = BootOrder::kOrderBytes;
bool BootOrder::m_bootDevicesTableValid = false;
std::map<std::uint64_t, IPLTable::_IPL_TABLE_ENTRY> BootOrder::m_systemIPLTable;

void BootOrder::Reset() {
    std::memset(m_THWIPLTable, 0, sizeof m_THWIPLTable);
    m_THWIPLTable[0] = 0xFF;
    m_THWIPLTableLength = kOrderBytes;
    m_bootDevicesTableValid = false;
    m_systemIPLTable.clear();
}

std::string BootDeviceTypeName(std::uint16_t deviceType) {
    static const std::map<std::uint8_t, std::string> BootDeviceTypeNames = {
        {0x00, "ATTR_VALUE_BOOT_DEVICE_ORDER_RESERVED"},
        {0x01, "ATTR_VALUE_BOOT_DEVICE_ORDER_FLOPPY"},
        {0x02, "ATTR_VALUE_BOOT_DEVICE_ORDER_HD"},
        {0x03, "ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM"},
        {0x04, "ATTR_VALUE_BOOT_DEVICE_ORDER_PCMCIA"},
        {0x05, "ATTR_VALUE_BOOT_DEVICE_ORDER_USB"},
        {0x06, "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE"},
        {0x10, "ATTR_VALUE_BOOT_DEVICE_ORDER_TWXCONTROLLER"},
        {0x80, "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE"},
        {0xFF, "ATTR_VALUE_BOOT_DEVICE_ORDER_UNKNOWN_DEVICE"},
    };
    auto it = BootDeviceTypeNames.find(static_cast<std::uint8_t>(deviceType & 0xFF));
    return it != BootDeviceTypeNames.end() ? it->second : std::string();
}

void BootOrder::ParseSystemIPLImage(const std::uint8_t* image, std::size_t size) {
    if (!image || size < 4) return;
    std::size_t limit = std::min<std::size_t>(size - 4, 0xFFFC);
    std::size_t signature = size;
    for (std::size_t at = 0; at <= limit; ++at)
        if (std::memcmp(image + at, "$IPL", 4) == 0) {
            signature = at;
            break;
        }
    if (signature == size) return;
    std::size_t start = signature + 4;
    if (start > 0xFFF0) return;
    for (int n = 0; n < kMaxIplEntries; ++n) {
        std::size_t at = start + static_cast<std::size_t>(n) * kIplEntrySize;
        if (at + kIplEntrySize > size) break;
        const std::uint8_t* entry = image + at;
        std::uint16_t type = static_cast<std::uint16_t>(entry[0] | (entry[1] << 8));
        if (type == 0) break;
        auto& slot = m_systemIPLTable[static_cast<std::uint64_t>(n)];
        slot.deviceType = type;
        slot.pciBus = entry[11];
        slot.pciDevice = static_cast<std::uint8_t>(entry[10] >> 3);
        slot.pciFunction = static_cast<std::uint8_t>(entry[10] & 0x03);
        slot.typeName = BootDeviceTypeName(type);
        std::size_t text = static_cast<std::size_t>(entry[8] | (entry[9] << 8));
        slot.description.clear();
        for (std::size_t i = text; i < size && image[i] != 0; ++i) slot.description.push_back(static_cast<char>(image[i]));
    }
}

void BootOrder::ReadSystemIPLTable() {
    std::vector<std::uint8_t> image(kImageSize);
    if (!ReadPhysicalMemory(kImageAddress, image.data(), image.size())) return;
    ParseSystemIPLImage(image.data(), image.size());
}

void BootOrder::LoadBootDevicesTable() {
    if (m_bootDevicesTableValid) return;
    m_THWIPLTableLength = kOrderBytes;
    ReadEFIEnvironmentVariable(kOrderVariable, m_THWIPLTable, m_THWIPLTableLength);
    if (m_THWIPLTableLength > kOrderBytes) m_THWIPLTableLength = kOrderBytes;
    ReadSystemIPLTable();
    m_bootDevicesTableValid = true;
}

IPLTable::_IPL_TABLE_ENTRY& BootOrder::GetSystemIPLEntry(std::uint64_t position) {
    std::uint64_t count = m_systemIPLTable.size();
    return m_systemIPLTable[count > position ? position : count - 1];
}

std::list<std::string> BootOrder::GetBootDeviceOrder() {
    LoadBootDevicesTable();
    std::list<std::string> order;
    int used = std::clamp(m_THWIPLTableLength, 0, kOrderBytes);
    for (int i = 0; i < used; ++i)
        if (m_THWIPLTable[i] != 0xFF) order.push_back(GetSystemIPLEntry(m_THWIPLTable[i]).typeName);
    return order;
}

bool BootOrder::SetFirstBootDevice(const std::string& typeName) {
    LoadBootDevicesTable();
    int used = std::clamp(m_THWIPLTableLength, 0, kOrderBytes);
    for (int i = 0; i < used; ++i) {
        if (GetSystemIPLEntry(m_THWIPLTable[i]).typeName != typeName) continue;
        std::uint8_t before[kOrderBytes];
        std::memcpy(before, m_THWIPLTable, sizeof before);
        MoveToFront(i);
        bool written = WriteEFIEnvironmentVariable(kOrderVariable, m_THWIPLTable, m_THWIPLTableLength);
        // An order that was not written is not the system's order.
        if (!written) std::memcpy(m_THWIPLTable, before, sizeof before);
        m_bootDevicesTableValid = false;
        return written;
    }
    return false;
}

void BootOrder::MoveToFront(int place) {
    if (place < 0 || place >= kOrderBytes) return;
    std::uint8_t reordered[kOrderBytes];
    reordered[0] = m_THWIPLTable[place];
    int next = 1;
    for (int i = 0; i < kOrderBytes; ++i)
        if (i != place) reordered[next++] = m_THWIPLTable[i];
    int used = std::clamp(m_THWIPLTableLength, 0, kOrderBytes);
    std::memcpy(m_THWIPLTable, reordered, static_cast<std::size_t>(used));
}

} // namespace Core::SysMod
