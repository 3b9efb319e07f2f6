#include "transport/systemrom/BootRecords.h"

#include "FixtureSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Core::SysMod::BootOrder;
using Core::SysMod::BootUtils;
using Core::SysMod::UpdateRecord;

// A legacy-BIOS machine: nothing the firmware-variable functions can write.
struct BootMachine : fixture::Machine {
    BootMachine() {
        BootUtils::Reset();
        BootOrder::Reset();
    }
    ~BootMachine() {
        BootUtils::Reset();
        BootOrder::Reset();
    }
};

UpdateRecord record(std::uint32_t id, std::uint8_t slot) {
    UpdateRecord r{};
    r.subsystemId[0] = static_cast<std::uint8_t>(id >> 24);
    r.subsystemId[1] = static_cast<std::uint8_t>(id >> 16);
    r.subsystemId[2] = static_cast<std::uint8_t>(id >> 8);
    r.subsystemId[3] = static_cast<std::uint8_t>(id);
    r.slot = slot;
    r.inUse = 1;
    return r;
}

// Records A.. in slots 1.. and the table marked loaded.
void loadRecords(std::initializer_list<std::uint32_t> ids) {
    std::uint8_t slot = 1;
    for (std::uint32_t id : ids) BootUtils::m_records[slot - 1] = record(id, slot), ++slot;
    BootUtils::m_recordsLength = 256;
    BootUtils::m_bRecordsValid = true;
}

std::vector<std::uint8_t> slots() {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 6; ++i) out.push_back(BootUtils::m_records[i].slot);
    return out;
}

TEST(BootRecords, MovingToTheFrontKeepsTheOthersInOrderAndTheMarkerSecond) {
    BootMachine m;
    loadRecords({0xA, 0xB, 0xC, 0xD, 0xE});
    BootUtils::MoveRecordToFront(3);
    EXPECT_EQ(slots(), (std::vector<std::uint8_t>{4, 1, 2, 3, 5, 0}));

    loadRecords({0xA, 0x0E21FFFF, 0xC, 0xD, 0xE});
    BootUtils::MoveRecordToFront(3);
    EXPECT_EQ(slots(), (std::vector<std::uint8_t>{4, 2, 1, 3, 5, 0}));
}

TEST(BootRecords, ChangesThatCannotBeWrittenAreNotKeptNorReportedAsDone) {
    BootMachine m;
    // All-zero table: the new record would go first, but nothing is written.
    EXPECT_EQ(BootUtils::FindRecord(3, 0x1C5E1003), -1);
    EXPECT_EQ(BootUtils::AddRecord(0x1C5E1003, 3, 0x0B, 0), 0xFFFF);
    EXPECT_EQ(BootUtils::FindRecord(3, 0x1C5E1003), -1);
    EXPECT_FALSE(BootUtils::MakeFirstRecord(3, 0x1C5E1003));
    EXPECT_FALSE(BootUtils::IsFirstRecord(3, 0x1C5E1003));

    loadRecords({0xA, 0xB, 0xC, 0xD});
    EXPECT_FALSE(BootUtils::MakeFirstRecord(4, 0xD));
    EXPECT_FALSE(BootUtils::IsFirstRecord(4, 0xD));
    EXPECT_EQ(slots(), (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0}));
    EXPECT_TRUE(BootUtils::MakeFirstRecord(1, 0xA));   // already first: nothing to write
    EXPECT_TRUE(m.files.writes.empty());

    BootUtils::ClearLastRecord();
    EXPECT_EQ(BootUtils::m_records[31].slot, 0);
    EXPECT_EQ(BootUtils::FindRecord(4, 0xD), 3);

    // A full table refuses at once.
    EXPECT_EQ(BootUtils::AddRecord(0xF, 9, 0, 0), 0xFFFF);
}

TEST(BootRecords, FirstRecordIdentifier) {
    BootMachine m;
    loadRecords({0x9C5E0200});
    std::string text;
    EXPECT_EQ(BootUtils::GetFirstRecordId(text), 0x9C5E0200u);
    EXPECT_EQ(text, "-1671560704");
}

// A 64 KB BIOS image with an IPL table at the given offset.
std::vector<std::uint8_t> image(std::size_t at, std::initializer_list<std::uint16_t> types) {
    std::vector<std::uint8_t> rom(0x10000, 0);
    std::memcpy(rom.data() + at, "$IPL", 4);
    std::size_t entry = at + 4;
    std::uint16_t text = 0x2000;
    for (std::uint16_t type : types) {
        rom[entry] = static_cast<std::uint8_t>(type), rom[entry + 1] = static_cast<std::uint8_t>(type >> 8);
        rom[entry + 8] = static_cast<std::uint8_t>(text), rom[entry + 9] = static_cast<std::uint8_t>(text >> 8);
        rom[entry + 10] = (3 << 3) | 0x05;   // device 3, function 1, bit 2 not read
        rom[entry + 11] = 0x0B;
        std::string name = "Device " + std::to_string(type);
        std::memcpy(rom.data() + text, name.c_str(), name.size() + 1);
        entry += 16;
        text += 0x100;
    }
    return rom;
}

TEST(BootRecords, TheBiosIplTableIsReadFromTheRomImage) {
    BootMachine m;
    auto rom = image(0x100, {0x0002, 0x0080, 0x0081});
    BootOrder::ParseSystemIPLImage(rom.data(), rom.size());
    ASSERT_EQ(BootOrder::m_systemIPLTable.size(), 3u);
    const auto& first = BootOrder::m_systemIPLTable[0];
    EXPECT_EQ(first.deviceType, 2);
    EXPECT_EQ(first.pciBus, 0x0B);
    EXPECT_EQ(first.pciDevice, 3);
    EXPECT_EQ(first.pciFunction, 1);
    EXPECT_EQ(first.typeName, "ATTR_VALUE_BOOT_DEVICE_ORDER_HD");
    EXPECT_EQ(first.description, "Device 2");
    EXPECT_EQ(BootOrder::m_systemIPLTable[1].typeName, "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE");
    EXPECT_EQ(BootOrder::m_systemIPLTable[2].typeName, "");

    // The initial order (0xFF, then fifteen zeros) lists entry 0 fifteen times.
    auto order = BootOrder::GetBootDeviceOrder();
    EXPECT_EQ(order, std::list<std::string>(15, "ATTR_VALUE_BOOT_DEVICE_ORDER_HD"));

    EXPECT_FALSE(BootOrder::SetFirstBootDevice("ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM"));
    EXPECT_FALSE(BootOrder::SetFirstBootDevice("ATTR_VALUE_BOOT_DEVICE_ORDER_HD"));   // cannot be written
    EXPECT_EQ(BootOrder::m_THWIPLTable[0], 0xFF);
}

TEST(BootRecords, IplTablesOutOfPlaceOrCutShortGiveNoEntries) {
    struct Case {
        const char* what;
        std::size_t at;
        std::size_t size;
        std::size_t entries;
    };
    const Case cases[] = {
        {"signature at 0xFFF0", 0xFFF0, 0x10000, 0},
        {"signature at 0xFFEC", 0xFFEC, 0x10000, 1},   // one entry ends with the image
        {"entries run to the end", 0xFFC0, 0x10000, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootMachine m;
        auto rom = image(0x100, {});
        rom[0x100] = 0;   // no signature there
        std::memcpy(rom.data() + c.at, "$IPL", 4);
        for (std::size_t e = c.at + 4; e + 16 <= rom.size(); e += 16) rom[e] = 0x02;
        BootOrder::ParseSystemIPLImage(rom.data(), c.size);
        EXPECT_EQ(BootOrder::m_systemIPLTable.size(), c.entries);
    }
}

} // namespace
