// The simulated controller's encryption senses, its cache module with its
// battery pack, and faults aimed at one sub-command, read at the byte offsets
// of the payload layouts.

#include "SimTestSupport.h"

#include <fstream>
#include <iterator>

namespace {

using simtest::bmicRead;
using simtest::little;

std::unique_ptr<sim::Machine> build(const std::string& text) {
    std::string error;
    auto machine = sim::Machine::fromText(text, &error);
    EXPECT_TRUE(machine) << error;
    return machine;
}

TEST(SimEncryption, TheKeysChooseStatusWordAndSenseAnswers) {
    struct Case {
        const char* keys;
        std::uint32_t status;      // dwEncryptionStatus
        std::uint64_t roles;       // password status
        std::uint64_t retrieval;   // key manager
        std::uint64_t ikek;        // first IKEK status byte
        bool question;
    };
    const Case cases[] = {
        {"yes", 0, 0, 0, 0, false},
        // enabled, standalone, passwords, recovery parameters, local KEK, mixed volumes
        {"local", 0x1 | 0x4 | 0x1800 | 0x10000 | 0x20000 | 0x80000, 2, 0, 0, true},
        // enabled, key cache, passwords, recovery parameters, mixed volumes, remote KEK
        {"remote", 0x1 | 0x400 | 0x1800 | 0x10000 | 0x80000 | 0x8000000, 2, 3, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        auto machine = build(std::string("controller encryption=") + c.keys + "\n");
        platform::ScopedPlatform scope(machine->platform());
        const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
        auto id = bmicRead(handle, 0x11, 1024);
        EXPECT_EQ(id.data[126], 0x01);
        EXPECT_EQ(little(id.data, 282, 4), c.status);
        EXPECT_EQ(little(bmicRead(handle, 0x1E, 512, 0, 9).data, 0, 4), c.roles);
        EXPECT_EQ(bmicRead(handle, 0x1E, 512, 0, 10).data[0], c.retrieval);
        EXPECT_EQ(bmicRead(handle, 0x1E, 512, 0, 7).data[0], c.ikek);
        EXPECT_EQ(bmicRead(handle, 0x1E, 512, 0, 3).data[0] != 0, c.question);
        EXPECT_EQ(little(bmicRead(handle, 0x1E, 512, 0, 8).data, 0, 4), 1u);   // boot checks completed
        EXPECT_EQ(little(bmicRead(handle, 0x1E, 512, 0, 1).data, 0, 4), 7u);   // key cache supported bits
    }
}

TEST(SimEncryption, AFaultCanAimAtOneSubCommand) {
    auto machine = build("controller encryption=yes\nfault bmic=0x1E block=6 sense=5/24/0\n");
    platform::ScopedPlatform scope(machine->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    EXPECT_EQ(bmicRead(handle, 0x1E, 512, 0, 9).scsiStatus, 0);
    EXPECT_EQ(bmicRead(handle, 0x1E, 512, 0, 6).scsiStatus, 2);
    std::string error;
    EXPECT_FALSE(sim::parseTopology("controller\nfault block=6 target=controller\n", &error));
    EXPECT_NE(error.find("block needs bmic"), std::string::npos) << error;
}

TEST(SimCache, TheBatteryPackAndTheCacheModule) {
    struct Case {
        const char* battery;
        std::uint64_t count, charged, failed;
    };
    const Case cases[] = {{"ok", 1, 1, 0}, {"charging", 1, 0, 0}, {"failed", 1, 0, 1}, {"none", 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.battery);
        auto machine = build(std::string("controller cache=1024 battery=") + c.battery + "\n");
        platform::ScopedPlatform scope(machine->platform());
        const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
        auto cache = bmicRead(handle, 0xC1, 512);
        EXPECT_EQ(cache.data[210], 1);                  // bBoardPresent
        EXPECT_EQ(little(cache.data, 40, 2), c.count);     // wBatteryCount
        EXPECT_EQ(little(cache.data, 42, 2), c.charged);   // wBatteryStatus
        EXPECT_EQ(little(cache.data, 208, 2), c.failed);   // wFailedBatteries
        EXPECT_EQ(cache.data[230], 0x24);               // bCacheSupportFlags: can wait, can recover
        auto subsystem = bmicRead(handle, 0x66, 2048);
        EXPECT_GT(little(subsystem.data, 704, 4), 1258u);
        EXPECT_EQ(little(subsystem.data, 1256, 2), 72u);
        EXPECT_EQ(little(subsystem.data, 1258, 2), 2133u);
    }
    std::string error;
    EXPECT_FALSE(sim::parseTopology("controller battery=half\n", &error));
}

TEST(SimLarge, TheSecondControllerTakesItsKeysFromAKeyManager) {
    std::ifstream in(sim::bundledMachinePath("large"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto topology = sim::parseTopology(text, &error);
    ASSERT_TRUE(topology) << error;
    ASSERT_EQ(topology->controllers.size(), 4u);
    EXPECT_EQ(topology->controllers[1].encryptionKeys, "remote");
    EXPECT_TRUE(topology->controllers[1].ssdCache);
    EXPECT_FALSE(topology->controllers[0].encryption);
}

} // namespace
