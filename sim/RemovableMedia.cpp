// The removable media of the simulated machine: a floppy drive node, USB
// disks with their /dev/disk/by-id links, their mounted file systems, and
// mounting and unmounting them on demand.

#include "sim/Machine.h"

#include <cerrno>
#include <mutex>

namespace sim {

namespace {

const unsigned kFloppyMajor = 2;
const unsigned kDiskMajor = 8;

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

void Machine::layOutRemovableMedia() {
    if (m_topology.floppy) {
        m_tree.addDevice("/dev/fd0", true, kFloppyMajor, 0);
        m_mediumNodes["/dev/fd0"] = "fd0";
    }
    // Names far from those of the logical drives and host disks: sdzu, sdzv, ...
    for (unsigned i = 0; i < m_topology.usbDisks.size(); ++i) {
        const UsbDiskSpec& u = m_topology.usbDisks[i];
        const std::string block = std::string("sdz") + char('u' + i);
        const unsigned minor = 240 + i * 16;   // within the sd major's range, clear of the other disks
        const std::string link = "/dev/disk/by-id/usb-" + u.name + "-0:0";
        m_tree.addDevice("/dev/" + block, true, kDiskMajor, minor);
        m_tree.addLink(link, "../../" + block);
        m_mediumNodes["/dev/" + block] = link;
        for (unsigned p = 1; p <= u.partitions; ++p) {
            const std::string node = "/dev/" + block + std::to_string(p);
            m_tree.addDevice(node, true, kDiskMajor, minor + p);
            m_tree.addLink(link + "-part" + std::to_string(p), "../../" + block + std::to_string(p));
            m_mediumNodes[node] = link + "-part" + std::to_string(p);
        }
        if (!u.mountPoint.empty()) {
            const std::string node = "/dev/" + block + (u.partitions > 0 ? "1" : "");
            m_tree.addDirectory(u.mountPoint);
            m_mediaMounts.push_back(MountSpec{node, u.mountPoint, "vfat"});
        }
    }
    for (const MountSpec& m : m_topology.mounts) m_mediaMounts.push_back(m);
}

int Machine::mountMedium(const std::string& source, const std::string& target, const std::string& type) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::string node = m_tree.canonical(source);
    if (node.empty()) return -ENOENT;
    if (!m_mediumNodes.count(node)) return -ENOTBLK;
    const std::string point = m_tree.canonical(target);
    if (point.empty()) return -ENOENT;
    auto status = m_tree.stat(point);
    if (!status || !status->isDirectory()) return -ENOTDIR;
    for (const MountSpec& m : m_mediaMounts)
        if (m.device == node || m.path == point) return -EBUSY;
    if (type != "vfat") return -EINVAL;
    for (const auto& [name, content] : m_mediumFiles[node]) m_tree.addFile(point + "/" + name, content);
    m_mediaMounts.push_back(MountSpec{node, point, type});
    writeMountTables();
    return 0;
}

int Machine::unmountMedium(const std::string& target) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::string point = withoutTrailingSlashes(target);
    for (auto m = m_mediaMounts.begin(); m != m_mediaMounts.end(); ++m) {
        if (m->path != point || !m_mediumNodes.count(m->device)) continue;
        auto& files = m_mediumFiles[m->device];
        files.clear();
        if (auto names = m_tree.listDirectory(point)) {
            for (const std::string& name : *names) {
                auto status = m_tree.lstat(point + "/" + name);
                if (status && status->isRegular()) files[name] = m_tree.readFile(point + "/" + name).value_or("");
                m_tree.removeTree(point + "/" + name);
            }
        }
        m_mediaMounts.erase(m);
        writeMountTables();
        return 0;
    }
    return -EINVAL;
}

std::map<std::string, std::string> Machine::mediumFiles(const std::string& node) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_mediumFiles.find(node);
    return it == m_mediumFiles.end() ? std::map<std::string, std::string>() : it->second;
}

} // namespace sim
