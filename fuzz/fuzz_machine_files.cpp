// A hostile view of the system's files: the small simulated machine's sysfs,
// /proc, /dev and /etc entries rewritten, cut, removed, relinked or joined by
// new ones, then the adapter enumeration and the discovery of the whole
// tree, and with bit 0 of the first byte a display that reads every
// controller (block device names, partitions and mount tables included).
//
// Input: a flags byte, then edits, each: an operation byte, the index of an
// entry of the machine as built (16 bits), and the operation's operands.

#include "FuzzCommandLayer.h"
#include "FuzzMachine.h"
#include "FuzzSemaphores.h"

#include "cli/utils/StorageUTILS.h"
#include "core/ControllerLock.h"

#include <sys/stat.h>

namespace {

volatile std::size_t g_sink;

void display(const char* typed) { g_sink = fuzzing::runDisplay(typed); }

struct Setup {
    fuzzing::MachineRig rig{fuzzing::kSmallMachine, false};
    std::vector<std::string> entries; // every entry of the machine as built, links not followed
};

void collect(sim::MemoryFileSystem& tree, const std::string& directory, std::vector<std::string>& out) {
    for (const auto& name : tree.listDirectory(directory).value_or(std::vector<std::string>{})) {
        const std::string path = (directory == "/" ? "" : directory) + "/" + name;
        out.push_back(path);
        const auto status = tree.lstat(path);
        if (status && status->isDirectory()) collect(tree, path, out);
    }
}

Setup& setup() {
    static Setup* made = [] {
        auto* s = new Setup;
        collect(s->rig.machine().tree(), "/", s->entries);
        return s;
    }();
    return *made;
}

void edit(fuzzing::Input& in, sim::MemoryFileSystem& tree, const std::vector<std::string>& entries) {
    const std::uint8_t operation = in.byte();
    const std::string& path = entries[in.u16() % entries.size()];
    switch (operation % 7) {
    case 0: { // rewritten: the entry becomes a file of fuzzed content
        const std::string content = in.text(true);
        if (!tree.addFile(path, content)) {
            tree.removeTree(path);
            tree.addFile(path, content);
        }
        break;
    }
    case 1: { // cut short
        const std::string content = tree.readFile(path).value_or("");
        tree.addFile(path, content.substr(0, in.u16() % (content.size() + 1)));
        break;
    }
    case 2:
        tree.removeTree(path);
        break;
    case 3: { // relinked to another entry, or to a fuzzed target
        const std::uint8_t how = in.byte();
        std::string target = how & 1 ? in.text() : entries[in.u16() % entries.size()];
        if (how & 2) {
            // Relative to the link's own directory, as sysfs writes them.
            std::string up;
            for (std::size_t i = 1; i < path.size(); ++i)
                if (path[i] == '/') up += "../";
            target = up + target.substr(target.empty() ? 0 : 1);
        }
        tree.removeTree(path);
        tree.addLink(path, target);
        break;
    }
    case 4: { // a new entry beside it
        const std::string name = in.text();
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") break;
        const auto slash = path.find_last_of('/');
        const std::string sibling = path.substr(0, slash) + "/" + name;
        const std::uint8_t kind = in.byte();
        if (kind & 1)
            tree.addLink(sibling, in.text());
        else
            tree.addFile(sibling, in.text(true));
        break;
    }
    case 5: { // another device node
        const std::uint8_t kind = in.byte();
        tree.removeTree(path);
        tree.addDevice(path, kind & 1, in.u16() % 512, in.u16());
        break;
    }
    default: // an empty directory in its place
        tree.removeTree(path);
        tree.addDirectory(path);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::defaultFlags(argc, argv);
    setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    auto& s = setup();
    const std::uint8_t flags = in.byte();
    s.rig.reset();
    for (int i = 0; i < 32 && !in.empty(); ++i)
        edit(in, s.rig.machine().tree(), s.entries);
    CError::m_nErrorCode = 0;
    CError::m_shouldExitOnError = false;
    CError::m_errorEncountered = false;

    s.rig.rediscover();
    g_sink = s.rig.root().isNull() ? 0 : 1;
    if (flags & 1) display(flags & 2 ? "ctrl all show config detail" : "ctrl all show status");
    DRXCOMMON::ReleaseAllControllerLocks();
    CError::m_nErrorCode = 0;
    return 0;
}
