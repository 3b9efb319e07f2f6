#include "FakeTransports.h"

#include "commands/LogicalIOCommand.h"
#include "common/ByteOrder.h"

#include <gtest/gtest.h>

#include <string>

using namespace testsupport;

namespace {

// A plain SCSI command: the base Execute submits the request unchanged.
class PlainCommand : public ScsiCommand {};

void registerDiscoveryRows() {
    const std::uint16_t any16 = 0xFFFF;
    const std::uint8_t any = 0xFF, check = 2, illegal = 5, cdb = 0x24, parameterList = 0x26;
    SCSIStatus::AddStatusMessage(any16, check, illegal, cdb, any, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB");
    SCSIStatus::AddStatusMessage(any16, check, illegal, parameterList, any,
                                 "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST");
}

struct StatusCase {
    const char* name;
    Reply reply;
    bool sent;
    std::string text;
    bool hasMessage;
};

Reply withCommandStatus(Reply reply, std::uint16_t commandStatus) {
    reply.commandStatus = commandStatus;
    return reply;
}

Reply undelivered(std::int32_t code) {
    Reply reply;
    reply.delivered = false;
    reply.lowLevelStatus = code;
    return reply;
}

} // namespace

TEST(CommandStatus, SendRecordsTheOutcomeAndNamesIt) {
    registerDiscoveryRows();
    Reply shortSense = withCommandStatus(checkCondition(5, 0x24), 1);
    shortSense.sense.resize(1);
    const StatusCase cases[] = {
        {"good", Reply{}, true, "ATTR_VALUE_STATUS_SUCCESS", true},
        {"transport failed", undelivered(-5), false, "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", true},
        {"underrun counts as success", withCommandStatus(checkCondition(3, 0x11), 2), true,
         "ATTR_VALUE_STATUS_SUCCESS", true},
        {"overrun counts as success", withCommandStatus(Reply{}, 3), true, "ATTR_VALUE_STATUS_SUCCESS", true},
        {"command status 4 fails by the default row", withCommandStatus(checkCondition(5, 0x24), 4), false,
         "ATTR_VALUE_STATUS_FAILURE", true},
        {"invalid field in CDB", withCommandStatus(checkCondition(5, 0x24, 0x07), 1), false,
         "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB", true},
        {"invalid field in parameter list", checkCondition(5, 0x26), false,
         "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST", true},
        {"unnamed sense", withCommandStatus(checkCondition(3, 0x11), 1), false, "ATTR_VALUE_STATUS_FAILURE", false},
        {"one sense byte records no sense", shortSense, false, "ATTR_VALUE_STATUS_FAILURE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScsiDevice device;
        device.replies.push_back(c.reply);
        PlainCommand command;
        EXPECT_EQ(command.Send(device), c.sent);
        EXPECT_EQ(std::string(command.GetStatusMessage()), c.text);
        EXPECT_EQ(command.HasStatusMessage(), c.hasMessage);
    }
}

TEST(CommandStatus, SenseFieldsAreRecordedOnlyFromReturnedSense) {
    FakeScsiDevice device;
    Reply notReady = withCommandStatus(checkCondition(2, 0x04, 0x1B), 1);
    notReady.sense[15] = 0x80;
    notReady.sense[16] = 0x40;
    notReady.sense[17] = 0x00;
    device.replies.push_back(notReady);
    PlainCommand command;
    EXPECT_FALSE(command.Send(device));
    EXPECT_EQ(command.GetCommandStatus(), 1);
    EXPECT_EQ(command.GetScsiStatus(), 2);
    EXPECT_EQ(command.GetSenseKey(), 2);
    EXPECT_EQ(command.GetASC(), 0x04);
    EXPECT_EQ(command.GetASCQ(), 0x1B);
    EXPECT_EQ(command.GetSenseKeySpecific(), 0x4000);

    // The next Send starts from clean fields; a sense of one byte records none.
    Reply tiny = withCommandStatus(checkCondition(5, 0x24), 1);
    tiny.sense.resize(1);
    device.replies.push_back(tiny);
    EXPECT_FALSE(command.Send(device));
    EXPECT_EQ(command.GetScsiStatus(), 2);
    EXPECT_EQ(command.GetSenseKey(), 0);
    EXPECT_EQ(command.GetASC(), 0);
    EXPECT_EQ(command.GetSenseKeySpecific(), 0);
}

TEST(CommandStatus, FieldsAreDefinedBeforeTheFirstSend) {
    PlainCommand command;
    EXPECT_EQ(command.GetLowLevelStatus(), 0);
    EXPECT_EQ(command.GetCommandStatus(), 0);
    EXPECT_EQ(command.GetScsiStatus(), 0);
    EXPECT_EQ(command.GetSenseKey(), 0);
}

TEST(CommandStatus, UnderrunSucceedsEvenWhenExecuteFails) {
    FakeScsiDevice device;
    Reply reply = withCommandStatus(Reply{}, 2);
    reply.delivered = false;
    device.replies.push_back(reply);
    PlainCommand command;
    EXPECT_TRUE(command.Send(device));
}

TEST(CommandStatus, AddingAnExistingKeyReplacesAndMovesTheRow) {
    const std::uint16_t any16 = 0xFFFF;
    const std::uint8_t any = 0xFF, check = 2, illegal = 5, flash = 0x2C;
    SCSIStatus::AddStatusMessage(any16, check, illegal, flash, any, "FIRST");
    // A row added later for a wider key would win if the replaced row stayed in front.
    const std::uint8_t anyAsc = 0xFF;
    SCSIStatus::AddStatusMessage(any16, check, illegal, anyAsc, 0x77, "WIDER");
    SCSIStatus::AddStatusMessage(any16, check, illegal, flash, any, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");

    FakeScsiDevice device;
    device.replies.push_back(withCommandStatus(checkCondition(5, 0x2C, 0x77), 1));
    PlainCommand command;
    command.Send(device);
    EXPECT_STREQ(command.GetStatusMessage(), "WIDER");

    device.replies.push_back(withCommandStatus(checkCondition(5, 0x2C, 0x01), 1));
    command.Send(device);
    EXPECT_STREQ(command.GetStatusMessage(), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
}

TEST(CommandStatus, CommunicationErrorsAreLookedUpByCode) {
    SCSIStatus::AddCommunicationErrorMessage(-19, "NO_DEVICE");
    SCSIStatus::AddCommunicationErrorMessage(-19, "NO_SUCH_DEVICE");
    FakeScsiDevice device;
    device.replies.push_back(undelivered(-19));
    PlainCommand command;
    EXPECT_FALSE(command.Send(device));
    EXPECT_FALSE(command.IsTransportOk());
    EXPECT_EQ(command.GetLowLevelStatus(), -19);
    EXPECT_STREQ(command.GetStatusMessage(), "NO_SUCH_DEVICE");
}

TEST(CommandStatus, TimeoutTravelsInTheRequest) {
    FakeScsiDevice device;
    PlainCommand command;
    command.SetTimeout(45);
    command.Send(device);
    ASSERT_EQ(device.submissions.size(), 1u);
    EXPECT_EQ(device.submissions[0].timeout, 45u);
}

TEST(SmpAndBlockCommands, FailWhenTheTransportReportsAnError) {
    FakeScsiDevice device;
    device.replies.push_back(undelivered(-5));
    SMPCommand smp;
    EXPECT_FALSE(smp.Send(device));
    EXPECT_EQ(smp.GetRequest()->lowLevelError, -5);
    SMPCommand good;
    EXPECT_TRUE(good.Send(device));

    struct BlockDevice : LogicalIODevice {
        bool Submit(LogicalIOCommand& command) override {
            command.GetRequest()->error = errorCode;
            return true;
        }
        std::int32_t errorCode = 0;
    } block;
    std::uint8_t sector[512] = {};
    LogicalIOCommand write(true, sector, 512, 512, 7);
    EXPECT_EQ(write.GetRequest()->direction, Interface::SysMod::Command::kDirectionOut);
    EXPECT_TRUE(write.Send(block));
    block.errorCode = 5;
    LogicalIOCommand read(false, sector, 512, 512, 7);
    EXPECT_EQ(read.GetRequest()->direction, Interface::SysMod::Command::kDirectionIn);
    EXPECT_FALSE(read.Send(block));
}

TEST(ByteOrder, BigEndianHelpers) {
    std::uint8_t bytes[4] = {};
    storeBigEndian32(bytes, 0x01020304);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[3], 0x04);
    EXPECT_EQ(loadBigEndian32(bytes), 0x01020304u);
    EXPECT_EQ(swapBytes16(0x1234), 0x3412);
    EXPECT_EQ(swapBytes64(0x0102030405060708ull), 0x0807060504030201ull);
    const std::uint16_t wire = toBigEndian16(0x1234);
    std::uint8_t raw[2];
    std::memcpy(raw, &wire, 2);
    EXPECT_EQ(raw[0], 0x12);
    EXPECT_EQ(raw[1], 0x34);
}
