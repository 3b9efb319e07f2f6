#include "FakeTransports.h"

#include "commands/ATACommand.h"
#include "commands/NVMECommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace testsupport;
using Interface::SysMod::Command::ATARequest;

namespace {

class FakeAtaDevice : public ATADevice {
public:
    bool Submit(ATACommand& command) override {
        auto& request = *command.GetRequest();
        seen.push_back(request);
        skipLookup.push_back(command.GetSkipCacheLookup());
        if (request.data != nullptr && !data.empty())
            std::memcpy(request.data, data.data(), std::min<std::size_t>(data.size(), request.dataLength));
        request.returned = returned;
        request.responseCode = responseCode;
        return delivered;
    }
    std::vector<ATARequest> seen;
    std::vector<bool> skipLookup;
    Bytes data;
    Interface::SysMod::Command::ATARegisters returned{};
    std::uint8_t responseCode = 0;
    bool delivered = true;
};

// The registers in the order of the ATA PASS-THROUGH(16) CDB: FEATURES 15:8,
// FEATURES 7:0, COUNT 15:8, COUNT 7:0, LBA 31:24, 7:0, 39:32, 15:8, 47:40,
// 23:16, DEVICE, COMMAND.
Bytes registers(const ATARequest& r) {
    return {r.previousFeature, r.feature,  r.previousCount,   r.count,   r.previousLbaLow, r.lbaLow,
            r.previousLbaMid,  r.lbaMid,   r.previousLbaHigh, r.lbaHigh, r.device,         r.command};
}

} // namespace

TEST(AtaCommands, RegistersOfEachClass) {
    struct Case {
        const char* name;
        std::function<void(FakeAtaDevice&)> send;
        Bytes registers;
        std::uint32_t direction;
        std::uint32_t dataLength;
    };
    static std::uint8_t log[1024];
    const std::uint16_t logLength = 1024;
    auto sending = [](auto make) {
        return [make](FakeAtaDevice& device) {
            auto command = make();
            command->Send(device);
        };
    };
    const Case cases[] = {
        {"identify", sending([] { return std::make_unique<ATAIdentify>(); }), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEC},
         0, 512},
        {"read log ext", sending([&] { return std::make_unique<ATAReadLogExt>(0x30, 0x02, 2, log, logLength); }),
         {0, 0, 0, 2, 0, 0x30, 0, 0x02, 0, 0, 0, 0x2F}, 0, 1024},
        {"request sense data", sending([] { return std::make_unique<ATARequestSense>(); }),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0B}, 5, 0},
        {"overwrite", sending([] { return std::make_unique<ATASanitizeOverwrite>(false); }),
         {0, 0x14, 0, 0x01, 0, 0, 0x57, 0, 0x4F, 0, 0, 0xB4}, 5, 0},
        {"overwrite, flag set", sending([] { return std::make_unique<ATASanitizeOverwrite>(true); }),
         {0, 0x14, 0, 0x11, 0, 0, 0x57, 0, 0x4F, 0, 0, 0xB4}, 5, 0},
        {"crypto scramble", sending([] { return std::make_unique<ATASanitizeCryptoScramble>(true); }),
         {0, 0x11, 0, 0x08, 0x43, 0x70, 0, 0x79, 0, 0x72, 0, 0xB4}, 5, 0},
        {"block erase", sending([] { return std::make_unique<ATASanitizeBlockErase>(false); }),
         {0, 0x12, 0, 0x00, 0x42, 0x72, 0, 0x45, 0, 0x6B, 0, 0xB4}, 5, 0},
        {"clear failed sanitize", sending([] { return std::make_unique<ATAClearFailedSanitize>(); }),
         {0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0xB4}, 5, 0},
        {"sanitize status", sending([] { return std::make_unique<ATAGetSanitizeStatus>(); }),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB4}, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAtaDevice device;
        c.send(device);
        ASSERT_EQ(device.seen.size(), 1u);
        EXPECT_EQ(registers(device.seen[0]), c.registers);
        EXPECT_EQ(device.seen[0].direction, c.direction);
        EXPECT_EQ(device.seen[0].dataLength, c.dataLength);
        EXPECT_TRUE(device.skipLookup[0]);
    }
}

TEST(AtaCommands, IdentifyPutsTextsInReadingOrder) {
    FakeAtaDevice device;
    device.data.assign(512, 0);
    device.data[54] = 'B';
    device.data[55] = 'A';
    device.data[20] = '2';
    device.data[21] = '1';
    device.data[200] = 0x10;
    device.data[201] = 0x27;
    ATAIdentify identify;
    EXPECT_TRUE(identify.Send(device));
    EXPECT_EQ(identify.GetBuffer()[54], 'A');
    EXPECT_EQ(identify.GetBuffer()[55], 'B');
    EXPECT_EQ(identify.GetBuffer()[20], '1');
    std::uint64_t sectors;
    std::memcpy(&sectors, identify.GetBuffer() + 200, 8);
    EXPECT_EQ(sectors, 10000u);

    // A failed command is not decoded, but its registers are still kept.
    FakeAtaDevice failing;
    failing.delivered = false;
    failing.data = device.data;
    failing.returned.error = 0x04;
    failing.returned.status = 0x51;
    ATAIdentify failed;
    EXPECT_FALSE(failed.Send(failing));
    EXPECT_EQ(failed.GetBuffer()[54], 'B');
    EXPECT_EQ(failed.GetReturnedRegistersText(), "04 00 00 00 00 00 00 00 00 00 51");
}

TEST(AtaCommands, SanitizeStatusReadsTheReturnedRegisters) {
    FakeAtaDevice device;
    device.returned.error = 0x04;
    device.returned.count15_8 = 0x12;
    device.returned.count7_0 = 0x34;
    device.returned.lba47_40 = 0x40;
    device.returned.lba15_8 = 0x80;
    device.returned.lba7_0 = 0x01;
    device.responseCode = 0x70;
    ATAGetSanitizeStatus status;
    EXPECT_TRUE(status.Send(device));
    EXPECT_TRUE(status.IsAborted());
    EXPECT_TRUE(status.IsFixedFormat());
    EXPECT_TRUE(status.IsCountUpperSet());
    EXPECT_EQ(status.GetStatusCount(), 0x1234);
    EXPECT_EQ(status.GetProgress(), 0x8001);
    EXPECT_EQ(status.GetReturnedRegistersText(), "04 12 34 00 01 00 80 40 00 00 00");

    device.responseCode = 0x72;
    device.returned = {};
    ATAGetSanitizeStatus descriptor;
    descriptor.Send(device);
    EXPECT_FALSE(descriptor.IsFixedFormat());
    EXPECT_FALSE(descriptor.IsAborted());
}

namespace {

class FakeNvmeDevice : public NVMEDevice {
public:
    bool Submit(NVMECommand& command) override {
        auto& request = *command.GetRequest();
        seen.push_back(request);
        if (!data.empty())
            std::memcpy(request.data, data.data(), std::min<std::size_t>(data.size(), request.dataLength));
        return status == 0;
    }
    std::vector<Interface::SysMod::Command::NVMeRequest> seen;
    Bytes data;
    int status = 0;
};

} // namespace

TEST(NvmeCommands, AdminCommandsAndTheirBuffers) {
    FakeNvmeDevice device;
    device.data.assign(100, 0xAB);
    NVMEIdentifyController identify;
    EXPECT_TRUE(identify.Send(device));
    const auto& id = device.seen[0];
    EXPECT_EQ(id.admin.opcode, 0x06);
    EXPECT_EQ(id.admin.nsid, 0u);
    EXPECT_EQ(id.admin.cdw10, 1u);
    EXPECT_EQ(id.admin.data_len, 4096u);
    EXPECT_EQ(id.dataLength, 4096u);
    EXPECT_EQ(id.admin.addr, reinterpret_cast<std::uintptr_t>(identify.GetBuffer()));
    EXPECT_EQ(identify.GetBuffer()[99], 0xAB);
    EXPECT_EQ(identify.GetBuffer()[100], 0x55);
    EXPECT_EQ(identify.GetBuffer()[4095], 0x55);

    NVMEGetLogPage health;
    device.status = 1;
    EXPECT_FALSE(health.Send(device));
    const auto& log = device.seen[1];
    EXPECT_EQ(log.admin.opcode, 0x02);
    EXPECT_EQ(log.admin.nsid, 0xFFFFFFFFu);
    EXPECT_EQ(log.admin.cdw10, 0x007F0002u);
    EXPECT_EQ(log.admin.data_len, 512u);
    EXPECT_EQ(log.direction, 0u);
}

TEST(AtaAndNvmeCommands, TimeoutsTravelInTheRequest) {
    FakeAtaDevice ata;
    ATAGetSanitizeStatus status;
    status.SetTimeout(30);
    status.Send(ata);
    ASSERT_EQ(ata.seen.size(), 1u);
    EXPECT_EQ(ata.seen[0].timeout, 30u);

    FakeNvmeDevice nvme;
    NVMEGetLogPage health;
    health.SetTimeout(12);
    health.Send(nvme);
    ASSERT_EQ(nvme.seen.size(), 1u);
    EXPECT_EQ(nvme.seen[0].timeout, 12u);
    EXPECT_EQ(nvme.seen[0].admin.timeout_ms, 0u);   // the driver chooses
}
