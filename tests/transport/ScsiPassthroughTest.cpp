#include "transport/senders/ScsiPassthrough.h"

#include "LowIoFakes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace LinuxIoctl;

namespace {

DescriptorFields fieldsFor(const std::string& node, const std::string& key = "/sys/devices/pci0000:00/0000:00:02.0") {
    DescriptorFields fields;
    fields[Descriptor::kNode] = node;
    fields[Descriptor::kControllerKey] = key;
    return fields;
}

std::uint32_t word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

TEST(AacRawSrb, LayoutByDirectionAndReply) {
    struct Case { std::uint32_t direction; std::size_t size; std::uint32_t flags; std::uint32_t count; };
    const Case cases[] = {{5, 108, 0, 56}, {0, 120, 0x40, 68}, {2, 120, 0x80, 68}, {4, 120, 0xC0, 68}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        lowiotest::FakeMachine m;
        std::vector<std::uint8_t> seen;
        m.devices.responder = [&](unsigned long request, void* argument) {
            EXPECT_EQ(request, kAacSendRawSrb);
            auto* bytes = static_cast<std::uint8_t*>(argument);
            seen.assign(bytes, bytes + c.size);
            AacSrbReply reply{};
            reply.scsiStatus = 2;
            reply.srbStatus = 0x184;
            reply.dataTransferLength = 36;
            reply.senseDataSize = 200;      // more than the reply holds
            reply.senseData[0] = 0x70;
            reply.senseData[31] = 0x31;
            std::memcpy(bytes + c.count, &reply, c.size - c.count);
            return 0;
        };
        DeviceNode node;
        node.Open(fieldsFor("/dev/aac0"), false);
        std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0}, data[36] = {};
        std::uint8_t sense[64] = {};
        std::uint32_t transferred = 0, senseLength = 0;
        std::uint8_t status = 0, srbStatus = 0;
        ASSERT_TRUE(SendAacRawSrb(node, 1, 2, 3, 6, cdb, transferred, c.direction == 5 ? nullptr : data,
                                  c.direction == 5 ? 0 : 36, c.direction, senseLength, sense, 64, status, srbStatus));
        ASSERT_EQ(seen.size(), c.size);
        EXPECT_EQ(word(seen, 0), 0u);
        EXPECT_EQ(word(seen, 4), 1u);
        EXPECT_EQ(word(seen, 8), 2u);
        EXPECT_EQ(word(seen, 12), 3u);
        EXPECT_EQ(word(seen, 20), c.flags);
        EXPECT_EQ(word(seen, 24), c.count);
        EXPECT_EQ(word(seen, 32), 6u);
        EXPECT_EQ(seen[36], 0x12);
        EXPECT_EQ(seen[40], 36);
        if (c.direction != 5) {
            EXPECT_EQ(word(seen, 52), 1u);
            EXPECT_EQ(word(seen, 64), 36u);
        }
        EXPECT_EQ(transferred, 36u);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(srbStatus, 0x84);
        EXPECT_EQ(senseLength, 32u);
        EXPECT_EQ(sense[31], 0x31);
    }
}

TEST(AacRawSrb, RefusalsAndFailures) {
    lowiotest::FakeMachine m;
    int answer = 0;
    m.devices.responder = [&](unsigned long, void* argument) {
        static_cast<std::uint8_t*>(argument)[68] = 7;   // firmware status
        return answer;
    };
    DeviceNode node;
    node.Open(fieldsFor("/dev/aac0"), false);
    std::uint8_t cdb[20] = {0x28}, data[512];
    std::uint32_t transferred = 0, senseLength = 0;
    std::uint8_t status = 0, srbStatus = 0;
    EXPECT_FALSE(SendAacRawSrb(node, 0, 0, 0, 17, cdb, transferred, data, 512, 0, senseLength, nullptr, 0, status, srbStatus));
    EXPECT_FALSE(SendAacRawSrb(node, 0, 0, 0, 10, cdb, transferred, nullptr, 512, 0, senseLength, nullptr, 0, status, srbStatus));
    EXPECT_FALSE(SendAacRawSrb(node, 0, 0, 0, 10, cdb, transferred, data, 0, 2, senseLength, nullptr, 0, status, srbStatus));
    EXPECT_TRUE(m.devices.requests.empty());
    EXPECT_FALSE(SendAacRawSrb(node, 0, 0, 0, 10, cdb, transferred, data, 512, 0, senseLength, nullptr, 0, status, srbStatus));
    answer = -ENOTTY;
    EXPECT_FALSE(SendAacRawSrb(node, 0, 0, 0, 10, cdb, transferred, data, 512, 0, senseLength, nullptr, 0, status, srbStatus));
    EXPECT_EQ(m.devices.requests.size(), 2u);
}

TEST(ScsiPassthrough, ControllerAddressedReadThroughAacraidWrapsASspBuffer) {
    lowiotest::FakeMachine m;
    std::vector<std::uint8_t> srb, csmi;
    m.devices.responder = [&](unsigned long, void* argument) {
        auto* bytes = static_cast<std::uint8_t*>(argument);
        srb.assign(bytes, bytes + 68);
        std::uintptr_t address = word(srb, 56) | static_cast<std::uintptr_t>(word(srb, 60)) << 32;
        auto* payload = reinterpret_cast<std::uint8_t*>(address);
        csmi.assign(payload, payload + word(srb, 64));
        payload[368] = 0xD0;            // first data byte
        payload[104] = 2;               // sense present
        payload[106] = 0;
        payload[107] = 2;               // two bytes of response
        payload[108] = 0x70;
        payload[109] = 0x05;
        payload[110] = 0x77;
        AacSrbReply reply{};
        reply.scsiStatus = 0;
        std::memcpy(bytes + 68, &reply, sizeof reply);
        return 0;
    };
    DeviceNode node;
    node.Open(fieldsFor("/dev/aac0"), false);
    std::uint8_t cdb[10] = {0x28, 0, 0, 0, 0, 8, 0, 0, 1, 0};
    std::vector<std::uint8_t> data(512);
    std::uint8_t sense[16] = {};
    std::uint32_t error = 0, length = 512, senseLength = 16;
    std::uint8_t status = 0xFF;
    ASSERT_TRUE(SendSCSIPassthrough(error, node, 1, "CISS:0000004000000000", "SCSI:0:3:1", "LOCAL_LOGICAL_DEVICE", 0,
                                    cdb, 10, data.data(), length, 60, sense, senseLength, status));
    // Carrier SRB: target from the attached address, direction both, CSMI marker CDB.
    EXPECT_EQ(word(srb, 8), 3u);
    EXPECT_EQ(word(srb, 12), 1u);
    EXPECT_EQ(word(srb, 20), 0xC0u);
    const std::uint8_t carrier[16] = {0x27, 0, 0, 0, 0, 24, 0x68, 0x03, 0x74, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(carrier, carrier + 16, srb.begin() + 36));
    ASSERT_EQ(csmi.size(), 884u);
    EXPECT_EQ(word(csmi, 0), 28u);
    EXPECT_EQ(word(csmi, 12), 60u);
    EXPECT_EQ(word(csmi, 16), 24u);
    EXPECT_EQ(word(csmi, 24), 856u);
    EXPECT_EQ(csmi[43], 0x40);          // LUN address at 40
    EXPECT_EQ(csmi[48], 10);
    EXPECT_EQ(csmi[52], 0x28);
    EXPECT_EQ(word(csmi, 68), 1u);
    EXPECT_EQ(word(csmi, 96), 512u);
    EXPECT_EQ(data[0], 0xD0);
    EXPECT_EQ(sense[1], 0x05);
    EXPECT_EQ(sense[2], 0);             // only the response length was copied
    EXPECT_EQ(status, 0);
    EXPECT_EQ(length, 512u);
    EXPECT_EQ(senseLength, 16u);
}

TEST(ScsiPassthrough, SgIoHeadersByNodeKind) {
    struct Case { std::string node; std::uint32_t direction; int sgDirection; };
    const Case cases[] = {
        {"/dev/sg3", 0, SG_DXFER_FROM_DEV}, {"/dev/sg3", 2, SG_DXFER_TO_DEV},
        {"/dev/sg3", 4, SG_DXFER_TO_FROM_DEV}, {"/dev/sg3", 5, SG_DXFER_NONE},
        {"/dev/bsg/1:0:0:0", 0, 0}, {"/dev/bsg/1:0:0:0", 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node + " " + std::to_string(c.direction));
        lowiotest::FakeMachine m;
        sg_io_hdr v3{};
        sg_io_v4 v4{};
        m.devices.responder = [&](unsigned long request, void* argument) {
            EXPECT_EQ(request, kSgIo);
            if (*static_cast<int*>(argument) == 'S') {
                v3 = *static_cast<sg_io_hdr*>(argument);
                static_cast<sg_io_hdr*>(argument)->status = 2;
            } else {
                v4 = *static_cast<sg_io_v4*>(argument);
                static_cast<sg_io_v4*>(argument)->device_status = 0x102;
            }
            return 0;
        };
        DeviceNode node;
        node.Open(fieldsFor(c.node), false);
        std::uint8_t cdb[6] = {0x12}, data[96], sense[32];
        std::uint32_t error = 0, length = 96, senseLength = 32;
        std::uint8_t status = 0;
        ASSERT_TRUE(SendSCSIPassthrough(error, node, 5, "", "", "", c.direction, cdb, 6, data, length, 60, sense,
                                        senseLength, status));
        EXPECT_EQ(status, 2);
        if (node.bsg) {
            EXPECT_EQ(v4.guard, 'Q');
            EXPECT_EQ(v4.timeout, 60001u);
            EXPECT_EQ(v4.request_len, 6u);
            EXPECT_EQ(v4.max_response_len, 32u);
            EXPECT_EQ(v4.din_xfer_len, 96u);
            EXPECT_EQ(v4.dout_xfer_len, c.direction == 4 ? 96u : 0u);
        } else {
            EXPECT_EQ(v3.dxfer_direction, c.sgDirection);
            EXPECT_EQ(v3.timeout, 60001u);
            EXPECT_EQ(v3.cmd_len, 6);
            EXPECT_EQ(v3.mx_sb_len, 32);
            EXPECT_EQ(v3.dxfer_len, 96u);
        }
    }
}

TEST(ScsiPassthrough, KindZeroNeedsACissAddressAndFailuresCarryErrno) {
    lowiotest::FakeMachine m;
    m.devices.responder = [](unsigned long request, void* argument) {
        if (request == kTwcissPassthru) {
            EXPECT_EQ(static_cast<TwcissPassthru*>(argument)->lunAddress[3], 0x40);
            return 0;
        }
        return -EIO;
    };
    DeviceNode node;
    node.Open(fieldsFor("/dev/twciss/c0d0"), false);
    std::uint8_t cdb[6] = {0x12}, data[8], status = 0;
    std::uint32_t error = 0, length = 8, senseLength = 0;
    EXPECT_TRUE(SendSCSIPassthrough(error, node, 0, "CISS:0000004000000000", "", "", 0, cdb, 6, data, length, 30,
                                    nullptr, senseLength, status));
    EXPECT_FALSE(SendSCSIPassthrough(error, node, 0, "BMIC:3", "", "", 0, cdb, 6, data, length, 30, nullptr,
                                     senseLength, status));
    EXPECT_FALSE(SendSCSIPassthrough(error, node, 5, "", "", "", 0, cdb, 6, data, length, 30, nullptr, senseLength, status));
    EXPECT_EQ(error, static_cast<std::uint32_t>(EIO));
}

TEST(AacSmpPassthrough, BuildsTheSmpBufferAndReadsTheResponse) {
    lowiotest::FakeMachine m;
    std::vector<std::uint8_t> srb, csmi;
    m.devices.responder = [&](unsigned long, void* argument) {
        auto* bytes = static_cast<std::uint8_t*>(argument);
        srb.assign(bytes, bytes + 68);
        std::uintptr_t address = word(srb, 56) | static_cast<std::uintptr_t>(word(srb, 60)) << 32;
        auto* payload = reinterpret_cast<std::uint8_t*>(address);
        csmi.assign(payload, payload + word(srb, 64));
        payload[1072] = 0x41;
        payload[1073] = 0x10;
        payload[1074] = 0x00;
        payload[1075] = 0x0A;
        payload[1076] = 0xBE;
        AacSrbReply reply{};
        std::memcpy(bytes + 68, &reply, sizeof reply);
        return 0;
    };
    DeviceNode node;
    node.Open(fieldsFor("/dev/aac1"), false);
    const std::uint8_t sas[8] = {0x50, 0, 0, 0, 0, 0, 0, 0x3F};
    std::vector<std::uint8_t> request(2000, 0x5A), response(4);
    std::uint8_t frame = 0x40, function = 0x10, result = 0xFF, reserved = 0;
    std::uint32_t error = 0;
    ASSERT_TRUE(SendAacSMPPassthrough(error, node, 1, "SCSI:0:9:0", "SCSI:1:2:0", "EXPANDER", 4, 5, sas, frame,
                                      function, 0, 7, request.data(), 2000, result, reserved, response.data(), 4));
    EXPECT_EQ(word(srb, 4), 1u);        // the attached address for anything but a controller
    EXPECT_EQ(word(srb, 8), 2u);
    EXPECT_EQ(srb[36 + 5], 23);
    ASSERT_EQ(csmi.size(), 2092u);
    EXPECT_EQ(word(csmi, 24), 2064u);
    EXPECT_EQ(csmi[28], 4);
    EXPECT_EQ(csmi[29], 5);
    EXPECT_EQ(csmi[39], 0x3F);
    EXPECT_EQ(word(csmi, 40), 1016u);   // request bytes are bounded
    EXPECT_EQ(csmi[44], 0x40);
    EXPECT_EQ(csmi[47], 7);
    EXPECT_EQ(csmi[48 + 1015], 0x5A);
    EXPECT_EQ(csmi[48 + 1016], 0);
    EXPECT_EQ(frame, 0x41);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(reserved, 0x0A);
    EXPECT_EQ(response[0], 0xBE);

    EXPECT_FALSE(SendAacSMPPassthrough(error, node, 2, "", "", "", 0, 0, sas, frame, function, 0, 0, nullptr, 0,
                                       result, reserved, nullptr, 0));
}

struct AacFixture {
    lowiotest::FakeMachine m;
    AacFixture() {
        m.files.dir("/sys/devices/pci0/0000:05:00.0/host5");
        for (int h : {0, 1, 2, 3, 4, 5, 12}) {
            std::string name = h == 1 || h == 3 || h == 12 ? "aacraid \n" : "ahci\n";
            m.files.file("/sys/class/scsi_host/host" + std::to_string(h) + "/proc_name", name);
        }
        m.files.file("/proc/devices", "Character devices:\n  1 mem\n 10 misc\n251 aac\n252 aacraid2\n");
    }
};

TEST(AacNodeName, CountsAacraidHostsBelowAndCreatesTheNode) {
    AacFixture f;
    std::string node;
    EXPECT_TRUE(GetAACNodeName("/sys/devices/pci0/0000:05:00.0", node));
    EXPECT_EQ(node, "/dev/aac2");
    EXPECT_EQ(f.m.files.calls, (std::vector<std::string>{"mknod /dev/aac2 251:2 c"}));
    f.m.files.calls.clear();
    EXPECT_TRUE(GetAACNodeName("/sys/devices/pci0/0000:05:00.0", node));
    EXPECT_TRUE(f.m.files.calls.empty());
}

TEST(AacNodeName, ReplacesOnlyCharacterNodesOfAnotherDriver) {
    {
        AacFixture f;
        f.m.files.nodes["/dev/aac2"] = {180, 2, true};
        std::string node;
        EXPECT_TRUE(GetAACNodeName("/sys/devices/pci0/0000:05:00.0", node));
        EXPECT_EQ(f.m.files.calls, (std::vector<std::string>{"unlink /dev/aac2", "mknod /dev/aac2 251:2 c"}));
    }
    {
        AacFixture f;
        f.m.files.nodes["/dev/aac2"] = {251, 2, false};   // a block node is never removed
        std::string node;
        EXPECT_FALSE(GetAACNodeName("/sys/devices/pci0/0000:05:00.0", node));
        EXPECT_TRUE(f.m.files.calls.empty());
    }
    {
        AacFixture f;
        f.m.files.file("/dev/aac2", "not a node");
        std::string node;
        EXPECT_FALSE(GetAACNodeName("/sys/devices/pci0/0000:05:00.0", node));
        EXPECT_TRUE(f.m.files.calls.empty());
    }
}

TEST(AacNodeName, FailsWithoutHostOrMajorNumber) {
    AacFixture f;
    std::string node;
    f.m.files.dir("/sys/devices/pci0/0000:06:00.0");
    EXPECT_FALSE(GetAACNodeName("/sys/devices/pci0/0000:06:00.0", node));
    f.m.files.file("/proc/devices", "Character devices:\n  1 mem\n");
    EXPECT_FALSE(GetAACNodeName("/sys/devices/pci0/0000:05:00.0", node));
    EXPECT_EQ(node, "/dev/aac2");
    f.m.files.mknodResult = -EPERM;
    f.m.files.file("/proc/devices", "251 aac\n");
    EXPECT_FALSE(GetAACNodeName("/sys/devices/pci0/0000:05:00.0", node));
}

TEST(AacAdapterInfo, AddressAndRevisionFromTheFibs) {
    lowiotest::FakeMachine m;
    std::vector<std::uint16_t> commands;
    m.devices.responder = [&](unsigned long request, void* argument) {
        auto* bytes = static_cast<std::uint8_t*>(argument);
        if (request == kAacSendFib) {
            std::uint16_t command;
            std::memcpy(&command, bytes + 4, 2);
            commands.push_back(command);
            EXPECT_EQ(bytes[6], 4);
            EXPECT_EQ(bytes[10] | bytes[11] << 8, 512);
            if (command == 703) bytes[114] = 1;
            if (command == 706) {
                const std::uint16_t address[3] = {0, 7, 0};
                std::memcpy(bytes + 232, address, 6);
            }
            return 0;
        }
        if (request == kAacMiniportRevCheck) {
            bytes[7] = 1;
            bytes[6] = 2;
            bytes[4] = 3;
            const std::uint32_t build = 50983;
            std::memcpy(bytes + 8, &build, 4);
            return 0;
        }
        return -EINVAL;
    };
    DescriptorFields fields = fieldsFor("/dev/aac0");
    EXPECT_TRUE(ReadAacAdapterInfo(fields));
    EXPECT_EQ(commands, (std::vector<std::uint16_t>{703, 706}));
    EXPECT_EQ(fields[Descriptor::kAddress], "SCSI:0:7:0");
    EXPECT_EQ(fields[Descriptor::kAttachedAddress], "SCSI:0:7:0");
    EXPECT_EQ(fields[Descriptor::kDriverVersion], "1.2.3.50983\n");

    m.devices.responder = [](unsigned long, void*) { return 0; };   // no supplemental flag
    DescriptorFields other = fieldsFor("/dev/aac0");
    EXPECT_FALSE(ReadAacAdapterInfo(other));
    EXPECT_EQ(other[Descriptor::kAddress], "");
}

TEST(Rescan, BsgWritesTheRescanFileButReportsFalse) {
    lowiotest::FakeMachine m;
    m.files.dir("/sys/devices/pci0/0000:07:00.0");
    DescriptorFields bsg = fieldsFor("/dev/bsg/7:0:0:0", "/sys/devices/pci0/0000:07:00.0");
    bsg[Descriptor::kTransportKind] = "0";
    EXPECT_FALSE(RescanByDescriptor(BuildDeviceDescriptor(bsg)));
    EXPECT_EQ(m.files.calls, (std::vector<std::string>{"write /sys/devices/pci0/0000:07:00.0/rescan=1"}));
    EXPECT_TRUE(m.devices.requests.empty());

    DescriptorFields ciss = fieldsFor("/dev/twciss/c0d0");
    ciss[Descriptor::kTransportKind] = "0";
    EXPECT_TRUE(RescanByDescriptor(BuildDeviceDescriptor(ciss)));
    EXPECT_EQ(m.devices.requests.back(), kTwcissRegisterNewDisk);
    ciss[Descriptor::kTransportKind] = "5";
    EXPECT_FALSE(RescanByDescriptor(BuildDeviceDescriptor(ciss)));

    std::uint32_t reset = 2, seen = 0;
    m.devices.responder = [&](unsigned long request, void* argument) {
        EXPECT_EQ(request, kAacResetIop);
        seen = *static_cast<std::uint32_t*>(argument);
        return 0;
    };
    EXPECT_TRUE(ResetAdapterByDescriptor(BuildDeviceDescriptor(fieldsFor("/dev/aac0")), &reset));
    EXPECT_EQ(seen, 2u);
}

} // namespace
