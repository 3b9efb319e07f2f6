#include "report/EventLog.h"

#include "common/ByteOrder.h"
#include "common/Convert.h"
#include "report/DriveStatusText.h"
#include "report/EventStrings.h"

#include <cstdio>

namespace DRXKDL_PRIVATE {
namespace {

enum class Format { Hex2, Hex4, Hex8, Decimal, Flag, Hex8Pair };

// One "label value" item: the value is ((word >> shift) & mask) + add, in 32 bits.
struct DetailItem {
    const char* label;
    Format format;
    std::uint8_t word;
    std::uint8_t shift;
    std::uint32_t mask;
    std::uint32_t add;
};

// Items are joined by ". " and followed by the closing text.
struct DetailRow {
    std::uint32_t subclassKey;
    const char* closing;
    DetailItem items[7];
};

constexpr std::uint32_t kAll = 0xFFFFFFFFu;

constexpr DetailRow kDetailRows[] = {
    {0x00010000u,
     "",
     {{"Physical drive number: 0x", Format::Hex2, 0, 0, 0xFF, 0},
      {"Configured drive flag: ", Format::Flag, 1, 0, kAll, 0},
      {"Spare drive flag: ", Format::Flag, 2, 0, kAll, 0},
      {"Big drive: 0x", Format::Hex8, 0, 0, kAll, 0},
      {"Enclosure Box: ", Format::Hex2, 3, 8, 0xFF, 0},
      {"Bay: ", Format::Hex2, 3, 0, 0xFF, 0}}},
    {0x00010001u,
     ".",
     {{"External port: ", Format::Hex4, 0, 0, 0xFFFF, 0},
      {"Power supply ID: ", Format::Hex4, 1, 0, 0xFFFF, 0},
      {"Box: ", Format::Hex2, 2, 0, 0xFF, 0}}},
    {0x00010002u,
     ".",
     {{"Port: ", Format::Hex4, 0, 0, 0xFFFF, 0},
      {"ID: ", Format::Hex4, 1, 0, 0xFFFF, 0},
      {"Box: ", Format::Hex2, 2, 0, 0xFF, 0},
      {"Module: ", Format::Hex8, 3, 0, 0xF, 0}}},
    {0x00010003u,
     ".",
     {{"External port: ", Format::Hex4, 0, 0, 0xFFFF, 0},
      {"ID: ", Format::Hex4, 1, 0, 0xFFFF, 0},
      {"Box: ", Format::Hex2, 2, 0, 0xFF, 0}}},
    {0x00010004u,
     ".",
     {{"Controller slot: ", Format::Hex4, 0, 0, 0xFFFF, 0},
      {"Controller: ", Format::Decimal, 0, 0, kAll, 9}}},
    {0x00010005u,
     ".",
     {{"Physical drive number: 0x", Format::Hex2, 0, 0, 0xFF, 0},
      {"Configured drive flag: ", Format::Flag, 1, 0, kAll, 0},
      {"Spare drive flag: ", Format::Flag, 2, 0, kAll, 0},
      {"Big drive: 0x", Format::Hex8, 0, 0, kAll, 0},
      {"Bay: ", Format::Hex2, 3, 8, 0xFF, 0},
      {"Box: ", Format::Hex2, 3, 0, 0xFF, 0}}},
    {0x00010006u,
     ".",
     {{"Expander number: ", Format::Hex2, 1, 0, 0xFF, 0},
      {"IO Module Number: ", Format::Hex2, 2, 0, 0xFF, 0},
      {"Expander Device Index: ", Format::Hex4, 0, 0, 0xFFFF, 0}}},
    {0x00010007u,
     ".",
     {{"Drive : 0x", Format::Hex4, 0, 0, 0xFFFF, 0},
      {"Configured drive flag: ", Format::Flag, 1, 0, kAll, 0},
      {"Spare drive flag: ", Format::Flag, 2, 0, kAll, 0},
      {"Big drive: 0x", Format::Hex2, 0, 0, 0xFF, 0},
      {"Bay: ", Format::Hex2, 3, 8, 0xFF, 0},
      {"Box: ", Format::Hex2, 3, 0, 0xFF, 0}}},
    {0x00020000u,
     ".",
     {{"More than one cable attached to SCSI port: ", Format::Hex8, 0, 0, 0xFF, 1},
      {"ID: ", Format::Hex2, 1, 0, 0xFF, 0},
      {"Box: ", Format::Hex2, 2, 0, 0xFF, 0}}},
    {0x00020001u, "Memory module exceeded ECC error limit.", {}},
    {0x00020002u,
     ".",
     {{"Port: ", Format::Hex2, 0, 0, 0xFF, 0},
      {"ID: ", Format::Hex2, 1, 0, 0xFF, 0},
      {"Box: ", Format::Hex2, 2, 0, 0xFF, 0},
      {"Module: ", Format::Hex2, 3, 0, 0xFF, 0}}},
    {0x00020004u,
     ".",
     {{"Disable Code: ", Format::Hex2, 0, 0, 0xFF, 0}, {"Status: ", Format::Hex8, 1, 0, kAll, 0}}},
    {0x00020005u,
     ".",
     {{"Port: ", Format::Hex2, 0, 0, 0xFF, 0},
      {"ID: ", Format::Hex2, 1, 0, 0xFF, 0},
      {"Box: ", Format::Hex2, 2, 0, 0xFF, 0}}},
    {0x00020006u,
     ".",
     {{"Invalid DWORD Count: ", Format::Hex8, 3, 0, kAll, 0},
      {"Disparity Error Count: ", Format::Hex8, 4, 0, kAll, 0},
      {"Expander Number: ", Format::Hex2, 2, 0, 0xFF, 0}}},
    {0x00030003u,
     ".",
     {{"Port: ", Format::Hex2, 0, 0, 0xFF, 0},
      {"ID: ", Format::Hex2, 1, 0, 0xFF, 0},
      {"Box: ", Format::Hex2, 2, 0, 0xFF, 0}}},
    {0x00040000u,
     "",
     {{"Physical drive number: 0x", Format::Hex2, 0, 0, 0xFF, 0},
      {"Failure Reason: 0x", Format::Hex2, 1, 0, 0xFF, 0},
      {"Configured drive flag: ", Format::Flag, 2, 0, kAll, 0},
      {"Spare drive flag: ", Format::Flag, 3, 0, kAll, 0},
      {"Big drive: 0x", Format::Hex8, 0, 0, kAll, 0},
      {"Enclosure bay: ", Format::Hex2, 4, 8, 0xFF, 0},
      {"Box: ", Format::Hex2, 4, 0, 0xFF, 0}}},
    {0x00050002u,
     ".",
     {{"Block count: ", Format::Hex8, 3, 0, kAll, 0},
      {"Drive No: ", Format::Hex2, 4, 0, 0xFF, 0},
      {"Starting Address: ", Format::Hex8Pair, 1, 0, kAll, 0}}},
    {0x000C0002u, ".", {{"Lockup Code: ", Format::Hex8, 0, 0, kAll, 0}}},
};

constexpr std::uint64_t kLogicalDriveStateChange = 0x05000000u;
constexpr std::uint16_t kSerialOutputClass = 0x000B;

std::string FormatItem(const DetailItem& item, const std::uint32_t (&data)[5]) {
    const std::uint32_t value = ((data[item.word] >> item.shift) & item.mask) + item.add;
    switch (item.format) {
    case Format::Hex2:
        return Common::toHexByte(static_cast<std::uint8_t>(value));
    case Format::Hex4:
        return Common::toHexWord(static_cast<std::uint16_t>(value));
    case Format::Hex8:
        return FormatHex32(value);
    case Format::Decimal:
        return std::to_string(value);
    case Format::Flag:
        return (value & 1u) ? "1" : "0";
    case Format::Hex8Pair:
        return FormatHex32(data[item.word]) + ":" + FormatHex32(data[item.word + 1]);
    }
    return std::string();
}

std::string StateChangeText(const std::uint32_t (&data)[5]) {
    const auto previous = static_cast<std::uint8_t>(data[1]);
    const auto next = static_cast<std::uint8_t>(data[2]);
    const auto spare = static_cast<std::uint8_t>(data[3]);
    return "State change, logical drive 0x" + Common::toHexWord(static_cast<std::uint16_t>(data[0])) +
           ". Previous logical drive state (0x" + Common::toHexByte(previous) +
           "): " + LogicalDriveStateText(previous) + ". New logical drive state (0x" +
           Common::toHexByte(next) + "): " + LogicalDriveStateText(next) + ". Spare status (0x" +
           Common::toHexByte(spare) + "): " + SpareStatusText(spare);
}

template <class Key, class Table> void Lookup(const Table& table, Key key, std::string& out) {
    auto found = table.find(key);
    if (found != table.end()) out = found->second;
}

std::string TimestampText(std::uint32_t date, std::uint32_t time) {
    if (time >= 86400) return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%u-%02u-%02u %02u:%02u:%02u", date >> 16, (date >> 8) & 0xFFu,
                  date & 0xFFu, time / 3600, (time % 3600) / 60, time % 60);
    return text;
}

} // namespace

std::string EventDetailText(std::uint16_t eventClass, std::uint32_t subclassKey, std::uint64_t detailKey,
                            const std::uint32_t (&data)[5]) {
    if (eventClass == kSerialOutputClass) return "Data 1: " + FormatHex32(data[0]) + ".";
    if (detailKey == kLogicalDriveStateChange) return StateChangeText(data);
    for (const auto& row : kDetailRows) {
        if (row.subclassKey != subclassKey) continue;
        std::string text;
        for (const auto& item : row.items) {
            if (item.label == nullptr) break;
            if (!text.empty()) text += ". ";
            text += item.label + FormatItem(item, data);
        }
        return text + row.closing;
    }
    return std::string();
}

void DecodeRISEvent(const unsigned char* record, std::string& timestamp, std::string& eventClass,
                    std::string& subclass, std::string& summary, std::string& detail) {
    const std::uint16_t classCode = loadBigEndian16(record);
    const std::uint16_t subclassCode = loadBigEndian16(record + 2);
    const std::uint16_t detailCode = loadBigEndian16(record + 4);
    std::uint32_t data[5];
    for (int i = 0; i < 5; ++i)
        data[i] = loadBigEndian32(record + 8 + 4 * i);
    const std::uint32_t date = loadBigEndian32(record + 28);
    const std::uint32_t time = loadBigEndian32(record + 32);

    timestamp = TimestampText(date, time);
    eventClass.clear();
    subclass.clear();
    summary.clear();
    const std::uint32_t subclassKey = EventSubclassKey(classCode, subclassCode);
    const std::uint64_t detailKey = EventDetailKey(classCode, subclassCode, detailCode);
    Lookup(eventClassStrings, classCode, eventClass);
    Lookup(eventSubClassStrings, subclassKey, subclass);
    Lookup(eventDetailStrings, detailKey, summary);
    detail = EventDetailText(classCode, subclassKey, detailKey, data);
}

bool DecodeRISEventLog(const unsigned char* area, std::size_t length, Common::list<RISEvent>& events,
                       std::string& serialNumber) {
    serialNumber.clear();
    if (area == nullptr) return true;
    if (length >= kRISSerialNumberOffset + kRISSerialNumberLength)
        serialNumber = Common::trim(std::string(reinterpret_cast<const char*>(area + kRISSerialNumberOffset),
                                                kRISSerialNumberLength));
    // The count and the start slot come from the device; a count beyond the
    // ring walks it again, so the walk is bounded by the 16-bit count.
    if (length < kRISEventAreaSize) return true;
    const std::uint16_t count = loadBigEndian16(area + kRISEventCountOffset);
    const std::uint16_t start = loadBigEndian16(area + kRISStartSlotOffset);
    // A start slot past the ring is as unusable as one past the count.
    std::size_t slot = start < count && start < kRISEventSlots ? start : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        RISEvent event;
        event.index = i;
        DecodeRISEvent(area + kRISEventRingOffset + slot * kRISEventRecordSize, event.timestamp,
                       event.eventClass, event.subclass, event.summary, event.detail);
        events.push_back(event);
        slot = (slot + 1) % kRISEventSlots;
    }
    return true;
}

} // namespace DRXKDL_PRIVATE
