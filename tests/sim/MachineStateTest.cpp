// Writes that change what later reads return, injected faults, the command
// log, the state file shared between runs and the -sim programs' installer.

#include "SimTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

using simtest::big;
using simtest::bmicRead;
using simtest::bmicWrite;
using simtest::little;

std::size_t logicalLunCount(int handle) {
    auto r = simtest::ciss(handle, {0xC2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 256);
    return std::size_t(big(r.data, 0, 4) / 8);
}

class State : public testing::Test {
protected:
    void SetUp() override { handle = platform::current().devices().open("/dev/sg0", O_RDWR); }
    std::unique_ptr<sim::Machine> machine = simtest::demo();
    platform::ScopedPlatform scope{machine->platform()};
    platform::FileSystem& fs = platform::current().files();
    int handle = -1;
};

TEST_F(State, ARecordWithoutAssignedDrivesDeletesTheLogicalDrive) {
    auto record = bmicRead(handle, 0x50, 1024, 1).data;
    record[10] = record[11] = 0;   // wAssignedDrives
    auto w = bmicWrite(handle, 0x51, record, 1);
    ASSERT_EQ(w.scsiStatus, 0);
    EXPECT_EQ(little(bmicRead(handle, 0x11, 1024).data, 0, 1), 1u);
    EXPECT_EQ(little(bmicRead(handle, 0x12, 1536, 1).data, 0, 1), 2u);   // not configured
    EXPECT_EQ(little(bmicRead(handle, 0x50, 1024, 1).data, 10, 2), 0u);
    EXPECT_EQ(logicalLunCount(handle), 1u);
    EXPECT_EQ(fs.listDirectory("/sys/block"), (std::vector<std::string>{"sda"}));
    EXPECT_FALSE(fs.exists("/dev/sdb"));
    // The original configuration still shows what the machine started with.
    EXPECT_EQ(little(bmicRead(handle, 0x55, 1024, 1).data, 10, 2), 2u);
}

TEST_F(State, ANewRecordCreatesALogicalDriveAndChangesInPlaceAreKept) {
    auto record = bmicRead(handle, 0x50, 1024, 1).data;
    record[98] = 0x80;   // drives 7 and 8: the unassigned pair
    record[99] = 0x01;
    ASSERT_EQ(bmicWrite(handle, 0x51, record, 2).scsiStatus, 0);
    EXPECT_EQ(little(bmicRead(handle, 0x11, 1024).data, 0, 1), 3u);
    EXPECT_EQ(little(bmicRead(handle, 0x50, 1024, 2).data, 98, 2), 0x0180u);
    EXPECT_EQ(logicalLunCount(handle), 3u);
    EXPECT_EQ(fs.listDirectory("/sys/block"), (std::vector<std::string>{"sda", "sdb", "sdc"}));
    EXPECT_EQ(fs.readFirstLine("/sys/block/sdc/size"), "937500000");

    record[50] = 0x00;   // wDistribution 256 blocks: a new strip size
    record[51] = 0x01;
    ASSERT_EQ(bmicWrite(handle, 0x54, record, 2).scsiStatus, 0);
    EXPECT_EQ(little(bmicRead(handle, 0x50, 1024, 2).data, 50, 2), 256u);

    std::vector<std::uint8_t> label(512, 0);
    std::memcpy(&label[4], "scratch", 7);
    ASSERT_EQ(bmicWrite(handle, 0x57, label, 2).scsiStatus, 0);
    EXPECT_EQ(simtest::textAt(bmicRead(handle, 0x10, 512, 2).data, 30, 8), std::string("scratch\0", 8));
}

TEST_F(State, ClearingTheConfigurationRemovesEveryLogicalDrive) {
    ASSERT_EQ(bmicWrite(handle, 0x6E, std::vector<std::uint8_t>(512, 0)).scsiStatus, 0);
    EXPECT_EQ(little(bmicRead(handle, 0x11, 1024).data, 0, 1), 0u);
    EXPECT_EQ(logicalLunCount(handle), 0u);
    EXPECT_EQ(fs.listDirectory("/sys/block"), std::vector<std::string>{});
}

TEST_F(State, OtherWritesAreStoredAndEchoed) {
    auto cache = bmicRead(handle, 0xC1, 544).data;
    cache[8] = 1;   // bDisableFlag
    ASSERT_EQ(bmicWrite(handle, 0xC0, cache).scsiStatus, 0);
    EXPECT_EQ(bmicRead(handle, 0xC1, 544).data, cache);
    auto parameters = bmicRead(handle, 0x64, 512).data;
    parameters[13] = 3;   // bRebuildPriority
    ASSERT_EQ(bmicWrite(handle, 0x63, parameters).scsiStatus, 0);
    EXPECT_EQ(bmicRead(handle, 0x64, 512).data[13], 3);
    // An erase request: the state read back, with one word set for drive 7
    // (start, pattern 3) and one for logical drive 1 (start, pattern 1).
    auto erase = bmicRead(handle, 0xE5, 896).data;
    const std::size_t physical = little(erase, 0, 4), logical = little(erase, 4, 4);
    erase[physical + 2 * 7] = 0x01 | 2 << 5;
    erase[logical + 2 * 1] = 0x01;
    erase[logical + 2 * 1 + 1] = 0x80;
    ASSERT_EQ(bmicWrite(handle, 0xE4, erase).scsiStatus, 0);
    auto state = bmicRead(handle, 0xE5, 896).data;
    EXPECT_EQ(little(state, physical + 2 * 7, 2), 0x6443u);   // completed, 100 %, pattern 3
    EXPECT_EQ(little(state, physical + 2 * 6, 2), 0u);
    EXPECT_EQ(little(state, logical + 2 * 1, 2), 0x6403u);
    // The drive's identify page says it is being erased (wExtraDeviceFlags
    // bit 4), which is what makes the readers ask for the erase state.
    EXPECT_EQ(little(bmicRead(handle, 0x15, 2560, 0, 7u << 24).data, 1222, 2) & 0x10, 0x10u);
    EXPECT_EQ(little(bmicRead(handle, 0x15, 2560, 0, 6u << 24).data, 1222, 2) & 0x10, 0u);
    std::fill(erase.begin() + long(physical), erase.end(), 0);
    erase[physical + 2 * 7] = 0x02;   // return the drive to use
    ASSERT_EQ(bmicWrite(handle, 0xE4, erase).scsiStatus, 0);
    EXPECT_EQ(little(bmicRead(handle, 0xE5, 896).data, physical + 2 * 7, 2), 0u);
    EXPECT_EQ(little(bmicRead(handle, 0xE5, 896).data, logical + 2 * 1, 2), 0x6403u);
    ASSERT_EQ(bmicWrite(handle, 0xEE, {1, 0, 0, 0}).scsiStatus, 0);
    auto power = bmicRead(handle, 0xEE, 12).data;
    EXPECT_EQ(little(power, 0, 4), 4u);   // operational until a reboot
    EXPECT_EQ(little(power, 4, 4), 1u);   // configured
    EXPECT_EQ(little(power, 8, 4), 1u);   // reboot required
}

TEST_F(State, FaultsFailCommandsOnceOrAlwaysByOpcodeAndTarget) {
    sim::FaultSpec once;
    once.bmicOpcode = 0x11;
    once.once = true;
    machine->injectFault(once);
    auto first = bmicRead(handle, 0x11, 1024);
    EXPECT_EQ(first.scsiStatus, 2);
    EXPECT_EQ(first.senseKey, 4);
    EXPECT_EQ(first.asc, 0x44);
    EXPECT_EQ(bmicRead(handle, 0x11, 1024).scsiStatus, 0);

    sim::FaultSpec always;
    always.scsiOpcode = 0x12;
    always.target = "ld:0";
    always.senseKey = 3;
    always.asc = 0x11;
    machine->injectFault(always);
    const auto ld0 = machine->lunAddress({sim::TargetKind::LogicalDrive, 0, 0});
    const auto ld1 = machine->lunAddress({sim::TargetKind::LogicalDrive, 0, 1});
    for (int i = 0; i < 2; ++i) EXPECT_EQ(simtest::ciss(handle, {0x12, 0, 0, 0, 36, 0}, 36, false, ld0).senseKey, 3);
    EXPECT_EQ(simtest::ciss(handle, {0x12, 0, 0, 0, 36, 0}, 36, false, ld1).scsiStatus, 0);

    sim::FaultSpec broken;
    broken.target = "drive:1I:1:2";
    broken.error = EIO;
    machine->injectFault(broken);
    const auto drive1 = machine->lunAddress({sim::TargetKind::PhysicalDrive, 0, 1});
    EXPECT_EQ(simtest::ciss(handle, {0x12, 0, 0, 0, 36, 0}, 36, false, drive1).ioctl, -EIO);

    machine->clearFaults();
    EXPECT_EQ(simtest::ciss(handle, {0x12, 0, 0, 0, 36, 0}, 36, false, ld0).scsiStatus, 0);
}

TEST_F(State, TheLogRecordsEveryCommand) {
    machine->clearLog();
    bmicRead(handle, 0x11, 1024);
    sim::FaultSpec fault;
    fault.bmicOpcode = 0x65;
    fault.senseKey = 5;
    fault.asc = 0x24;
    machine->injectFault(fault);
    bmicRead(handle, 0x65, 1536, 0, 0x102);
    std::uint32_t version;
    platform::current().devices().ioctl(handle, LinuxIoctl::kTwcissGetDriverVersion, &version);
    const auto& log = machine->log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].node, "/dev/sg0");
    EXPECT_EQ(log[0].kind, "CISS");
    EXPECT_EQ(log[0].lun, "0000000000000000");
    EXPECT_EQ(log[0].cdb, (std::vector<std::uint8_t>{0x26, 0, 0, 0, 0, 0, 0x11, 0x04, 0x00, 0}));
    EXPECT_EQ(log[0].direction, 0u);
    EXPECT_EQ(log[0].length, 1024u);
    EXPECT_EQ(log[0].status, 0);
    EXPECT_EQ(log[1].status, 2);
    EXPECT_EQ(log[1].senseKey, 5);
    EXPECT_EQ(log[1].asc, 0x24);
    EXPECT_EQ(log[1].text(),
              "node=/dev/sg0 kind=CISS lun=0000000000000000 cdb=26000000010265060000 dir=in len=1536 "
              "status=0x02 sense=5/24/00 cmdstatus=0x0001 errno=0");
    EXPECT_EQ(log[2].kind, "DRIVER_VERSION");
}

TEST_F(State, RegisteringNewDisksThroughALogicalDriveNodeRecordsThatNode) {
    // The controller's node is a link to the block node of one of its
    // logical drives; the laying out that the request starts replaces that
    // node's own entry.
    std::string drive;
    for (const auto& name : fs.listDirectory("/sys/block").value_or(std::vector<std::string>{}))
        if (fs.realPath("/sys/block/" + name).value_or("").find("/host0/") != std::string::npos) drive = name;
    ASSERT_FALSE(drive.empty());
    if (const auto bang = drive.find('!'); bang != std::string::npos) drive[bang] = '/';
    drive = "/dev/" + drive;
    ASSERT_TRUE(machine->tree().removeTree("/dev/sg0"));
    ASSERT_TRUE(machine->tree().addLink("/dev/sg0", drive));
    const int linked = platform::current().devices().open("/dev/sg0", O_RDWR);
    ASSERT_GE(linked, 0);
    machine->clearLog();
    EXPECT_EQ(platform::current().devices().ioctl(linked, LinuxIoctl::kTwcissRegisterNewDisk, nullptr), 0);
    ASSERT_EQ(machine->log().size(), 1u);
    EXPECT_EQ(machine->log()[0].node, drive);
    EXPECT_EQ(machine->log()[0].kind, "REGISTER_NEW_DISK");
}

TEST_F(State, ResetGoesBackToTheMachineAsBuilt) {
    auto record = bmicRead(handle, 0x50, 1024, 1).data;
    record[10] = record[11] = 0;   // logical drive 1 deleted
    ASSERT_EQ(simtest::bmicWrite(handle, 0x51, record, 1).scsiStatus, 0);
    sim::FaultSpec fault;
    fault.bmicOpcode = 0x11;
    fault.error = EIO;
    machine->injectFault(fault);
    ASSERT_TRUE(machine->tree().removeTree("/sys/bus"));
    ASSERT_TRUE(machine->tree().addFile("/etc/fstab", "garbage"));

    machine->reset();
    EXPECT_TRUE(machine->log().empty());
    EXPECT_EQ(platform::current().devices().ioctl(handle, LinuxIoctl::kSgIo, &handle), -EBADF);   // handles closed
    handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(little(bmicRead(handle, 0x11, 1024).data, 0, 1), 2u);   // both logical drives, no fault
    EXPECT_EQ(little(bmicRead(handle, 0x50, 1024, 1).data, 10, 2), 2u);
    EXPECT_EQ(fs.listDirectory("/sys/block"), (std::vector<std::string>{"sda", "sdb"}));   // named afresh
    EXPECT_TRUE(fs.exists("/sys/bus/pci/devices"));
    EXPECT_EQ(fs.readFile("/etc/fstab").value_or(""), "# simulated machine: no file systems of its own\n");
}

class Files : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/drxsimXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        for (const char* name : {"/state", "/log", "/machine.topology"}) std::remove((dir + name).c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
};

TEST_F(Files, TwoRunsShareTheirChangesThroughTheStateFile) {
    sim::MachineOptions options;
    options.stateFile = dir + "/state";
    options.logFile = dir + "/log";
    {
        auto first = simtest::demo(options);
        platform::ScopedPlatform scope(first->platform());
        const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
        auto record = bmicRead(handle, 0x50, 1024, 1).data;
        record[10] = record[11] = 0;
        bmicWrite(handle, 0x51, record, 1);
        std::vector<std::uint8_t> label(512, 0);
        std::memcpy(&label[4], "kept", 4);
        bmicWrite(handle, 0x57, label, 0);
        auto erase = bmicRead(handle, 0xE5, 896).data;
        erase[little(erase, 0, 4) + 2 * 8] = 0x01;
        bmicWrite(handle, 0xE4, erase);
    }
    auto second = simtest::demo(options);
    platform::ScopedPlatform scope(second->platform());
    const int handle = platform::current().devices().open("/dev/sg0", O_RDWR);
    EXPECT_EQ(little(bmicRead(handle, 0x11, 1024).data, 0, 1), 1u);
    EXPECT_EQ(simtest::textAt(bmicRead(handle, 0x10, 512, 0).data, 30, 4), "kept");
    EXPECT_EQ(platform::current().files().listDirectory("/sys/block"), (std::vector<std::string>{"sda"}));
    auto erase = bmicRead(handle, 0xE5, 896).data;
    EXPECT_EQ(little(erase, little(erase, 0, 4) + 2 * 8, 2), 0x6403u);

    std::ifstream log(options.logFile);
    std::string line;
    unsigned lines = 0;
    while (std::getline(log, line)) {
        ++lines;
        EXPECT_EQ(line.rfind("node=/dev/sg0 kind=CISS ", 0), 0u) << line;
    }
    EXPECT_EQ(lines, 8u);   // five commands of the first run, three of the second
}

TEST_F(Files, TheProgramsInstallTheMachineTheEnvironmentNames) {
    struct Case {
        std::string machine;   // empty: the variable is not set
        bool installs;
        std::size_t controllers;
    };
    std::ofstream(dir + "/machine.topology") << "controller slot=4\ncontroller slot=5 pci=0000:0c:00.0\n";
    const Case cases[] = {{"", true, 1},
                          {sim::bundledMachinePath("empty"), true, 0},
                          {dir + "/machine.topology", true, 2},
                          {dir + "/missing.topology", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        if (c.machine.empty()) unsetenv(sim::kMachineVariable);
        else setenv(sim::kMachineVariable, c.machine.c_str(), 1);
        testing::internal::CaptureStderr();
        sim::Machine* machine = sim::installFromEnvironment();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(machine != nullptr, c.installs);
        if (machine) {
            EXPECT_EQ(&platform::current(), &machine->platform());
            EXPECT_EQ(platform::current().files().listDirectory("/sys/bus/pci/devices")->size(), c.controllers);
            // Only the machine's own paths come from its tree.
            EXPECT_TRUE(platform::current().files().exists(dir));
        } else {
            EXPECT_NE(errors.find("cannot read the machine file"), std::string::npos);
        }
        platform::install(platform::native());
    }
    unsetenv(sim::kMachineVariable);
}

} // namespace
