#pragma once
// The system ROM's boot state: the update records (variable "TWHORD", the
// first record naming the boot controller) and the IPL order (variable
// "TWHIPL", positions in the BIOS's own IPL table). Both are cached for the
// process; changes are written back through the firmware-variable functions.

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace Core::SysMod {

// One update record as the system variable stores it.
struct UpdateRecord {
    std::uint8_t subsystemId[4];   // big-endian
    std::uint8_t slot;
    std::uint8_t pciBus;
    std::uint8_t pciFunction;
    std::uint8_t inUse;
};
static_assert(sizeof(UpdateRecord) == 8);

class BootUtils {
public:
    static constexpr int kTableBytes = 256;
    static constexpr int kRecordCount = 32;
    static constexpr std::uint16_t kTableFull = 0xFFFF;

    static void LoadRecords();
    static int FindRecord(std::uint8_t slot, std::uint32_t subsystemId);
    static bool IsFirstRecord(std::uint8_t slot, std::uint32_t subsystemId);
    // True when afterwards the matching record is first and that is what the
    // system ROM holds.
    static bool MakeFirstRecord(std::uint8_t slot, std::uint32_t subsystemId);
    static std::uint32_t GetFirstRecordId(std::string& text);
    // Writes the table back and reloads it; false when the write failed.
    static bool SaveRecords();
    static void ClearLastRecord();
    static std::uint16_t AddRecord(std::uint32_t subsystemId, std::uint8_t slot, std::uint8_t pciBus,
                                   std::uint8_t pciFunction);
    static void MoveRecordToFront(int index);
    static void SwapRecords(UpdateRecord& a, UpdateRecord& b);

    // Back to the state of program start (tests).
    static void Reset();

    static UpdateRecord m_records[kRecordCount];
    static std::int32_t m_recordsLength;
    static bool m_bRecordsValid;
};

namespace IPLTable {
struct _IPL_TABLE_ENTRY {
    std::uint16_t deviceType = 0;
    std::uint8_t pciBus = 0;
    std::uint8_t pciDevice = 0;
    std::uint8_t pciFunction = 0;
    std::string typeName;
    std::string description;
};
} // namespace IPLTable

class BootOrder {
public:
    static constexpr int kOrderBytes = 16;
    static constexpr std::uint64_t kImageAddress = 0xF0000;
    static constexpr std::size_t kImageSize = 0x10000;

    static void LoadBootDevicesTable();
    static void ReadSystemIPLTable();
    // Fills the system IPL table from a copy of the 64 KB BIOS image.
    static void ParseSystemIPLImage(const std::uint8_t* image, std::size_t size);
    static IPLTable::_IPL_TABLE_ENTRY& GetSystemIPLEntry(std::uint64_t position);
    static std::list<std::string> GetBootDeviceOrder();
    // The result of writing the changed order back; false when no place matches.
    static bool SetFirstBootDevice(const std::string& typeName);
    static void MoveToFront(int place);

    static void Reset();

    static std::uint8_t m_THWIPLTable[kOrderBytes];
    static std::int32_t m_THWIPLTableLength;
    static bool m_bootDevicesTableValid;
    static std::map<std::uint64_t, IPLTable::_IPL_TABLE_ENTRY> m_systemIPLTable;
};

// The type name of an IPL device-type code (its low byte); empty when unknown.
std::string BootDeviceTypeName(std::uint16_t deviceType);

} // namespace Core::SysMod
