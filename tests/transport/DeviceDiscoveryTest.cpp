#include "transport/identification/ControllerIdentification.h"
#include "transport/scan/LogicalDeviceDiscovery.h"
#include "transport/scan/PhysicalDeviceDiscovery.h"

#include "LowIoFakes.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>

using namespace LinuxIoctl;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string controllerDescriptor(const std::string& kind = "0", const std::string& deviceKind = "ARRAY_CONTROLLER",
                                 const std::string& subsystem = "1C5E0801") {
    DescriptorFields f;
    f[Descriptor::kPciSubsystem] = subsystem;
    f[Descriptor::kControllerKey] = "/sys/devices/pci0/0000:0b:00.0";
    f[Descriptor::kNode] = kind == "2" ? "/dev/mpt2ctl:CSMIDEVID:1" : "/dev/twciss/c0d0";
    f[Descriptor::kTransportKind] = kind;
    f[Descriptor::kAddress] = kind == "2" ? "" : "CISS:0000000000000000";
    f[Descriptor::kDeviceKind] = deviceKind;
    return BuildDeviceDescriptor(f);
}

DescriptorFields split(const std::string& d) {
    DescriptorFields f;
    ParseDeviceDescriptor(d, f);
    return f;
}

// A controller answering LUN reports over the pass-through: header then entries.
struct LunReports {
    std::vector<Bytes> entries;     // 24 bytes each
    std::uint32_t claimedLength = UINT32_MAX;   // header length of the first answer, when set
    std::uint32_t secondLength = UINT32_MAX;    // header length of the second answer, when set
    std::uint8_t status = 0;
    std::vector<std::uint8_t> opcodes;
    std::vector<std::uint32_t> allocations;

    void install(lowiotest::FakeMachine& m) {
        m.devices.responder = [this](unsigned long request, void* argument) {
            if (request != kTwcissPassthru && request != kTwcissBigPassthru) return -EINVAL;
            auto* r = static_cast<TwcissPassthru*>(argument);
            opcodes.push_back(r->cdb[0]);
            std::uint32_t allocation = r->cdb[6] << 24 | r->cdb[7] << 16 | r->cdb[8] << 8 | r->cdb[9];
            allocations.push_back(allocation);
            Bytes reply(8, 0);
            std::uint32_t length = static_cast<std::uint32_t>(entries.size() * 24);
            if (allocations.size() == 1 && claimedLength != UINT32_MAX) length = claimedLength;
            if (allocations.size() == 2 && secondLength != UINT32_MAX) length = secondLength;
            reply[0] = static_cast<std::uint8_t>(length >> 24);
            reply[1] = static_cast<std::uint8_t>(length >> 16);
            reply[2] = static_cast<std::uint8_t>(length >> 8);
            reply[3] = static_cast<std::uint8_t>(length);
            for (const auto& e : entries) reply.insert(reply.end(), e.begin(), e.end());
            std::memcpy(r->buffer, reply.data(), std::min<std::size_t>(reply.size(), r->bufferSize));
            r->error.scsiStatus = status;
            return 0;
        };
    }
};

Bytes entry(Bytes lun, Bytes rest = {}) {
    lun.resize(24, 0);
    for (std::size_t i = 0; i < rest.size(); ++i) lun[8 + i] = rest[i];
    return lun;
}

TEST(LogicalDiscovery, LocalAndExternalDevicesFromTheReport) {
    lowiotest::FakeMachine m;
    LunReports reports;
    Bytes wwid(16);
    for (int i = 0; i < 16; ++i) wwid[i] = static_cast<std::uint8_t>(0xA0 + i);
    reports.entries = {
        entry({0x02, 0x00, 0x00, 0x40, 0x00, 0, 0, 0}, wwid),
        entry({0x01, 0x01, 0x00, 0x40, 0x01, 0, 0, 0}, wwid),    // external, number 257
        entry({0x02, 0x00, 0x00, 0x40, 0x00, 0, 0, 1}),          // same number: the later stays
    };
    reports.install(m);
    DescriptorList external;
    LogicalDeviceMap local;
    local[9] = "stale";
    EXPECT_EQ(DiscoverCISSLogicalDevices(controllerDescriptor(), external, local), 3u);
    EXPECT_EQ(reports.opcodes, (std::vector<std::uint8_t>{0xC2, 0xC2}));
    EXPECT_EQ(reports.allocations, (std::vector<std::uint32_t>{8, 80}));
    ASSERT_EQ(local.size(), 1u);
    auto l = split(local.find(2)->second);
    EXPECT_EQ(l[Descriptor::kAddress], "CISS:0200004000000001");
    EXPECT_EQ(l[Descriptor::kDeviceNumber], "2");
    EXPECT_EQ(l[Descriptor::kDeviceKind], "LOCAL_LOGICAL_DEVICE");
    EXPECT_EQ(l[Descriptor::kUniqueVolumeId], std::string(32, '0'));
    EXPECT_EQ(l[Descriptor::kTransportKind], "0");
    EXPECT_EQ(l[Descriptor::kNode], "/dev/twciss/c0d0");
    EXPECT_EQ(l[Descriptor::kAttachedAddress], "CISS:0000000000000000");
    ASSERT_EQ(external.size(), 1u);
    auto e = split(*external.begin());
    EXPECT_EQ(e[Descriptor::kDeviceKind], "EXTERNAL_LOGICAL_DEVICE");
    EXPECT_EQ(e[Descriptor::kDeviceNumber], "257");
    EXPECT_EQ(e[Descriptor::kUniqueVolumeId], "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF");
}

TEST(LogicalDiscovery, ReversedIdentifiersOpcodeByKindAndMalformedReports) {
    {
        lowiotest::FakeMachine m;
        LunReports reports;
        Bytes wwid(16);
        for (int i = 0; i < 16; ++i) wwid[i] = static_cast<std::uint8_t>(i);
        reports.entries = {entry({0, 0, 0, 0x40, 1, 0, 0, 0}, wwid)};
        reports.install(m);
        // The setting names a model the identification table knows.
        const std::string setting = g_reversedIdentifierSubsystemId;
        EXPECT_EQ(GetControllerNameByBoardId(std::to_string(std::stoul(setting, nullptr, 16)), ""),
                  "ATTR_VALUE_CONTROLLER_NAME_VELAR_M750");
        g_reversedIdentifierSubsystemId = "1C5E0801";
        DescriptorList external;
        LogicalDeviceMap local;
        EXPECT_EQ(DiscoverCISSLogicalDevices(controllerDescriptor(), external, local), 1u);
        g_reversedIdentifierSubsystemId = setting;
        EXPECT_EQ(split(*external.begin())[Descriptor::kUniqueVolumeId], "03020100070605040B0A09080F0E0D0C");
    }
    struct Case { std::uint32_t claimed; std::uint8_t status; std::size_t requests; };
    const Case cases[] = {
        {0, 0, 1}, {23, 0, 1}, {0xFFFFFFF0, 0, 1}, {24, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claimed);
        lowiotest::FakeMachine m;
        LunReports reports;
        reports.entries = {entry({1, 0, 0, 0x40, 0, 0, 0, 0})};
        reports.claimedLength = c.claimed;
        reports.status = c.status;
        reports.install(m);
        DescriptorList external;
        LogicalDeviceMap local;
        EXPECT_EQ(DiscoverCISSLogicalDevices(controllerDescriptor(), external, local), 0u);
        EXPECT_TRUE(local.empty());
        EXPECT_TRUE(external.empty());
        EXPECT_EQ(reports.opcodes.size(), c.requests);
    }
    lowiotest::FakeMachine m;
    LunReports reports;
    reports.install(m);
    DescriptorList external;
    LogicalDeviceMap local;
    DescriptorFields aac = split(controllerDescriptor("1"));
    aac[Descriptor::kNode] = "/dev/aac0";
    aac[Descriptor::kAddress] = "SCSI:0:7:0";
    m.devices.responder = [&](unsigned long request, void* argument) {
        EXPECT_EQ(request, kAacSendRawSrb);
        reports.opcodes.push_back(static_cast<AacSrb*>(argument)->cdb[0]);
        return -EIO;
    };
    EXPECT_EQ(DiscoverCISSLogicalDevices(BuildDeviceDescriptor(aac), external, local), 0u);
    EXPECT_EQ(reports.opcodes, (std::vector<std::uint8_t>{0xC4}));
}

TEST(LogicalDiscovery, DriveNumberDescriptors) {
    LogicalDeviceMap local;
    EXPECT_TRUE(AddBMICLogicalDriveDescriptor(controllerDescriptor(), 3, local));
    EXPECT_FALSE(AddBMICLogicalDriveDescriptor(controllerDescriptor(), 3, local));
    EXPECT_TRUE(AddBMICLogicalDriveDescriptor(controllerDescriptor(), 1, local));
    ASSERT_EQ(local.size(), 2u);
    EXPECT_EQ(local.begin()->first, 1);
    auto f = split(local.find(3)->second);
    EXPECT_EQ(f[Descriptor::kAddress], "BMIC:3");
    EXPECT_EQ(f[Descriptor::kTransportKind], "4");
    EXPECT_EQ(f[Descriptor::kDeviceNumber], "3");
    EXPECT_EQ(f[Descriptor::kDeviceKind], "LOCAL_LOGICAL_DRIVE");
    EXPECT_EQ(f[Descriptor::kAttachedAddress], "CISS:0000000000000000");
    EXPECT_EQ(f[Descriptor::kUniqueVolumeId], "");
}

TEST(PhysicalMemory, ReadsTheBiosWindowDirectlyAndOtherRangesByPage) {
    struct Case { std::uint64_t address; std::size_t length; std::size_t readLength; std::uint64_t readOffset; };
    const Case cases[] = {
        {0xF0000, 0x10000, 0x10000, 0xF0000},
        {0xDFFF8, 16, 0xFF8 + 16, 0xDF000},
        {0xFFFF0, 32, 0xFF0 + 32, 0xFF000},
    };
    for (const auto& c : cases) {
        lowiotest::FakeMachine m;
        m.devices.reader = [](void* buffer, std::size_t length, std::uint64_t offset) {
            auto* bytes = static_cast<std::uint8_t*>(buffer);
            for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(offset + i);
            return static_cast<long>(length);
        };
        Bytes out(c.length);
        EXPECT_TRUE(ReadPhysicalMemory(c.address, out.data(), c.length));
        ASSERT_EQ(m.devices.reads.size(), 1u);
        EXPECT_EQ(m.devices.opens[0].path, "/dev/mem");
        EXPECT_EQ(m.devices.opens[0].flags, O_RDONLY);
        EXPECT_EQ(m.devices.reads[0].length, c.readLength);
        EXPECT_EQ(m.devices.reads[0].offset, c.readOffset);
        EXPECT_EQ(out[0], static_cast<std::uint8_t>(c.address));
        EXPECT_EQ(m.devices.closes.size(), 1u);
    }
    lowiotest::FakeMachine m;
    m.devices.reader = [](void*, std::size_t length, std::uint64_t) { return static_cast<long>(length) - 1; };
    Bytes out(16);
    EXPECT_FALSE(ReadPhysicalMemory(0xF0000, out.data(), 16));
    m.devices.openErrors["/dev/mem"] = EPERM;
    EXPECT_FALSE(ReadPhysicalMemory(0xF0000, out.data(), 16));
}

TEST(CissPhysicalDiscovery, KindsNumbersAndSkippedEntries) {
    lowiotest::FakeMachine m;
    LunReports reports;
    reports.entries = {
        entry({0, 0, 0, 0, 0, 0, 5, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}),        // bus 1 target 5: drive 5
        entry({0, 0, 0, 0, 0, 0, 6, 0x41}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1}),     // tape, number 6
        entry({0, 0, 0, 1, 0, 0, 7, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}),        // masked: skipped
        entry({3, 0, 0, 0x3F, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 7, 0}),     // external controller 3
        entry({0, 0, 0, 0, 0, 0, 8, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 5, 0}),
        entry({0, 0, 0, 0, 0, 0, 9, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 6, 0}),
        entry({0, 0, 0, 0, 0, 0, 10, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0x0C, 0}),    // unknown type 12
    };
    reports.install(m);
    PhysicalDeviceMap result;
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(controllerDescriptor(), result), 6u);
    EXPECT_EQ(reports.opcodes, (std::vector<std::uint8_t>{0xC3, 0xC3}));
    std::vector<std::pair<std::uint16_t, std::string>> seen;
    for (const auto& group : result)
        for (const auto& d : group.second) {
            auto f = split(d);
            seen.emplace_back(group.first, f[Descriptor::kDeviceKind] + " " + f[Descriptor::kDeviceNumber] + " " +
                                               f[Descriptor::kAddress]);
            EXPECT_EQ(f[Descriptor::kAttachedAddress], "CISS:0000000000000000");
            EXPECT_EQ(f[Descriptor::kTransportKind], "0");
        }
    const std::vector<std::pair<std::uint16_t, std::string>> expected = {
        {0, "PHYSICAL_DRIVE 5 CISS:0000000000000501"},
        {1, "TAPE_DRIVE 6 CISS:0000000000000641"},
        {5, "EXPANDER 8 CISS:0000000000000801"},
        {6, "SEP 9 CISS:0000000000000901"},
        {7, "EXTERNAL_ARRAY_CONTROLLER 3 CISS:0300003F00000000"},
        {12, "UNKNOWN 10 CISS:0000000000000A01"},
    };
    EXPECT_EQ(seen, expected);
}

TEST(CissPhysicalDiscovery, ShortHugeAndShrinkingReports) {
    struct Case { std::uint32_t claimed, second; std::size_t requests; std::uint32_t found; };
    const Case cases[] = {
        {23, UINT32_MAX, 1, 0},
        {0x7FFFFFF8, UINT32_MAX, 1, 0},
        {48, 24, 2, 1},      // the second answer holds one entry only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claimed);
        lowiotest::FakeMachine m;
        LunReports reports;
        reports.entries = {entry({0, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1}),
                           entry({0, 0, 0, 0, 0, 0, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1})};
        reports.claimedLength = c.claimed;
        reports.secondLength = c.second;
        reports.install(m);
        PhysicalDeviceMap result;
        EXPECT_EQ(DiscoverCISSPhysicalDevices(controllerDescriptor(), result), c.found);
        EXPECT_EQ(reports.opcodes.size(), c.requests);
    }
}

TEST(LunReports, SecondRequestAsksForTheNamedListLengthPlusHeader) {
    // A list length of 50 names two whole entries and two stray bytes; the
    // second request asks for 58 bytes, not for two entries' worth.
    struct Case { bool physical; std::uint32_t claimed; std::vector<std::uint32_t> allocations; std::uint32_t found; };
    const Case cases[] = {
        {false, 50, {8, 58}, 2},
        {true, 50, {8, 58}, 2},
        {false, 48, {8, 56}, 2},
        {true, 71, {8, 79}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claimed);
        lowiotest::FakeMachine m;
        LunReports reports;
        reports.entries = {entry({0, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1}),
                           entry({1, 0, 0, 0, 0, 0, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1})};
        reports.claimedLength = c.claimed;
        reports.secondLength = c.claimed;
        reports.install(m);
        if (c.physical) {
            PhysicalDeviceMap result;
            EXPECT_EQ(DiscoverCISSPhysicalDevices(controllerDescriptor(), result), c.found);
        } else {
            DescriptorList external;
            LogicalDeviceMap local;
            EXPECT_EQ(DiscoverCISSLogicalDevices(controllerDescriptor(), external, local), c.found);
        }
        EXPECT_EQ(reports.allocations, c.allocations);
    }
}

TEST(CissPhysicalDiscovery, PlaceholdersOnlyForArrayControllers) {
    Common::list<std::string> list;
    EXPECT_TRUE(AddCISSPlaceholderDescriptor(controllerDescriptor(), 12, list));
    ASSERT_EQ(list.size(), 1u);
    auto f = split(*list.begin());
    EXPECT_EQ(f[Descriptor::kAddress], "CISS:");
    EXPECT_EQ(f[Descriptor::kTransportKind], "6");
    EXPECT_EQ(f[Descriptor::kDeviceNumber], "12");
    EXPECT_FALSE(AddCISSPlaceholderDescriptor(controllerDescriptor("2", "CSMI_HBA"), 12, list));
    EXPECT_EQ(list.size(), 1u);
}

// A SAS topology behind a CSMI adapter, answering at the ioctl boundary.
struct Sas {
    using Address = std::array<std::uint8_t, 8>;
    struct Phy { std::uint8_t type = 0, protocol = 0, port = 0; Address attached{}; };
    struct Link { std::uint8_t attachedType = 0, targets = 0; bool virtualPhy = false; Address attached{}; };
    std::vector<Phy> phys;
    std::uint8_t claimedPhys = 0xFF;
    std::map<Address, std::vector<Link>> expanders;
    std::map<Address, int> inquiry;          // device type byte; absent: the INQUIRY fails
    std::vector<std::string> log;
    bool phyInfoFails = false;

    void install(lowiotest::FakeMachine& m) {
        m.devices.responder = [this](unsigned long request, void* argument) {
            if (request == kCsmiGetPhyInfo) {
                auto* b = static_cast<CsmiPhyInfoBuffer*>(argument);
                if (phyInfoFails) return -EIO;
                b->numberOfPhys = claimedPhys != 0xFF ? claimedPhys : static_cast<std::uint8_t>(phys.size());
                for (std::size_t n = 0; n < phys.size(); ++n) {
                    b->phy[n].identify.phyIdentifier = static_cast<std::uint8_t>(n);
                    b->phy[n].portIdentifier = phys[n].port;
                    b->phy[n].attached.deviceType = phys[n].type;
                    b->phy[n].attached.targetPortProtocol = phys[n].protocol;
                    std::memcpy(b->phy[n].attached.sasAddress, phys[n].attached.data(), 8);
                }
                return 0;
            }
            if (request == kCsmiSmpPassthru) {
                auto* b = static_cast<CsmiSmpPassthruBuffer*>(argument);
                Address to;
                std::memcpy(to.data(), b->destinationSasAddress, 8);
                auto it = expanders.find(to);
                if (it == expanders.end()) {
                    b->header.returnCode = 1;
                    return 0;
                }
                auto* response = reinterpret_cast<std::uint8_t*>(b) + 1064;
                b->responseBytes = 56;
                if (b->requestFunction == 0x00) {
                    response[9] = static_cast<std::uint8_t>(it->second.size());
                    log.push_back("general " + std::to_string(to[7]));
                    return 0;
                }
                std::uint8_t phy = b->requestBytes[5];
                log.push_back("discover " + std::to_string(to[7]) + "." + std::to_string(phy) + " via " +
                              std::to_string(b->phyIdentifier));
                const Link& link = it->second.at(phy);
                response[12] = static_cast<std::uint8_t>(link.attachedType << 4);
                response[15] = link.targets;
                std::memcpy(response + 16, to.data(), 8);
                std::memcpy(response + 24, link.attached.data(), 8);
                response[43] = link.virtualPhy ? 0x80 : 0;
                return 0;
            }
            if (request == kCsmiSspPassthru) {
                auto* b = static_cast<CsmiSspPassthruBuffer*>(argument);
                Address to;
                std::memcpy(to.data(), b->destinationSasAddress, 8);
                auto it = inquiry.find(to);
                if (it == inquiry.end()) {
                    b->header.returnCode = 4;
                    return 0;
                }
                auto* data = reinterpret_cast<std::uint8_t*>(b) + kCsmiSspDataOffset;
                data[0] = static_cast<std::uint8_t>(it->second);
                std::memcpy(data + 16, "DISK            ", 16);
                b->dataBytes = 116;
                return 0;
            }
            return -ENOTTY;
        };
    }
};

Sas::Address address(std::uint8_t first, std::uint8_t last) { return {first, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, last}; }

std::vector<std::string> described(const PhysicalDeviceMap& result) {
    std::vector<std::string> out;
    for (const auto& group : result)
        for (const auto& d : group.second) {
            auto f = split(d);
            out.push_back(std::to_string(group.first) + " " + f[Descriptor::kDeviceKind] + " " + f[Descriptor::kAddress] +
                          " " + f[Descriptor::kAttachedAddress] + " " + f[Descriptor::kTransportKind]);
        }
    return out;
}

TEST(CsmiPhysicalDiscovery, NothingAttached) {
    lowiotest::FakeMachine m;
    Sas sas;
    sas.phys.resize(4);
    sas.install(m);
    PhysicalDeviceMap result;
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(controllerDescriptor("2", "CSMI_HBA"), result), 0u);
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(m.devices.opens[0].path, "/dev/mpt2ctl");
}

TEST(CsmiPhysicalDiscovery, ADirectlyAttachedDrive) {
    lowiotest::FakeMachine m;
    Sas sas;
    sas.phys.resize(4);
    sas.phys[3] = {0x10, 0x08, 3, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}};
    sas.inquiry[sas.phys[3].attached] = 0x00;
    sas.install(m);
    PhysicalDeviceMap result;
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(controllerDescriptor("2", "CSMI_HBA"), result), 1u);
    EXPECT_EQ(described(result),
              (std::vector<std::string>{"0 PHYSICAL_DRIVE CSMI:3:1122334455667788 CSMI:0:0000000000000000 2"}));
    auto f = split(*result.begin()->second.begin());
    EXPECT_EQ(f[Descriptor::kNode], "/dev/mpt2ctl:CSMIDEVID:1");
    EXPECT_EQ(f[Descriptor::kControllerKey], "/sys/devices/pci0/0000:0b:00.0");
}

TEST(CsmiPhysicalDiscovery, ExpandersOnAWidePortAreWalkedOnceDepthFirst) {
    testsupport::FakeClock clock;
    Common::ScopedClock installed{clock};
    lowiotest::FakeMachine m;
    Sas sas;
    const auto edge = address(0x50, 0xE0), fanout = address(0x50, 0xF0);
    for (int n = 0; n < 4; ++n) sas.phys.push_back({0x20, 0x02, 7, edge});
    sas.expanders[edge] = {
        {1, 0x08, false, address(0xD1, 0x02)},      // SAS drive
        {1, 0x01, false, address(0xD2, 0x01)},      // SATA drive
        {0, 0, false, {}},                          // empty bay
        {1, 0x08, false, address(0xAA, 0x03)},      // tape: traced, not reported
        {1, 0x00, true, address(0x5E, 0x04)},       // enclosure processor on a virtual phy
        {1, 0x08, false, address(0xD3, 0x05)},      // INQUIRY fails
        {3, 0x02, false, fanout},
        {2, 0x02, false, edge},                     // itself
    };
    sas.expanders[fanout] = {{2, 0x02, false, edge}, {1, 0x08, false, address(0xD4, 0x06)}};
    sas.inquiry[address(0xD1, 0x02)] = 0x00;
    sas.inquiry[address(0xD2, 0x01)] = 0x00;
    sas.inquiry[address(0xAA, 0x03)] = 0x01;
    sas.inquiry[address(0x5E, 0x04)] = 0x0D;
    sas.inquiry[address(0xD4, 0x06)] = 0x00;
    sas.install(m);
    auto before = clock.now();

    PhysicalDeviceMap result;
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(controllerDescriptor("2", "CSMI_HBA"), result), 6u);
    EXPECT_EQ(described(result), (std::vector<std::string>{
        "0 PHYSICAL_DRIVE CSMI:0:D222334455667701 CSMI:0:50223344556677E0 2",
        "0 PHYSICAL_DRIVE CSMI:0:D122334455667702 CSMI:0:50223344556677E0 2",
        "0 PHYSICAL_DRIVE CSMI:0:D422334455667706 CSMI:0:50223344556677F0 2",
        "5 EXPANDER CSMI:0:50223344556677E0 CSMI:0:0000000000000000 2",
        "5 EXPANDER CSMI:0:50223344556677F0 CSMI:0:50223344556677E0 2",
        "6 SEP CSMI:0:5E22334455667704 CSMI:0:50223344556677E0 2",
    }));
    // The fan-out expander is walked completely before the next edge phy is asked for.
    const std::vector<std::string> walk = {
        "general 224", "discover 224.0 via 0", "discover 224.1 via 0", "discover 224.2 via 0",
        "discover 224.3 via 0", "discover 224.4 via 0", "discover 224.5 via 0", "discover 224.6 via 0",
        "general 240", "discover 240.0 via 0", "discover 240.1 via 0", "discover 224.7 via 0",
    };
    EXPECT_EQ(sas.log, walk);
    EXPECT_EQ(clock.now() - before, std::chrono::milliseconds(50 * 10));
}

TEST(CsmiPhysicalDiscovery, FailedAndOverstatedPhyInformation) {
    {
        lowiotest::FakeMachine m;
        Sas sas;
        sas.phyInfoFails = true;
        sas.install(m);
        PhysicalDeviceMap result;
        EXPECT_EQ(DiscoverCSMIPhysicalDevices(controllerDescriptor("2", "CSMI_HBA"), result), 0u);
        EXPECT_EQ(m.devices.closes.size(), 1u);
    }
    {
        lowiotest::FakeMachine m;
        Sas sas;
        sas.phys.resize(2);
        sas.phys[1] = {0x10, 0x08, 1, address(0xD1, 0x01)};
        sas.inquiry[address(0xD1, 0x01)] = 0;
        sas.claimedPhys = 200;        // more than the buffer holds
        sas.install(m);
        PhysicalDeviceMap result;
        EXPECT_EQ(DiscoverCSMIPhysicalDevices(controllerDescriptor("2", "CSMI_HBA"), result), 1u);
    }
    {
        lowiotest::FakeMachine m;
        m.devices.openErrors["/dev/mpt2ctl"] = ENOENT;
        PhysicalDeviceMap result;
        result[0].push_back("stale");
        EXPECT_EQ(DiscoverCSMIPhysicalDevices(controllerDescriptor("2", "CSMI_HBA"), result), 0u);
        EXPECT_TRUE(result.empty());
    }
}

TEST(CsmiPhysicalDiscovery, EndlessExpanderChainsAndSilentExpandersStop) {
    testsupport::FakeClock clock;
    Common::ScopedClock installed{clock};
    lowiotest::FakeMachine m;
    Sas sas;
    // Each expander reports one more behind it, forty deep.
    for (std::uint8_t i = 0; i < 40; ++i)
        sas.expanders[address(0x50, i)] = {{2, 0x02, false, address(0x50, static_cast<std::uint8_t>(i + 1))}};
    sas.phys.push_back({0x20, 0x02, 0, address(0x50, 0)});
    sas.phys.push_back({0x30, 0x02, 1, address(0x60, 0)});   // answers no SMP request
    sas.phys.push_back({0x20, 0x00, 2, address(0x70, 0)});   // no SMP target: not walked
    sas.install(m);
    PhysicalDeviceMap result;
    const std::uint32_t found = DiscoverCSMIPhysicalDevices(controllerDescriptor("2", "CSMI_HBA"), result);
    EXPECT_EQ(found, kMaxExpanderDepth + 1 + 1);
    EXPECT_EQ(result[5].size(), found);
    EXPECT_EQ(std::count_if(sas.log.begin(), sas.log.end(), [](const std::string& l) { return l.rfind("general", 0) == 0; }),
              static_cast<long>(kMaxExpanderDepth));
}

using Core::SysMod::CSMIPhysicalDeviceInfo;

TEST(CsmiPhysicalDiscovery, KeysWeighTheLastAddressByteMost) {
    CSMIPhysicalDeviceInfo a, b;
    std::memcpy(a.sasAddress, address(0xFF, 0x01).data(), 8);
    std::memcpy(b.sasAddress, address(0x00, 0x02).data(), 8);
    EXPECT_LT(CSMIPhysicalDeviceInfo::Key(a), CSMIPhysicalDeviceInfo::Key(b));
}

} // namespace
