// Whole outputs of the enclosure, SSD information, host bus adapter, port,
// enclosure processor, expander, tape drive and multi-path displays on the
// demo machine and on a machine with a two-path external enclosure.

#include "ShowFixture.h"
#include "ShowRig.h"

#include "sim/Machine.h"
#include "support/SentWrites.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using showtest::Rig;

// Controller 2 in mixed mode with internal port 1I and external ports 1E and
// 2E. The enclosure at 1E box 1 is also reached through 2E, a path that has
// failed; it holds an expander (device number 6, after the five drives and
// the enclosure's processor), three SAS SSDs of which two reached their wear
// limit, a SATA SSD and a tape drive in bay 5 (device number 7). Two host bus
// adapters: a SAS one with a SATA SSD and a SATA disk, an NVMe one.
const char kTwoPathMachine[] = R"(
machine name=twopath
controller slot=2 pci=0000:0c:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMC0020X firmware=1.04 build=39 model="C310" cache=2048 mode=mixed ports=1I,1E,2E
enclosure port=1E box=1 bays=12 vendor=VELAR model="QV410 ENCL" serial=SIMEN0001 firmware=2.10 path2=2E path2-failed=yes
expander port=1E box=1 phys=12 vendor=VELAR model="12G EXPANDER" serial=SIMEX01 firmware=3.01
drive port=1E box=1 bay=1-2 vendor=VELAR model=SIM800SAS serial=SIMSA firmware=S1 size=800GB interface=sas rpm=0 trip=yes
drive port=1E box=1 bay=3 vendor=VELAR model=SIM800SAS serial=SIMSB firmware=S1 size=800GB interface=sas rpm=0 trip=no
drive port=1E box=1 bay=4 vendor=VELAR model=SIM960SATA serial=SIMSC firmware=S2 size=960GB interface=sata rpm=0
drive port=1I box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMHD firmware=H1 size=600GB interface=sas rpm=10000
tape port=1E box=1 bay=5 vendor=VELAR model="LTO SIM" serial=SIMTAPE1 firmware=T100
hba slot=5 pci=0000:21:00.0 id=1c5e:0b20 board=1c5e:0201 driver=mpt2sas model="SIM SAS HBA"
drive port=0 model=SIMSATA960 serial=SIMSA01 firmware=ABCD1234 size=960GB interface=sata rpm=0 wwn=5001C5E012345678 hours=1000 used=50
drive port=1 model=SIM1TSATA serial=SIMSA02 firmware=HDD1 size=1TB interface=sata rpm=7200 wwn=5001C5E0AABBCC00
hba slot=6 pci=0000:22:00.0 id=1c5e:0c10 board=1c5e:0301 driver=nvme model="SIM NVME"
drive model=SIMNV1600 serial=SIMNV01 firmware=WXYZ0131 size=1600GB interface=nvme rpm=0 wwn=00253800000000AB hours=2000 used=3
)";

// The machine's made-up numbers: a WWID is 50014C50 and the FNV-1a hash of
// the serial number of the device (an enclosure processor: of its
// enclosure); a port's SAS address is 50014C50 and the hash of the
// controller's serial number plus the port's number.
const std::string kDemoHeader = "Velar Array C310 in Slot 1\n";
const std::string kHeader = "Velar Array C310 in Slot 2\n";

// The log is never cleared, so that the check for writes covers the whole
// run, discovery included; counts are taken between marks.
std::size_t mark(Rig& rig) {
    return rig.machine().log().size();
}
std::size_t sentSince(Rig& rig, std::size_t before) {
    return mark(rig) - before;
}

// The commands one command line sends; every line resolves its targets
// afresh, which alone sends as many as a display that reads nothing.
std::size_t commandsOf(Rig& rig, const std::string& line) {
    const std::size_t before = mark(rig);
    rig.run(line);
    return sentSince(rig, before);
}

Core::DevicePtr first(Rig& rig, const char* type) {
    auto found = rig.all(type);
    EXPECT_FALSE(found.empty()) << type;
    return found.empty() ? Core::DevicePtr() : found.front();
}

std::string text(const Core::DevicePtr& device, const char* name) {
    return device->GetValueAsString(name);
}

// A show operation of the given form over devices of the rig, into a text.
struct Direct {
    explicit Direct(bool detail)
        : printer(&stream),
          op(detail, printer, false, false, false, true, false, false, false, false, false) {}
    facadetree::StringStream stream;
    CLIPrinter printer;
    CShowOp op;
};

// The one-line form of a drive of the enclosure (SSD, 800 GB or 960 GB).
std::string driveLine(const std::string& bay, const std::string& kind, const std::string& size,
                      const std::string& status) {
    return "      physicaldrive 1E:1:" + bay + " (port 1E:box 1:bay " + bay + ", " + kind + ", " + size +
           ", " + status + ")\n";
}
const std::string kEnclosureDrives = driveLine("1", "Solid State SAS", "800 GB", "Predictive Failure") +
                                     driveLine("2", "Solid State SAS", "800 GB", "Predictive Failure") +
                                     driveLine("3", "Solid State SAS", "800 GB", "OK") +
                                     driveLine("4", "Solid State SATA", "960 GB", "OK");

TEST(DevicesShow, DemoBackplaneInBothForms) {
    Rig rig(sim::defaultMachineText());
    rig.run("controller slot=1 show"); // discovers the tree below the controller
    const std::string name = "   12G SAS Drive Backplane at Port 1I, Box 1, OK\n";
    EXPECT_EQ(rig.run("controller slot=1 enclosure all show").output,
              "\n" + kDemoHeader + "\n" + name + "\n");

    const Core::DevicePtr sep = first(rig, "ATTR_VALUE_TYPE_SEP");
    const std::string detail = rig.run("controller slot=1 enclosure 1I:1 show detail").output;
    EXPECT_EQ(detail, "\n" + kDemoHeader + "\n" + name +
                          "      Fan Status: OK\n"
                          "      Temperature Status: OK\n"
                          "      Power Supply Status: Redundant\n"
                          "      Vendor ID: VELAR\n"
                          "      Serial Number: SIMBP01001\n"
                          "      Firmware Version: 1.20\n"
                          "      Drive Bays: 8\n"
                          "      Port: 1I\n"
                          "      Box: 1\n"
                          "      Location: Internal\n"
                          "\n"
                          "   12G Backplane Processor \n"
                          "      Device Number: 9\n"
                          "      Firmware Version: 1.20\n"
                          "      WWID: 50014C50116DAFB0\n"
                          "      Port: 1I\n"
                          "      Box: 1\n"
                          "      Vendor ID: VELAR\n"
                          "      Model: 12G BACKPLANE\n"
                          "\n"
                          "   Physical Drives\n"
                          "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 600 GB, OK)\n"
                          "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 600 GB, OK)\n"
                          "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 600 GB, OK)\n"
                          "      physicaldrive 1I:1:4 (port 1I:box 1:bay 4, SAS, 600 GB, OK)\n"
                          "      physicaldrive 1I:1:5 (port 1I:box 1:bay 5, Solid State SATA, 480 GB, OK)\n"
                          "      physicaldrive 1I:1:6 (port 1I:box 1:bay 6, Solid State SATA, 480 GB, OK)\n"
                          "      physicaldrive 1I:1:7 (port 1I:box 1:bay 7, SAS, 600 GB, OK, spare)\n"
                          "\n"
                          "\n");

    // The detail form re-reads the processor (the demo enclosure offers no
    // discovery of its own), the short form nothing.
    const std::size_t shortForm = commandsOf(rig, "controller slot=1 enclosure 1I:1 show");
    const std::size_t detailForm = commandsOf(rig, "controller slot=1 enclosure 1I:1 show detail");
    const std::size_t before = mark(rig);
    Core::Device::ReenumeratePredicate everything;
    sep->Reenumerate(everything);
    EXPECT_EQ(detailForm, shortForm + sentSince(rig, before));
    EXPECT_EQ(commandsOf(rig, "controller slot=1 enclosure 1I:1 show"),
              commandsOf(rig, "controller slot=1 show status"));
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

TEST(DevicesShow, TwoPathEnclosureWithItsExpanderAndProcessor) {
    Rig rig(kTwoPathMachine);
    rig.run("controller slot=2 show"); // discovers the tree below the controller
    const Core::DevicePtr expander = first(rig, "ATTR_VALUE_TYPE_EXPANDER");

    // The product id names an enclosure of the generic marketing name, as the
    // enclosure reports it: 16 columns. A processor of a model without a
    // marketing name of its own is named by its enclosure, vendor, model and
    // device number.
    const std::string name = "   QV410 ENCL       at Port 1E, Box 1, OK\n";
    const std::string sepName = "Enclosure SEP (Vendor ID VELAR, Model QV410 ENCL) 5";
    EXPECT_EQ(rig.run("controller slot=2 enclosure all show detail").output,
              "\n" + kHeader + "\n" + name +
                  "      Fan Status: OK\n"
                  "      Temperature Status: OK\n"
                  "      Power Supply Status: Redundant\n"
                  "      Vendor ID: VELAR\n"
                  "      Serial Number: SIMEN0001\n"
                  "      Firmware Version: 2.10\n"
                  "      Drive Bays: 12\n"
                  "      Port: 1E\n"
                  "      Box: 1\n"
                  "      Location: External\n"
                  "      Active Path: 1E:1, OK\n"
                  "      Standby Path: 2E:1, Path Failure\n"
                  "\n"
                  "   Expander 6 \n"
                  "      Device Number: 6\n"
                  "      Firmware Version: 3.01\n"
                  "      WWID: 50014C5070F20876\n"
                  "      Port: 1E\n"
                  "      Box: 1\n"
                  "      Vendor ID: VELAR\n"
                  "      Model: 12G EXPANDER\n"
                  "\n"
                  "   " +
                  sepName +
                  " \n"
                  "      Device Number: 5\n"
                  "      Firmware Version: 2.10\n"
                  "      WWID: 50014C50FD4C6354\n"
                  "      Port: 1E\n"
                  "      Box: 1\n"
                  "      Vendor ID: VELAR\n"
                  "      Model: QV410 ENCL\n"
                  "\n"
                  "   Physical Drives\n" +
                  kEnclosureDrives + "\n\n");

    // The processor and the expander on their own, in the one-line form.
    EXPECT_EQ(rig.run("controller slot=2 sep all show").output,
              "\n" + kHeader + "\n   " + sepName + "  (WWID: 50014C50FD4C6354, Port: 1E, Box: 1)\n\n");
    Direct direct(false);
    direct.op(expander);
    EXPECT_EQ(direct.stream.text, kHeader + "\n   Expander 6  (WWID: 50014C5070F20876, Port: 1E, Box: 1)\n");
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

TEST(DevicesShow, SsdInformationReadsEachControllerTwice) {
    Rig rig(kTwoPathMachine);
    rig.run("controller slot=2 show ssdinfo");
    const Core::DevicePtr controller = first(rig, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    Core::Device::ReenumeratePredicate everything;
    std::size_t before = mark(rig);
    controller->Reenumerate(everything);
    const std::size_t once = sentSince(rig, before);
    ASSERT_GT(once, 0u);
    // What resolving the target alone sends (status reads nothing more).
    const std::size_t resolving = commandsOf(rig, "controller slot=2 show status");
    before = mark(rig);

    EXPECT_EQ(rig.run("controller slot=2 show ssdinfo").output,
              "\n" + kHeader +
                  "   Total Solid State Drives with Wearout Status: 2\n"
                  "   Total Velar Array Solid State Drives: 4\n"
                  "   Total Solid State SATA Drives: 1\n"
                  "   Total Solid State SAS Drives: 3\n"
                  "   Total Solid State Drives: 4\n"
                  "\n"
                  "\n   unassigned\n\n" +
                  kEnclosureDrives +
                  "\n" // after the drives
                  "\n" // the 4K blocksize call: no totals, its empty line
                  "\n" // and its empty drive list
                  "\n");
    EXPECT_EQ(sentSince(rig, before), resolving + 2 * once);

    // The summary prints nothing per controller, only the totals.
    EXPECT_EQ(rig.run("controller all show ssdinfo summary").output,
              "\n\n"
              "   Total Solid State Drives with Wearout Status: 2\n"
              "   Total Velar Array Solid State Drives: 4\n"
              "   Total Solid State SATA Drives: 1\n"
              "   Total Solid State SAS Drives: 3\n"
              "   Total Solid State Drives: 4\n"
              "\n");
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

TEST(DevicesShow, DemoSsdInformation) {
    Rig rig(sim::defaultMachineText());
    EXPECT_EQ(rig.run("controller slot=1 show ssdinfo").output,
              "\n" + kDemoHeader +
                  "   Total Solid State Drives with Wearout Status: 0\n"
                  "   Total Velar Array Solid State Drives: 2\n"
                  "   Total Solid State SATA Drives: 2\n"
                  "   Total Solid State Drives: 2\n"
                  "\n"
                  "\n   array B\n\n"
                  "      physicaldrive 1I:1:5 (port 1I:box 1:bay 5, Solid State SATA, 480 GB, OK)\n"
                  "      physicaldrive 1I:1:6 (port 1I:box 1:bay 6, Solid State SATA, 480 GB, OK)\n"
                  "\n\n\n\n");
}

TEST(DevicesShow, HostBusAdaptersWithTheirDrives) {
    Rig rig(kTwoPathMachine);
    // The adapters' names come from their boards.
    const std::string sas = "Non Velar Array Controller: Velar QB110 12Gb SAS Host Bus Adapter\n";
    const std::string nvme = "Non Velar Array Controller: Velar QN100 NVMe Solid State Drive\n";

    // Ordered by name.
    EXPECT_EQ(rig.run("controller nonva show").output, "\n" + sas + nvme + "\n");
    const std::size_t before = mark(rig);
    EXPECT_EQ(rig.run("controller nonva show ssdinfo").output,
              "\n" + sas +
                  "   Total Solid State Drives with Wearout Status: 0\n"
                  "   Total Non Velar Array Solid State Drives: 1\n"
                  "   Total Solid State SATA Drives: 1\n"
                  "   Total Solid State Drives: 1\n"
                  "\n"
                  "         Non Velar Array Solid State SATA, 960 GB\n"
                  "\n" +
                  nvme +
                  "   Total Solid State Drives with Wearout Status: 0\n"
                  "   Total Non Velar Array Solid State Drives: 1\n"
                  "   Total Solid State NVMe Drives: 1\n"
                  "   Total Solid State Drives: 1\n"
                  "\n"
                  "         Non Velar Array NVMe, 1.6 TB\n"
                  "\n"
                  "\n");
    EXPECT_GT(sentSince(rig, before), 0u);
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

TEST(DevicesShow, Ports) {
    Rig demo(sim::defaultMachineText());
    demo.run("controller slot=1 show");
    const auto ports = demo.all("ATTR_VALUE_TYPE_PORT");
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(demo.run("controller slot=1 port all show").output,
              "\n" + kDemoHeader + "   Port Name: 1I\n   Port Name: 2I\n\n");
    EXPECT_EQ(demo.run("controller slot=1 port all show detail").output,
              "\n" + kDemoHeader +
                  "   Port Name: 1I\n"
                  "         Port ID: 0\n"
                  "         Port Connection Number: 0\n"
                  "         SAS Address: 50014C50AB42FF19\n"
                  "         Port Location: Internal\n"
                  "         Managed Cable Connected: False\n"
                  "   Port Name: 2I\n"
                  "         Port ID: 1\n"
                  "         Port Connection Number: 1\n"
                  "         SAS Address: 50014C50AB42FF1A\n"
                  "         Port Location: Internal\n"
                  "         Managed Cable Connected: False\n"
                  "\n");

    // In mixed mode every port shows its mode after its name.
    Rig rig(kTwoPathMachine);
    EXPECT_EQ(rig.run("controller slot=2 port all show").output,
              "\n" + kHeader +
                  "   Port Name: 1I (Mixed)\n   Port Name: 1E (Mixed)\n   Port Name: 2E (Mixed)\n\n");
}

TEST(DevicesShow, TapeDriveAndTheTwoPathsOfADrive) {
    Rig rig(kTwoPathMachine);
    EXPECT_EQ(rig.run("controller slot=2 tapedrive all show").output,
              "\n" + kHeader + "   tapedrive 1E:1:5 (port 1E:box 1:bay 5, OK)\n\n");
    EXPECT_EQ(rig.run("controller slot=2 tapedrive all show detail").output,
              "\n" + kHeader +
                  "   tapedrive 1E:1:5\n"
                  "      Port: 1E\n"
                  "      Box: 1\n"
                  "      Bay: 5\n"
                  "      Status: OK\n"
                  "      Serial Number: SIMTAPE1\n"
                  "      Device Number: 7\n"
                  "      Firmware Revision: T100\n"
                  "      Vendor ID: VELAR\n"
                  "      Product ID: LTO SIM\n"
                  "\n");

    rig.run("controller slot=2 show");
    Core::DevicePtr drive;
    for (const auto& d : rig.all("ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        if (text(d, "ATTR_NAME_PORT") == "1E" && text(d, "ATTR_NAME_BAY") == "3") drive = d;
    ASSERT_FALSE(drive.isNull());
    Direct direct(true);
    direct.op.ShowMultipathInformation(drive);
    EXPECT_EQ(direct.stream.text, "         Active Path:\n"
                                  "            Port: 1E Box: 1 Bay: 3 \n"
                                  "         Redundant Path(s):\n"
                                  "            Port: 2E Box: 1 Bay: 3  -  Path Failure\n");
    // The drive's detail form carries the block below its bay.
    const std::string detail = rig.run("controller slot=2 physicaldrive 1E:1:3 show detail").output;
    EXPECT_NE(detail.find("         Bay: 3\n" + direct.stream.text), std::string::npos) << detail;
    EXPECT_TRUE(simtest::sentNothingThatWrites(rig.machine()));
}

} // namespace
