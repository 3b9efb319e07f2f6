#include "report/EventLog.h"
#include "report/DriveStatusText.h"
#include "report/EventStrings.h"

#include "PythonOracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace DRXKDL_PRIVATE;

void Put16(std::vector<unsigned char>& area, std::size_t at, std::uint16_t value) {
    area[at] = static_cast<unsigned char>(value >> 8);
    area[at + 1] = static_cast<unsigned char>(value);
}

void Put32(std::vector<unsigned char>& area, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        area[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

struct Record {
    std::uint16_t eventClass = 0, subclass = 0, detail = 0;
    std::uint32_t data[5] = {};
    std::uint32_t date = 0, time = 0;
};

void PutRecord(std::vector<unsigned char>& bytes, std::size_t at, const Record& r) {
    Put16(bytes, at, r.eventClass);
    Put16(bytes, at + 2, r.subclass);
    Put16(bytes, at + 4, r.detail);
    Put16(bytes, at + 6, 0xEEEE); // not read
    for (int i = 0; i < 5; ++i)
        Put32(bytes, at + 8 + 4 * i, r.data[i]);
    Put32(bytes, at + 28, r.date);
    Put32(bytes, at + 32, r.time);
}

struct Decoded {
    std::string timestamp, eventClass, subclass, summary, detail;
};

Decoded Decode(const Record& r) {
    std::vector<unsigned char> bytes(kRISEventRecordSize, 0);
    PutRecord(bytes, 0, r);
    Decoded d{"x", "x", "x", "x", "x"};
    DecodeRISEvent(bytes.data(), d.timestamp, d.eventClass, d.subclass, d.summary, d.detail);
    return d;
}

class EventTexts : public ::testing::Test {
protected:
    void SetUp() override { InitializeEventStrings(); }
};

TEST(DriveStatusTexts, StatesAndSpareBits) {
    EXPECT_EQ(LogicalDriveStateText(0), "Logical drive OK");
    EXPECT_EQ(LogicalDriveStateText(14),
              "Logical drive has been ejected via the Eject/Accept Drives command");
    EXPECT_EQ(LogicalDriveStateText(15), "Logical drive is undergoing a background erase process");
    EXPECT_EQ(LogicalDriveStateText(16), "Unknown");
    EXPECT_EQ(LogicalDriveStateText(255), "Unknown");

    EXPECT_EQ(SpareStatusText(0), "No spare configured");
    EXPECT_EQ(SpareStatusText(0x03), "One or more spare drive(s) assigned.Online spare drive is rebuilding.");
    EXPECT_EQ(SpareStatusText(0x40), "");
    EXPECT_EQ(SpareStatusText(0x80), "");
    const std::string activated = "At least one designated physical drive is currently activated as an "
                                  "online spare for this logical drive.";
    const std::string available =
        "At least one of the physical drives designated as an online spare drive has not "
        "been activated and is currently available for activation.";
    EXPECT_EQ(SpareStatusText(0x10), activated);
    EXPECT_EQ(SpareStatusText(0x20), available);
    EXPECT_EQ(SpareStatusText(0x30), activated + available);
    EXPECT_EQ(SpareStatusText(0xCC), "At least one activated online spare drive is completely rebuilt."
                                     "At least one activated online spare drive has failed.");
}

TEST_F(EventTexts, TablesHoldTheirRowsOnce) {
    InitializeEventStrings();
    EXPECT_EQ(eventClassStrings.size(), 12u);
    EXPECT_EQ(eventSubClassStrings.size(), 46u);
    EXPECT_EQ(eventDetailStrings.size(), 127u);
    EXPECT_EQ(eventClassStrings[5], "Logical Drive");
    EXPECT_EQ(eventSubClassStrings[0x00050002u], "Surface Analysis");
    EXPECT_EQ(
        eventDetailStrings[0x05020004u],
        "Inconsistent stripe in RAID6 volume has been repaired.Note: not valid for RAID 1, 1+0 volumes.");
    EXPECT_EQ(eventDetailStrings[0x08000050u], "Path preferred active.");
    EXPECT_TRUE(eventDetailStrings.find(0x08000002u) == eventDetailStrings.end());
    EXPECT_EQ(eventClassStrings[0x000C], "FW Errors");
    EXPECT_EQ(eventSubClassStrings[0x000C0000u], "FW Lockup");
    EXPECT_EQ(eventSubClassStrings[0x00010004u], "Redundant Ctlr");
    EXPECT_EQ(eventClassStrings[6], "Redundant Ctrl");
    EXPECT_EQ(EventDetailKey(0x0105, 0, 0), EventDetailKey(5, 0, 0));
    EXPECT_EQ(EventDetailKey(6, 0x0102, 3), 0x07020003u); // the subclass's high byte joins the class
}

TEST_F(EventTexts, RecordsDecodeToTexts) {
    Record stateChange;
    stateChange.eventClass = 5;
    stateChange.data[0] = 0x00010002;
    stateChange.data[1] = 0x00000103; // only the low byte counts
    stateChange.data[2] = 0x00000005;
    stateChange.data[3] = 0x00000011;
    stateChange.date = 0x07DE0305;
    stateChange.time = 3723;
    Decoded d = Decode(stateChange);
    EXPECT_EQ(d.timestamp, "2014-03-05 01:02:03");
    EXPECT_EQ(d.eventClass, "Logical Drive");
    EXPECT_EQ(d.subclass, "Status");
    EXPECT_EQ(d.summary, "State change.");
    EXPECT_EQ(
        d.detail,
        "State change, logical drive 0x0002. Previous logical drive state (0x03): Logical drive is degraded. "
        "New logical drive state (0x05): Logical drive is currently recovering. Spare status (0x11): "
        "One or more spare drive(s) assigned.At least one designated physical drive is currently activated "
        "as "
        "an online spare for this logical drive.");

    // Class 0x0105 folds onto class 5 in the detail key only.
    stateChange.eventClass = 0x0105;
    d = Decode(stateChange);
    EXPECT_EQ(d.eventClass, "");
    EXPECT_EQ(d.subclass, "");
    EXPECT_EQ(d.summary, "State change.");
    EXPECT_EQ(d.detail.rfind("State change, logical drive 0x0002. ", 0), 0u);

    Record unknown;
    unknown.eventClass = 0x20;
    unknown.time = 86400;
    d = Decode(unknown);
    EXPECT_EQ(d.timestamp, "");
    EXPECT_EQ(d.eventClass + d.subclass + d.summary + d.detail, "");

    Record edge;
    edge.date = (5u << 16) | (13u << 8) | 0;
    edge.time = 86399;
    EXPECT_EQ(Decode(edge).timestamp, "5-13-00 23:59:59");
}

TEST_F(EventTexts, DetailTextsByEventKind) {
    struct Case {
        std::uint16_t eventClass, subclass, detail;
        std::uint32_t d0, d1, d2, d3, d4;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, 0, 0x00001234, 0x00000002, 0x00000103, 0, 0,
         "External port: 1234. Power supply ID: 0002. Box: 03."},
        {1, 0, 1, 0x0000000A, 1, 0, 0x00000203, 0,
         "Physical drive number: 0x0A. Configured drive flag: 1. Spare drive flag: 0. Big drive: 0x0000000A. "
         "Enclosure Box: 02. Bay: 03"},
        {1, 5, 0, 0x0000010B, 0xFFFFFFFE, 1, 0x00000203, 0,
         "Physical drive number: 0x0B. Configured drive flag: 0. Spare drive flag: 1. Big drive: 0x0000010B. "
         "Bay: 02. Box: 03."},
        {1, 7, 0, 0x0000010B, 1, 0, 0x00000203, 0,
         "Drive : 0x010B. Configured drive flag: 1. Spare drive flag: 0. Big drive: 0x0B. Bay: 02. Box: 03."},
        {1, 2, 0, 0x00010002, 3, 4, 0xFFFFFFF5, 0, "Port: 0002. ID: 0003. Box: 04. Module: 00000005."},
        {1, 4, 0, 3, 0, 0, 0, 0, "Controller slot: 0003. Controller: 12."},
        {1, 6, 3, 0x00000102, 0x11, 0x22, 0, 0,
         "Expander number: 11. IO Module Number: 22. Expander Device Index: 0102."},
        {2, 0, 0, 0x000000FF, 1, 2, 0, 0,
         "More than one cable attached to SCSI port: 00000100. ID: 01. Box: 02."},
        {2, 1, 7, 0, 0, 0, 0, 0, "Memory module exceeded ECC error limit."},
        {2, 4, 0, 0x1A, 0xDEADBEEF, 0, 0, 0, "Disable Code: 1A. Status: DEADBEEF."},
        {2, 6, 0, 0, 0, 0x07, 0x10, 0x20,
         "Invalid DWORD Count: 00000010. Disparity Error Count: 00000020. "
         "Expander Number: 07."},
        {4, 0, 0, 0x00000081, 0x0C, 1, 1, 0x00000102,
         "Physical drive number: 0x81. Failure Reason: 0x0C. Configured drive flag: 1. Spare drive flag: 1. "
         "Big drive: 0x00000081. Enclosure bay: 01. Box: 02"},
        {5, 2, 1, 0, 0x1, 0x2, 0x30, 0x04,
         "Block count: 00000030. Drive No: 04. Starting Address: 00000001:00000002."},
        {5, 0, 1, 1, 2, 3, 4, 5, ""},
        {0x0B, 9, 9, 0x0000ABCD, 0, 0, 0, 0, "Data 1: 0000ABCD."},
        {0x0C, 0, 0, 0x12345678, 0, 0, 0, 0, ""},
        {0x0C, 2, 0, 0x12345678, 0, 0, 0, 0, "Lockup Code: 12345678."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eventClass << "/" << c.subclass << "/" << c.detail);
        Record r;
        r.eventClass = c.eventClass;
        r.subclass = c.subclass;
        r.detail = c.detail;
        r.data[0] = c.d0, r.data[1] = c.d1, r.data[2] = c.d2, r.data[3] = c.d3, r.data[4] = c.d4;
        EXPECT_EQ(Decode(r).detail, c.text);
    }
}

// The area of a ring whose slot n holds a serial-output event carrying n, so
// each decoded event names the slot it came from.
std::vector<unsigned char> RingArea(std::uint16_t count, std::uint16_t start) {
    std::vector<unsigned char> area(0x28000, 0);
    const char serial[] = "ABCD  ";
    for (std::size_t i = 0; i < 6; ++i)
        area[kRISSerialNumberOffset + i] = static_cast<unsigned char>(serial[i]);
    Put16(area, kRISEventCountOffset, count);
    Put16(area, kRISStartSlotOffset, start);
    for (std::uint32_t n = 0; n < kRISEventSlots; ++n) {
        Record r;
        r.eventClass = 0x0B;
        r.subclass = static_cast<std::uint16_t>(n % 2);
        r.data[0] = 0xA0000000u + n;
        r.date = ((2000 + n) << 16) | ((n % 12 + 1) << 8) | (n % 28 + 1);
        r.time = n == 3 ? 86400 : n * 677;
        if (n == 100) r.date = 0x07DE0305, r.time = 3723;
        PutRecord(area, kRISEventRingOffset + n * kRISEventRecordSize, r);
    }
    return area;
}

std::string Rendered(const Common::list<RISEvent>& events) {
    std::string out;
    for (const auto& e : events)
        out += std::to_string(e.index) + "|" + e.timestamp + "|" + e.detail + "\n";
    return out;
}

// The walk, decoded independently from the bytes of the area.
constexpr const char* kRingOracle = R"(import struct, sys
data = open('area.bin', 'rb').read()
count, start = struct.unpack_from('>HH', data, 0x2020)
slot = start if start < count else 0
for i in range(count):
    c, s, d, _, d0, d1, d2, d3, d4, date, t = struct.unpack_from('>HHHH5III', data, 0x2024 + slot * 44)
    stamp = ''
    if t < 86400:
        stamp = '%d-%02d-%02d %02d:%02d:%02d' % (date >> 16, (date >> 8) & 255, date & 255, t // 3600, t % 3600 // 60, t % 60)
    sys.stdout.write('%d|%s|Data 1: %08X.\n' % (i, stamp, d0))
    slot = (slot + 1) % 128
)";

TEST_F(EventTexts, TheRingWalksFromItsStartSlot) {
    const struct {
        std::uint16_t count, start;
    } cases[] = {{128, 100}, {5, 5}, {3, 1}, {200, 0}, {0, 9}, {1, 127}, {65535, 127}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " events from slot " << c.start);
        const auto area = RingArea(c.count, c.start);
        Common::list<RISEvent> events;
        std::string serial = "stale";
        EXPECT_TRUE(DecodeRISEventLog(area.data(), area.size(), events, serial));
        EXPECT_EQ(serial, "ABCD");
        ASSERT_EQ(events.size(), c.count);

        oracle::Python python;
        python.write("area.bin", std::string(area.begin(), area.end()));
        EXPECT_EQ(Rendered(events), python.run(kRingOracle));
    }

    // Written out by hand: 128 events from slot 100 run 100..127, then 0..99.
    const auto area = RingArea(128, 100);
    Common::list<RISEvent> events;
    std::string serial;
    DecodeRISEventLog(area.data(), area.size(), events, serial);
    std::vector<RISEvent> walked(events.begin(), events.end());
    EXPECT_EQ(walked[0].index, 0u);
    EXPECT_EQ(walked[0].timestamp, "2014-03-05 01:02:03");
    EXPECT_EQ(walked[0].detail, "Data 1: A0000064.");
    EXPECT_EQ(walked[0].eventClass, "Serial Output");
    EXPECT_EQ(walked[0].subclass, "Data Available");
    EXPECT_EQ(walked[27].detail, "Data 1: A000007F.");
    EXPECT_EQ(walked[28].detail, "Data 1: A0000000.");
    EXPECT_EQ(walked[127].index, 127u);
    EXPECT_EQ(walked[127].detail, "Data 1: A0000063.");
    EXPECT_EQ(walked[31].timestamp, ""); // slot 3 holds a time past the day
}

TEST_F(EventTexts, AreasOutsideTheRingAreBounded) {
    auto area = RingArea(3, 200); // a start slot past the ring begins at slot 0
    Common::list<RISEvent> events;
    std::string serial;
    DecodeRISEventLog(area.data(), area.size(), events, serial);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events.begin()->detail, "Data 1: A0000000.");

    // Too short for the ring: the serial number only; shorter still: nothing.
    events.clear();
    DecodeRISEventLog(area.data(), kRISEventAreaSize - 1, events, serial);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(serial, "ABCD");
    DecodeRISEventLog(area.data(), kRISSerialNumberOffset + 15, events, serial);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(serial, "");
    DecodeRISEventLog(nullptr, 0, events, serial);
    EXPECT_TRUE(events.empty());

    // Events are appended to what the list holds.
    area = RingArea(2, 0);
    events.push_back(RISEvent{});
    DecodeRISEventLog(area.data(), area.size(), events, serial);
    EXPECT_EQ(events.size(), 3u);
}

} // namespace
