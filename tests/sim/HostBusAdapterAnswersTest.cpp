// The simulated host bus adapters: their topology lines, their place in the
// private tree, and the pages their drives answer, decoded by a standard SCSI
// decoder where one is installed.

#include "StandardDecoder.h"
#include "sim/Machine.h"
#include "transport/platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kMachine[] = R"(
hba slot=3 pci=0000:21:00.0 id=1c5e:0b20 board=1c5e:0201 driver=mpt2sas
drive port=0 model=SIMSATA960 serial=SIMSA01 firmware=ABCD1234 size=960GB interface=sata rpm=0 wwn=5001C5E012345678
drive port=2 model=SIM1200SAS vendor=VELAR serial=SIMSS03 firmware=S001 size=1200GB interface=sas rpm=0 wwn=5001C5E011112220
hba slot=4 pci=0000:22:00.0 driver=nvme
drive model=SIMNV1600 serial=SIMNV01 firmware=WXYZ0131 size=1600GB interface=nvme rpm=0
)";

std::vector<std::uint8_t> ask(sim::Machine& machine, unsigned adapter, unsigned drive,
                              std::vector<std::uint8_t> cdb, std::size_t length,
                              std::uint8_t* status = nullptr) {
    std::vector<std::uint8_t> data(length, 0);
    sim::ScsiExchange exchange;
    exchange.cdb = cdb.data();
    exchange.cdbLength = cdb.size();
    exchange.direction = 0;
    exchange.data = data.data();
    exchange.length = data.size();
    machine.submit({sim::TargetKind::HbaDrive, adapter, drive}, exchange);
    if (status) *status = exchange.status;
    data.resize(exchange.transferred);
    return data;
}

// Runs a decoder on the bytes written as hexadecimal text; its output.
std::string decode(const std::string& tool, const std::vector<std::uint8_t>& bytes) {
    const auto file =
        std::filesystem::temp_directory_path() / ("hba-page-" + std::to_string(::getpid()) + ".hex");
    {
        std::ofstream out(file);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            char text[4];
            std::snprintf(text, sizeof text, "%02x", bytes[i]);
            out << text << ((i % 16 == 15) ? '\n' : ' ');
        }
        out << '\n';
    }
    std::string output;
    if (FILE* pipe = ::popen((tool + " --inhex=" + file.string() + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    std::filesystem::remove(file);
    return output;
}

TEST(HostBusAdapterTopology, ReadsAdaptersAndTheirDrives) {
    std::string error;
    auto machine = sim::Machine::fromText(kMachine, &error);
    ASSERT_TRUE(machine) << error;
    const auto& hbas = machine->topology().hbas;
    ASSERT_EQ(hbas.size(), 2u);
    EXPECT_TRUE(machine->topology().controllers.empty());
    ASSERT_EQ(hbas[0].drives.size(), 2u);
    EXPECT_EQ(hbas[0].drives[1].serial, "SIMSS03");
    EXPECT_EQ(hbas[0].drives[1].wwn, 0x5001C5E011112220u);
    EXPECT_TRUE(hbas[1].nvme());

    const char* refused[] = {
        "hba pci=0000:21:00.0 driver=nvme\ndrive size=1GB interface=sas\n", // only NVMe drives on NVMe
        "hba pci=0000:21:00.0 driver=nvme\ndrive size=1GB interface=nvme\ndrive size=1GB interface=nvme\n",
        "hba pci=0000:21:00.0 driver=mpt2sas\ndrive size=1GB bay=1-4\n",  // one line each
        "hba pci=0000:21:00.0 driver=mpt2sas\ndrive size=1GB used=700\n", // beyond the 16-bit field
        "hba pci=0000:21:00.0 driver=ahci\n",
        "hba pci=21:00.0 driver=mpt2sas\n",
    };
    for (const char* text : refused)
        EXPECT_FALSE(sim::Machine::fromText(text)) << text;
}

TEST(HostBusAdapterLayout, AdaptersAndTheirDisksAppearInTheTree) {
    auto machine = sim::Machine::fromText(kMachine);
    ASSERT_TRUE(machine);
    auto& files = machine->platform().files();
    EXPECT_EQ(files.readFile("/sys/bus/pci/devices/0000:21:00.0/class").value_or(""), "0x010700\n");
    EXPECT_EQ(files.readFile("/sys/bus/pci/devices/0000:22:00.0/nvme/nvme0/serial").value_or(""),
              "SIMNV01\n");
    EXPECT_EQ(files.readFile("/sys/block/sda/size").value_or(""), "1875000000\n");
    EXPECT_EQ(files.readFile("/sys/block/sdb/device/model").value_or(""), "SIM1200SAS\n");
    EXPECT_EQ(files.readFile("/sys/block/nvme0n1/size").value_or(""), "3125000000\n");
}

// Inquiry data and vital product data pages as a decoder reads them.
TEST(HostBusAdapterAnswers, PagesDecodeAsARealDevicesWould) {
    const bool ready = simtest::decoderReady("sg_inq");
    if (!simtest::decoderReady("sg_vpd") || !ready) GTEST_SKIP() << "sg3-utils not installed";
    auto machine = sim::Machine::fromText(kMachine);
    ASSERT_TRUE(machine);
    struct Case {
        unsigned adapter, drive;
        std::vector<std::uint8_t> cdb;
        const char* tool;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {0,
         1,
         {0x12, 0, 0, 0, 96, 0},
         "sg_inq",
         {"Vendor identification: VELAR", "Product identification: SIM1200SAS",
          "Product revision level: S001"}},
        {0,
         1,
         {0x12, 1, 0x00, 0, 96, 0},
         "sg_vpd",
         {"Unit serial number", "Device identification", "Block device characteristics"}},
        {0, 1, {0x12, 1, 0x80, 0, 255, 0}, "sg_vpd", {"Unit serial number: SIMSS03"}},
        {0,
         1,
         {0x12, 1, 0x83, 0, 157, 0},
         "sg_vpd",
         {"0x5001c5e011112220", "0x5001c5e011112221", "Target port", "Serial Attached SCSI"}},
        {0, 1, {0x12, 1, 0xB1, 0, 64, 0}, "sg_vpd", {"Non-rotating medium"}},
        {0, 0, {0x12, 1, 0x00, 0, 96, 0}, "sg_vpd", {"ATA information"}},
        {0, 0, {0x12, 1, 0x89, 0x02, 0x3C, 0}, "sg_vpd", {"SIMSATA960"}},
        {1, 0, {0x12, 1, 0x83, 0, 157, 0}, "sg_vpd", {"EUI-64"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " page 0x" << std::hex << unsigned(c.cdb[2]));
        std::uint8_t status = 0xFF;
        const std::size_t length = std::size_t(c.cdb[3]) << 8 | c.cdb[4];
        auto data = ask(*machine, c.adapter, c.drive, c.cdb, length, &status);
        ASSERT_EQ(status, 0);
        const std::string output = decode(c.tool, data);
        for (const auto& text : c.shown)
            EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    }
}

// The wear log lies at the same offsets in the SCSI log page and the ATA log.
TEST(HostBusAdapterAnswers, TheWearLogHoldsHoursAndUsedShare) {
    auto machine =
        sim::Machine::fromText("hba pci=0000:21:00.0 driver=mpt2sas\n"
                               "drive size=1GB interface=sas rpm=0 hours=5000 used=12.34 log-full=yes\n"
                               "drive size=1GB interface=sata rpm=0 hours=300 used=1\n");
    ASSERT_TRUE(machine);
    auto page = ask(*machine, 0, 0, {0x4D, 0, 0x76, 0, 0, 0, 0, 0x01, 0x04, 0}, 260);
    ASSERT_EQ(page.size(), 260u);
    EXPECT_EQ(page[0], 0x36);
    EXPECT_EQ(page[18] << 8 | page[19], 5000);
    EXPECT_EQ(page[26] << 8 | page[27], 1234);
    EXPECT_EQ(page[28], 0xFF);
    EXPECT_EQ(page[29], 0xFF);
    // READ LOG EXT of log 0xB6 through ATA PASS-THROUGH(16).
    std::uint8_t status = 0;
    auto log =
        ask(*machine, 0, 1, {0x85, 0x09, 0x2E, 0, 0, 0, 1, 0, 0xB6, 0, 0, 0, 0, 0, 0x2F, 0}, 512, &status);
    ASSERT_EQ(log.size(), 512u);
    EXPECT_EQ(log[18] << 8 | log[19], 300);
    EXPECT_EQ(log[26] << 8 | log[27], 100);
    // The SAS drive refuses the ATA pass-through.
    ask(*machine, 0, 0, {0x85, 0x09, 0x2E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0}, 512, &status);
    EXPECT_EQ(status, 2);
}

} // namespace
