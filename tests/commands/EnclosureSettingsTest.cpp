#include "FakeTransports.h"

#include "commands/EnclosureSettingsCommands.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>


using namespace testsupport;

TEST(EnclosureSettings, WritesWaitForTheDeviceButNeverFailForIt) {
    struct Case {
        const char* name;
        bool chassis;
        int notReady;                       // TEST UNIT READY refusals before GOOD
        std::size_t commands;
        std::int64_t waited;                // milliseconds slept
    };
    const Case cases[] = {
        {"serial number, ready at the third poll", true, 2, 1 + 3, 500 + 2 * 500 + 500},
        {"serial number, never ready", true, 1000, 1 + 59, 500 + 59 * 500 + 500},
        {"switch configuration, ready at once", false, 0, 1 + 1, 0},
        {"switch configuration, never ready", false, 1000, 1 + 120, 120 * 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        Common::ScopedClock useClock(clock);
        FakeScsiDevice device;
        device.replies.push_back(Reply{});   // the write itself
        for (int i = 0; i < c.notReady; ++i) device.replies.push_back(checkCondition(2, 0x04, 0x01));
        bool sent;
        if (c.chassis) {
            const std::uint8_t serial[32] = {'S', 'N'};
            WriteChassisSerialNumber write(serial);
            sent = write.Send(device);
            EXPECT_EQ(device.submissions[0].cdb, (Bytes{0x0A, 0xE0, 0, 0x93, 0x20, 0}));
            EXPECT_EQ(device.submissions[0].dataOut.at(1), 'N');
        } else {
            const std::uint8_t configuration[352] = {};
            WriteSwitchConfiguration write(configuration);
            sent = write.Send(device);
        }
        EXPECT_TRUE(sent);
        EXPECT_EQ(device.submissions.size(), c.commands);
        std::int64_t waited = 0;
        for (auto pause : clock.sleeps) waited += pause.count();
        EXPECT_EQ(waited, c.waited);
    }
    FakeScsiDevice refusing;
    refusing.replies.push_back(checkCondition(5, 0x24));
    const std::uint8_t serial[32] = {};
    WriteChassisSerialNumber write(serial);
    EXPECT_FALSE(write.Send(refusing));
    EXPECT_EQ(refusing.submissions.size(), 1u);
}

TEST(EnclosureSettings, AutoRevisionNumberIsGatheredInSixtyFourExchanges) {
    // Response bytes 3-6 carry the gathered bytes; an 's' at gathered byte 9
    // puts the result at byte 12.
    std::vector<Reply> replies;
    for (unsigned offset = 0; offset < 256; offset += 4) {
        replies.push_back(Reply{});
        Bytes response = {0x90, 0x02, 0xAC, static_cast<std::uint8_t>(offset), 0, 0, 0, 0};
        if (offset == 8) response[3 + 1] = 0x73;
        if (offset == 12) response[3 + 0] = 0x42;
        replies.push_back(dataReply(response));
    }
    FakeScsiDevice device;
    device.replies.assign(replies.begin(), replies.end());
    std::uint8_t result = 0;
    ReadAutoRevNumber read(&result);
    EXPECT_TRUE(read.Send(device));
    EXPECT_EQ(result, 0x42);
    ASSERT_EQ(device.submissions.size(), 128u);
    EXPECT_EQ(device.submissions[0].cdb, (Bytes{0x0A, 0xE0, 0, 0x90, 0x08, 0}));
    EXPECT_EQ(device.submissions[0].dataLength, 512u);
    EXPECT_EQ(Bytes(device.submissions[2].dataOut.begin(), device.submissions[2].dataOut.begin() + 4),
              (Bytes{0x90, 0x02, 0xAC, 4}));
    EXPECT_EQ(device.submissions[1].cdb, (Bytes{0x08, 0, 0, 0x90, 0x08, 0}));
    EXPECT_EQ(device.submissions[1].dataLength, 8u);

    // No 's' among the gathered bytes: the result stays as it was.
    FakeScsiDevice silent;
    std::uint8_t untouched = 0x99;
    ReadAutoRevNumber none(&untouched);
    EXPECT_FALSE(none.Send(silent));
    EXPECT_EQ(untouched, 0x99);
}
