#include "FakeTransports.h"

#include "commands/MNPStatisticsCommands.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(MNPStatistics, EachCommandAddressesTheDriveSetAndFunction) {
    struct Case {
        const char* name;
        BmicCommand* command;
        Bytes expected;
        std::uint32_t dataLength;
    };
    SenseMNPStatistics sense(0x0105, mnp::kSinceReset);
    SetMNPStatistics set(3, mnp::kSinceFactory);
    ResetMNPStatistics reset(3);
    ResetMNPStatistics erase(3, mnp::kFunctionErase);
    const Case cases[] = {
        {"sense since reset, drive 0x0105", &sense, {0x26, 0, 0x05, 0x01, 0x02, 0, 0xA0, 0x02, 0x00, 0x01}, 512},
        {"write back since factory, drive 3", &set, {0x27, 0, 0x03, 0, 0x08, 0, 0xF3, 0x02, 0x00, 0}, 512},
        {"reset all, drive 3", &reset, {0x27, 0, 0x03, 0, 0x84, 0, 0xA0, 0x02, 0x00, 0}, 512},
        {"erase MNP data, drive 3", &erase, {0x27, 0, 0x03, 0, 0x10, 0, 0xA0, 0x02, 0x00, 0}, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBmicDevice device;
        c.command->Send(device);
        ASSERT_EQ(device.submissions.size(), 1u);
        EXPECT_EQ(device.submissions[0].cdb, c.expected);
        EXPECT_EQ(device.submissions[0].dataLength, c.dataLength);
    }
}

TEST(MNPStatistics, SenseLearnsItsLengthAndRecomposesTheTargetOnEverySend) {
    FakeBmicDevice device;
    SenseMNPStatistics sense(3);
    EXPECT_TRUE(sense.Send(device));
    EXPECT_EQ(device.lengths[0xA0], 512u);
    sense.m_function = mnp::kFunctionReadAfterWrite;
    EXPECT_TRUE(sense.Send(device));
    ASSERT_EQ(device.submissions.size(), 2u);
    Bytes changed = device.submissions[0].cdb;
    changed[4] = 0x08;
    EXPECT_EQ(device.submissions[1].cdb, changed);

    device.lengths[0xA0] = 1024;
    SenseMNPStatistics larger(3);
    EXPECT_TRUE(larger.Send(device));
    EXPECT_EQ(larger.GetBufferSize(), 1024u);
    EXPECT_EQ(device.submissions.back().dataLength, 1024u);
}
