#include "transport/senders/DeviceNode.h"

#include "LowIoFakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>

using namespace LinuxIoctl;

namespace {

DescriptorFields nodeFields(const std::string& node, const std::string& key = "/sys/devices/pci0000:00/0000:00:01.0") {
    DescriptorFields fields;
    fields[Descriptor::kNode] = node;
    fields[Descriptor::kControllerKey] = key;
    return fields;
}

TEST(DeviceNode, OpensTheNodeOfTheDescriptor) {
    struct Case { std::string node; bool nonBlocking; std::string path; int flags; int csmi; bool bsg; };
    const Case cases[] = {
        {"/dev/mpt2ctl:CSMIDEVID:3", false, "/dev/mpt2ctl", O_RDWR, 3, false},
        {"/dev/sg4", false, "/dev/sg4", O_RDWR, -1, false},
        {"/dev/bsg/2:0:0:0", true, "/dev/bsg/2:0:0:0", O_RDONLY | O_NONBLOCK, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        lowiotest::FakeMachine machine;
        DeviceNode node;
        ASSERT_TRUE(node.Open(nodeFields(c.node), c.nonBlocking));
        ASSERT_EQ(machine.devices.opens.size(), 1u);
        EXPECT_EQ(machine.devices.opens[0].path, c.path);
        EXPECT_EQ(machine.devices.opens[0].flags, c.flags);
        EXPECT_EQ(node.csmiControllerNumber, c.csmi);
        EXPECT_EQ(node.bsg, c.bsg);
        EXPECT_EQ(node.controllerPath, "/sys/devices/pci0000:00/0000:00:01.0");
        node.Close();
        EXPECT_FALSE(node.IsOpen());
        EXPECT_EQ(machine.devices.closes.size(), 1u);
    }
}

TEST(DeviceNode, FailedOpenKeepsTheErrorAndSendersReportIt) {
    lowiotest::FakeMachine machine;
    machine.devices.openErrors["/dev/sg9"] = ENOENT;
    DeviceNode node;
    EXPECT_FALSE(node.Open(std::string("/dev/sg9"), true));
    EXPECT_EQ(machine.devices.opens[0].flags, O_RDONLY);
    EXPECT_EQ(node.lastError, static_cast<std::uint32_t>(ENOENT));

    std::uint32_t error = 0;
    std::uint8_t lun[8] = {}, cdb[6] = {0x12}, status = 0;
    std::uint16_t commandStatus = 0;
    EXPECT_FALSE(SendCISSPassthrough(error, node, lun, 0, cdb, 6, 30, nullptr, 0, nullptr, 0, status, commandStatus));
    EXPECT_EQ(error, static_cast<std::uint32_t>(ENOENT));
    EXPECT_TRUE(machine.devices.requests.empty());
}

struct CissSeen {
    unsigned long request = 0;
    std::uint8_t type = 0;
    std::uint16_t timeout = 0;
    std::uint32_t bufferSize = 0;
    std::uint32_t chunk = 0;
    std::uint8_t lun[8] = {};
    std::uint32_t sgTimeout = 0;
};

CissSeen sendCiss(std::uint32_t direction, std::uint32_t dataLength, std::uint32_t timeout, const std::string& nodeText) {
    lowiotest::FakeMachine machine;
    CissSeen seen;
    machine.devices.responder = [&](unsigned long request, void* argument) {
        seen.request = request;
        if (request == kTwcissPassthru) {
            auto* r = static_cast<TwcissPassthru*>(argument);
            seen.type = r->type;
            seen.timeout = r->timeout;
            seen.bufferSize = r->bufferSize;
            std::memcpy(seen.lun, r->lunAddress, 8);
        } else if (request == kTwcissBigPassthru) {
            auto* r = static_cast<TwcissBigPassthru*>(argument);
            seen.type = r->type;
            seen.timeout = r->timeout;
            seen.bufferSize = r->bufferSize;
            seen.chunk = r->chunkSize;
        } else if (request == kSgIo) {
            seen.sgTimeout = static_cast<sg_io_v4*>(argument)->timeout;
        }
        return 0;
    };
    DeviceNode node;
    node.Open(nodeFields(nodeText), false);
    std::vector<std::uint8_t> data(dataLength);
    const std::uint8_t lun[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::uint8_t cdb[10] = {0x26};
    std::uint32_t error = 0;
    std::uint8_t status = 0;
    std::uint16_t commandStatus = 0;
    EXPECT_TRUE(SendCISSPassthrough(error, node, lun, direction, cdb, 10, timeout, data.data(), dataLength, nullptr,
                                    0, status, commandStatus));
    return seen;
}

TEST(CissPassthrough, SizeThresholdChunkSizeTypeAndTimeoutClamping) {
    struct Case { std::uint32_t direction, length, timeout; unsigned long request; std::uint8_t type;
                  std::uint16_t sentTimeout; std::uint32_t bufferSize, chunk; };
    const Case cases[] = {
        {0, 65535, 5, kTwcissPassthru, 0xA0, 30, 65535, 0},
        {0, 128000, 1000, kTwcissBigPassthru, 0xA0, 600, 128000, 5120},
        {2, 131072, 60, kTwcissBigPassthru, 0x60, 60, 131072, 5120},
        {4, 512, 600, kTwcissPassthru, 0x60, 600, 512, 0},
        {5, 0, 31, kTwcissPassthru, 0x20, 31, 0, 0},
        {0, 0, 0, kTwcissPassthru, 0x20, 30, 0, 0},
        {2, 310000, 30, kTwcissBigPassthru, 0x60, 30, 310000, 10240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir " << c.direction << " length " << c.length);
        CissSeen seen = sendCiss(c.direction, c.length, c.timeout, "/dev/twciss/c0d0");
        EXPECT_EQ(seen.request, c.request);
        EXPECT_EQ(seen.type, c.type);
        EXPECT_EQ(seen.timeout, c.sentTimeout);
        EXPECT_EQ(seen.bufferSize, c.bufferSize);
        EXPECT_EQ(seen.chunk, c.chunk);
    }
    EXPECT_EQ(sendCiss(0, 512, 5, "/dev/twciss/c0d0").lun[7], 8);
}

TEST(CissPassthrough, BsgNodesUseSgIoVersion4WithAtLeastThirtySeconds) {
    EXPECT_EQ(sendCiss(0, 512, 5, "/dev/bsg/0:0:0:0").sgTimeout, 30000u);
    EXPECT_EQ(sendCiss(0, 512, 60, "/dev/bsg/0:0:0:0").sgTimeout, 60001u);
}

TEST(CissPassthrough, StatusAndBoundedSenseComeBackFromTheErrorInformation) {
    lowiotest::FakeMachine machine;
    machine.devices.responder = [](unsigned long, void* argument) {
        auto* r = static_cast<TwcissPassthru*>(argument);
        r->error.scsiStatus = 2;
        r->error.commandStatus = 1;
        r->error.senseLength = 200;      // more than the structure holds
        for (int i = 0; i < 32; ++i) r->error.sense[i] = static_cast<std::uint8_t>(0x70 + i);
        return 0;
    };
    DeviceNode node;
    node.Open(nodeFields("/dev/twciss/c0d0"), false);
    std::uint8_t lun[8] = {}, cdb[6] = {0x12}, data[96] = {};
    std::uint8_t sense[64];
    std::memset(sense, 0xEE, sizeof sense);
    std::uint32_t error = 0;
    std::uint8_t status = 0;
    std::uint16_t commandStatus = 0;
    EXPECT_TRUE(SendCISSPassthrough(error, node, lun, 0, cdb, 6, 30, data, 96, sense, 64, status, commandStatus));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(commandStatus, 1);
    EXPECT_EQ(sense[31], 0x70 + 31);
    EXPECT_EQ(sense[32], 0xEE);
}

TEST(CissPassthrough, FailuresReportErrnoAndOverlongCdbsAreNeverSent) {
    lowiotest::FakeMachine machine;
    machine.devices.responder = [](unsigned long, void*) { return -EIO; };
    DeviceNode node;
    node.Open(nodeFields("/dev/twciss/c0d0"), false);
    std::uint8_t lun[8] = {}, cdb[20] = {0x12};
    std::uint32_t error = 0;
    std::uint8_t status = 0;
    std::uint16_t commandStatus = 0;
    EXPECT_FALSE(SendCISSPassthrough(error, node, lun, 5, cdb, 6, 30, nullptr, 0, nullptr, 0, status, commandStatus));
    EXPECT_EQ(error, static_cast<std::uint32_t>(EIO));
    machine.devices.requests.clear();
    EXPECT_FALSE(SendCISSPassthrough(error, node, lun, 5, cdb, 20, 30, nullptr, 0, nullptr, 0, status, commandStatus));
    EXPECT_TRUE(machine.devices.requests.empty());
    // Between 64 KiB and the large-request threshold the 16-bit buffer size
    // cannot name the transfer: refused, never cut short.
    for (std::uint32_t length : {65536u, 127999u}) {
        std::vector<std::uint8_t> data(length);
        error = 0;
        EXPECT_FALSE(SendCISSPassthrough(error, node, lun, 0, cdb, 10, 30, data.data(), length, nullptr, 0, status,
                                         commandStatus));
        EXPECT_EQ(error, static_cast<std::uint32_t>(EINVAL));
        EXPECT_TRUE(machine.devices.requests.empty());
    }
}

TEST(CissMessage, TypeByDirectionWithAOneByteBuffer) {
    struct Case { std::uint32_t direction; std::uint8_t type; };
    for (const Case c : {Case{1, 0xA1}, Case{3, 0x61}, Case{5, 0x21}}) {
        lowiotest::FakeMachine machine;
        TwcissPassthru seen{};
        machine.devices.responder = [&](unsigned long, void* argument) {
            seen = *static_cast<TwcissPassthru*>(argument);
            static_cast<TwcissPassthru*>(argument)->error.commandStatus = 4;
            return 0;
        };
        DeviceNode node;
        node.Open(nodeFields("/dev/twciss/c0d0"), false);
        std::uint8_t lun[8] = {}, cdb[10] = {0x20};
        std::uint32_t error = 0;
        std::uint16_t commandStatus = 0;
        EXPECT_TRUE(SendCISSMessage(error, node, lun, c.direction, cdb, 10, 1, commandStatus));
        EXPECT_EQ(seen.type, c.type);
        EXPECT_EQ(seen.bufferSize, 1);
        EXPECT_EQ(seen.timeout, 30);
        EXPECT_EQ(commandStatus, 4);
    }
}

TEST(CsmiRequests, HeaderCarriesTheNodesControllerNumber) {
    lowiotest::FakeMachine machine;
    CsmiHeader seen{};
    machine.devices.responder = [&](unsigned long, void* argument) {
        seen = *static_cast<CsmiHeader*>(argument);
        static_cast<CsmiHeader*>(argument)->returnCode = 3;
        return 0;
    };
    DeviceNode node;
    node.Open(nodeFields("/dev/mpt2ctl:CSMIDEVID:2"), false);
    CsmiControllerConfigBuffer config;
    std::memset(&config, 0x55, sizeof config);
    EXPECT_TRUE(GetCSMIControllerConfig(config, node));
    EXPECT_EQ(machine.devices.requests.back(), kCsmiGetControllerConfig);
    EXPECT_EQ(seen.controllerNumber, 2u);
    EXPECT_EQ(seen.length, 200u);
    EXPECT_EQ(seen.timeout, 60u);
    EXPECT_EQ(config.slotNumber, 0);       // zeroed before the request

    std::uint8_t buffer[64] = {};
    std::uint32_t error = 0, returnCode = 0;
    EXPECT_TRUE(SendCSMIRequest(error, node, kCsmiGetPhyInfo, buffer, 64, returnCode));
    EXPECT_EQ(returnCode, 3u);
    EXPECT_EQ(seen.length, 64u);

    DeviceNode closed;
    EXPECT_FALSE(GetCSMIDriverInfo(*reinterpret_cast<CsmiDriverInfoBuffer*>(std::vector<std::uint8_t>(196).data()), closed));
}

TEST(CsmiSspPassthrough, BuildsTheBufferAndBoundsWhatComesBack) {
    struct Case { std::uint32_t direction; std::uint32_t returnCode; std::uint32_t dataBytes; bool ok;
                  std::uint32_t lengthAfter; std::uint32_t flags; std::uint16_t headerDirection; };
    const Case cases[] = {
        {0, 0, 116, true, 116, 1, 0},
        {0, 0, 5000, true, 116, 1, 0},    // the driver claims more than was asked for
        {0, 2, 116, false, 116, 1, 0},    // CSMI failure: length unchanged
        {2, 0, 0, true, 0, 2, 1},
        {5, 0, 0, true, 0, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir " << c.direction << " rc " << c.returnCode << " bytes " << c.dataBytes);
        lowiotest::FakeMachine machine;
        CsmiSspPassthruBuffer seen{};
        std::uint8_t firstData = 0;
        machine.devices.responder = [&](unsigned long request, void* argument) {
            EXPECT_EQ(request, kCsmiSspPassthru);
            auto* b = static_cast<CsmiSspPassthruBuffer*>(argument);
            seen = *b;
            const bool withData = b->header.length > kCsmiSspDataOffset;
            if (withData) firstData = reinterpret_cast<std::uint8_t*>(argument)[kCsmiSspDataOffset];
            b->header.returnCode = c.returnCode;
            b->status = 2;
            b->dataBytes = c.dataBytes;
            b->dataPresent = 2;
            b->responseLength[0] = 0;
            b->responseLength[1] = 18;
            b->response[0] = 0x70;
            b->response[17] = 0x99;
            if (withData) reinterpret_cast<std::uint8_t*>(argument)[kCsmiSspDataOffset] = 0xAB;
            return 0;
        };
        DeviceNode node;
        node.Open(nodeFields("/dev/mpt2ctl:CSMIDEVID:0"), false);
        CSMIAddress address{3, {0x50, 1, 2, 3, 4, 5, 6, 7}};
        std::uint8_t cdb[6] = {0x12, 0, 0, 0, 0x74, 0};
        std::vector<std::uint8_t> data(116, 0x11);
        std::uint32_t length = c.direction == 5 ? 0 : 116;
        std::uint8_t sense[40] = {};
        std::uint32_t error = 0;
        std::uint8_t status = 0;
        bool ok = SendCSMISSPPassthrough(error, node, c.direction, address, cdb, 6, data.data(), length, sense, 40, status);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(seen.header.length, kCsmiSspDataOffset + (c.direction == 5 ? 0 : 116));
        EXPECT_EQ(seen.header.direction, c.headerDirection);
        EXPECT_EQ(seen.flags, c.flags);
        EXPECT_EQ(seen.phyIdentifier, 3);
        EXPECT_EQ(seen.portIdentifier, 0xFF);
        EXPECT_EQ(seen.destinationSasAddress[7], 7);
        EXPECT_EQ(seen.cdbLength, 6);
        EXPECT_EQ(seen.cdb[4], 0x74);
        EXPECT_EQ(seen.dataLength, c.direction == 5 ? 0u : 116u);
        if (c.direction == 2) {
            EXPECT_EQ(firstData, 0x11);
            EXPECT_EQ(length, 0u);
        }
        if (c.direction == 0) {
            EXPECT_EQ(length, c.lengthAfter);
            EXPECT_EQ(data[0], c.ok ? 0xAB : 0x11);
            EXPECT_EQ(sense[17], c.ok ? 0x99 : 0);
        }
    }
}

TEST(CsmiActivity, PauseAndResumeSendTheSasAddressIn92Bytes) {
    for (bool pause : {true, false}) {
        lowiotest::FakeMachine machine;
        std::uint32_t length = 0;
        std::uint8_t sas0 = 0;
        machine.devices.responder = [&](unsigned long, void* argument) {
            length = static_cast<CsmiHeader*>(argument)->length;
            sas0 = static_cast<std::uint8_t*>(argument)[20];
            return 0;
        };
        DeviceNode node;
        node.Open(nodeFields("/dev/mpt2ctl:CSMIDEVID:0"), false);
        std::uint32_t error = 0;
        EXPECT_TRUE(SendCSMIActivityControl(error, node, CSMIAddress{1, {0x5C}}, pause));
        EXPECT_EQ(machine.devices.requests.back(), pause ? kCsmiPauseActivity : kCsmiResumeActivity);
        EXPECT_EQ(length, 92u);
        EXPECT_EQ(sas0, 0x5C);
    }
}

} // namespace
