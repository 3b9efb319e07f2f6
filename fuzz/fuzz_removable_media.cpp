// The removable media of a fuzzed machine: /proc/mounts, the floppy node and
// the entries of /dev/disk/by-id (links to any target, files, directories)
// in the fake file system. mediascan's search and its output line run over
// them, then the command-line program's save of a produced file, whose name
// comes from the input as it comes from the command or the remote server,
// with fuzzed answers to its question and mounts that succeed or fail.
// Every file written must land directly in the private mount point, and
// only a listed device may be mounted, and only there.

#include "FuzzSupport.h"

#include "cli/shell/RemovableSave.h"
#include "mediascan/RemovableMediaFinder.h"
#include "transport/scan/RemovableMedia.h"

#include <set>

namespace {

volatile std::size_t g_sink;
using fuzzing::check;

const std::string kMountPoint = "/tmp/mnt1/";

// The tree, with every write checked against the mount point.
class GuardedFiles final : public platform::FileSystem {
public:
    std::optional<platform::FileStatus> stat(const std::string& p) override { return tree.stat(p); }
    std::optional<platform::FileStatus> lstat(const std::string& p) override { return tree.lstat(p); }
    std::optional<std::string> readLink(const std::string& p) override { return tree.readLink(p); }
    std::optional<std::string> realPath(const std::string& p) override { return tree.realPath(p); }
    std::optional<std::vector<std::string>> listDirectory(const std::string& p) override {
        return tree.listDirectory(p);
    }
    std::optional<std::string> readFile(const std::string& p, std::size_t maxBytes) override {
        return tree.readFile(p, maxBytes);
    }
    int writeFile(const std::string& path, const std::string& data) override {
        check(path.compare(0, kMountPoint.size(), kMountPoint) == 0);
        const std::string name = path.substr(kMountPoint.size());
        check(!name.empty() && name.find('/') == std::string::npos && name != "..");
        const int rc = tree.writeFile(path, data);
        if (rc == 0) check(tree.realPath(path).value_or("").compare(0, kMountPoint.size(), kMountPoint) == 0);
        return rc;
    }
    int makeDirectory(const std::string& path, mode_t mode) override {
        check(path + "/" == kMountPoint);
        return tree.makeDirectory(path, mode);
    }
    int makeDeviceNode(const std::string&, mode_t, dev_t) override {
        check(false);
        return -EPERM;
    }
    int unlink(const std::string&) override {
        check(false);
        return -EPERM;
    }

    sim::MemoryFileSystem tree;
};

class FuzzedMounts final : public platform::ProcessServices {
public:
    explicit FuzzedMounts(fuzzing::Input& in) : m_in(in) {}

    int mount(const std::string& source, const std::string& target, const std::string&, unsigned long,
              const std::string&) override {
        check(target == kMountPoint && allowed.count(source) != 0);
        switch (m_in.byte() % 3) {
        case 0: return 0;
        case 1: return -EBUSY;
        default: return -EPERM;
        }
    }
    int unmount(const std::string& target) override {
        check(target == kMountPoint);
        return 0;
    }
    void* loadLibrary(const std::string&) override { return nullptr; }
    void* resolve(void*, const std::string&) override { return nullptr; }
    void unloadLibrary(void*) override {}
    uid_t effectiveUserId() override { return 0; }

    std::set<std::string> allowed;

private:
    fuzzing::Input& m_in;
};

class ScriptedConsole final : public ShellConsole {
public:
    explicit ScriptedConsole(fuzzing::Input& in) : m_in(in) {}
    void write(const std::string& text) override { g_sink = text.size(); }
    Read readLine(std::string& line, std::size_t limit) override {
        if (m_in.empty() || ++m_reads > 16) return Read::End;
        line = m_in.text();
        return line.size() > limit ? Read::TooLong : Read::Line;
    }
    Read readPassword(const std::string&, std::string&) override { return Read::End; }

private:
    fuzzing::Input& m_in;
    unsigned m_reads = 0;
};

const char* const kNames[] = {"usb-", "usb-Vendor_Stick_1-0:0", "usb-Vendor_Stick_1-0:0-part1", "usb-QZ_Morvo_LUN_",
                              "_Media_0", "KVM_vmDisk", "ata-Disk", "../../sdb", "../../sdb1", "sdb1", "/dev/sdc",
                              "/mnt/bootdevice", "/media/usb0", "fd0", "..", ".", ""};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

std::string pick(fuzzing::Input& in) {
    const std::uint8_t w = in.byte();
    std::string text = w < kNameCount * 4 ? kNames[w % kNameCount] : std::string();
    if (w & 0x80) text += in.text();
    return text;
}

void grow(fuzzing::Input& in, sim::MemoryFileSystem& files) {
    const std::uint8_t shape = in.byte();
    if (shape & 1) files.addDevice("/dev/fd0", true, 2, 0);
    if (shape & 2) files.addDevice("/dev/sdb1", true, 8, 17);
    switch ((shape >> 2) & 3) {
    case 0: break;
    case 1: files.addDirectory("/tmp/mnt1"); break;
    case 2: files.addLink("/tmp/mnt1", "/etc"); break;
    default: files.addDirectory("/tmp/mnt1"); files.setOwner("/tmp/mnt1", 1000); break;
    }
    files.addFile("/proc/mounts", in.text(true));
    const unsigned entries = in.byte() % 12;
    for (unsigned i = 0; i < entries && !in.empty(); ++i) {
        const std::uint8_t kind = in.byte();
        const std::string path = "/dev/disk/by-id/" + pick(in);
        switch (kind % 4) {
        case 0:
        case 1: files.addLink(path, pick(in)); break;
        case 2: files.addFile(path, ""); break;
        default: files.addDirectory(path); break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    testsupport::FakeClock clock;
    Common::ScopedClock clockScope{clock};
    GuardedFiles files;
    fuzzing::FuzzedDevices devices(in);
    FuzzedMounts mounts(in);
    platform::Platform platform{files, devices, mounts};
    platform::ScopedPlatform scope{platform};

    grow(in, files.tree);
    Common::map<std::string, std::string> media;
    g_sink = FindRemovableMedia(media) + FormatRemovableMedia(media).size();

    Common::map<std::string, std::string> listed;
    ListRemovableDevices(listed);
    for (auto it = listed.begin(); it != listed.end(); ++it) {
        mounts.allowed.insert(it->first);
        check(media.find(it->first) != media.end());
    }
    const std::string fileName = in.field();
    ScriptedConsole console(in);
    bool continued = false;
    const RemovableSaveOutcome outcome = SaveFileToRemovableMedia(
        fileName, console,
        [&](Common::OutputStream* file) {
            continued = true;
            file->write("report", 6);
        },
        [](int reason) { g_sink = static_cast<std::size_t>(reason); });
    if (continued) check(IsPlainSaveName(fileName));
    g_sink = static_cast<std::size_t>(outcome);
    return 0;
}
