#include "FakeTransports.h"

#include "commands/PerformanceSample.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace testsupport;

namespace {

std::vector<std::uint8_t> sample(std::uint32_t version, std::uint32_t firstRecord = 0, std::uint32_t secondArray = 0) {
    std::vector<std::uint8_t> s(5464, 0);
    std::memcpy(&s[4], &version, 4);
    std::memcpy(&s[80], &firstRecord, 4);
    std::memcpy(&s[84], &secondArray, 4);
    return s;
}

} // namespace

TEST(PerformanceSample, LayoutFollowsTheVersion) {
    struct Case {
        const char* name;
        std::uint32_t version;
        bool ownOffsets;
        std::uint16_t records;
        PerformanceSampleLayout layout;   // stride, entry stride, record length, entry length, first, second
    };
    const Case cases[] = {
        {"version 100", 100, false, 3, {64, 52, 32, 0, 88, 88 + 3 * 64}},
        {"version 101", 101, false, 1, {64, 52, 56, 12, 88, 152}},
        {"version 104", 104, false, 1, {64, 52, 56, 20, 88, 152}},
        {"version 105 without own offsets", 105, false, 2, {64, 52, 56, 20, 88, 216}},
        {"version 105 with own offsets", 105, true, 2, {64, 52, 56, 20, 200, 1000}},
        {"version 107", 107, false, 1, {64, 52, 64, 24, 88, 152}},
        {"version 108", 108, false, 1, {96, 52, 84, 24, 88, 184}},
        {"version 109", 109, false, 1, {96, 52, 84, 28, 88, 184}},
        {"version 110 with own offsets", 110, true, 4, {320, 52, 320, 28, 200, 1000}},
        {"no records", 110, false, 0, {320, 52, 320, 28, 88, 88}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = sample(c.version, 200, 1000);
        const auto before = bytes;
        const auto layout = computePerformanceSampleLayout(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                                           c.ownOffsets, c.records, 5);
        EXPECT_EQ(layout.recordStride, c.layout.recordStride);
        EXPECT_EQ(layout.entryStride, c.layout.entryStride);
        EXPECT_EQ(layout.recordConvertedLength, c.layout.recordConvertedLength);
        EXPECT_EQ(layout.entryConvertedLength, c.layout.entryConvertedLength);
        EXPECT_EQ(layout.firstRecordOffset, c.layout.firstRecordOffset);
        EXPECT_EQ(layout.secondArrayOffset, c.layout.secondArrayOffset);
        // The controller's order is the host's here: no byte changes.
        EXPECT_EQ(bytes, before);
    }
}

TEST(PerformanceSample, DeclaredOffsetsBeyondTheSampleAreHarmless) {
    auto bytes = sample(110, 0xFFFFFF00u, 0xFFFFFFF0u);
    const auto layout = computePerformanceSampleLayout(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true,
                                                       0xFFFF, 0xFFFF);
    EXPECT_EQ(layout.firstRecordOffset, 0xFFFFFF00u);
    auto tiny = sample(110);
    tiny.resize(10);
    computePerformanceSampleLayout(tiny.data(), 10, true, 100, 100);
}

TEST(PerformanceSample, TheSampleCommandLearnsItsLengthAndComputesTheLayout) {
    FakeBmicDevice device;
    Bytes reply = sample(110, 300, 2000);
    const std::uint32_t declared = 6000;
    std::memcpy(&reply[0x48], &declared, 4);
    device.replies.push_back(dataReply(reply));
    reply.resize(6000);
    device.replies.push_back(dataReply(reply));
    device.maxLogical = 2;
    device.maxPhysical = 3;
    SamplePMSData command(0x0F00);
    EXPECT_TRUE(command.Send(device));
    ASSERT_EQ(device.submissions.size(), 2u);
    EXPECT_EQ(device.submissions[0].cdb, (Bytes{0x26, 0, 0, 0, 0x0F, 0, 0xA8, 0x15, 0x58, 0}));
    EXPECT_EQ(device.submissions[1].dataLength, 6000u);
    EXPECT_EQ(command.GetLayout().recordStride, 320u);
    EXPECT_EQ(command.GetLayout().firstRecordOffset, 300u);
}
