// The simulated machine's pages as the standard SCSI decoders read them:
// they decode cleanly, and the values are ones a device would report.

#include "SimTestSupport.h"
#include "StandardDecoder.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

using simtest::ciss;
using simtest::decode;

// A controller with a logical drive, an external enclosure in each state
// that matters to its fans and temperature sensors, and an external array
// controller; a host bus adapter with a SATA and a SAS drive.
const char kMachine[] = R"(
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PDECODE01 firmware=1.04 model="C310" ports=1I,1E,2E
enclosure port=1E box=1 bays=4 vendor=VELAR model="QV410 ENCL" serial=SIMDEC0001 firmware=2.10
enclosure port=1E box=2 bays=4 vendor=VELAR model="QV410 ENCL" serial=SIMDEC0002 firmware=2.10 fan=failed temperature=critical
enclosure port=2E box=1 bays=4 vendor=VELAR model="QV410 ENCL" serial=SIMDEC0003 firmware=2.10 fan=degraded temperature=warning
drive port=1E box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMDEC1 firmware=QA11 size=600GB interface=sas rpm=15000
array name=A drives=1E:1:1
logicaldrive number=0 array=A raid=0
external box=3 number=100 vendor=VELAR model=REMOTE firmware=1.00 port=2E serial=SIMDECX1 volumes=1
hba slot=3 pci=0000:21:00.0 id=1c5e:0b20 board=1c5e:0201 driver=mpt2sas
drive port=0 model=SIMSATA960 serial=SIMDECSA1 firmware=ABCD1234 size=960GB interface=sata rpm=0 temperature=36
drive port=1 model=SIM1200SAS vendor=VELAR serial=SIMDECSS1 firmware=QS01 size=1200GB interface=sas rpm=10000 temperature=41
)";

bool decodersReady() {
    bool ready = true;
    for (const char* tool : {"sg_inq", "sg_vpd", "sg_ses", "sg_logs"}) ready = simtest::decoderReady(tool) && ready;
    return ready;
}

// The bytes of a page up to its own length (bytes 2-3).
std::vector<std::uint8_t> page(std::vector<std::uint8_t> data) {
    if (data.size() >= 4) data.resize(std::min<std::size_t>(data.size(), 4 + simtest::big(data, 2, 2)));
    return data;
}

// The blocks of a status page decoding, one per element descriptor (the
// overall ones included), each from its "descriptor:" line to the next.
std::vector<std::string> elementBlocks(const std::string& output) {
    std::vector<std::string> blocks;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("descriptor:") != std::string::npos) blocks.emplace_back();
        else if (line.find("Element type:") != std::string::npos) continue;
        if (!blocks.empty()) blocks.back() += line + "\n";
    }
    return blocks;
}

std::vector<std::string> elementsOf(const std::string& output, const std::string& type) {
    // The element type line precedes its descriptors.
    std::vector<std::string> found;
    std::size_t at = 0;
    while ((at = output.find("Element type: " + type + ",", at)) != std::string::npos) {
        const std::size_t end = output.find("Element type: ", at + 1);
        for (const auto& block : elementBlocks(output.substr(at, end == std::string::npos ? end : end - at)))
            if (block.find("Overall descriptor:") == std::string::npos) found.push_back(block);
        at = end == std::string::npos ? output.size() : end;
    }
    return found;
}

class StandardDecoders : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        machine = sim::Machine::fromText(kMachine, &error);
        ASSERT_TRUE(machine) << error;
        scope = std::make_unique<platform::ScopedPlatform>(machine->platform());
        controller = platform::current().devices().open("/dev/sg0", O_RDWR);
        ASSERT_GE(controller, 0);
    }
    std::array<std::uint8_t, 8> lun(sim::TargetKind kind, unsigned number) {
        return machine->lunAddress({kind, 0, number});
    }
    unsigned enclosure(std::size_t i) { return machine->topology().controllers[0].enclosures.at(i).index; }
    std::vector<std::uint8_t> ask(const std::array<std::uint8_t, 8>& target, std::vector<std::uint8_t> cdb,
                                  std::size_t length) {
        auto result = ciss(controller, cdb, length, false, target);
        EXPECT_EQ(result.scsiStatus, 0) << "opcode " << int(cdb[0]);
        return result.data;
    }
    // A drive of the host bus adapter, as the machine answers it.
    std::vector<std::uint8_t> askDrive(unsigned drive, std::vector<std::uint8_t> cdb, std::size_t length) {
        std::vector<std::uint8_t> data(length, 0);
        sim::ScsiExchange exchange;
        exchange.cdb = cdb.data();
        exchange.cdbLength = cdb.size();
        exchange.direction = 0;
        exchange.data = data.data();
        exchange.length = data.size();
        machine->submit({sim::TargetKind::HbaDrive, 0, drive}, exchange);
        EXPECT_EQ(exchange.status, 0);
        data.resize(exchange.transferred);
        return data;
    }
    std::vector<std::vector<std::uint8_t>> sesPages(unsigned number) {
        const auto target = lun(sim::TargetKind::Enclosure, number);
        return {page(ask(target, {0x1C, 0x01, 0x01, 0x04, 0x00, 0x00}, 1024)),
                page(ask(target, {0x1C, 0x01, 0x02, 0x04, 0x00, 0x00}, 1024))};
    }

    std::unique_ptr<sim::Machine> machine;
    std::unique_ptr<platform::ScopedPlatform> scope;
    int controller = -1;
};

TEST_F(StandardDecoders, IdentificationPagesHoldOnlyWhatTheirCodeSetsSay) {
    if (!decodersReady()) GTEST_SKIP() << "sg3-utils not installed";
    struct Case {
        const char* what;
        std::array<std::uint8_t, 8> target;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"controller", {}, {"designator type: NAA,  code set: Binary", "vendor specific [0x0],  code set: Binary"}},
        {"logical drive", lun(sim::TargetKind::LogicalDrive, 0), {"vendor specific [0x0],  code set: Binary"}},
        {"physical drive", lun(sim::TargetKind::PhysicalDrive, 0), {"vendor specific [0x0],  code set: Binary"}},
        {"enclosure", lun(sim::TargetKind::Enclosure, enclosure(0)), {"vendor specific [0x0],  code set: Binary"}},
        {"external controller",
         lun(sim::TargetKind::External, 100),
         {"designator type: NAA,  code set: Binary", "vendor specific [0x0],  code set: Binary"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = decode("sg_vpd", "", {page(ask(c.target, {0x12, 0x01, 0x83, 0x01, 0x00, 0x00}, 256))});
        for (const auto& text : c.shown) EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
        EXPECT_EQ(out.find("code set: ASCII"), std::string::npos) << out;
    }

    // The enclosure processor says it is one.
    const auto standard = ask(lun(sim::TargetKind::Enclosure, enclosure(0)), {0x12, 0, 0, 0, 96, 0}, 96);
    const std::string inquiry = decode("sg_inq", "", {standard});
    EXPECT_NE(inquiry.find("EncServ=1"), std::string::npos) << inquiry;
    EXPECT_NE(inquiry.find("Product identification: QV410 ENCL"), std::string::npos) << inquiry;
}

TEST_F(StandardDecoders, FansTurnAndSensorsReadATemperature) {
    if (!decodersReady()) GTEST_SKIP() << "sg3-utils not installed";
    using Texts = std::vector<std::string>;
    const Texts ok = {"status: OK", "Actual speed=4200 rpm, Fan at third lowest speed"};
    const Texts stopped = {"status: Critical", "Fail=1", "Actual speed=0 rpm, Fan stopped"};
    const Texts slow = {"status: Noncritical", "Actual speed=1800 rpm, Fan at lowest speed"};
    const Texts cool = {"status: OK", "OT failure=0, OT warning=0", "Temperature=32 C"};
    const Texts hot = {"status: Critical", "OT failure=1", "Temperature=72 C"};
    const Texts warm = {"status: Noncritical", "OT warning=1", "Temperature=58 C"};
    // Three fans (two of one element type, one of another) and three
    // sensors; a degraded fan is the first of each type, a warm or hot
    // sensor the first.
    struct Case {
        const char* what;
        unsigned enclosure;
        std::vector<Texts> fans, sensors;
    };
    const Case cases[] = {
        {"healthy", 0, {ok, ok, ok}, {cool, cool, cool}},
        {"failed fans, critical temperature", 1, {stopped, stopped, stopped}, {hot, cool, cool}},
        {"degraded fans, a warm sensor", 2, {slow, ok, slow}, {warm, cool, cool}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = decode("sg_ses", "--status --page=2", sesPages(enclosure(c.enclosure)));
        const auto fans = elementsOf(out, "Cooling");
        const auto sensors = elementsOf(out, "Temperature sensor");
        ASSERT_EQ(fans.size(), c.fans.size()) << out;
        ASSERT_EQ(sensors.size(), c.sensors.size()) << out;
        for (std::size_t i = 0; i < fans.size(); ++i)
            for (const auto& text : c.fans[i]) EXPECT_NE(fans[i].find(text), std::string::npos) << text << "\n" << fans[i];
        for (std::size_t i = 0; i < sensors.size(); ++i)
            for (const auto& text : c.sensors[i])
                EXPECT_NE(sensors[i].find(text), std::string::npos) << text << "\n" << sensors[i];
    }
}

TEST_F(StandardDecoders, TheTranslationLayerAndTheExceptionsLogOfAdapterDrives) {
    if (!decodersReady()) GTEST_SKIP() << "sg3-utils not installed";
    // The SATA drive behind the translation layer.
    const std::string ata = decode("sg_vpd", "", {page(askDrive(0, {0x12, 0x01, 0x89, 0x02, 0x3C, 0x00}, 572))});
    for (const char* text : {"SAT Vendor identification: VELAR", "SAT Product identification: QB SATL",
                             "SAT Product revision level: 1.00", "Device signature indicates SATA transport",
                             "model: SIMSATA960", "serial number: SIMDECSA1", "firmware revision: ABCD1234"})
        EXPECT_NE(ata.find(text), std::string::npos) << text << "\n" << ata;

    // Each drive's informational exceptions: its temperature and a threshold.
    struct Case {
        unsigned drive;
        const char* current;
    };
    for (const Case& c : {Case{0, "Current temperature = 36 C"}, Case{1, "Current temperature = 41 C"}}) {
        SCOPED_TRACE(c.drive);
        const std::string log =
            decode("sg_logs", "", {page(askDrive(c.drive, {0x4D, 0x00, 0x6F, 0, 0, 0, 0, 0x01, 0x00, 0}, 256))});
        EXPECT_NE(log.find("Informational Exceptions page"), std::string::npos) << log;
        EXPECT_NE(log.find(c.current), std::string::npos) << log;
        EXPECT_NE(log.find("Threshold temperature = 65 C"), std::string::npos) << log;
    }
}

} // namespace
