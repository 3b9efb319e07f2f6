// The bundled "max" machine: four controllers filled to their limits, the
// benchmarks' worst case. The counts are those its file describes.

#include "SimTestSupport.h"

#include <fstream>
#include <iterator>

namespace {

std::string maxMachineText() {
    std::ifstream in(sim::bundledMachinePath("max"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(MaxMachine, FourControllersHoldTheirLimitOfDevices) {
    std::string error;
    auto topology = sim::parseTopology(maxMachineText(), &error);
    ASSERT_TRUE(topology) << error;
    EXPECT_EQ(topology->name, "max");
    ASSERT_EQ(topology->controllers.size(), 4u);
    for (const auto& c : topology->controllers) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(c.maxPhysical, 256u);
        EXPECT_EQ(c.maxLogical, 64u);
        EXPECT_EQ(c.internalPorts, (std::vector<std::string>{"1I", "2I"}));
        EXPECT_EQ(c.externalPorts, (std::vector<std::string>{"1E", "2E", "3E"}));
        // 4 backplanes of 24 bays and 12 boxes of 12: 240 drives and 16
        // enclosure processors, devices 0-255.
        ASSERT_EQ(c.drives.size(), 240u);
        ASSERT_EQ(c.enclosures.size(), 16u);
        EXPECT_EQ(c.enclosures.back().index, 255u);
        unsigned solidState = 0, sata = 0, external = 0;
        for (const auto& d : c.drives) {
            solidState += d.solidState();
            sata += d.interface == "sata";
            external += d.port.back() == 'E';
        }
        EXPECT_EQ(solidState, 48u);
        EXPECT_EQ(sata, 24u + 48u + 48u);
        EXPECT_EQ(external, 144u);

        ASSERT_EQ(c.arrays.size(), 16u);
        std::size_t members = 0, spares = 0;
        for (const auto& a : c.arrays) {
            members += a.drives.size();
            spares += a.spares.size();
        }
        EXPECT_EQ(members, 192u);
        EXPECT_EQ(spares, 10u);
        ASSERT_EQ(c.logicalDrives.size(), 64u);
        EXPECT_EQ(c.logicalDrives.back().number, 63u);
        unsigned levels[61] = {};
        for (const auto& ld : c.logicalDrives)
            ++levels[ld.raid];
        EXPECT_EQ(levels[0], 6u);
        EXPECT_EQ(levels[1], 4u);
        EXPECT_EQ(levels[5], 19u);
        EXPECT_EQ(levels[6], 16u);
        EXPECT_EQ(levels[10], 7u);
        EXPECT_EQ(levels[50], 7u);
        EXPECT_EQ(levels[60], 5u);
    }
    EXPECT_EQ(topology->controllers[1].encryptionKeys, "remote");
    EXPECT_TRUE(topology->controllers[1].ssdCache);
    EXPECT_EQ(topology->controllers[2].encryptionKeys, "local");
}

TEST(MaxMachine, LaysOutEveryLogicalDriveAndAnswersWithExtendedMaps) {
    std::string error;
    auto machine = sim::Machine::fromText(maxMachineText(), &error);
    ASSERT_TRUE(machine) << error;
    platform::ScopedPlatform scope(machine->platform());
    auto& fs = platform::current().files();
    // 256 logical drives: sda-sdz, then sdaa up to the 256th, sdiv.
    EXPECT_EQ(fs.listDirectory("/sys/block").value_or(std::vector<std::string>{}).size(), 256u);
    EXPECT_TRUE(fs.lstat("/sys/block/sdiv"));
    EXPECT_FALSE(fs.lstat("/sys/block/sdiw"));
    EXPECT_EQ(fs.listDirectory("/sys/bus/pci/devices"),
              (std::vector<std::string>{"0000:21:00.0", "0000:22:00.0", "0000:23:00.0", "0000:24:00.0"}));

    // The first controller's identify: the present map moves out to the
    // extended one, in which devices 0-255 are all present.
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    auto id = simtest::bmicRead(handle, 0x11, 1024 + 3 * 32);
    ASSERT_EQ(id.scsiStatus, 0);
    const std::size_t present = id.data[162] | id.data[163] << 8;
    ASSERT_EQ(present, 1024u);
    for (std::size_t byte = 0; byte < 32; ++byte)
        EXPECT_EQ(id.data[present + byte], 0xFF) << byte;
}

} // namespace
