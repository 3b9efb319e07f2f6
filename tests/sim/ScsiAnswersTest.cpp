// SCSI answers and the other ioctls of the demo machine.

#include "SimTestSupport.h"
#include "StandardDecoder.h"

#include <linux/hdreg.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

using simtest::big;
using simtest::ciss;
using simtest::sgio;
using simtest::textAt;

class Scsi : public testing::Test {
protected:
    void SetUp() override {
        controller = platform::current().devices().open("/dev/sg0", O_RDWR);
        disk = platform::current().devices().open("/dev/sda", O_RDWR);
        ASSERT_GE(controller, 0);
        ASSERT_GE(disk, 0);
    }
    std::array<std::uint8_t, 8> lun(sim::TargetKind kind, unsigned number) {
        return machine->lunAddress({kind, 0, number});
    }
    std::unique_ptr<sim::Machine> machine = simtest::demo();
    platform::ScopedPlatform scope{machine->platform()};
    int controller = -1, disk = -1;
};

TEST_F(Scsi, ReportLogicalLunsInBothFormats) {
    auto plain = ciss(controller, {0xC2, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0}, 64);
    ASSERT_EQ(plain.scsiStatus, 0);
    EXPECT_EQ(big(plain.data, 0, 4), 16u);
    EXPECT_EQ(plain.data[4], 0);
    EXPECT_EQ(big(plain.data, 8, 8), 0x0000004000000000ull);    // logical drive 0
    EXPECT_EQ(big(plain.data, 16, 8), 0x0100004000000000ull);   // logical drive 1

    // The first request asks for the header only, as discovery does.
    auto header = ciss(controller, {0xC2, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0}, 8);
    EXPECT_EQ(big(header.data, 0, 4), 48u);
    EXPECT_EQ(header.data[4], 1);
    auto extended = ciss(controller, {0xC2, 1, 0, 0, 0, 0, 0, 0, 0, 56, 0, 0}, 56);
    EXPECT_EQ(big(extended.data, 8 + 24, 8), 0x0100004000000000ull);
    EXPECT_EQ(extended.data[8 + 8] & 0xF0, 0x60);   // NAA 6 world wide identifier
    EXPECT_EQ(extended.data[8 + 4], 0);             // local, not external
}

TEST_F(Scsi, ReportPhysicalLunsFormat2) {
    auto r = ciss(controller, {0xC3, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 256);
    ASSERT_EQ(r.scsiStatus, 0);
    ASSERT_EQ(big(r.data, 0, 4), 10u * 24);
    EXPECT_EQ(r.data[4], 2);
    struct Entry {
        unsigned index;
        std::uint8_t target, bus, type;
    };
    // Drive number = bus * 256 + target - 256; type 2 SAS, 1 SATA, 6 enclosure processor.
    const Entry entries[] = {{0, 0, 1, 2}, {4, 4, 1, 1}, {8, 8, 1, 1}, {9, 9, 1, 6}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.index);
        const std::size_t at = 8 + 24 * e.index;
        EXPECT_EQ(r.data[at + 6], e.target);
        EXPECT_EQ(r.data[at + 7], e.bus);
        EXPECT_EQ(r.data[at + 3] & 0x3F, 0);
        EXPECT_EQ(r.data[at + 16], e.type);
    }
}

TEST_F(Scsi, InquiryOfEachKindOfTarget) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, 8> lun;
        std::uint8_t type;
        const char* product;
        const char* serial;
    };
    const Case cases[] = {
        {"controller", {}, 0x0C, "C310", "PSIMC0010A1B2C"},
        {"logical drive", lun(sim::TargetKind::LogicalDrive, 1), 0x00, "VA LOGICAL DRV", "PSIMC0010A1B2C1"},
        {"physical drive", lun(sim::TargetKind::PhysicalDrive, 2), 0x00, "SIM600SAS", nullptr},
        {"enclosure", lun(sim::TargetKind::Enclosure, 9), 0x0D, "12G BACKPLANE", "SIMBP01001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto standard = ciss(controller, {0x12, 0, 0, 0, 96, 0}, 96, false, c.lun);
        ASSERT_EQ(standard.scsiStatus, 0);
        EXPECT_EQ(standard.data[0], c.type);
        EXPECT_EQ(textAt(standard.data, 16, std::string(c.product).size()), c.product);
        auto pages = ciss(controller, {0x12, 1, 0, 0, 96, 0}, 96, false, c.lun);
        EXPECT_EQ(std::vector<std::uint8_t>(pages.data.begin() + 3, pages.data.begin() + 7),
                  (std::vector<std::uint8_t>{3, 0x00, 0x80, 0x83}));
        auto serial = ciss(controller, {0x12, 1, 0x80, 0, 96, 0}, 96, false, c.lun);
        if (c.serial) {
            EXPECT_EQ(textAt(serial.data, 4, serial.data[3]), c.serial);
        }
    }
    // The controller's serial number through SG_IO on its generic node, as
    // the adapter enumeration asks for it.
    auto viaSg = sgio(controller, {0x12, 0x01, 0x80, 0x00, 0x60, 0x00}, 96);
    EXPECT_EQ(viaSg.ioctl, 0);
    EXPECT_EQ(textAt(viaSg.data, 4, viaSg.data[3]), "PSIMC0010A1B2C");
    auto badPage = ciss(controller, {0x12, 1, 0xB0, 0, 96, 0}, 96);
    EXPECT_EQ(badPage.senseKey, 5);
    EXPECT_EQ(badPage.asc, 0x24);
}

TEST_F(Scsi, CapacityGeometryAndBlocksOfALogicalDrive) {
    auto cap16 = sgio(disk, {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0}, 64);
    ASSERT_EQ(cap16.scsiStatus, 0);
    EXPECT_EQ(big(cap16.data, 0, 8), 3515625000ull - 1);
    EXPECT_EQ(big(cap16.data, 8, 4), 512u);
    EXPECT_EQ(cap16.data[13] & 0x0F, 0);
    auto cap10 = sgio(disk, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8);
    EXPECT_EQ(big(cap10.data, 0, 4), 3515625000ull - 1);

    auto page3 = sgio(disk, {0x5A, 0x08, 0x03, 0, 0, 0, 0, 0, 0x40, 0}, 64);
    EXPECT_EQ(page3.data[8] & 0x3F, 0x03);
    EXPECT_EQ(big(page3.data, 18, 2), 63u);
    EXPECT_EQ(big(page3.data, 20, 2), 512u);
    auto page4 = sgio(disk, {0x5A, 0x08, 0x04, 0, 0, 0, 0, 0, 0x40, 0}, 64);
    EXPECT_EQ(page4.data[8] & 0x3F, 0x04);
    EXPECT_EQ(page4.data[13], 255);

    hd_geometry geometry{};
    EXPECT_EQ(platform::current().devices().ioctl(disk, HDIO_GETGEO, &geometry), 0);
    EXPECT_EQ(geometry.heads, 255);
    EXPECT_EQ(geometry.sectors, 63);

    // READ/WRITE(16) through the controller reach a sparse block store; a
    // block never written reads as zeros.
    std::vector<std::uint8_t> block(1024);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = std::uint8_t(i * 7);
    const std::vector<std::uint8_t> write16 = {0x8A, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 2, 0, 0};
    auto w = ciss(controller, write16, 1024, true, lun(sim::TargetKind::LogicalDrive, 0), block);
    EXPECT_EQ(w.scsiStatus, 0);
    auto read = ciss(controller, {0x88, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0, 0, 0, 3, 0, 0}, 1536, false,
                     lun(sim::TargetKind::LogicalDrive, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(read.data.begin(), read.data.begin() + 512), std::vector<std::uint8_t>(512, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(read.data.begin() + 512, read.data.end()), block);
    // The block device node reads the same bytes.
    std::vector<std::uint8_t> viaNode(16);
    EXPECT_EQ(platform::current().devices().readAt(disk, viaNode.data(), 16, 0x10 * 512), 16);
    EXPECT_EQ(viaNode, std::vector<std::uint8_t>(block.begin(), block.begin() + 16));
    auto beyond = ciss(controller, {0x88, 0, 0, 0, 0, 0, 0xD1, 0x8C, 0x2E, 0x28, 0, 0, 0, 1, 0, 0}, 512, false,
                       lun(sim::TargetKind::LogicalDrive, 0));
    EXPECT_EQ(beyond.senseKey, 5);
    EXPECT_EQ(beyond.asc, 0x21);
}

TEST_F(Scsi, EnclosureDiagnosticPagesAndVersions) {
    const auto sep = lun(sim::TargetKind::Enclosure, 9);
    auto page1 = ciss(controller, {0x1C, 0x01, 0x01, 0x04, 0x0C, 0x00}, 1032, false, sep);
    ASSERT_EQ(page1.scsiStatus, 0);
    EXPECT_EQ(page1.data[0], 1);
    EXPECT_EQ(page1.data[11], 36);
    EXPECT_EQ(textAt(page1.data, 44, 4), "1.20");
    EXPECT_EQ(page1.data[48 + 1], 8);   // the drive bays of the first type descriptor
    auto page7 = ciss(controller, {0x1C, 0x01, 0x07, 0x04, 0x08, 0x00}, 1032, false, sep);
    ASSERT_EQ(page7.scsiStatus, 0);
    // Overall descriptor of the first type: 4 text bytes, the version.
    EXPECT_EQ(page7.data[8 + 3], 4);
    EXPECT_EQ(textAt(page7.data, 12, 4), "1.20");
    auto versions = ciss(controller, {0x3C, 0x01, 0xD0, 0, 0, 0, 0, 0, 0xA4, 0}, 164, false, sep);
    ASSERT_EQ(versions.scsiStatus, 0);
    EXPECT_EQ(versions.data[4], 0x10);
    EXPECT_EQ(textAt(versions.data, 8, 4), "1.20");
    EXPECT_EQ(versions.data[4 + 16], 0);   // the list ends after two entries
}

// The enclosure pages as a standard SES decoder reads them: the element
// types of the configuration page and the status of each element.
TEST_F(Scsi, EnclosurePagesReadAsAStandardDecoderReadsThem) {
    if (!simtest::decoderReady("sg_ses")) GTEST_SKIP() << "sg_ses is not installed";
    const auto sep = lun(sim::TargetKind::Enclosure, 9);
    auto page1 = ciss(controller, {0x1C, 0x01, 0x01, 0x04, 0x0C, 0x00}, 1032, false, sep);
    auto page2 = ciss(controller, {0x1C, 0x01, 0x02, 0x04, 0x0C, 0x00}, 1032, false, sep);
    ASSERT_EQ(page1.scsiStatus, 0);
    ASSERT_EQ(page2.scsiStatus, 0);
    char dir[] = "/tmp/sespagesXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/pages.hex";
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        for (const auto* page : {&page1, &page2}) {
            const std::size_t length = 4 + big(page->data, 2, 2);
            for (std::size_t i = 0; i < length; ++i) std::fprintf(out, "%02x%s", page->data[i], i % 16 == 15 ? "\n" : " ");
            std::fprintf(out, "\n");
        }
        std::fclose(out);
    }
    std::string output;
    if (std::FILE* pipe = popen(("sg_ses --inhex=" + file + " --status --all 2>&1").c_str(), "r")) {
        char chunk[512];
        while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
        pclose(pipe);
    }
    std::remove(file.c_str());
    rmdir(dir);
    SCOPED_TRACE(output);
    for (const char* expected : {"Array device slot", "SAS connector", "Enclosure", "Power supply", "Cooling",
                                 "Enclosure services controller electronics", "SAS expander", "Display",
                                 "Temperature sensor", "vendor specific [0x80]", "status: OK", "status: Not installed"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected;
    EXPECT_NE(output.find("Primary enclosure logical identifier (hex): 50014c50"), std::string::npos);
}

TEST_F(Scsi, DriverIoctls) {
    auto& devices = platform::current().devices();
    std::uint32_t version = 0;
    EXPECT_EQ(devices.ioctl(controller, LinuxIoctl::kTwcissGetDriverVersion, &version), 0);
    EXPECT_EQ(version, 0x00030414u);   // 3.4.20
    LinuxIoctl::TwcissPciInfo pci{};
    EXPECT_EQ(devices.ioctl(controller, LinuxIoctl::kTwcissGetPciInfo, &pci), 0);
    EXPECT_EQ(pci.domain, 0);
    EXPECT_EQ(pci.bus, 0x0B);
    EXPECT_EQ(pci.devFn, 0);
    EXPECT_EQ(pci.boardId, 0x1C5E103Cu);
    LinuxIoctl::TwcissLunInfo info{};
    EXPECT_EQ(devices.ioctl(disk, LinuxIoctl::kTwcissGetLunInfo, &info), 0);
    EXPECT_EQ(info.openCount, 1u);
    EXPECT_EQ(devices.ioctl(controller, LinuxIoctl::kTwcissRegisterNewDisk, nullptr), 0);
    EXPECT_EQ(devices.ioctl(controller, 0x5401, &version), -ENOTTY);
    EXPECT_EQ(devices.ioctl(99, LinuxIoctl::kSgIo, &version), -EBADF);
    EXPECT_EQ(devices.open("/sys/block/sda/size", O_RDWR), -ENXIO);
    EXPECT_EQ(devices.open("/dev/sg7", O_RDWR), -ENOENT);
    EXPECT_EQ(devices.close(controller), 0);
    EXPECT_EQ(devices.close(controller), -EBADF);
}

} // namespace

namespace {

TEST(ScsiDirect, TestsCanSendToATargetWithoutANode) {
    auto machine = simtest::demo();
    const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
    std::uint8_t data[36] = {};
    sim::ScsiExchange exchange;
    exchange.cdb = cdb;
    exchange.cdbLength = 6;
    exchange.direction = 0;
    exchange.data = data;
    exchange.length = sizeof data;
    machine->submit({sim::TargetKind::PhysicalDrive, 0, 4}, exchange);
    EXPECT_EQ(exchange.status, 0);
    EXPECT_EQ(exchange.transferred, 36u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data) + 16, 9), "SIM480SSD");
    ASSERT_EQ(machine->log().size(), 1u);
    EXPECT_EQ(machine->log()[0].node, "direct");
    EXPECT_EQ(machine->log()[0].lun, "0000000000000401");

    machine->submit({sim::TargetKind::None, 0, 0}, exchange);
    EXPECT_EQ(exchange.status, 2);
    EXPECT_EQ(exchange.sense[2], 5);
    EXPECT_EQ(exchange.sense[12], 0x25);   // logical unit not supported
}

} // namespace

namespace {

TEST(ScsiTransports, LargeTransfersAndTheVersion4Header) {
    auto machine = simtest::demo();
    platform::ScopedPlatform scope(machine->platform());
    auto& devices = platform::current().devices();
    const int controller = devices.open("/dev/sg0", O_RDWR);

    // 256 blocks through the large pass-through request.
    std::vector<std::uint8_t> data(131072, 0xEE);
    LinuxIoctl::TwcissBigPassthru big{};
    const auto lun = machine->lunAddress({sim::TargetKind::LogicalDrive, 0, 0});
    std::memcpy(big.lunAddress, lun.data(), 8);
    const std::uint8_t read16[16] = {0x88, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    big.cdbLength = 16;
    std::memcpy(big.cdb, read16, 16);
    big.type = 0x80 | 0x20;
    big.chunkSize = 5120;
    big.bufferSize = std::uint32_t(data.size());
    big.buffer = data.data();
    EXPECT_EQ(devices.ioctl(controller, LinuxIoctl::kTwcissBigPassthru, &big), 0);
    EXPECT_EQ(big.error.scsiStatus, 0);
    EXPECT_EQ(data, std::vector<std::uint8_t>(131072, 0));
    EXPECT_EQ(machine->log().back().kind, "CISSBIG");
    EXPECT_EQ(machine->log().back().length, 131072u);

    // SG_IO with the version 4 header, as on a bsg node.
    std::uint8_t inquiry[6] = {0x12, 0x01, 0x80, 0x00, 0x60, 0x00};
    std::uint8_t reply[96] = {};
    std::uint8_t sense[32] = {};
    sg_io_v4 header{};
    header.guard = 'Q';
    header.request = reinterpret_cast<std::uintptr_t>(inquiry);
    header.request_len = sizeof inquiry;
    header.din_xferp = reinterpret_cast<std::uintptr_t>(reply);
    header.din_xfer_len = sizeof reply;
    header.response = reinterpret_cast<std::uintptr_t>(sense);
    header.max_response_len = sizeof sense;
    EXPECT_EQ(devices.ioctl(controller, LinuxIoctl::kSgIo, &header), 0);
    EXPECT_EQ(header.device_status, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply) + 4, reply[3]), "PSIMC0010A1B2C");

    // A bad opcode through version 4 reports its sense in the response buffer.
    inquiry[0] = 0xD7;
    EXPECT_EQ(devices.ioctl(controller, LinuxIoctl::kSgIo, &header), 0);
    EXPECT_EQ(header.device_status, 2u);
    EXPECT_EQ(header.response_len, 18u);
    EXPECT_EQ(sense[2], 5);
    EXPECT_EQ(sense[12], 0x20);
}

} // namespace
