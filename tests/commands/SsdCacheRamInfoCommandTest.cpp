// The SSD-cache RAM information sense on the wire.

#include "FakeTransports.h"

#include "commands/SsdCacheRamInfoCommand.h"

#include <gtest/gtest.h>

namespace {

TEST(SsdCacheRamInfo, OneFixedPageThatLeavesTheOpcodesLearnedLengthAlone) {
    for (std::uint32_t learned : {0u, 544u}) {
        SCOPED_TRACE(learned);
        testsupport::FakeBmicDevice device;
        if (learned) device.SetTransferLength(0xC1, learned);
        testsupport::Bytes page(512, 0);
        page[0] = 16;
        device.replies.push_back(testsupport::dataReply(page));
        SenseControllerCacheRamInfo command;
        ASSERT_TRUE(command.Send(device));
        ASSERT_EQ(device.submissions.size(), 1u);
        const auto& cdb = device.submissions[0].cdb;
        // A read of 0xC1 with the code word in the block field (bytes 2-5).
        EXPECT_EQ(cdb[0], 0x26);
        EXPECT_EQ(cdb[6], 0xC1);
        EXPECT_EQ((testsupport::Bytes{cdb[2], cdb[3], cdb[4], cdb[5]}), (testsupport::Bytes{0x00, 0x03, 0x00, 0x00}));
        EXPECT_EQ(device.submissions[0].dataLength, 512u);
        EXPECT_EQ(command.GetBufferSize(), 512u);
        EXPECT_EQ(command.GetBuffer()[0], 16);
        EXPECT_EQ(device.GetTransferLength(0xC1), learned);
    }
}

} // namespace
