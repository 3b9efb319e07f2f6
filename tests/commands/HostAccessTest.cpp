#include "FakeTransports.h"

#include "commands/HostAccessCommands.h"
#include "common/ByteOrder.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(HostAccess, ReportAclEntriesAndFlag) {
    Bytes reply(2568, 0);
    reply[1] = 0x03;
    storeBigEndian16(&reply[2], 2);
    reply[8 + 24] = 0xB1;        // entry 0 second value
    reply[8 + 32] = 0xA1;        // entry 0 first value
    reply[48 + 32] = 0xA2;
    std::list<AclEntry> entries{AclEntry{}};
    std::uint8_t flag = 0;
    FakeScsiDevice device;
    device.replies.push_back(dataReply(reply));
    SSP1ReportACL report(&flag, &entries);
    report.SetManagementIdentifierKey("KEY");
    EXPECT_TRUE(report.Send(device));
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.front().firstValue[0], 0xA1);
    EXPECT_EQ(entries.front().secondValue[0], 0xB1);
    EXPECT_EQ(entries.back().firstValue[0], 0xA2);
    EXPECT_EQ(Bytes(device.submissions[0].cdb.begin() + 2, device.submissions[0].cdb.begin() + 10),
              (Bytes{'K', 'E', 'Y', 0, 0, 0, 0, 0}));

    // A count beyond the room of the reply is cut to 64 entries.
    storeBigEndian16(&reply[2], 0xFFFF);
    device.replies.push_back(dataReply(reply));
    EXPECT_TRUE(report.Send(device));
    EXPECT_EQ(entries.size(), 64u);

    device.replies.push_back(checkCondition(5, 0x24));
    EXPECT_FALSE(report.Send(device));
    EXPECT_TRUE(entries.empty());
}

TEST(HostAccess, HostAttributesAndModesAreCountedFromTheDataLength) {
    struct Case {
        std::uint32_t dataLength;
        std::size_t records;
    };
    for (const Case c : {Case{4, 0}, Case{84, 2}, Case{0, 0}, Case{0xFFFFFFFFu, 127}}) {
        SCOPED_TRACE(c.dataLength);
        Bytes reply(5088, 0);
        storeBigEndian32(&reply[0], c.dataLength);
        storeBigEndian32(&reply[4], 0x01020304);
        reply[8] = 7;
        reply[9] = 8;
        reply[8 + 8] = 0x55;
        FakeScsiDevice device;
        device.replies.push_back(dataReply(reply));
        std::list<HostAttributeRecord> records;
        std::uint32_t value = 0;
        ReportHostAttributes report(&records, &value);
        EXPECT_TRUE(report.Send(device));
        EXPECT_EQ(records.size(), c.records);
        EXPECT_EQ(value, 0x01020304u);
        if (!records.empty()) {
            EXPECT_EQ(records.front().firstByte, 7);
            EXPECT_EQ(records.front().secondByte, 8);
            EXPECT_EQ(records.front().field24[0], 0x55);
        }
    }

    Bytes modes(2588, 0);
    storeBigEndian32(&modes[0], 4 + 3 * 20);
    auto mode = [&](unsigned i, std::uint8_t id, const std::string& name) {
        modes[8 + 20 * i] = id;
        std::memcpy(&modes[8 + 20 * i + 4], name.data(), name.size());
    };
    mode(0, 3, "FIRST");
    mode(1, 1, "ABCDEFGHIJKLMNOP");
    mode(2, 3, "LATER");
    FakeScsiDevice device;
    device.replies.push_back(dataReply(modes));
    std::map<unsigned char, std::string> map;
    std::uint32_t value = 0;
    ReportHostModes report(&map, &value);
    EXPECT_TRUE(report.Send(device));
    EXPECT_EQ(map, (std::map<unsigned char, std::string>{{1, "ABCDEFGHIJKLMNOP"}, {3, "LATER"}}));
}

TEST(HostAccess, MaintainHostAttributesParameterList) {
    std::list<HostAttributeRecord> records(2);
    records.front().firstByte = 9;
    records.front().secondByte = 0x77;
    records.front().flag = true;
    records.front().field24[0] = 0x66;
    records.front().field4[0] = 0x44;
    FakeScsiDevice device;
    MaintainHostAttributes maintain(&records, "HEADER12345", 0x0A0B0C0D);
    maintain.SetManagementIdentifierKey("K");
    EXPECT_TRUE(maintain.Send(device));
    const auto& sent = device.submissions[0];
    EXPECT_EQ(sent.cdb, (Bytes{0x87, 0x19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 108, 0, 0}));
    ASSERT_EQ(sent.dataOut.size(), 108u);
    Bytes expected(108, 0);
    expected[4] = 'K';
    std::memcpy(&expected[12], "HEADER12", 8);
    storeBigEndian32(&expected[24], 0x0A0B0C0D);
    expected[28] = 9;
    expected[29] = 0x80;
    expected[36] = 0x66;
    EXPECT_EQ(sent.dataOut, expected);

    std::list<HostAttributeRecord> none;
    MaintainHostAttributes empty(&none, "", 0);
    FakeScsiDevice other;
    EXPECT_TRUE(empty.Send(other));
    EXPECT_EQ(other.submissions[0].dataLength, 28u);
}
