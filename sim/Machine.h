#pragma once
// The simulated machine: a stand-in for the controller platform behind the
// three platform interfaces. It lays out a private file tree (sysfs, /proc,
// /dev, /etc) from a topology and answers device nodes at the ioctl
// boundary: the controller pass-through ioctls, SG_IO, driver version, PCI
// information, LUN information, new-disk registration and disk geometry.
//
// Tests build one from a topology text, install it and read what was sent:
//
//     std::string error;
//     auto machine = sim::Machine::fromText(text, &error);
//     platform::ScopedPlatform scope(machine->platform());
//     machine->injectFault(fault);          // sim::FaultSpec
//     ... run the code under test ...
//     for (const auto& entry : machine->log()) ...
//     EXPECT_TRUE(machine->damaged().empty());   // no logical drive lost data

#include "sim/MemoryFileSystem.h"
#include "sim/Topology.h"
#include "transport/platform/Platform.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// One command as the machine saw it.
struct LogEntry {
    std::string node;               // device node path
    std::string kind;               // "CISS", "SGIO", or the ioctl name
    std::string lun;                // 16 hex digits of the LUN address, or empty
    std::vector<std::uint8_t> cdb;
    std::uint32_t direction = 5;    // request-block codes: 0 in, 2 out, 4 both, 5 none
    std::uint32_t length = 0;
    std::uint8_t status = 0;        // SCSI status
    std::uint8_t senseKey = 0, asc = 0, ascq = 0;
    std::uint16_t commandStatus = 0;
    int error = 0;                  // errno the ioctl returned, 0 when delivered

    std::string text() const;       // one line, as written to the command log file
};

// What a device is, for routing commands to it.
// HbaDrive: a drive of a host bus adapter (controller is the adapter's index
// among the topology's adapters, number the drive's).
enum class TargetKind { None, Controller, LogicalDrive, PhysicalDrive, Enclosure, Expander, External, HbaDrive };

struct Target {
    TargetKind kind = TargetKind::None;
    unsigned controller = 0;        // index in the topology
    unsigned number = 0;            // logical drive number or physical device number
};

// One SCSI command to a target and its outcome.
struct ScsiExchange {
    const std::uint8_t* cdb = nullptr;
    std::size_t cdbLength = 0;
    std::uint32_t direction = 5;   // 0 in, 2 out, 4 both, 5 none
    std::uint8_t* data = nullptr;
    std::size_t length = 0;
    // Results.
    std::uint8_t status = 0;
    std::array<std::uint8_t, 32> sense{};
    std::size_t senseLength = 0;
    std::uint16_t commandStatus = 0;
    std::size_t transferred = 0;

    void checkCondition(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq = 0);
    void illegalRequest(std::uint8_t asc = 0x20) { checkCondition(5, asc); }   // invalid command
};

// Data a configuration write cost a logical drive that it was not asked to
// give up (the configuration answers list what counts).
struct Damage {
    unsigned controller = 0;     // index in the topology
    unsigned logicalDrive = 0;   // its number
    std::string reason;
};

struct MachineOptions {
    // Paths answered from the private tree; others go to the real file system.
    // Empty: every path is answered from the tree (the default for tests).
    std::vector<std::string> prefixes;
    std::string stateFile;   // several invocations share their changes through it
    std::string logFile;     // every command is appended to it
};

class Machine {
public:
    explicit Machine(Topology topology, MachineOptions options = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    static std::unique_ptr<Machine> fromText(const std::string& text, std::string* error = nullptr,
                                             MachineOptions options = {});

    // Back to the machine as built: controller states, faults, log, open
    // handles and the whole file tree laid out afresh from the topology (and
    // the state file, when there is one). The installed platform stays valid.
    void reset();

    const Topology& topology() const { return m_topology; }
    const platform::Platform& platform() const { return *m_platform; }
    MemoryFileSystem& tree() { return m_tree; }

    // Failures to inject, matched by opcode and target in the order given.
    void injectFault(const FaultSpec& fault) { m_faults.push_back({fault, false}); }
    void clearFaults() { m_faults.clear(); }

    const std::vector<LogEntry>& log() const { return m_log; }
    void clearLog() { m_log.clear(); }

    // Sends one SCSI command to a target directly (what the ioctls do after
    // decoding their request); faults apply.
    void submit(const Target& target, ScsiExchange& exchange, const std::string& node = "direct");

    // The LUN address under which a target is reported, and back.
    std::array<std::uint8_t, 8> lunAddress(const Target& target) const;
    Target targetOf(unsigned controller, const std::uint8_t lun[8]) const;

    // The controller's configuration record of a logical drive (LOGICAL_DRIVE_CONFIG
    // bytes), or nullptr when the number holds none.
    const std::vector<std::uint8_t>* configRecord(unsigned controller, unsigned number) const;

    // The damage configuration writes have done so far; empty while every
    // write kept the data it should (a test's oracle of data safety).
    std::vector<Damage> damaged() const;

    // Device-node side, used by the DeviceIo implementation.
    int openNode(const std::string& path, int flags);
    int ioctl(int handle, unsigned long request, void* argument);
    long readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset);
    long writeAt(int handle, const void* buffer, std::size_t length, std::uint64_t offset);
    int closeNode(int handle);

    // Removable media: mounting a USB disk's partition (or the disk, or the
    // floppy) shows the files stored on it below the mount point; unmounting
    // takes the files found there back onto the medium.
    int mountMedium(const std::string& source, const std::string& target, const std::string& type);
    int unmountMedium(const std::string& target);
    // The files on a medium by its device node ("/dev/sdzu1"), name -> content.
    std::map<std::string, std::string> mediumFiles(const std::string& node) const;

    // Per-controller mutable state; public for the answer units, which call
    // configurationChanged after changing a configuration record and
    // stateChanged after any other change worth keeping.
    struct ControllerState;
    ControllerState& state(unsigned controller) { return *m_states.at(controller); }
    void configurationChanged(unsigned controller);
    void stateChanged() { m_dirty = true; }

private:
    struct NodeInfo {
        Target target;            // what the node reaches
        std::string path;         // canonical node path
    };
    struct ActiveFault {
        FaultSpec spec;
        bool spent = false;
    };

    void buildStates();
    void layOut();
    // The host bus adapters' PCI functions, SCSI hosts, disks and NVMe nodes;
    // adds their names to the PCI name list.
    void layOutHostBusAdapters(std::string& pciIds);
    int hbaIoctl(const NodeInfo& node, unsigned long request, void* argument);
    void layOutLogicalDrives(unsigned controller);
    std::string hostDirectory(unsigned controller) const;
    std::string addScsiDevice(unsigned controller, unsigned lun, unsigned sg, const std::string& type,
                              const std::string& vendor, const std::string& model, Target what);
    bool usedBlockName(const std::string& name) const;
    bool applyFault(const Target& target, ScsiExchange& exchange, int* error);
    void record(const std::string& node, const std::string& kind, const Target* target, const ScsiExchange* exchange,
                int error);
    void answerScsi(const Target& target, ScsiExchange& exchange);
    int cissPassthrough(const NodeInfo& node, void* argument, bool big);
    int sgIo(const NodeInfo& node, void* argument);
    void loadState();
    void saveState() const;

    Topology m_topology;
    MachineOptions m_options;
    MemoryFileSystem m_tree;
    std::unique_ptr<platform::FileSystem> m_files;
    std::unique_ptr<platform::DeviceIo> m_devices;
    std::unique_ptr<platform::ProcessServices> m_processes;
    std::unique_ptr<platform::Platform> m_platform;
    std::vector<std::unique_ptr<ControllerState>> m_states;
    std::map<std::string, NodeInfo> m_nodes;       // canonical path -> what it reaches
    std::map<int, std::string> m_handles;        // open handle -> canonical node path
    const NodeInfo* nodeOf(int handle) const;
    mutable bool m_dirty = false;
    mutable std::recursive_mutex m_mutex;
    int m_nextHandle = 3;
    unsigned m_nextSg = 0, m_nextDisk = 0, m_nextMinor = 0;
    using Key = std::pair<unsigned, unsigned>;   // controller, logical drive number
    std::map<Key, std::string> m_blockNames, m_blockLinks;
    std::map<Key, unsigned> m_ldSg, m_blockMinor;
    std::map<std::string, std::string> m_mounts;   // mounted node -> mount point
    void writeMountTables();
    void layOutRemovableMedia();
    std::vector<MountSpec> m_mediaMounts;                                  // mount table lines of media
    std::map<std::string, std::string> m_mediumNodes;                       // node -> by-id name (or fd0)
    std::map<std::string, std::map<std::string, std::string>> m_mediumFiles;   // node -> its files
    std::vector<ActiveFault> m_faults;
    std::vector<LogEntry> m_log;

};

// The topology text of the bundled default machine (sim/machines/demo.topology).
const std::string& defaultMachineText();
// Path of a bundled machine in the source tree ("demo", "empty", "large").
std::string bundledMachinePath(const std::string& name);

// Environment variables of the -sim programs.
inline constexpr const char* kMachineVariable = "QZDRX_SIM_MACHINE";
inline constexpr const char* kStateVariable = "QZDRX_SIM_STATE";
inline constexpr const char* kLogVariable = "QZDRX_SIM_LOG";

// Builds the machine the environment names (or the default one) and installs
// it for the rest of the process. On a fault prints the reason to standard
// error and returns nullptr.
Machine* installFromEnvironment();

} // namespace sim
