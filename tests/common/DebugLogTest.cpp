#include "common/DebugLog.h"
#include "common/OutputStream.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The library's clock stands at 2027-01-15 08:00:00 UTC.
class DebugLog : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override { DebugLogClear(); }

    Common::shared_ptr<Common::OutputStreamToBuffer> addSink(int mask) {
        Common::shared_ptr<Common::OutputStreamToBuffer> sink(new Common::OutputStreamToBuffer);
        DebugLogAddStream(mask, Common::shared_ptr<Common::OutputStream>(sink));
        return sink;
    }

    testsupport::FakeClock clock;
    Common::ScopedClock installed{clock};
};

constexpr const char* kStamp = "[2027-01-15 08:00:00] ";

} // namespace

TEST_F(DebugLog, NothingIsFormattedWhileNoStreamIsRegistered) {
    EXPECT_FALSE(DebugLogIsEnabled());
    // Formatting this would read through a wild pointer.
    DebugTrace("%s", reinterpret_cast<const char*>(16));
    DebugTraceLevel(8191, "%s", reinterpret_cast<const char*>(16));
    DebugLogHexDump(1, reinterpret_cast<const unsigned char*>(16), 64);
}

TEST_F(DebugLog, MessagesReachStreamsWhoseMaskSharesABit) {
    auto sink = addSink(6);
    EXPECT_TRUE(DebugLogIsEnabled());
    const struct {
        int mask;
        bool received;
    } cases[] = {{1, false}, {2, true}, {4, true}, {8, false}, {4100, true}, {8191, true}, {8192, false}};
    std::string expected;
    for (const auto& c : cases) {
        DebugTraceLevel(c.mask, "mask %d", c.mask);
        if (c.received) expected += kStamp + std::string("mask ") + std::to_string(c.mask) + "\n";
    }
    EXPECT_EQ(sink->getString(), expected);
}

TEST_F(DebugLog, AStreamRegisteredTwiceGetsEveryLineTwice) {
    Common::shared_ptr<Common::OutputStreamToBuffer> sink(new Common::OutputStreamToBuffer);
    DebugLogAddStream(1, Common::shared_ptr<Common::OutputStream>(sink));
    DebugLogAddStream(3, Common::shared_ptr<Common::OutputStream>(sink));
    DebugTrace("Performing Operation: %s", "OPERATION_X");
    DebugLogWrite(2, "raw", false, false);
    EXPECT_EQ(sink->getString(), "[2027-01-15 08:00:00] Performing Operation: OPERATION_X\n"
                                 "[2027-01-15 08:00:00] Performing Operation: OPERATION_X\n"
                                 "raw");
}

TEST_F(DebugLog, ClearStopsEverything) {
    auto sink = addSink(1);
    DebugLogClear();
    EXPECT_FALSE(DebugLogIsEnabled());
    DebugTrace("gone");
    EXPECT_EQ(sink->getString(), "");
}

TEST_F(DebugLog, SuspendSilencesWithoutUnregistering) {
    auto sink = addSink(1);
    DebugLogSuspend();
    EXPECT_FALSE(DebugLogIsEnabled());
    DebugTrace("quiet");
    DebugLogResume();
    DebugTrace("loud");
    EXPECT_EQ(sink->getString(), "[2027-01-15 08:00:00] loud\n");
}

TEST_F(DebugLog, ALongMessageIsCutToTheBufferInsteadOfOverrunningIt) {
    auto sink = addSink(1);
    const std::string longText(3000, 'x');
    DebugTrace("%s", longText.c_str());
    EXPECT_EQ(sink->getString(), kStamp + std::string(2047, 'x') + "\n");
}

TEST_F(DebugLog, HexDumpLinesUpTheCharacterColumnUnderTheRuler) {
    auto sink = addSink(1);
    const unsigned char bytes[20] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                                     'K', 'L', 'M', 'N', 'O', 'P', 0x0A, 0x00, 'z', 0xFF};
    DebugLogHexDump(1, bytes, 20);
    DebugLogHexDump(1, bytes, 0);
    const std::string ruler =
        "[2027-01-15 08:00:00]       00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF\n"
        "[2027-01-15 08:00:00]       ----------------------------------------------------------------\n";
    EXPECT_EQ(sink->getString(),
              ruler +
                  "[2027-01-15 08:00:00]  000  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 ABCDEFGHIJKLMNOP\n"
                  "[2027-01-15 08:00:00]  010  0A 00 7A FF                                     ..z.\n" +
                  ruler);
}

TEST_F(DebugLog, HexDumpOffsetsOfFourDigitsDropTheLastSpace) {
    std::vector<unsigned char> bytes(4112, '#');
    auto sink = addSink(1);
    DebugLogHexDump(1, bytes.data(), static_cast<int>(bytes.size()));
    const std::string all = sink->getString();
    const std::string last = all.substr(all.rfind(kStamp));
    EXPECT_EQ(last, "[2027-01-15 08:00:00]  1000  23 23 23 23 23 23 23 23 23 23 23 23 23 23 23 23################\n");
    EXPECT_NE(all.find("[2027-01-15 08:00:00]  FF0  23 23 23 23 23 23 23 23 23 23 23 23 23 23 23 23 "
                       "################\n"),
              std::string::npos);
}
