#include "FakeTransports.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

Reply unitAttention() { return checkCondition(6, 0x29); }

Bytes replyWithLength(std::uint32_t size, std::uint32_t offset, std::uint32_t declared) {
    Bytes data(size, 0);
    data[offset] = static_cast<std::uint8_t>(declared);
    data[offset + 1] = static_cast<std::uint8_t>(declared >> 8);
    data[offset + 2] = static_cast<std::uint8_t>(declared >> 16);
    data[offset + 3] = static_cast<std::uint8_t>(declared >> 24);
    return data;
}

} // namespace

TEST(BmicRetry, TransientConditionsAreRepeatedWithPauses) {
    struct Case {
        const char* name;
        Reply failure;
        int failures;
        std::uint8_t retryCount;
        std::size_t executions;
        std::size_t pauses;
        bool sent;
    };
    const Case cases[] = {
        {"unit attention three times", unitAttention(), 3, 60, 4, 3, true},
        {"not ready, becoming ready", checkCondition(2, 0x04, 0x01), 1, 60, 2, 1, true},
        {"illegal request with ASC 4", checkCondition(5, 0x04), 2, 60, 3, 2, true},
        {"retry count 0", unitAttention(), 1, 0, 1, 0, false},
        {"invalid field in CDB is final", checkCondition(5, 0x24), 1, 60, 1, 0, false},
        {"unit attention for ever", unitAttention(), 100, 60, 61, 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        Common::ScopedClock useClock(clock);
        FakeBmicDevice device;
        for (int i = 0; i < c.failures; ++i) device.replies.push_back(c.failure);
        NoTransferControllerCommand<SoftResetControllerTrait> command;
        command.SetRetryCount(c.retryCount);
        EXPECT_EQ(command.Send(device), c.sent);
        EXPECT_EQ(device.submissions.size(), c.executions);
        ASSERT_EQ(clock.sleeps.size(), c.pauses);
        for (auto pause : clock.sleeps) EXPECT_EQ(pause.count(), 2000);
    }
}

TEST(BmicRetry, DefaultRetryCountIsSixty) {
    NoTransferControllerCommand<SoftResetControllerTrait> command;
    EXPECT_EQ(command.GetRetryCount(), 60);
}

TEST(BmicCdb, EachVariantFillsTheRequestAsTheControllerExpects) {
    struct Case {
        const char* name;
        Bytes cdb;
        Bytes expected;
        std::uint32_t dataLength;
    };
    auto sendAndTake = [](BmicCommand& command) {
        FakeBmicDevice device;
        command.Send(device);
        return device.submissions.at(0);
    };

    SenseControllerCommand<SenseControllerParametersTrait> sense;
    SetControllerCommand<SetControllerParametersTrait> set;
    NoTransferControllerCommand<PauseBackgroundActivityTrait> none;
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> physical(0x0203);
    SetPhysicalDriveCommand<SetMNPStatisticsTrait> setPhysical(0x0105);
    SenseEncryptionClass<SenseControllerCommand<SenseEncryptionGetKeyTrait>, SenseEncryptionGetKeyTrait, 4> key;
    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> logical(0x0102);
    SetLogicalDriveCommand<LabelLogicalDriveTrait> label(7);
    NoTransferLogicalDriveCommand<AcceptMediaExchangeTrait> accept(3);
    SenseLogicalDriveCommand<ReadLogicalDriveTrait> sector(5, 1);
    SetControllerCommand<SetPowerModeTrait> power;

    const auto s1 = sendAndTake(sense), s2 = sendAndTake(set), s3 = sendAndTake(none), s4 = sendAndTake(physical),
               s5 = sendAndTake(setPhysical), s6 = sendAndTake(key), s7 = sendAndTake(logical),
               s8 = sendAndTake(label), s9 = sendAndTake(accept), s10 = sendAndTake(sector),
               s11 = sendAndTake(power);
    const Case cases[] = {
        {"sense controller parameters", s1.cdb, {0x26, 0, 0, 0, 0, 0, 0x64, 0x02, 0x00, 0}, 512},
        {"set controller parameters", s2.cdb, {0x27, 0, 0, 0, 0, 0, 0x63, 0x02, 0x00, 0}, 512},
        {"no transfer", s3.cdb, {0x27, 0, 0, 0, 0, 0, 0x98, 0, 0, 0}, 0},
        {"identify physical drive 0x0203", s4.cdb, {0x26, 0, 0x03, 0, 0, 0, 0x15, 0x0A, 0x00, 0x02}, 2560},
        {"set physical drive 0x0105", s5.cdb, {0x27, 0, 0x05, 0, 0, 0, 0xF3, 0x02, 0x00, 0x01}, 512},
        {"encryption sub-command 4", s6.cdb, {0x26, 0, 0, 0, 0, 4, 0x1E, 0x02, 0x00, 0}, 512},
        {"identify logical drive 0x0102", s7.cdb, {0x26, 0x02, 0, 0, 0, 0, 0x10, 0x02, 0x00, 0x01}, 512},
        {"label logical drive 7", s8.cdb, {0x27, 0x07, 0, 0, 0, 0, 0x57, 0x02, 0x00, 0}, 512},
        {"accept media exchange", s9.cdb, {0x27, 0x03, 0, 0, 0, 0, 0xE0, 0, 0, 0}, 0},
        {"sector read of one block", s10.cdb, {0x26, 0x05, 0, 0, 0, 0, 0x20, 0x00, 0x01, 0}, 512},
        {"set power mode", s11.cdb, {0x27, 0, 0, 0, 0, 0, 0xEE, 0x00, 0x04, 0}, 4},
    };
    const std::uint32_t lengths[] = {s1.dataLength, s2.dataLength, s3.dataLength, s4.dataLength,
                                     s5.dataLength, s6.dataLength, s7.dataLength, s8.dataLength,
                                     s9.dataLength, s10.dataLength, s11.dataLength};
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cdb, c.expected);
        EXPECT_EQ(lengths[i++], c.dataLength);
    }
}

TEST(BmicSelfSizing, ProbeThenFullSendThenRemembered) {
    FakeBmicDevice device;
    device.replies.push_back(dataReply(replyWithLength(1024, 0xC4, 1200)));
    SenseControllerCommand<IdentifyControllerTrait> first;
    EXPECT_TRUE(first.Send(device));
    ASSERT_EQ(device.submissions.size(), 2u);
    EXPECT_EQ(device.submissions[0].dataLength, 1024u);
    EXPECT_EQ(device.submissions[1].dataLength, 1200u);
    EXPECT_EQ(device.submissions[1].cdb[7], 0x04);
    EXPECT_EQ(device.submissions[1].cdb[8], 0xB0);
    EXPECT_EQ(first.GetBufferSize(), 1200u);
    EXPECT_EQ(device.lengths[0x11], 1200u);

    SenseControllerCommand<IdentifyControllerTrait> later;
    EXPECT_TRUE(later.Send(device));
    ASSERT_EQ(device.submissions.size(), 3u);
    EXPECT_EQ(device.submissions[2].dataLength, 1200u);
}

TEST(BmicSelfSizing, DeclaredLengthsAreBoundedAndFailedProbesKeepTheStructureSize) {
    struct Case {
        const char* name;
        Reply probe;
        std::size_t sends;
        std::uint32_t remembered;
        std::int32_t lowLevelStatus;   // 75: the read fails, its structure would be cut short
    };
    Reply failedProbe = checkCondition(5, 0x24);
    const Case cases[] = {
        {"declared 0 keeps the structure size", dataReply(replyWithLength(1024, 0xC4, 0)), 1, 1024, 0},
        {"declared below the structure size", dataReply(replyWithLength(1024, 0xC4, 600)), 1, 600, 0},
        {"absurd declared size is refused", dataReply(replyWithLength(1024, 0xC4, 0x7FFFFFFF)), 1, 1024, 75},
        {"just beyond the CDB's reach", dataReply(replyWithLength(1024, 0xC4, 0x10000)), 1, 1024, 75},
        {"the most a command carries", dataReply(replyWithLength(1024, 0xC4, 0xFFFF)), 2, 0xFFFF, 0},
        {"failed probe", failedProbe, 1, 1024, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBmicDevice device;
        device.replies.push_back(c.probe);
        SenseControllerCommand<IdentifyControllerTrait> command;
        command.SetRetryCount(0);
        const bool sent = command.Send(device);
        EXPECT_EQ(device.submissions.size(), c.sends);
        EXPECT_EQ(device.lengths[0x11], c.remembered);
        EXPECT_EQ(command.GetBufferSize(), std::max<std::uint32_t>(c.remembered, 1024u));
        EXPECT_EQ(command.GetLowLevelStatus(), c.lowLevelStatus);
        if (c.lowLevelStatus != 0) EXPECT_FALSE(sent);
    }
}

TEST(BmicSelfSizing, LogicalDriveProbesOnlyOnLargeControllers) {
    {
        FakeBmicDevice classic;
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(0);
        EXPECT_TRUE(status.Send(classic));
        ASSERT_EQ(classic.submissions.size(), 1u);
        EXPECT_EQ(classic.submissions[0].dataLength, 1536u);
        EXPECT_EQ(classic.lengths[0x12], 1536u);
    }
    {
        FakeBmicDevice large;
        large.maxLogical = 64;
        large.replies.push_back(dataReply(replyWithLength(1536, 0x3FC, 2000)));
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(0);
        EXPECT_TRUE(status.Send(large));
        ASSERT_EQ(large.submissions.size(), 2u);
        EXPECT_EQ(large.submissions[0].dataLength, 1536u);
        EXPECT_EQ(large.submissions[1].dataLength, 2000u);
        EXPECT_EQ(large.lengths[0x12], 2000u);
    }
    {
        // A probe that declares nothing new still sends a second time.
        FakeBmicDevice large;
        large.maxPhysical = 256;
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(0);
        EXPECT_TRUE(status.Send(large));
        EXPECT_EQ(large.submissions.size(), 2u);
        EXPECT_EQ(large.lengths[0x12], 1536u);
    }
}

TEST(BmicSelfSizing, DataOutIgnoresRememberedLengths) {
    FakeBmicDevice device;
    device.lengths[0xC0] = 4000;
    SetControllerCommand<SetControllerCacheConfigStatusTrait> command;
    command.Send(device);
    ASSERT_EQ(device.submissions.size(), 1u);
    EXPECT_EQ(device.submissions[0].dataLength, 512u);
}

TEST(BmicFormatting, HexTexts) {
    EXPECT_EQ(formatHex32(1), "00000001");
    EXPECT_EQ(formatHex32(0xFFFFFFFFu), "FFFFFFFF");
    EXPECT_EQ(formatHex32(0x00AB12CDu), "00AB12CD");
    EXPECT_EQ(FormatByteHex(0x0A), "0x0A");
}

#include "common/DebugLog.h"
#include "common/OutputStream.h"

TEST(BmicRetry, EachRetryIsTraced) {
    struct Capture : Common::OutputStream {
        void write(const char* data, const std::size_t& length) override { text->append(data, length); }
        std::shared_ptr<std::string> text = std::make_shared<std::string>();
    };
    auto capture = new Capture;
    auto text = capture->text;
    DebugLogAddStream(1, Common::shared_ptr<Common::OutputStream>(capture));
    FakeClock clock;
    Common::ScopedClock useClock(clock);
    FakeBmicDevice device;
    device.replies = {unitAttention(), unitAttention(), unitAttention()};
    NoTransferControllerCommand<SoftResetControllerTrait> command;
    EXPECT_TRUE(command.Send(device));
    DebugLogClear();
    std::size_t lines = 0;
    for (auto at = text->find("BMIC COMMAND RETRY"); at != std::string::npos;
         at = text->find("BMIC COMMAND RETRY", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u);
}

TEST(BmicSend, PrepareAndCompleteFrameEveryAttemptAndTheLastOneIsRecorded) {
    struct Counting : NoTransferControllerCommand<SoftResetControllerTrait> {
        void Prepare() override { events += 'P'; }
        bool Execute(BMICDevice& device) override {
            events += 'E';
            return NoTransferControllerCommand<SoftResetControllerTrait>::Execute(device);
        }
        void Complete() override { events += 'C'; }
        std::string events;
    };
    Reply lost;
    lost.delivered = false;
    lost.lowLevelStatus = -5;
    Reply mediumError = checkCondition(3, 0x11, 0x02);
    mediumError.commandStatus = 1;
    mediumError.sense[16] = 0x12;   // sense-key-specific bytes are not a BMIC command's to keep
    mediumError.sense[17] = 0x34;
    Reply underrun = checkCondition(3, 0x11, 0x02);
    underrun.commandStatus = 2;
    struct Case {
        const char* name;
        std::vector<Reply> replies;
        std::uint8_t retryCount;
        std::string events;
        bool sent;
        std::uint8_t senseKey, asc, ascq;
        std::int32_t lowLevel;
    };
    const Case cases[] = {
        {"two unit attentions, then good", {unitAttention(), unitAttention()}, 60, "PEEEC", true, 0, 0, 0, 0},
        {"transport failure", {lost}, 60, "PEC", false, 0, 0, 0, -5},
        {"final check condition", {mediumError}, 60, "PEC", false, 3, 0x11, 0x02, 0},
        {"unit attention without retries", {unitAttention()}, 0, "PEC", false, 6, 0x29, 0, 0},
        {"underrun with sense counts as success", {underrun}, 60, "PEC", true, 3, 0x11, 0x02, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        Common::ScopedClock useClock(clock);
        FakeBmicDevice device;
        device.replies.assign(c.replies.begin(), c.replies.end());
        Counting command;
        command.SetRetryCount(c.retryCount);
        EXPECT_EQ(command.Send(device), c.sent);
        EXPECT_EQ(command.events, c.events);
        EXPECT_EQ(command.GetSenseKey(), c.senseKey);
        EXPECT_EQ(command.GetASC(), c.asc);
        EXPECT_EQ(command.GetASCQ(), c.ascq);
        EXPECT_EQ(command.GetLowLevelStatus(), c.lowLevel);
        EXPECT_EQ(command.GetSenseKeySpecific(), 0);
    }
}
