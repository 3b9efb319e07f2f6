#include "transport/senders/CommandBuilders.h"
#include "transport/senders/CommandDispatch.h"

#include "LowIoFakes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace LinuxIoctl;
using namespace Interface::SysMod::Command;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string descriptor(const std::string& node, const std::string& kind, const std::string& address,
                       const std::string& attached = "", const std::string& busType = "") {
    DescriptorFields fields;
    fields[Descriptor::kControllerKey] = "/sys/devices/pci0/0000:03:00.0";
    fields[Descriptor::kNode] = node;
    fields[Descriptor::kTransportKind] = kind;
    fields[Descriptor::kAddress] = address;
    fields[Descriptor::kAttachedAddress] = attached;
    fields[Descriptor::kVolumeBusType] = busType;
    return BuildDeviceDescriptor(fields);
}

// What reached the driver, whichever way the command travelled.
struct Seen {
    unsigned long request = 0;
    Bytes cdb;
    Bytes lun;
    std::uint8_t phy = 0xEE;
};

// Answers every carrier with the given SCSI status and sense.
void answer(lowiotest::FakeMachine& m, Seen& seen, std::uint8_t status, Bytes sense = {}) {
    m.devices.responder = [&seen, status, sense](unsigned long request, void* argument) {
        seen.request = request;
        if (request == kTwcissPassthru || request == kTwcissBigPassthru) {
            auto* r = static_cast<TwcissPassthru*>(argument);
            seen.cdb.assign(r->cdb, r->cdb + r->cdbLength);
            seen.lun.assign(r->lunAddress, r->lunAddress + 8);
            r->error.scsiStatus = status;
            if (!sense.empty()) std::memcpy(r->error.sense, sense.data(), std::min<std::size_t>(sense.size(), 32));
        } else if (request == kCsmiSspPassthru) {
            auto* r = static_cast<CsmiSspPassthruBuffer*>(argument);
            seen.cdb.assign(r->cdb, r->cdb + r->cdbLength);
            seen.lun.assign(r->destinationSasAddress, r->destinationSasAddress + 8);
            seen.phy = r->phyIdentifier;
            r->status = status;
            r->dataBytes = r->dataLength;
            if (!sense.empty()) {
                r->dataPresent = 2;
                r->responseLength[1] = static_cast<std::uint8_t>(sense.size());
                std::memcpy(r->response, sense.data(), sense.size());
            }
        } else if (request == kSgIo) {
            auto* h = static_cast<sg_io_hdr*>(argument);
            seen.cdb.assign(h->cmdp, h->cmdp + h->cmd_len);
            h->status = status;
            if (!sense.empty()) std::memcpy(h->sbp, sense.data(), std::min<std::size_t>(sense.size(), h->mx_sb_len));
        } else if (request == kAacSendRawSrb) {
            auto* srb = static_cast<AacSrb*>(argument);
            seen.cdb.assign(srb->cdb, srb->cdb + srb->cdbSize);
            seen.lun = {static_cast<std::uint8_t>(srb->channel), static_cast<std::uint8_t>(srb->id),
                        static_cast<std::uint8_t>(srb->lun)};
            AacSrbReply reply{};
            reply.scsiStatus = status;
            std::memcpy(static_cast<std::uint8_t*>(argument) + srb->count, &reply, sizeof reply);
        }
        return 0;
    };
}

TEST(BmicCommandBlock, BytesOfTheTenByteBlock) {
    struct Case { std::uint32_t direction; std::uint8_t command; std::uint16_t drive; std::uint32_t parameter;
                  std::uint32_t length, blocks; Bytes cdb; };
    const Case cases[] = {
        {0, 0x11, 0, 0, 512, 0, {0x26, 0, 0, 0, 0, 0, 0x11, 0x02, 0x00, 0}},
        {2, 0x27, 0x0102, 0x0A0B0C0D, 512, 3, {0x27, 0x02, 0x0A, 0x0B, 0x0C, 0x0D, 0x27, 0x00, 0x03, 0x01}},
        {5, 0x20, 0x00FF, 0x01000000, 0, 0, {0x27, 0xFF, 0x01, 0, 0, 0, 0x20, 0, 0, 0}},
        {4, 0x30, 0, 0, 0x12345, 0, {0x27, 0, 0, 0, 0, 0, 0x30, 0x23, 0x45, 0}},
    };
    for (const auto& c : cases) {
        Bytes cdb(10);
        BuildBMICCommandBlock(cdb.data(), c.direction, c.command, c.drive, c.parameter, c.length, c.blocks);
        EXPECT_EQ(cdb, c.cdb) << int(c.command);
    }
}

TEST(BmicCommandBlock, TravelsByTransportKind) {
    struct Case { std::string node, kind, address; unsigned long request; Bytes lun; };
    const Case cases[] = {
        {"/dev/twciss/c0d0", "0", "CISS:0000000000000000", kTwcissPassthru, Bytes(8, 0)},
        {"/dev/mpt2ctl:CSMIDEVID:0", "3", "CSMI:2:500000000000001", kCsmiSspPassthru, Bytes(8, 0)},
        {"/dev/aac0", "1", "SCSI:0:7:0", kAacSendRawSrb, Bytes{0, 7, 0}},
        {"/dev/sg2", "5", "", kSgIo, Bytes{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        lowiotest::FakeMachine m;
        Seen seen;
        answer(m, seen, 0);
        Bytes data(512);
        BMICRequest request{};
        request.direction = 0;
        request.opcode = 0x11;
        request.data = data.data();
        request.dataLength = 512;
        request.timeout = 60;
        EXPECT_TRUE(SubmitBMICByDescriptor(descriptor(c.node, c.kind, c.address), request));
        EXPECT_EQ(seen.request, c.request);
        EXPECT_EQ(seen.cdb, (Bytes{0x26, 0, 0, 0, 0, 0, 0x11, 0x02, 0x00, 0}));
        EXPECT_EQ(seen.lun, c.lun);
        if (c.kind == "3") { EXPECT_EQ(seen.phy, 0); }
        EXPECT_EQ(request.lowLevelError, 0);
    }
}

TEST(LogicalIO, BlockCommandsByTransportKind) {
    struct Case { std::uint16_t kind; std::string address; std::uint32_t direction; std::uint64_t lba;
                  std::uint32_t length; Bytes cdb; };
    const Case cases[] = {
        {0, "CISS:0000004000000000", 0, 0x0102030405060708ULL, 4096,
         {0x88, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 8, 0, 0}},
        {0, "CISS:0000004000000000", 2, 9, 512, {0x8A, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0}},
        {1, "CISS:3412004000000000", 0, 0x100000002ULL, 512 * 0x010203,
         {0x26, 0x34, 0, 0, 0, 2, 0x20, 0x02, 0x03, 0x12, 0, 0, 0, 1, 0, 0x01}},
        {1, "BMIC:3", 2, 1, 512, {0x27, 0, 0, 0, 0, 1, 0x30, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Bytes cdb(16);
        BuildLogicalIOCommandBlock(cdb.data(), c.kind, c.address, c.direction, c.lba, c.length);
        EXPECT_EQ(cdb, c.cdb) << c.kind << " " << c.address;
    }
}

TEST(LogicalIO, AWriteTheDeviceRefusesIsAFailure) {
    struct Case { std::string node, kind, address, attached; std::uint8_t status; bool ok; unsigned long request; };
    const Case cases[] = {
        {"/dev/twciss/c0d0", "0", "CISS:0000004000000000", "CISS:0000000000000000", 0, true, kTwcissPassthru},
        {"/dev/twciss/c0d0", "0", "CISS:0000004000000000", "CISS:0000000000000000", 2, false, kTwcissPassthru},
        {"/dev/aac0", "1", "CISS:0000004000000000", "SCSI:0:7:0", 0, true, kAacSendRawSrb},
        {"/dev/aac0", "1", "CISS:0000004000000000", "SCSI:0:7:0", 8, false, kAacSendRawSrb},
        {"/dev/sg1", "5", "", "", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + " status " + std::to_string(c.status));
        lowiotest::FakeMachine m;
        Seen seen;
        answer(m, seen, c.status);
        Bytes block(512, 0x5A);
        LogicalIORequest request{};
        request.direction = 2;
        request.lba = 7;
        request.data = block.data();
        request.byteLength = 512;
        EXPECT_EQ(SubmitLogicalIOByDescriptor(descriptor(c.node, c.kind, c.address, c.attached), request), c.ok);
        EXPECT_EQ(seen.request, c.request);
        if (c.kind == "1") { EXPECT_EQ(seen.lun, (Bytes{0, 7, 0})); }
    }
    lowiotest::FakeMachine m;
    m.devices.openErrors["/dev/twciss/c0d0"] = EACCES;
    LogicalIORequest request{};
    EXPECT_FALSE(SubmitLogicalIOByDescriptor(descriptor("/dev/twciss/c0d0", "0", "CISS:00"), request));
    EXPECT_EQ(request.error, EACCES);
}

TEST(AtaPassThrough, CommandBlockFromTheRegisters) {
    ATARequest request{};
    request.direction = 0;
    request.dataLength = 512;
    request.command = 0xEC;
    Bytes cdb(16);
    ASSERT_TRUE(BuildATAPassThrough16(request, cdb.data(), 16));
    EXPECT_EQ(cdb, (Bytes{0x85, 0x09, 0x2E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0}));

    ATARequest full{};
    full.direction = 2;
    full.previousFeature = 1;
    full.feature = 2;
    full.previousCount = 3;
    full.count = 4;
    full.previousLbaLow = 5;
    full.lbaLow = 6;
    full.previousLbaMid = 7;
    full.lbaMid = 8;
    full.previousLbaHigh = 9;
    full.lbaHigh = 10;
    full.device = 0x40;
    full.command = 0x3F;
    full.dataLength = 0x40000;
    ASSERT_TRUE(BuildATAPassThrough16(full, cdb.data(), 16));
    EXPECT_EQ(cdb, (Bytes{0x85, 0x0B, 0x26, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x40, 0x3F, 0}));

    ATARequest large{};
    large.direction = 5;
    large.dataLength = 0x40000;   // 512 blocks
    ASSERT_TRUE(BuildATAPassThrough16(large, cdb.data(), 16));
    EXPECT_EQ(cdb[1], 0x07);
    EXPECT_EQ(cdb[5], 2);
    EXPECT_EQ(cdb[6], 0);
    EXPECT_FALSE(BuildATAPassThrough16(large, cdb.data(), 12));
}

TEST(AtaPassThrough, SenseDecidesSuccess) {
    auto descriptorSense = [](std::uint8_t status) {
        Bytes s(64, 0);
        s[0] = 0x72;
        s[7] = 14;
        s[8] = 9;
        s[9] = 0x0C;
        s[21] = status;
        return s;
    };
    struct Case { Bytes sense; std::uint32_t length; bool ok; };
    const Case cases[] = {
        {{0x70, 0, 0, 0, 0x51}, 5, false}, {{0x70, 0, 0, 0, 0x50}, 5, true}, {{0x71, 0, 0, 0, 0x50}, 5, true},
        {{0x00}, 1, true}, {{0x7F}, 1, false}, {{0x70}, 0, false},
        {descriptorSense(0x50), 64, true}, {descriptorSense(0x51), 64, false},
        {descriptorSense(0x50), 21, false},   // too short to hold the ATA status
        {{0x70, 0, 0, 0}, 4, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(IsATAPassThroughSuccess(cases[i].sense.data(), cases[i].length), cases[i].ok) << i;
}

TEST(Dispatch, AddressesDecideThePath) {
    struct Case { std::string kind, address; std::uint32_t direction; bool ok; std::uint16_t commandStatus;
                  unsigned long request; Bytes lun; };
    const Case cases[] = {
        {"0", "CISS:", 0, false, 0x7F00, 0, {}},
        {"0", "BMIC:", 0, false, 0x7F00, 0, {}},
        {"6", "CISS", 0, false, 0x7F00, 0, {}},
        {"4", "BMIC:258", 0, true, 0, kTwcissPassthru, {0x02, 0x01, 0x00, 0x40, 0, 0, 0, 0}},
        {"0", "CISS:0000004001000000", 0, true, 0, kTwcissPassthru, {0, 0, 0, 0x40, 1, 0, 0, 0}},
        {"0", "CISS:0000004001000000", 1, true, 0, kTwcissPassthru, {0, 0, 0, 0x40, 1, 0, 0, 0}},
        {"2", "CSMI:4", 0, false, 0, 0, {}},
        {"2", "CSMI::5000000000000001", 0, false, 0x7F00, 0, {}},
        {"2", "CSMI:4:5000000000000001", 0, true, 0, kCsmiSspPassthru, {0x50, 0, 0, 0, 0, 0, 0, 1}},
        {"5", "", 0, true, 0, kSgIo, {}},
        {"0", "SCSI:0:0:0", 0, false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + " " + c.address + " dir " + std::to_string(c.direction));
        lowiotest::FakeMachine m;
        Seen seen;
        answer(m, seen, 0);
        std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
        Bytes data(36);
        SCSIRequest request{};
        request.direction = c.direction;
        request.cdb = cdb;
        request.cdbLength = 6;
        request.data = data.data();
        request.dataLength = 36;
        request.timeout = 10;
        EXPECT_EQ(SubmitSCSIByDescriptor(descriptor("/dev/x", c.kind, c.address), request), c.ok);
        EXPECT_EQ(request.commandStatus, c.commandStatus);
        EXPECT_EQ(seen.request, c.request);
        EXPECT_EQ(seen.lun, c.lun);
        EXPECT_EQ(m.devices.opens.size(), 1u);
        EXPECT_EQ(m.devices.closes.size(), 1u);
    }
}

TEST(Dispatch, CissMessagesGoWithTheirOwnType) {
    lowiotest::FakeMachine m;
    std::uint8_t type = 0;
    m.devices.responder = [&](unsigned long, void* argument) {
        type = static_cast<TwcissPassthru*>(argument)->type;
        return 0;
    };
    std::uint8_t cdb[10] = {0x30};
    SCSIRequest request{};
    request.direction = 3;
    request.cdb = cdb;
    request.cdbLength = 10;
    request.scsiStatus = 9;
    EXPECT_TRUE(SubmitSCSIByDescriptor(descriptor("/dev/x", "0", "CISS:0000000000000000"), request));
    EXPECT_EQ(type, 0x61);
    EXPECT_EQ(request.scsiStatus, 0);
}

TEST(Dispatch, AtaRequestsNeedCheckConditionAndDecodeTheirRegisters) {
    const Bytes fixed = {0x70, 0, 0, 0x04, 0x50, 0xA0, 0x01, 0x0A, 0x11, 0x22, 0x33, 0x44};
    Bytes described(22, 0);
    described[0] = 0x72;
    described[7] = 14;
    described[8] = 9;
    described[9] = 0x0C;
    for (int i = 11; i <= 21; ++i) described[i] = static_cast<std::uint8_t>(i);
    described[21] = 0x50;
    struct Case { std::string address, busType; std::uint8_t status; Bytes sense; bool ok; unsigned long request; };
    const Case cases[] = {
        {"CISS:0000000000000000", "", 0, {}, false, kTwcissPassthru},     // completed but no registers
        {"CSMI:1:5000000000000002", "", 2, fixed, true, kCsmiSspPassthru},
        {"CSMI:1:5000000000000002", "", 2, described, true, kCsmiSspPassthru},
        {"SCSI:0:0:0", "", 2, fixed, false, 0},
        {"", "SCSIPT", 0, {}, true, kSgIo},
        {"", "ATA", 0, {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + "|" + c.busType);
        lowiotest::FakeMachine m;
        Seen seen;
        answer(m, seen, c.status, c.sense);
        Bytes data(512);
        std::uint8_t sense[8] = {};
        ATARequest request{};
        request.direction = 0;
        request.command = 0xEC;
        request.data = data.data();
        request.dataLength = 512;
        request.sense = sense;
        request.senseLength = sizeof sense;
        EXPECT_EQ(SubmitATAByDescriptor(descriptor("/dev/x", c.address.rfind("CSMI", 0) == 0 ? "2" : c.busType.empty() ? "0" : "5",
                                                   c.address, "", c.busType), request), c.ok);
        EXPECT_EQ(seen.request, c.request);
        if (c.request) { EXPECT_EQ(seen.cdb[0], 0x85); }
        if (c.sense == fixed && c.request) {
            EXPECT_EQ(request.responseCode, 0x70);
            EXPECT_EQ(request.returned.error, 0x04);
            EXPECT_EQ(request.returned.status, 0x50);
            EXPECT_EQ(request.returned.device, 0xA0);
            EXPECT_EQ(request.returned.count7_0, 0x01);
            EXPECT_EQ(request.returned.lba47_40, 0x11);
            EXPECT_EQ(request.returned.lba7_0, 0x44);
            EXPECT_EQ(sense[3], 0x04);
        }
        if (c.sense == described) {
            EXPECT_EQ(request.returned.error, 11);
            EXPECT_EQ(request.returned.device, 20);
            EXPECT_EQ(request.returned.status, 0x50);
        }
    }
}

TEST(Dispatch, NvmeAdminSucceedsOnlyOnAZeroAnswer) {
    for (int answerValue : {0, 2, -EIO}) {
        lowiotest::FakeMachine m;
        std::uint8_t opcode = 0;
        m.devices.responder = [&](unsigned long request, void* argument) {
            EXPECT_EQ(request, kNvmeAdminCommand);
            opcode = static_cast<nvme_admin_cmd*>(argument)->opcode;
            return answerValue;
        };
        NVMeRequest request{};
        request.admin.opcode = 0x06;
        EXPECT_EQ(SubmitNVMeByDescriptor(descriptor("/dev/nvme0", "5", ""), request), answerValue == 0);
        EXPECT_EQ(opcode, 0x06);
    }
}

TEST(Dispatch, SmpRequestsStayWithinTheirBuffer) {
    lowiotest::FakeMachine m;
    std::uint32_t sentLength = 0;
    m.devices.responder = [&](unsigned long, void* argument) {
        auto* srb = static_cast<AacSrb*>(argument);
        std::uintptr_t address = srb->addressLow | static_cast<std::uintptr_t>(srb->addressHigh) << 32;
        std::memcpy(&sentLength, reinterpret_cast<std::uint8_t*>(address) + 40, 4);
        AacSrbReply reply{};
        std::memcpy(static_cast<std::uint8_t*>(argument) + srb->count, &reply, sizeof reply);
        return 0;
    };
    Bytes buffer(16);
    SMPRequest request{};
    request.frameType = 0x40;
    request.function = 0x10;
    request.requestLength = 400;
    request.data = buffer.data();
    request.dataLength = 16;
    EXPECT_TRUE(SubmitSMPByDescriptor(descriptor("/dev/aac0", "1", "SCSI:0:1:0", "SCSI:0:7:0"), request));
    EXPECT_EQ(sentLength, 16u);
    EXPECT_FALSE(SubmitSMPByDescriptor(descriptor("/dev/sg0", "5", ""), request));
}

TEST(Dispatch, CsmiActivityNeedsACsmiAddress) {
    lowiotest::FakeMachine m;
    EXPECT_TRUE(SetCSMIActivityByDescriptor(descriptor("/dev/mpt2ctl:CSMIDEVID:1", "2", "CSMI::5000000000000003"), true));
    EXPECT_EQ(m.devices.requests.back(), kCsmiPauseActivity);
    EXPECT_TRUE(SetCSMIActivityByDescriptor(descriptor("/dev/mpt2ctl:CSMIDEVID:1", "2", "CSMI:2:5000000000000003"), false));
    EXPECT_EQ(m.devices.requests.back(), kCsmiResumeActivity);
    EXPECT_FALSE(SetCSMIActivityByDescriptor(descriptor("/dev/mpt2ctl:CSMIDEVID:1", "2", "CSMI:2"), true));
    EXPECT_FALSE(SetCSMIActivityByDescriptor(descriptor("/dev/mpt2ctl:CSMIDEVID:1", "2", "CISS:00"), true));
    EXPECT_EQ(m.devices.requests.size(), 2u);
}

} // namespace
