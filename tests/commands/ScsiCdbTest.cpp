// The exact CDB, direction and transfer length of every SCSI command class.

#include "FakeTransports.h"

#include "commands/AtaPassThroughCommands.h"
#include "commands/BlockCommands.h"
#include "commands/ControllerScsiCommands.h"
#include "commands/EnclosureCommands.h"
#include "commands/EnclosureSettingsCommands.h"
#include "commands/HostAccessCommands.h"
#include "commands/InquiryCommands.h"
#include "commands/ModeLogCommands.h"
#include "commands/SanitizeCommands.h"
#include "commands/WriteBufferCommands.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace {

constexpr std::uint32_t IN = 0, OUT = 2, NONE = 5;

struct CdbCase {
    const char* name;
    std::function<void(FakeScsiDevice&)> send;
    Bytes cdb;
    std::uint32_t direction;
    std::uint32_t dataLength;
};

std::uint8_t buffer[65536];

template <class Command, class... Args>
std::function<void(FakeScsiDevice&)> sending(Args... args) {
    return [=](FakeScsiDevice& device) {
        Command command(args...);
        command.Send(device);
    };
}

} // namespace

TEST(ScsiCdb, EveryClassSendsItsCommandBlock) {
    const std::uint32_t len96 = 96, len300 = 300, len4096 = 4096, len700 = 700, len8192 = 8192, len512 = 512,
                        len32 = 32, len0x1234 = 0x1234, len8 = 8;
    const std::uint32_t block0x12345 = 0x12345, block0 = 0;
    const std::uint64_t block2p32 = 1ull << 32, block64_0 = 0;
    const std::uint8_t six = 6;
    std::list<AclEntry> acl;
    std::list<HostAttributeRecord> records;
    std::map<unsigned char, std::string> modes;
    std::uint32_t value = 0;
    std::uint8_t flag = 0;
    std::uint32_t capacity[2] = {};
    const CdbCase cases[] = {
        {"standard inquiry", sending<ReportStandardInquiry>(buffer), {0x12, 0, 0, 0, 0x5F, 0}, IN, 95},
        {"inquiry of 300 bytes", sending<SCSIIdentify>(buffer, len300), {0x12, 0, 0, 0, 0x2C, 0}, IN, 300},
        {"VPD page 0 of 96 bytes", sending<SCSIReadVPDPage>(buffer, len96, std::uint8_t(0)), {0x12, 1, 0, 0, 0x60, 0},
         IN, 96},
        {"VPD 0x80", sending<VPDPage80>(buffer), {0x12, 1, 0x80, 0, 0xFF, 0}, IN, 255},
        {"VPD 0x83", sending<VPDPage83>(), {0x12, 1, 0x83, 0, 0x9D, 0}, IN, 157},
        {"VPD 0x86", sending<VPDPage86>(buffer), {0x12, 1, 0x86, 0, 0x40, 0}, IN, 64},
        {"VPD 0xD0", sending<VPDPageD0>(buffer), {0x12, 1, 0xD0, 0, 0x3C, 0}, IN, 60},
        {"mode sense page 4", sending<SCSIModeSense>(buffer, len0x1234, std::uint8_t(0x04), std::uint8_t(0)),
         {0x5A, 0x08, 0x04, 0, 0, 0, 0, 0x12, 0x34, 0}, IN, 0x1234},
        {"mode sense all pages", sending<ModeSense10>(), {0x5A, 0, 0x3F, 0, 0, 0, 0, 0xFC, 0, 0}, IN, 0xFC00},
        {"mode select 6", sending<ModeSelect6>(buffer, std::uint8_t(8)), {0x15, 0, 0, 0, 8, 0}, OUT, 8},
        {"mode select 10, PF and SP", sending<SCSIModeSelect>(buffer, len0x1234, true, true),
         {0x55, 0x11, 0, 0, 0, 0, 0, 0x12, 0x34, 0}, OUT, 0x1234},
        {"mode select 10, PF only", sending<SCSIModeSelect>(buffer, len8, true, false),
         {0x55, 0x10, 0, 0, 0, 0, 0, 0, 8, 0}, OUT, 8},
        {"log select, reset bits other than 4 dropped",
         sending<SCSILogSelect>(buffer, len8, std::uint8_t(0x01), std::uint8_t(0), std::uint8_t(0xEF), false,
                                std::uint8_t(3)),
         {0x4C, 0, 0xC1, 0, 0, 0, 0, 0, 0, 0}, OUT, 8},
        {"log select page 0x2F", sending<SCSILogSelect>(buffer, len8, std::uint8_t(0x2F), std::uint8_t(0),
                                                        std::uint8_t(0x10), true, std::uint8_t(1)),
         {0x4C, 0x21, 0x6F, 0, 0, 0, 0, 0, 0, 0}, OUT, 8},
        {"log select page 0", sending<SCSILogSelect>(buffer, len8, std::uint8_t(0), std::uint8_t(0), std::uint8_t(0),
                                                     false, std::uint8_t(0)),
         {0x4C, 0, 0, 0, 0, 0, 0, 0, 8, 0}, OUT, 8},
        {"supported log pages", sending<ReadSupportedLogPages>(buffer), {0x4D, 0, 0, 0, 0, 0, 0, 1, 0, 0}, IN, 260},
        {"NVMe supported log pages", sending<ReadNVMESupportedLogPages>(buffer),
         {0x4D, 0, 0x40, 0, 0, 0, 0, 2, 0, 0}, IN, 512},
        {"wear log page", sending<ReadWLLPage>(buffer), {0x4D, 0, 0x76, 0, 0, 0, 0, 0x10, 0, 0}, IN, 260},
        {"informational exceptions 0", sending<ReadWLLSmartPageParam0>(buffer),
         {0x4D, 0, 0x6F, 0, 0, 0, 0, 0, 0x10, 0}, IN, 16},
        {"informational exceptions 4", sending<ReadWLLSmartPageParam4>(buffer),
         {0x4D, 0, 0x6F, 0, 0, 0, 4, 1, 0, 0}, IN, 12},
        {"read 10", sending<SCSIRead10>(block0x12345, buffer, len4096),
         {0x28, 0, 0, 1, 0x23, 0x45, 0, 0, 8, 0}, IN, 4096},
        {"write 10 of 700 bytes", sending<SCSIWrite10>(block0, buffer, len700), {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0},
         OUT, 700},
        {"read 16", sending<SCSIRead16>(block2p32, buffer, len8192, std::uint16_t(4096)),
         {0x88, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}, IN, 8192},
        {"write 16", sending<SCSIWrite16>(block64_0, buffer, len512, std::uint16_t(512)),
         {0x8A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, OUT, 512},
        {"read capacity 10", sending<SCSIReadCapacity10>(block0, capacity), {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, IN, 8},
        {"read capacity 16", sending<SCSIReadCapacity16>(block64_0, buffer),
         {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0}, IN, 32},
        {"supported operation codes",
         sending<SCSIReportSupportedOpCodes>(buffer, len512, std::uint8_t(0x48), std::uint8_t(3), std::uint8_t(2)),
         {0xA3, 0x0C, 0x02, 0x48, 0, 0x03, 0, 0, 0x02, 0, 0, 0}, IN, 512},
        {"cryptographic erase, AUSE", sending<SCSISanitize>(buffer, len0x1234, std::uint8_t(3), std::uint8_t(1)),
         {0x48, 0xA3, 0, 0, 0, 0, 0, 0, 0, 0}, NONE, 0},
        {"overwrite", sending<SCSISanitize>(buffer, len0x1234, std::uint8_t(1), std::uint8_t(0)),
         {0x48, 0x81, 0, 0, 0, 0, 0, 0, 8, 0}, OUT, 8},
        {"exit failure mode", sending<SCSISanitize>(buffer, len0x1234, std::uint8_t(0x1F), std::uint8_t(0)),
         {0x48, 0x9F, 0, 0, 0, 0, 0, 0, 0, 0}, NONE, 0},
        {"block erase", sending<SCSISanitize>(buffer, len0x1234, std::uint8_t(2), std::uint8_t(0)),
         {0x48, 0x82, 0, 0, 0, 0, 0, 0, 0, 0}, NONE, 0},
        {"request sense", sending<SCSIRequestSense>(buffer, len32), {0x03, 0, 0, 0, 0x20, 0}, IN, 32},
        {"test unit ready", sending<TestUnitReady>(), {0, 0, 0, 0, 0, 0}, NONE, 0},
        {"activate with no image", sending<SCSIWriteBuffer>(std::uint8_t(15), nullptr, 0u, std::uint8_t(0)),
         {0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}, NONE, 0},
        {"drive activate with no image, buffer 3",
         sending<FlashPhysicalDriveFirmware>(15u, nullptr, 0u, 0u, std::uint8_t(3)),
         {0x3B, 0x0F, 3, 0, 0, 0, 0, 0, 0, 0}, NONE, 0},
        {"microcode activate", sending<FlashATAPhysicalDriveFirmware>(15u, nullptr, 0u, 0u),
         {0x85, 0x0A, 0x06, 0, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x92, 0}, OUT, 0},
        {"scan", sending<CISSScan>(), {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 0},
        {"volume identification", sending<VolumeIdentification>(buffer), {0x12, 1, 0x83, 0, 0x9D, 0}, IN, 157},
        {"configuration page", sending<ReadEnclosureConfigurationDiagnosticPage>(buffer),
         {0x1C, 1, 1, 0x04, 0x0C, 0}, IN, 1032},
        {"element descriptor page", sending<ReadEnclosureSubcomponentVersions2>(buffer),
         {0x1C, 1, 7, 0x04, 0x08, 0}, IN, 1032},
        {"version buffer", sending<ReadEnclosureSubcomponentVersions>(buffer),
         {0x3C, 1, 0xD0, 0, 0, 0, 0, 0, 0xA4, 0}, IN, 164},
        {"zoning read", sending<ReadSEPZoning>(buffer), {0x26, 0, 0, 0, 0, 0, 0x11, 0, 2, 0}, IN, 2},
        {"zoning off", sending<WriteSEPZoning>(false), {0x27, 0, 0, 0, 0, 0, 0x10, 0, 0, 0}, OUT, 0},
        {"zoning on", sending<WriteSEPZoning>(true), {0x27, 0, 2, 0, 0, 0, 0x10, 0, 0, 0}, OUT, 0},
        {"configuration mode read", sending<ReadSEPConfigurationMode>(buffer), {0x26, 0, 0, 0, 0, 0, 0x11, 0, 4, 0},
         IN, 4},
        {"configuration mode 6", sending<WriteSEPConfigurationMode>(six), {0x27, 0, 6, 0, 0, 0, 0x10, 0, 0, 0}, OUT,
         0},
        {"switch configuration read", sending<ReadSwitchConfiguration>(buffer),
         {0x3C, 1, 1, 0, 0, 0, 0, 1, 0x60, 0}, IN, 352},
        {"NVRAM buffer 0x20", sending<ReadSEPSubComponentNVRAM>(0x20, buffer, 256),
         {0x3C, 1, 0x20, 0, 0, 0, 0, 1, 0, 0}, IN, 256},
        {"expander ASIC revision", sending<ReadExpanderAsicRevision>(buffer), {0x3C, 1, 0xD0, 0, 0, 0, 0, 0, 0x18, 0},
         IN, 24},
        {"chassis serial number", sending<ReadChassisSerialNumber>(buffer), {0x08, 0, 0, 0x93, 0x20, 0}, IN, 32},
        {"report ACL", sending<SSP1ReportACL>(&flag, &acl),
         {0x86, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x08, 0, 0}, IN, 2568},
        {"host attributes", sending<ReportHostAttributes>(&records, &value),
         {0x86, 0x19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x13, 0xE0, 0, 0}, IN, 5088},
        {"host modes", sending<ReportHostModes>(&modes, &value),
         {0x86, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x1C, 0, 0}, IN, 2588},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScsiDevice device;
        c.send(device);
        ASSERT_FALSE(device.submissions.empty());
        const auto& first = device.submissions.front();
        EXPECT_EQ(first.cdb, c.cdb);
        EXPECT_EQ(first.direction, c.direction);
        EXPECT_EQ(first.dataLength, c.dataLength);
    }
}

TEST(ScsiCdb, ParameterListsAndCacheFlags) {
    {
        FakeScsiDevice device;
        const std::uint32_t unused = 0;
        SCSISanitize overwrite(nullptr, unused, 1, 0);
        overwrite.Send(device);
        EXPECT_EQ(device.submissions[0].dataOut, (Bytes{0x01, 0, 0, 0x04, 0, 0, 0, 0}));
    }
    {
        FakeScsiDevice device;
        std::uint8_t sense[32];
        const std::uint32_t length = 32;
        SCSIRequestSense request(sense, length);
        request.Send(device);
        std::uint8_t reply[512];
        const std::uint32_t replyLength = 512;
        SCSIReportSupportedOpCodes opcodes(reply, replyLength, 0x48, 3, 2);
        opcodes.Send(device);
        TestUnitReady ready;
        ready.Send(device);
        ASSERT_EQ(device.skipFlags.size(), 3u);
        EXPECT_EQ(device.skipFlags[0], std::make_pair(true, true));
        EXPECT_EQ(device.skipFlags[1], std::make_pair(true, true));
        EXPECT_EQ(device.skipFlags[2], std::make_pair(false, false));
    }
    {
        // The host-order field at offset 2 goes out big-endian.
        std::uint8_t configuration[352] = {};
        const std::uint16_t field = 0x0160, second = 0x0203;
        std::memcpy(configuration + 2, &field, 2);
        std::memcpy(configuration + 16, &second, 2);
        FakeClock clock;
        Common::ScopedClock useClock(clock);
        FakeScsiDevice device;
        WriteSwitchConfiguration write(configuration);
        EXPECT_TRUE(write.Send(device));
        EXPECT_EQ(device.submissions[0].cdb, (Bytes{0x3B, 1, 1, 0, 0, 0, 0, 1, 0x60, 0}));
        EXPECT_EQ(device.submissions[0].dataOut[2], 0x01);
        EXPECT_EQ(device.submissions[0].dataOut[3], 0x60);
        EXPECT_EQ(device.submissions[0].dataOut[16], 0x02);
        EXPECT_EQ(device.submissions[0].dataOut[17], 0x03);
        EXPECT_EQ(device.submissions[1].cdb, (Bytes{0, 0, 0, 0, 0, 0}));
    }
}

TEST(ScsiCdb, BlockCountOfZeroBlockSizeIsRefused) {
    FakeScsiDevice device;
    const std::uint64_t block = 0;
    SCSIRead16 read(block, buffer, 512, 0);
    EXPECT_FALSE(read.Send(device));
    EXPECT_TRUE(device.submissions.empty());
}

TEST(ScsiReplies, ConversionsAfterSuccessOnly) {
    {
        FakeScsiDevice device;
        device.replies.push_back(dataReply({0x00, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00}));
        std::uint32_t result[2] = {};
        const std::uint32_t block = 0;
        SCSIReadCapacity10 capacity(block, result);
        EXPECT_TRUE(capacity.Send(device));
        EXPECT_EQ(result[0], 131071u);
        EXPECT_EQ(result[1], 512u);
    }
    {
        FakeScsiDevice device;
        Reply failed = checkCondition(5, 0x24);
        failed.data = {0x00, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00};
        device.replies.push_back(failed);
        std::uint32_t result[2] = {};
        const std::uint32_t block = 0;
        SCSIReadCapacity10 capacity(block, result);
        EXPECT_FALSE(capacity.Send(device));
        EXPECT_NE(result[1], 512u);
    }
    {
        FakeScsiDevice device;
        Bytes reply(32, 0);
        reply[7] = 0x10;
        reply[10] = 0x02;   // 512-byte blocks
        device.replies.push_back(dataReply(reply));
        std::uint8_t area[32] = {};
        const std::uint64_t block = 0;
        SCSIReadCapacity16 capacity(block, area);
        EXPECT_TRUE(capacity.Send(device));
        std::uint64_t last;
        std::uint32_t size;
        std::memcpy(&last, area, 8);
        std::memcpy(&size, area + 8, 4);
        EXPECT_EQ(last, 0x10u);
        EXPECT_EQ(size, 0x200u);
    }
    {
        FakeScsiDevice device;
        Bytes reply(24, 0);
        reply[12] = 0x11;
        reply[23] = 0x02;
        device.replies.push_back(dataReply(reply));
        std::uint8_t record[24] = {};
        ReadExpanderAsicRevision revision(record);
        EXPECT_TRUE(revision.Send(device));
        std::uint32_t value;
        std::memcpy(&value, record + 20, 4);
        EXPECT_EQ(value, 2u);
    }
    {
        FakeScsiDevice device;
        Bytes reply(352, 0);
        reply[2] = 0x01;
        reply[3] = 0x60;
        reply[16] = 0x02;
        reply[17] = 0x03;
        reply[18] = 0x04;
        device.replies.push_back(dataReply(reply));
        std::uint8_t configuration[352] = {};
        ReadSwitchConfiguration read(configuration);
        EXPECT_TRUE(read.Send(device));
        std::uint16_t field, second;
        std::memcpy(&field, configuration + 2, 2);
        std::memcpy(&second, configuration + 16, 2);
        EXPECT_EQ(field, 0x0160);
        EXPECT_EQ(second, 0x0203);
        EXPECT_EQ(configuration[18], 0x04);
    }
    {
        FakeScsiDevice device;
        Bytes reply(260, 0);
        reply[21] = 0x01;
        reply[22] = 0x02;
        reply[43] = 0x07;
        reply[51] = 0x09;
        device.replies.push_back(dataReply(reply));
        std::uint8_t record[260] = {};
        ReadWLLPage wear(record);
        EXPECT_TRUE(wear.Send(device));
        std::uint16_t rated;
        std::uint64_t read, written;
        std::memcpy(&rated, record + 21, 2);
        std::memcpy(&read, record + 36, 8);
        std::memcpy(&written, record + 44, 8);
        EXPECT_EQ(rated, 0x0102);
        EXPECT_EQ(read, 7u);
        EXPECT_EQ(written, 9u);
    }
}

TEST(ScsiReplies, SupportedLogPagesSetOnlyTheirBits) {
    FakeScsiDevice device;
    device.replies.push_back(dataReply({0x00, 0x00, 0x00, 0x03, 0x00, 0x2F, 0x36}));
    std::uint8_t bitmap[32] = {};
    ReadSupportedLogPages pages(bitmap);
    EXPECT_TRUE(pages.Send(device));
    std::uint8_t expected[32] = {};
    expected[0] = 0x01;
    expected[5] = 0x80;
    expected[6] = 0x40;
    EXPECT_EQ(0, std::memcmp(bitmap, expected, 32));
}
