// mediascan on simulated machines: the one output line and the exit status,
// and the rules of the scan.

#include "mediascan/RemovableMediaFinder.h"
#include "sim/Machine.h"
#include "transport/platform/Platform.h"
#include "transport/scan/RemovableMedia.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ProgramRun {
    std::string output;
    int exitCode = -1;
};

// Runs mediascan-sim on a machine given as topology text.
ProgramRun runMediascan(const std::string& topology) {
    char pattern[] = "/tmp/mediascantestXXXXXX";
    ProgramRun run;
    if (!::mkdtemp(pattern)) return run;
    const std::string dir = pattern;
    {
        std::ofstream(dir + "/machine.topology") << topology;
    }
    const std::string command = "QZDRX_SIM_MACHINE=" + dir + "/machine.topology ASAN_OPTIONS=detect_leaks=0 " +
                                DRX_MEDIASCAN_SIM + " 2>/dev/null";
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove_all(dir);
    return run;
}

const std::string kBase = "machine name=media\n";

TEST(MediascanProgram, NoMediumWritesNothing) {
    ProgramRun run = runMediascan(sim::defaultMachineText());
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(MediascanProgram, OneStickIsListedByItsPartition) {
    ProgramRun run = runMediascan(kBase + "usb name=Vendor_Stick_123\n");
    EXPECT_EQ(run.output, "Dev=\"Vendor Stick 123-0:0-part1\"!DevLoc=\"/dev/disk/by-id/usb-Vendor_Stick_123-0:0-part1\"");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(MediascanProgram, SeveralMediaInLocationOrder) {
    ProgramRun run = runMediascan(sim::defaultMachineText() +
                           "floppy\n"
                           "usb name=Kingston_DT_101 partitions=0\n"
                           "usb name=QZ_Virtual_DVD-ROM partitions=0\n"
                           "usb name=SanDisk_Cruzer partitions=2 mount=/media/usb0\n"
                           "usb name=Boot_Key mount=/mnt/bootdevice\n");
    EXPECT_EQ(run.output,
              "Dev=\"Kingston DT 101-0:0\"!DevLoc=\"/dev/disk/by-id/usb-Kingston_DT_101-0:0\""
              "#Dev=\"SanDisk Cruzer-0:0-part1\"!DevLoc=\"/dev/disk/by-id/usb-SanDisk_Cruzer-0:0-part1\""
              "#Dev=\"SanDisk Cruzer-0:0-part2\"!DevLoc=\"/dev/disk/by-id/usb-SanDisk_Cruzer-0:0-part2\""
              "#Dev=\"Floppy Disk Drive\"!DevLoc=\"/dev/fd0\""
              "#Dev=\"/dev/sdzw1\"!DevLoc=\"/media/usb0\"");
    EXPECT_EQ(run.exitCode, 1);
}

// The scan in this process, on a machine installed behind the platform seam.
std::string scan(const std::string& topology, bool* found = nullptr) {
    std::string error;
    auto machine = sim::Machine::fromText(topology, &error);
    EXPECT_TRUE(machine) << error;
    if (!machine) return "";
    platform::ScopedPlatform scope(machine->platform());
    Common::map<std::string, std::string> media;
    const bool any = FindRemovableMedia(media);
    if (found) *found = any;
    return FormatRemovableMedia(media);
}

TEST(MediascanScan, VirtualMediaNeitherListedNorInterruptingTheDiskRule) {
    // The disk link of A is followed by two virtual links and then A's own
    // partition: A is listed once, by its partition.
    const std::string machine = kBase +
                                "usb name=A_Stick\n"
                                "usb name=A_Stick-0:0-KVM_vmDisk partitions=0\n"
                                "usb name=A_Stick-0:0-QZ_Morvo_Internal_SD-CARD partitions=0\n"
                                "usb name=QZ_Morvo_LUN_Media_0 partitions=0\n"
                                "usb name=QZ_Morvo_LUN_Media_1 partitions=0\n"
                                "usb name=QZ_Morvo_LUN_Other partitions=0\n";
    EXPECT_EQ(scan(machine), "Dev=\"A Stick-0:0-part1\"!DevLoc=\"/dev/disk/by-id/usb-A_Stick-0:0-part1\""
                             "#Dev=\"QZ Morvo LUN Other-0:0\"!DevLoc=\"/dev/disk/by-id/usb-QZ_Morvo_LUN_Other-0:0\"");
}

TEST(MediascanScan, MountedFileSystemsWhoseMountPointNamesUsb) {
    const std::string machine = kBase +
                                "mount device=/dev/sdq1 path=/media/USBKEY\n"
                                "mount device=/dev/sdr1 path=/run/mediausbstick\n"
                                "mount device=/dev/sds1 path=/mnt/usb\n"
                                "mount device=/dev/sdt1 path=/mnt/usb\n";
    bool found = false;
    EXPECT_EQ(scan(machine, &found),
              "Dev=\"/dev/sdt1\"!DevLoc=\"/mnt/usb\"#Dev=\"/dev/sdr1\"!DevLoc=\"/run/mediausbstick\"");
    EXPECT_TRUE(found);
}

TEST(MediascanScan, LongMountLinesAreReadWhole) {
    // Read in 511-character pieces, this line's tail would look like a line
    // of its own whose second field names "usbfs".
    const std::string device = "/dev/" + std::string(503, 'd');
    ASSERT_EQ(device.size(), 508u);
    bool found = true;
    EXPECT_EQ(scan(kBase + "mount device=" + device + " path=/p type=usbfs\n", &found), "");
    EXPECT_FALSE(found);
}

TEST(MediascanScan, SplitString) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a  b", {"a", "", "b"}}, {" a ", {"", "a", ""}}, {"", {""}}, {"abc", {"abc"}},
        {"../../sdb1", {"..", "..", "sdb1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitString(c.text, c.text[0] == '.' ? "/" : " "), c.pieces);
    }
}

} // namespace
