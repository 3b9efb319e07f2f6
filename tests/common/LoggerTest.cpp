#include "common/Logger.h"
#include "common/OutputStream.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using DRXCOMMON::Logger;

namespace {

// The library's clock stands at Friday 2027-01-15 08:00:00 UTC.
class LoggerTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        sink = Common::shared_ptr<Common::OutputStreamToBuffer>(new Common::OutputStreamToBuffer);
        Logger::AddOutputStream(Common::shared_ptr<Common::OutputStream>(sink));
    }
    void TearDown() override {
        Logger::RemoveAllOutputStreams();
        Logger::SetLogLevel(0);
        Logger::SetShowTimestamp(false);
        Logger::Resume();
    }

    testsupport::FakeClock clock;
    Common::ScopedClock installed{clock};
    Common::shared_ptr<Common::OutputStreamToBuffer> sink;
};

} // namespace

TEST_F(LoggerTest, LevelsAtOrBelowTheThresholdAreWritten) {
    const struct {
        int threshold;
        int level;   // -1: the form without a level
        bool written;
    } cases[] = {
        {0, 1, false}, {0, 0, true}, {0, -1, true}, {3, 3, true}, {3, 4, false}, {3, -1, true}, {-5, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << " level " << c.level);
        sink->clear();
        Logger::SetLogLevel(c.threshold);
        if (c.level < 0)
            Logger::PrintMessage("KAL: %s", "Devices Enumerated");
        else
            Logger::PrintMessage(c.level, "KAL: %s", "Devices Enumerated");
        EXPECT_EQ(sink->getString(), c.written ? "KAL: Devices Enumerated\r\n" : "");
    }
}

TEST_F(LoggerTest, TimestampIsTheCtimeTextWithoutItsNewline) {
    Logger::SetShowTimestamp(true);
    Logger::PrintMessage(0, "Error Sending to Server. Code: %d", 104);
    EXPECT_EQ(sink->getString(), "[Fri Jan 15 08:00:00 2027] Error Sending to Server. Code: 104\r\n");
}

TEST_F(LoggerTest, AStreamAddedTwiceGetsEveryLineTwice) {
    Logger::AddOutputStream(Common::shared_ptr<Common::OutputStream>(sink));
    Logger::WriteMessage(0, "twice");
    EXPECT_EQ(sink->getString(), "twice\r\ntwice\r\n");
}

TEST_F(LoggerTest, PausedLoggerWritesNothingNotEvenADumpRuler) {
    Logger::Pause();
    const unsigned char byte = 1;
    Logger::HexDump(0, &byte, 1);
    Logger::PrintMessage("nothing");
    EXPECT_EQ(sink->getString(), "");
    Logger::Resume();
    Logger::PrintMessage("back");
    EXPECT_EQ(sink->getString(), "back\r\n");
}

TEST_F(LoggerTest, HexDumpRulerAndSeparatorAreFollowedByEmptyLines) {
    unsigned char bytes[17];
    for (int i = 0; i < 17; ++i) bytes[i] = static_cast<unsigned char>(0x30 + i);
    Logger::HexDump(0, bytes, 17);
    EXPECT_EQ(sink->getString(),
              "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF\n\r\n"
              "      ----------------------------------------------------------------\n\r\n"
              " 000  30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 0123456789:;<=>?\r\n"
              " 010  40                                              @\r\n");
}

TEST_F(LoggerTest, ALongMessageIsCutToTheBufferInsteadOfOverrunningIt) {
    const std::string longText(9000, 'y');
    Logger::PrintMessage("%s", longText.c_str());
    EXPECT_EQ(sink->getString(), std::string(8191, 'y') + "\r\n");
}
