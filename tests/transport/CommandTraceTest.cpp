#include "transport/senders/CommandTrace.h"

#include <gtest/gtest.h>

namespace T = CommandTraceText;

TEST(CommandTrace, LinesInTheirFixedForms) {
    const std::uint8_t inquiry[] = {0x12, 0x00, 0x00, 0x00, 0x60, 0x00};
    const std::uint8_t sas[8] = {0x50, 0x01, 0x43, 0x80, 0x12, 0x34, 0xAB, 0xCD};
    struct Case { std::string line; std::string expected; };
    const Case cases[] = {
        {T::SCSIRequest(inquiry, 6), "SCSI(120000006000)"},
        {T::SCSIResult(inquiry, 6, false, 2, 0x16), "SCSI(120000006000) Status:Failed,bStatus:2,LLCode:0x00000016"},
        {T::SCSIResult(inquiry, 6, true, 0, 0), "SCSI(120000006000) Status:OK,bStatus:0,LLCode:0x00000000"},
        {T::SCSIPassthroughRequest(inquiry, 6, 0, 96, 32), "SCSIPT(120000006000) Dir:In,DBS:96,SBS:32"},
        {T::SCSIPassthroughRequest(inquiry, 6, 1, 0, 0), "SCSIPT(120000006000) Dir:,DBS:0,SBS:0"},
        {T::SCSIPassthroughResult(inquiry, 6, false, 5, 96), "SCSIPT(120000006000) Status:Failed,LLCode:0x00000005,DBS:96"},
        {T::SCSIPassthroughResult(inquiry, 6, true, 5, 96), "SCSIPT(120000006000) Status:OK,DBS:96"},
        {T::BMICRequest(0x11, 0, 0, 512, 0), "BMIC(11,00000000) Dir:In,DBS:512"},
        {T::BMICRequest(0x27, 0x0A0B0C0D, 2, 512, 3), "BMIC(27,0A0B0C0D) Dir:Out,DBS:(Blocks)3"},
        {T::BMICResult(0x11, true), "BMIC(11) Status:OK"},
        {T::BMICResult(0xF0, false), "BMIC(F0) Status:Failed"},
        {T::CSMIPassthroughRequest(inquiry, 6, 3, sas, 4, 116, 40),
         "CSMIPT(120000006000) Address:03,500143801234ABCD,Dir:InOut,DBS:116,SBS:40"},
        {T::CSMIPassthroughResult(inquiry, 6, true, 116, 0, 0),
         "CSMIPT(120000006000),Status:OK,DBS:116,bStatus:0,LLCode:00000000"},
        {T::CSMIPassthroughRequest(inquiry, 6, 0, sas, 5, 0, 0),
         "CSMIPT(120000006000) Address:00,500143801234ABCD,Dir:None,DBS:0,SBS:0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

#include "LowIoFakes.h"
#include "common/DebugLog.h"
#include "common/OutputStream.h"
#include "support/FakeClock.h"
#include "transport/senders/CommandDispatch.h"

TEST(CommandTrace, ABmicRequestIsTracedAtItsLevelsAroundTheSend) {
    testsupport::FakeClock clock;
    Common::ScopedClock installed{clock};
    lowiotest::FakeMachine machine;
    Common::shared_ptr<Common::OutputStreamToBuffer> bmic(new Common::OutputStreamToBuffer);
    Common::shared_ptr<Common::OutputStreamToBuffer> scsi(new Common::OutputStreamToBuffer);
    DebugLogAddStream(16, Common::shared_ptr<Common::OutputStream>(bmic));
    DebugLogAddStream(32, Common::shared_ptr<Common::OutputStream>(scsi));

    DescriptorFields fields;
    fields[Descriptor::kNode] = "/dev/twciss/c0d0";
    fields[Descriptor::kTransportKind] = "0";
    std::uint8_t data[512] = {};
    Interface::SysMod::Command::BMICRequest request{};
    request.opcode = 0x11;
    request.data = data;
    request.dataLength = 512;
    EXPECT_TRUE(SubmitBMICByDescriptor(BuildDeviceDescriptor(fields), request));
    DebugLogClear();

    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            out.push_back(line.substr(line.find("] ") + 2));
            start = end + 1;
        }
        return out;
    };
    EXPECT_EQ(lines(bmic->getString()),
              (std::vector<std::string>{"BMIC(11,00000000) Dir:In,DBS:512", "BMIC(11) Status:OK"}));
    EXPECT_EQ(lines(scsi->getString()), (std::vector<std::string>{"SCSIPT(26000000000011020000) Dir:In,DBS:512,SBS:0",
                                                                 "SCSIPT(26000000000011020000) Status:OK,DBS:512"}));
}
