#include "FakeTransports.h"

#include "commands/AtaPassThroughCommands.h"
#include "commands/WriteBufferCommands.h"
#include "common/DebugLog.h"
#include "common/OutputStream.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <string>

using namespace testsupport;

namespace {

struct Slice {
    std::uint32_t offset;
    std::uint32_t length;
};

// Offset and parameter list length of every WRITE BUFFER sent.
std::vector<Slice> writeBufferSlices(const FakeScsiDevice& device) {
    std::vector<Slice> slices;
    for (const auto& s : device.submissions) {
        EXPECT_EQ(s.cdb.size(), 10u);
        const std::uint32_t offset = (s.cdb[3] << 16) | (s.cdb[4] << 8) | s.cdb[5];
        const std::uint32_t length = (s.cdb[6] << 16) | (s.cdb[7] << 8) | s.cdb[8];
        EXPECT_EQ(length, s.dataLength);
        slices.push_back({offset, length});
    }
    return slices;
}

bool operator==(const Slice& a, const Slice& b) { return a.offset == b.offset && a.length == b.length; }

class TraceCapture : public Common::OutputStream {
public:
    void write(const char* data, const std::size_t& length) override { text->append(data, length); }
    std::shared_ptr<std::string> text = std::make_shared<std::string>();
};

} // namespace

TEST(WriteBufferSlicing, DriveImagesAreCutIntoSlices) {
    struct Case {
        const char* name;
        std::uint32_t mode;
        std::uint32_t imageLength;
        std::uint32_t sliceSize;
        bool sent;
        std::vector<Slice> slices;
    };
    const Case cases[] = {
        {"10000 bytes in 4096", 7, 10000, 4096, true, {{0, 4096}, {4096, 4096}, {8192, 1808}}},
        {"exactly two slices", 14, 8192, 4096, true, {{0, 4096}, {4096, 4096}}},
        {"shorter than a slice", 7, 100, 4096, true, {{0, 100}}},
        {"whole image at once", 5, 10000, 4096, true, {{0, 10000}}},
        {"slice size 0 is refused", 7, 10000, 0, false, {}},
        {"empty image sends nothing and fails", 7, 0, 4096, false, {}},
        {"unknown mode", 3, 10000, 4096, false, {}},
    };
    static std::uint8_t image[10000];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScsiDevice device;
        FlashPhysicalDriveFirmware flash(c.mode, image, c.imageLength, c.sliceSize, 0);
        EXPECT_EQ(flash.Send(device), c.sent);
        EXPECT_EQ(writeBufferSlices(device), c.slices);
        for (const auto& s : device.submissions) EXPECT_EQ(s.cdb[1], static_cast<std::uint8_t>(c.mode));
    }
}

TEST(WriteBufferSlicing, FirstSliceCdbAndStopAtFailure) {
    static std::uint8_t image[10000];
    FakeScsiDevice device;
    device.replies = {Reply{}, checkCondition(5, 0x2C)};
    FlashPhysicalDriveFirmware flash(7u, image, 10000u, 4096u, 0);
    EXPECT_FALSE(flash.Send(device));
    ASSERT_EQ(device.submissions.size(), 2u);
    EXPECT_EQ(device.submissions[0].cdb, (Bytes{0x3B, 0x07, 0, 0, 0, 0, 0, 0x10, 0, 0}));
    EXPECT_EQ(device.submissions[1].cdb, (Bytes{0x3B, 0x07, 0, 0, 0x10, 0, 0, 0x10, 0, 0}));
    EXPECT_EQ(flash.GetSenseKey(), 5);
    EXPECT_EQ(flash.GetASC(), 0x2C);
}

TEST(EnclosureFlash, SlicesArePacedAndRetried) {
    static std::uint8_t image[10000];
    FakeClock clock;
    Common::ScopedClock useClock(clock);
    FakeScsiDevice device;
    const std::uint8_t bufferId = 2;
    FlashSESFirmware flash(7u, image, 10000u, 4096u, bufferId);
    EXPECT_TRUE(flash.Send(device));
    EXPECT_EQ(writeBufferSlices(device), (std::vector<Slice>{{0, 4096}, {4096, 4096}, {8192, 1808}}));
    EXPECT_EQ(device.submissions[0].cdb[2], 2);
    // A pause after each full slice, none after the last.
    EXPECT_EQ(clock.sleeps.size(), 2u);
}

TEST(EnclosureFlash, RetryLimits) {
    struct Case {
        const char* name;
        Reply answer;
        std::size_t attempts;
        std::size_t pauses;
    };
    Reply queueFull;
    queueFull.scsiStatus = 0x28;
    Reply unitAttention = checkCondition(6, 0x29);
    unitAttention.sense[3] = 0x12, unitAttention.sense[4] = 0x34, unitAttention.sense[5] = 0x56,
    unitAttention.sense[6] = 0x78;
    const Case cases[] = {
        {"task set full every time", queueFull, 12001, 12001},
        {"unit attention every time", unitAttention, 11, 0},
        {"other failure gives up at once", checkCondition(3, 0x11), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        Common::ScopedClock useClock(clock);
        FakeScsiDevice device;
        device.repeat = c.answer;
        const std::uint8_t bufferId = 0;
        FlashSESFirmware flash(15u, nullptr, 0u, 0u, bufferId);
        EXPECT_FALSE(flash.Send(device));
        EXPECT_EQ(device.submissions.size(), c.attempts);
        EXPECT_EQ(clock.sleeps.size(), c.pauses);
        for (auto pause : clock.sleeps) EXPECT_EQ(pause.count(), 50);
    }
    FakeScsiDevice device;
    device.repeat = unitAttention;
    const std::uint8_t bufferId = 0;
    FlashSESFirmware flash(15u, nullptr, 0u, 0u, bufferId);
    EXPECT_EQ(flash.GetSenseInformation(), 0u);
    flash.Send(device);
    EXPECT_EQ(flash.GetSenseInformation(), 0x12345678u);

    // A short sense still gives the INFORMATION bytes that came back.
    Reply shortSense = checkCondition(3, 0x11);
    shortSense.sense[3] = 0x12, shortSense.sense[4] = 0x34;
    shortSense.sense.resize(5);
    FakeScsiDevice shortDevice;
    shortDevice.repeat = shortSense;
    FlashSESFirmware cut(15u, nullptr, 0u, 0u, bufferId);
    EXPECT_FALSE(cut.Send(shortDevice));
    EXPECT_EQ(cut.GetSenseInformation(), 0x12340000u);
}

TEST(EnclosureFlash, RetriesAreTraced) {
    auto capture = new TraceCapture;
    auto text = capture->text;
    DebugLogAddStream(1, Common::shared_ptr<Common::OutputStream>(capture));
    FakeScsiDevice device;
    device.replies = {checkCondition(6, 0x29), checkCondition(6, 0x29)};
    const std::uint8_t bufferId = 0;
    FlashSESFirmware flash(15u, nullptr, 0u, 0u, bufferId);
    EXPECT_TRUE(flash.Send(device));
    DebugLogClear();
    EXPECT_NE(text->find("Unit Attention 1 Retrying Command"), std::string::npos);
    EXPECT_NE(text->find("Unit Attention 2 Retrying Command"), std::string::npos);
}

namespace {

std::string records(unsigned count, const char* lineEnd) {
    std::string text;
    for (unsigned i = 0; i < count; ++i) {
        // Byte count 0x13: the record is 2 x 19 + 4 = 42 characters.
        text += "S113" + std::string(38, '0') + lineEnd;
    }
    return text;
}

std::vector<Slice> sendText(const std::string& image, bool& sent) {
    FakeScsiDevice device;
    const std::uint32_t length = static_cast<std::uint32_t>(image.size());
    const std::uint8_t bufferId = 0;
    FlashSESFirmware flash(0x10Eu, image.data(), length, 4096u, bufferId);
    sent = flash.Send(device);
    for (const auto& s : device.submissions) EXPECT_EQ(s.cdb[1], 0x0E);
    return writeBufferSlices(device);
}

} // namespace

TEST(EnclosureFlash, TextRecordsAreSlicedAtLineEnds) {
    struct Case {
        const char* name;
        std::string image;
        bool sent;
        std::vector<Slice> slices;
    };
    const Case cases[] = {
        {"CR LF lines: 256 a slice", records(300, "\r\n"), true, {{0, 11264}, {11264, 44 * 44}}},
        {"LF lines: 262 a slice", records(300, "\n"), true, {{0, 11266}, {11266, 38 * 43}}},
        {"leading line end skipped", "\r\n" + records(2, "\r\n"), true, {{2, 88}}},
        {"not a record: nothing sent, failure", "\r\nX113", false, {}},
        {"count claims more than remains", "S1FF00", false, {}},
        {"count field cut off", "S1", false, {}},
        {"count not hexadecimal", "S1ZZ" + std::string(40, '0'), false, {}},
        {"bad record after a full slice", records(260, "\r\n") + "?", false, {{0, 11264}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool sent = false;
        EXPECT_EQ(sendText(c.image, sent), c.slices);
        EXPECT_EQ(sent, c.sent);
    }
}

TEST(AtaMicrocode, SlicesCountBlocks) {
    struct Case {
        const char* name;
        std::uint32_t mode;
        std::uint32_t imageLength;
        std::uint32_t sliceSize;
        std::vector<Bytes> countAndOffset;   // CDB bytes 6, 8, 10, 12
        std::vector<std::uint32_t> lengths;
    };
    const Case cases[] = {
        {"three slices", 3, 81920, 0x8000,
         {{0x40, 0, 0, 0}, {0x40, 0, 0x40, 0}, {0x20, 0, 0x80, 0}}, {32768, 32768, 16384}},
        {"whole image", 7, 262144, 0x8000, {{0, 2, 0, 0}}, {262144}},
        {"slice not a multiple of 512", 14, 1000, 700, {{1, 0, 0, 0}, {0, 0, 1, 0}}, {700, 300}},
    };
    static std::uint8_t image[262144];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScsiDevice device;
        FlashATAPhysicalDriveFirmware flash(c.mode, image, c.imageLength, c.sliceSize);
        EXPECT_TRUE(flash.Send(device));
        ASSERT_EQ(device.submissions.size(), c.countAndOffset.size());
        for (std::size_t i = 0; i < device.submissions.size(); ++i) {
            const auto& cdb = device.submissions[i].cdb;
            EXPECT_EQ((Bytes{cdb[6], cdb[8], cdb[10], cdb[12]}), c.countAndOffset[i]);
            EXPECT_EQ(device.submissions[i].dataLength, c.lengths[i]);
            EXPECT_EQ(device.submissions[i].direction, 2u);
        }
    }
    FakeScsiDevice device;
    FlashATAPhysicalDriveFirmware unknown(9u, image, 1024u, 512u);
    EXPECT_FALSE(unknown.Send(device));
    FlashATAPhysicalDriveFirmware noSlices(image, 1024u, 0u);
    EXPECT_FALSE(noSlices.Send(device));
    EXPECT_TRUE(device.submissions.empty());
}

namespace {

// An ATA command of the pass-through wrapper: IDENTIFY DEVICE, PIO data-in.
class IdentifyThrough : public SCSIATAPassThrough {
public:
    using SCSIATAPassThrough::SCSIATAPassThrough;
    void BuildCDB(std::uint8_t* cdb, Interface::SysMod::Command::SCSIRequest& request) override {
        cdb[1] = 0x08;
        cdb[2] = 0x0E;
        cdb[14] = 0xEC;
        request.direction = Interface::SysMod::Command::kDirectionIn;
    }
};

} // namespace

TEST(AtaPassThrough, WrapperFillsTheCdbAndTakesTheCallersSense) {
    struct Case {
        const char* name;
        std::uint16_t senseLength;
        bool senseInCallerBuffer;
    };
    const Case cases[] = {{"caller sense buffer", 24, true}, {"sense length 0 keeps the command's own", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t data[512] = {};
        std::uint8_t sense[24] = {};
        const std::uint16_t dataLength = 512;
        FakeScsiDevice device;
        Reply reply = checkCondition(1, 0x00, 0x1D);
        reply.sense[0] = 0x72;
        device.replies.push_back(reply);
        IdentifyThrough identify(data, dataLength, sense, c.senseLength);
        identify.Send(device);
        ASSERT_EQ(device.submissions.size(), 1u);
        EXPECT_EQ(device.submissions[0].cdb, (Bytes{0x85, 0x08, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0}));
        EXPECT_EQ(device.submissions[0].direction, 0u);
        EXPECT_EQ(device.submissions[0].dataLength, 512u);
        EXPECT_EQ(sense[0] == 0x72, c.senseInCallerBuffer);
    }
}
