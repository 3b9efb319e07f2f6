// The private file tree of the simulated machine: what sysfs, /proc, /dev and
// /etc show of its controllers, as the adapter enumeration and the block
// device scans read them.

#include "sim/MachineState.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstdio>

namespace sim {

namespace answers {

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value & 0xFFFF);
    return text;
}

std::string blockName(unsigned index) {
    std::string name;
    unsigned n = index;
    do {
        name.insert(name.begin(), char('a' + n % 26));
        n = n / 26;
    } while (n-- > 0);
    return "sd" + name;
}

} // namespace answers

namespace {

using answers::blockName;
using answers::hex4;

constexpr unsigned kSgMajor = 21;
constexpr unsigned kSdMajor = 8;
// Names of drives handed to the host are kept apart from logical drive numbers.
constexpr unsigned kDriveKey = 0x10000;

} // namespace

std::string Machine::hostDirectory(unsigned i) const {
    const ControllerSpec& c = m_topology.controllers[i];
    return "/sys/devices/pci" + c.pciAddress.substr(0, 4) + ":00/" + c.pciAddress + "/host" + std::to_string(i);
}

std::string Machine::addScsiDevice(unsigned i, unsigned lun, unsigned sg, const std::string& type,
                                   const std::string& vendor, const std::string& model, Target what) {
    auto& t = m_tree;
    const std::string prefix = std::to_string(i) + ":0:0:" + std::to_string(lun);
    const std::string dir = hostDirectory(i) + "/target" + std::to_string(i) + ":0:0/" + prefix;
    t.addFile(dir + "/type", type + "\n");
    t.addFile(dir + "/vendor", vendor + "\n");
    t.addFile(dir + "/model", model + "\n");
    t.addFile(dir + "/rescan", "", 0200);
    const std::string sgName = "sg" + std::to_string(sg);
    t.addFile(dir + "/scsi_generic/" + sgName + "/dev", std::to_string(kSgMajor) + ":" + std::to_string(sg) + "\n");
    t.addLink(dir + "/generic", "scsi_generic/" + sgName);
    t.addDevice("/dev/" + sgName, false, kSgMajor, sg);
    m_nodes["/dev/" + sgName] = NodeInfo{what, "/dev/" + sgName};
    t.addLink("/sys/bus/scsi/devices/" + prefix, "../../.." + dir.substr(4));
    return dir;
}

// Logical drives appear as SCSI disks on the controller's target, one LUN
// each, and follow the configuration records: a drive created or deleted
// through the controller shows up or goes away here.
void Machine::layOutLogicalDrives(unsigned i) {
    auto& t = m_tree;
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        const TargetKind kind = it->second.target.kind;
        if ((kind == TargetKind::LogicalDrive || kind == TargetKind::PhysicalDrive) && it->second.target.controller == i) {
            t.unlink(it->first);
            it = m_nodes.erase(it);
        } else {
            ++it;
        }
    }
    const std::string target = hostDirectory(i) + "/target" + std::to_string(i) + ":0:0";
    for (const auto& name : t.listDirectory(target).value_or(std::vector<std::string>{})) {
        if (name == std::to_string(i) + ":0:0:0") continue;
        t.removeTree(target + "/" + name);
        t.unlink("/sys/bus/scsi/devices/" + name);
    }
    for (auto it = m_blockLinks.begin(); it != m_blockLinks.end();) {
        if (it->first.first == i) {
            const std::string node = "/dev/" + it->second;
            for (auto m = m_mounts.begin(); m != m_mounts.end();)
                m = m->first.compare(0, node.size(), node) == 0 &&
                            (m->first.size() == node.size() || std::isdigit(static_cast<unsigned char>(m->first[node.size()])))
                        ? m_mounts.erase(m)
                        : std::next(m);
            t.unlink("/sys/block/" + it->second);
            it = m_blockLinks.erase(it);
        } else {
            ++it;
        }
    }

    // A disk: a SCSI device of type 0 with its block device, named once and
    // keeping its name, generic node and minor number while the machine runs.
    // The twciss driver names its logical drives after controller and drive
    // ("twciss!c0d1" in /sys/block, /dev/twciss/c0d1), and the host's scans
    // look for them under that name.
    const bool twciss = m_topology.controllers[i].driver == "twciss";
    auto addDisk = [&](unsigned key, unsigned lun, const std::string& vendor, const std::string& model, Target what,
                       std::uint64_t blocks, unsigned blockSize,
                       const std::vector<std::pair<unsigned, std::string>>& mounts, const std::string& uniqueId) {
        auto& sg = m_ldSg[{i, key}];
        if (sg == 0) sg = m_nextSg++;
        auto named = m_blockNames.find({i, key});
        if (named == m_blockNames.end()) {
            std::string name;
            if (twciss && key < kDriveKey) name = "twciss!c" + std::to_string(i) + "d" + std::to_string(key);
            else {
                do name = blockName(m_nextDisk++);
                while (usedBlockName(name));
            }
            named = m_blockNames.emplace(std::make_pair(i, key), name).first;
        }
        const std::string& name = named->second;
        std::string node = "/dev/" + name;
        if (const auto bang = node.find('!'); bang != std::string::npos) node[bang] = '/';
        const std::string dir = addScsiDevice(i, lun, sg, "0", vendor, model, what);
        auto minorAt = m_blockMinor.find({i, key});
        if (minorAt == m_blockMinor.end()) minorAt = m_blockMinor.emplace(std::make_pair(i, key), 16 * m_nextMinor++).first;
        const unsigned minor = minorAt->second;
        const std::string block = dir + "/block/" + name;
        t.addFile(block + "/size", std::to_string(blocks * (blockSize / 512)) + "\n");
        t.addFile(block + "/removable", "0\n");
        t.addFile(block + "/ro", "0\n");
        t.addFile(block + "/dev", std::to_string(kSdMajor) + ":" + std::to_string(minor) + "\n");
        t.addFile(block + "/queue/logical_block_size", std::to_string(blockSize) + "\n");
        t.addFile(block + "/queue/physical_block_size", std::to_string(blockSize) + "\n");
        t.addLink(block + "/device", "../../../" + std::to_string(i) + ":0:0:" + std::to_string(lun));
        t.addLink("/sys/block/" + name, ".." + block.substr(4));
        m_blockLinks[{i, key}] = name;
        t.addDevice(node, true, kSdMajor, minor);
        m_nodes[node] = NodeInfo{what, node};
        if (!uniqueId.empty()) t.addFile(dir + "/unique_id", uniqueId + "\n");
        // Partitions of 1 GiB each from 1 MiB on, named after the disk.
        for (const auto& [partition, mountPoint] : mounts) {
            if (partition == 0) {
                m_mounts[node] = mountPoint;
                continue;
            }
            const std::string part = block + "/" + name + std::to_string(partition);
            t.addFile(part + "/partition", std::to_string(partition) + "\n");
            t.addFile(part + "/start", std::to_string(2048 + (partition - 1) * 2097152ull) + "\n");
            t.addFile(part + "/size", "2097152\n");
            t.addFile(part + "/dev", std::to_string(kSdMajor) + ":" + std::to_string(minor + partition) + "\n");
            m_mounts[node + std::to_string(partition)] = mountPoint;
        }
    };

    const ControllerState& s = state(i);
    for (const auto& [number, record] : s.config) {
        (void)record;
        const std::uint64_t blocks = answers::logicalDriveBlocks(s, number);
        if (blocks == 0) continue;
        std::vector<std::pair<unsigned, std::string>> mounts;
        for (const auto& ld : m_topology.controllers[i].logicalDrives)
            if (ld.number == number) mounts = ld.mounts;
        const auto id = answers::volumeIdentifier(m_topology.controllers[i], number);
        std::string uniqueId;
        for (std::uint8_t byte : id) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", byte);
            uniqueId += digits;
        }
        addDisk(number, number + 1, "VELAR", "VA LOGICAL DRV", Target{TargetKind::LogicalDrive, i, number}, blocks, 512,
                mounts, uniqueId);
    }
    writeMountTables();
    // A controller in HBA mode hands every drive to the host; in mixed mode
    // the drives that no logical drive uses.
    const ControllerSpec& c = m_topology.controllers[i];
    if (c.mode == "raid") return;
    const auto used = c.mode == "mixed" ? answers::configuredDrives(c, s) : std::vector<unsigned>{};
    for (const auto& d : c.drives) {
        if (d.status != "ok" || std::find(used.begin(), used.end(), d.index) != used.end()) continue;
        addDisk(kDriveKey + d.index, c.maxLogical + 1 + d.index, d.vendor, d.model,
                Target{TargetKind::PhysicalDrive, i, d.index}, d.blocks, d.blockSize, d.mounts, std::string());
    }
    writeMountTables();
}

// The system's mount tables: its own file systems and whatever the disks
// laid out so far have mounted.
void Machine::writeMountTables() {
    std::string mounts = "sysfs /sys sysfs rw,nosuid,nodev,noexec,relatime 0 0\n"
                         "proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0\n";
    for (const auto& [node, mountPoint] : m_mounts) mounts += node + " " + mountPoint + " ext4 rw,relatime 0 0\n";
    for (const auto& m : m_mediaMounts) mounts += m.device + " " + m.path + " " + m.type + " rw,relatime 0 0\n";
    m_tree.addFile("/proc/mounts", mounts);
    m_tree.addFile("/etc/mtab", mounts);
}

bool Machine::usedBlockName(const std::string& name) const {
    for (const auto& [key, other] : m_blockNames)
        if (other == name) return true;
    return false;
}

void Machine::layOut() {
    auto& t = m_tree;
    for (const char* dir : {"/sys/bus/pci/devices", "/sys/bus/pci/drivers", "/sys/class/scsi_host",
                            "/sys/bus/scsi/devices", "/sys/block", "/dev", "/proc", "/etc", "/usr/share/hwdata", "/tmp"})
        t.addDirectory(dir);

    unsigned sg = 0;
    std::string pciIds = "# PCI ids of the simulated machine\n";
    for (unsigned i = 0; i < m_topology.controllers.size(); ++i) {
        const ControllerSpec& c = m_topology.controllers[i];
        const std::string domain = c.pciAddress.substr(0, 4);
        const std::string device = "/sys/devices/pci" + domain + ":00/" + c.pciAddress;
        t.addLink("/sys/bus/pci/devices/" + c.pciAddress, "../../../devices/pci" + domain + ":00/" + c.pciAddress);
        t.addFile(device + "/class", "0x010400\n");
        t.addFile(device + "/vendor", hex4(c.vendorId) + "\n");
        t.addFile(device + "/device", hex4(c.deviceId) + "\n");
        t.addFile(device + "/subsystem_vendor", hex4(c.subsystemVendorId) + "\n");
        t.addFile(device + "/subsystem_device", hex4(c.subsystemDeviceId) + "\n");
        t.addFile(device + "/rescan", "", 0200);
        t.addDirectory("/sys/bus/pci/drivers/" + c.driver);
        t.addLink(device + "/driver", "../../../bus/pci/drivers/" + c.driver);
        t.addLink("/sys/bus/pci/drivers/" + c.driver + "/" + c.pciAddress, "../../../../devices/pci" + domain +
                                                                                 ":00/" + c.pciAddress);
        char id[16];
        std::snprintf(id, sizeof id, "%04x", c.vendorId);
        if (pciIds.find(std::string("\n") + id + "  ") == std::string::npos)
            pciIds += std::string(id) + "  Qz Storage Systems\n";
        std::snprintf(id, sizeof id, "%04x", c.deviceId);
        pciIds += std::string("\t") + id + "  Velar Array " + c.model + "\n";

        // The SCSI host of the controller and its own LUN (peripheral type 12).
        const std::string hostName = "host" + std::to_string(i);
        const std::string host = hostDirectory(i);
        t.addFile(host + "/scsi_host/" + hostName + "/proc_name", c.driver + "\n");
        t.addFile(host + "/scsi_host/" + hostName + "/scan", "", 0200);
        t.addLink("/sys/class/scsi_host/" + hostName,
                  "../../devices/pci" + domain + ":00/" + c.pciAddress + "/" + hostName + "/scsi_host/" + hostName);
        t.addLink("/sys/bus/scsi/devices/" + hostName, "../../../devices/pci" + domain + ":00/" + c.pciAddress + "/" +
                                                           hostName);

        addScsiDevice(i, 0, sg++, "12", "VELAR", c.model, Target{TargetKind::Controller, i, 0});
    }
    m_nextSg = sg;
    for (unsigned i = 0; i < m_topology.controllers.size(); ++i) {
        for (const auto& ld : m_topology.controllers[i].logicalDrives)
            if (!ld.blockDevice.empty()) m_blockNames[{i, ld.number}] = ld.blockDevice;
        layOutLogicalDrives(i);
    }

    layOutHostBusAdapters(pciIds);
    layOutRemovableMedia();

    t.addFile("/proc/devices", "Character devices:\n  1 mem\n  4 tty\n  5 /dev/tty\n 10 misc\n 21 sg\n"
                               "128 ptm\n136 pts\n\nBlock devices:\n  7 loop\n  8 sd\n 65 sd\n");
    writeMountTables();
    t.addFile("/etc/fstab", "# simulated machine: no file systems of its own\n");
    t.addFile("/usr/share/hwdata/pci.ids", pciIds);
}

} // namespace sim
