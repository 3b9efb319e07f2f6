// The simulated machine under the production device-access layer: the
// adapter enumeration, the block-device scan and BMIC commands sent through
// the concrete transports find the demo controller as a real one would be
// found.

#include "SimTestSupport.h"
#include "support/FakeClock.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/payload/PayloadLayouts.h"
#include "transport/scan/AdapterEnumeration.h"
#include "transport/scan/BlockDeviceScan.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/senders/ConcreteDevices.h"

namespace {

using namespace Interface::SysMod::Discovery;

// Takes the controller pass-through drivers as array controllers, as the
// adapter iterator does for a known board.
class ArrayControllers final : public StorageAdapterDiscoveryPredicate {
public:
    bool operator()(const DescriptorFields& fields, EnStorageAdapterType& type) const override {
        type = fields[11] == "qzva" || fields[11] == "twciss" ? ADAPTER_ARRAY_CONTROLLER : ADAPTER_OTHER;
        return true;
    }
};

class EndToEnd : public testing::Test {
protected:
    std::unique_ptr<sim::Machine> machine = simtest::demo();
    platform::ScopedPlatform scope{machine->platform()};

    std::string controller() {
        std::list<std::string> arrays, csmi, nvme, other;
        enumerateAdapters(arrays, csmi, nvme, other, ArrayControllers());
        EXPECT_EQ(arrays.size(), 1u);
        EXPECT_TRUE(csmi.empty() && nvme.empty() && other.empty());
        return arrays.empty() ? std::string() : arrays.front();
    }
};

TEST_F(EndToEnd, TheAdapterEnumerationFindsTheController) {
    DescriptorFields f;
    ParseDeviceDescriptor(controller(), f);
    struct Field {
        int index;
        const char* value;
    };
    const Field fields[] = {{0, "1C5E0A10"},
                            {1, "1C5E103C"},
                            {2, "010400"},
                            {3, "/sys/devices/pci0000:00/0000:0b:00.0"},
                            {4, "/dev/sg0"},
                            {5, "UNKNOWN"},
                            {6, "PSIMC0010A1B2C"},
                            {9, "OK"},
                            {11, "qzva"},
                            {13, "3.4.20"},
                            {14, "NO"},
                            {15, "00000B0000"},
                            {20, "0"},
                            {21, "CISS:0000000000000000"},
                            {23, "ARRAY_CONTROLLER"}};
    for (const auto& field : fields) EXPECT_EQ(f[field.index], field.value) << "field " << field.index;
}

TEST_F(EndToEnd, TheBlockDeviceScanFindsTheLogicalDrives) {
    std::list<std::string> disks;
    EXPECT_EQ(scanBlockDevices(controller(), disks), 2u);
    ASSERT_EQ(disks.size(), 2u);
    DescriptorFields f;
    ParseDeviceDescriptor(disks.front(), f);
    EXPECT_EQ(f[3], "/sys/devices/pci0000:00/0000:0b:00.0/host0/target0:0:0/0:0:0:1/block/sda");
    EXPECT_EQ(f[4], "/dev/sda");
    EXPECT_EQ(f[6], "PSIMC0010A1B2C0");
    EXPECT_EQ(f[22], "RAID");
    EXPECT_EQ(f[25], "VELAR   VA LOGICAL DRV");
}

// The twciss driver's logical drives carry its own names, which the scan
// looks for; the driver tells whether a drive is in use.
TEST(EndToEndTwciss, TheBlockDeviceScanFindsTheDriversOwnNames) {
    auto machine = sim::Machine::fromText("controller driver=twciss\n"
                                          "drive port=1I bay=1-2 size=1TB\n"
                                          "array name=A drives=1I:1:1-2\n"
                                          "ld number=0 array=A raid=1 size=100GB\n"
                                          "ld number=1 array=A raid=1 size=100GB\n");
    ASSERT_TRUE(machine);
    platform::ScopedPlatform scope(machine->platform());
    std::list<std::string> arrays, csmi, nvme, other;
    enumerateAdapters(arrays, csmi, nvme, other, ArrayControllers());
    ASSERT_EQ(arrays.size(), 1u);
    std::list<std::string> disks;
    EXPECT_EQ(scanBlockDevices(arrays.front(), disks), 2u);
    const char* nodes[] = {"/dev/twciss/c0d0", "/dev/twciss/c0d1"};
    auto node = std::begin(nodes);
    for (const auto& disk : disks) {
        DescriptorFields f;
        ParseDeviceDescriptor(disk, f);
        EXPECT_EQ(f[4], *node++);
        EXPECT_EQ(f[22], "RAID");
        EXPECT_EQ(f[26], "NO");   // opened by the scan alone
    }
}

TEST_F(EndToEnd, BmicCommandsThroughTheConcreteTransport) {
    ConcreteBMICDevice device(controller(), 32, 128);
    SenseControllerCommand<IdentifyControllerTrait> identify;
    ASSERT_TRUE(identify.Send(device));
    EXPECT_EQ(identify.GetData<IDENTIFY_CONTROLLER>()->bConfiguredLogicalDrives, 2);
    EXPECT_EQ(identify.GetData<IDENTIFY_CONTROLLER>()->wMaximumLogicalDevicesSupported, 64);

    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(1);
    ASSERT_TRUE(config.Send(device));
    EXPECT_EQ(config.GetData<LOGICAL_DRIVE_CONFIG>()->wAssignedDrives, 2);
    EXPECT_EQ(config.GetData<LOGICAL_DRIVE_CONFIG>()->pbBigDriveAssignmentMap[0], 0x30);

    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> drive(8);
    ASSERT_TRUE(drive.Send(device));
    EXPECT_EQ(drive.GetData<PHYSICAL_DRIVE_STATUS>()->bPhysicalBay, 2);
    EXPECT_EQ(std::string(drive.GetData<PHYSICAL_DRIVE_STATUS>()->sPhysicalPort, 2), "2I");

    // A fault the transport must see as a failed command, not a retry.
    sim::FaultSpec fault;
    fault.bmicOpcode = 0x11;
    fault.senseKey = 5;
    fault.asc = 0x24;
    machine->injectFault(fault);
    SenseControllerCommand<IdentifyControllerTrait> failing;
    EXPECT_FALSE(failing.Send(device));
    std::size_t sent = 0;
    for (const auto& entry : machine->log())
        if (entry.cdb.size() == 10 && entry.cdb[6] == 0x11 && entry.status == 2) ++sent;
    EXPECT_EQ(sent, 1u);
}

// Creating a logical drive clears its first block and writes a disk
// signature through the controller's block read and write.
TEST_F(EndToEnd, FirstBlockOfALogicalDriveThroughTheController) {
    ConcreteBMICDevice device(controller(), 32, 128);
    SetLogicalDriveCommand<WriteLogicalDriveTrait> write(1, 1);
    write.GetBuffer()[440] = 0x12;
    write.GetBuffer()[443] = 0x34;
    ASSERT_TRUE(write.Send(device));
    SenseLogicalDriveCommand<ReadLogicalDriveTrait> read(1, 1);
    read.SetRetryCount(0);
    ASSERT_TRUE(read.Send(device));
    EXPECT_EQ(read.GetBuffer()[440], 0x12);
    EXPECT_EQ(read.GetBuffer()[443], 0x34);
    // The same block as the host sees it on the logical drive's disk.
    auto& devices = platform::current().devices();
    const int disk = devices.open("/dev/sdb", O_RDONLY);
    std::uint8_t block[512] = {};
    ASSERT_EQ(devices.readAt(disk, block, sizeof block, 0), 512);
    EXPECT_EQ(block[440], 0x12);
    devices.close(disk);
    SenseLogicalDriveCommand<ReadLogicalDriveTrait> missing(5, 1);
    missing.SetRetryCount(0);
    EXPECT_FALSE(missing.Send(device));
    EXPECT_EQ(missing.GetSenseKey(), 5);
}

// Conditions the BMIC sender retries clear after one answer, as on a real
// controller; kept up they would hold it for 60 retries of two seconds.
TEST_F(EndToEnd, RetriedConditionsAreAnsweredOnce) {
    const std::string c = controller();
    struct Case {
        std::uint8_t status, key, asc;
    };
    const Case cases[] = {{2, 6, 0x29}, {2, 2, 0x04}, {2, 5, 0x04}};
    for (const auto& k : cases) {
        testsupport::FakeClock clock;
        Common::ScopedClock clockScope(clock);
        machine->clearLog();
        sim::FaultSpec fault;
        fault.bmicOpcode = 0x11;
        fault.scsiStatus = k.status;
        fault.senseKey = k.key;
        fault.asc = k.asc;
        machine->injectFault(fault);
        ConcreteBMICDevice device(c, 32, 128);
        SenseControllerCommand<IdentifyControllerTrait> identify;
        EXPECT_TRUE(identify.Send(device)) << int(k.key) << "/" << int(k.asc);
        std::size_t sent = 0;
        for (const auto& entry : machine->log())
            if (entry.cdb.size() == 10 && entry.cdb[6] == 0x11) ++sent;
        EXPECT_EQ(sent, 2u) << int(k.key) << "/" << int(k.asc);
        EXPECT_EQ(clock.sleeps.size(), 1u);
        machine->clearFaults();
    }
}

} // namespace
