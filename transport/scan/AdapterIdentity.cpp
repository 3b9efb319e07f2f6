#include "transport/scan/AdapterIdentity.h"

#include "common/Convert.h"
#include "common/DebugLog.h"
#include "transport/platform/Platform.h"
#include "transport/scan/FileUtilities.h"
#include "transport/senders/DeviceNode.h"
#include "transport/senders/ScsiPassthrough.h"

#include <cstdio>

namespace {

void setNode(DescriptorFields& fields, const std::string& node) { fields[Descriptor::kNode] = node; }

// The first storage-array-controller LUN (type 12) among the entries found;
// the type is that of the SCSI device holding the entry.
bool findControllerLun(FileInfoList& found, Core::SysMod::FileInfo& candidate) {
    for (auto& entry : found) {
        std::string type = ReadFirstLine(DirectoryName(entry.Path()) + "/type");
        if (type.compare(0, 2, "12") == 0) {
            candidate = entry;
            return true;
        }
    }
    return false;
}

} // namespace

bool findAdapterNode(const std::string& adapterDirectory, const std::string& driver, DescriptorFields& fields) {
    bool found = false;
    Core::SysMod::FileInfo directory(adapterDirectory);
    if (driver == "twciss") {
        std::string disk0 = FindFirstMatch(directory, "disk0", false);
        if (!disk0.empty()) {
            Core::SysMod::FileInfo disk(disk0);
            std::string block = FindFirstMatch(disk, "block:twciss!c*d0", false);
            if (!block.empty()) {
                setNode(fields, "/dev/twciss/" + BaseName(block).substr(std::string("block:twciss!").size()));
                found = true;
            }
        } else {
            std::string twciss = FindFirstMatch(directory, "twciss*", false);
            if (!twciss.empty()) {
                Core::SysMod::FileInfo sub(twciss);
                std::string disk = FindFirstMatch(sub, "c*d0", false);
                if (!disk.empty()) {
                    setNode(fields, "/dev/twciss/" + BaseName(disk));
                    found = true;
                }
            }
        }
    }
    if (driver != "nvme") {
        Core::SysMod::FileInfo candidate;
        Core::SysMod::FileInfo below(adapterDirectory);
        FileInfoList entries;
        if (FindAllMatches(below, "scsi_generic", entries, true, true) > 0) {
            if (findControllerLun(entries, candidate)) {
                std::string sg = FindFirstMatch(candidate, "sg*", false);
                if (!sg.empty()) {
                    setNode(fields, "/dev/" + BaseName(sg));
                    return true;
                }
            }
        } else if (FindAllMatches(below, "generic", entries, true, true) > 0 && findControllerLun(entries, candidate) &&
                   candidate.IsSymlink()) {
            std::string target = BaseName(ReadSymbolicLink(candidate));
            if (target.compare(0, 2, "sg") == 0) {
                setNode(fields, "/dev/" + target);
                return true;
            }
        }
        return found;
    }
    std::string block = FindFirstMatch(directory, "block", false);
    if (!block.empty()) {
        Core::SysMod::FileInfo blockDir(block);
        std::string namespaceEntry = FindFirstMatch(blockDir, "nvme*", false);
        if (!namespaceEntry.empty()) {
            std::string name = BaseName(namespaceEntry);
            std::size_t lastN = name.rfind('n');
            setNode(fields, "/dev/" + name.substr(0, lastN));
            return false;
        }
    }
    std::string nvme = FindFirstMatch(directory, "nvme", false);
    if (!nvme.empty()) {
        Core::SysMod::FileInfo nvmeDir(nvme);
        std::string controller = FindFirstMatch(nvmeDir, "nvme*", false);
        if (!controller.empty()) setNode(fields, "/dev/" + BaseName(controller));
    }
    return false;
}

bool identifyArrayController(DescriptorFields& fields, std::list<std::string>& arrayControllers,
                             Interface::SysMod::Discovery::EnStorageAdapterType kind) {
    using namespace Interface::SysMod::Discovery;
    fields[Descriptor::kStatus] = "OK";
    if (kind == ADAPTER_AACRAID_CONTROLLER) {
        std::string node;
        if (!GetAACNodeName(fields[Descriptor::kControllerKey], node)) return false;
        fields[Descriptor::kNode] = node;
        if (!ReadAacAdapterInfo(fields)) return false;
    } else if (kind == ADAPTER_ARRAY_CONTROLLER) {
        DeviceNode node;
        if (!node.Open(fields, false)) {
            DebugTraceLevel(8, "Unable to open node for VelarArray. BaseID: %s. Node: %s",
                            fields[Descriptor::kControllerKey].c_str(), fields[Descriptor::kNode].c_str());
            return false;
        }
        std::uint32_t error = 0;
        std::uint32_t version = 0;
        if (NodeIoctl(node.fd, LinuxIoctl::kTwcissGetDriverVersion, &version, error)) {
            char text[40];
            std::snprintf(text, sizeof text, "%d.%d.%d", static_cast<int>(version >> 16),
                          static_cast<int>((version >> 8) & 0xFF), static_cast<int>(version & 0xFF));
            fields[Descriptor::kDriverVersion] = text;
        }
        LinuxIoctl::TwcissPciInfo pci{};
        if (NodeIoctl(node.fd, LinuxIoctl::kTwcissGetPciInfo, &pci, error)) {
            char text[16];
            std::snprintf(text, sizeof text, "%04X%02X%02X%02X", pci.domain, pci.bus, pci.devFn >> 3, pci.devFn & 7);
            fields[Descriptor::kPciLocation] = text;
        }
        std::uint8_t cdb[6] = {0x12, 0x01, 0x80, 0x00, 0x60, 0x00};
        std::uint8_t page[96] = {};
        std::uint32_t length = sizeof page, senseLength = 0;
        std::uint8_t scsiStatus = 0;
        if (SendSCSIPassthrough(error, node, Descriptor::kTransportScsiGeneric, fields[Descriptor::kAddress],
                                fields[Descriptor::kAttachedAddress], fields[Descriptor::kDeviceKind], 0, cdb,
                                sizeof cdb, page, length, 10, nullptr, senseLength, scsiStatus)) {
            if (page[3] > 4) {
                std::size_t count = std::min<std::size_t>(page[3], sizeof page - 4);
                fields[Descriptor::kSerialNumber] = Common::trim(std::string(reinterpret_cast<char*>(page + 4), count));
            }
        } else {
            DebugTraceLevel(8, "SCSI Inquiry command failed. Code: %d. BaseID: %s. Node: %s", static_cast<int>(error),
                            fields[Descriptor::kControllerKey].c_str(), fields[Descriptor::kNode].c_str());
        }
        node.Close();
    } else {
        return false;
    }
    fields[Descriptor::kSlot] = "UNKNOWN";
    DebugTraceLevel(8, "Discovered Velar Array Controller. BaseID: %s. Node: %s. Driver ID: %s",
                    fields[Descriptor::kControllerKey].c_str(), fields[Descriptor::kNode].c_str(),
                    fields[Descriptor::kDriverName].c_str());
    arrayControllers.push_back(BuildDeviceDescriptor(fields));
    return true;
}

void PciNameDatabase::load() {
    m_loaded = true;
    auto& files = platform::current().files();
    const char* path = "/usr/share/hwdata/pci.ids";
    // Followed when it is a link: distributions often keep the database
    // elsewhere and link it here, and a linked database is still the database.
    auto status = files.stat(path);
    if (!status || !status->isRegular()) path = "/usr/share/pci.ids";
    auto content = files.readFile(path, 64u << 20);
    m_available = content.has_value();
    if (!content) return;
    // Pieces as a line reader with a 79-character limit delivers them.
    std::size_t at = 0;
    while (at < content->size()) {
        std::size_t end = content->find('\n', at);
        std::size_t stop = end == std::string::npos ? content->size() : end + 1;
        std::size_t piece = std::min<std::size_t>(stop - at, 79);
        m_lines.push_back(content->substr(at, piece));
        at += piece;
    }
}

std::string PciNameDatabase::lookup(const std::string& id) const {
    if (!m_available || id.size() < 8) return {};
    std::string vendorId = id.substr(0, 4);
    std::string deviceId = "\t" + id.substr(id.size() - 4);
    std::size_t i = 0;
    while (i < m_lines.size() && m_lines[i].compare(0, vendorId.size(), vendorId) != 0) ++i;
    if (i == m_lines.size()) return {};
    std::string vendor = m_lines[i].size() > 5 ? Common::trim(m_lines[i].substr(5)) : std::string();
    for (++i; i < m_lines.size(); ++i)
        if (m_lines[i].compare(0, deviceId.size(), deviceId) == 0)
            return m_lines[i].size() > 6 ? Common::trim(m_lines[i].substr(6)) : std::string();
    return "Adapter: " + vendor;
}

std::string lookupPciAdapterName(const std::string& id) {
    PciNameDatabase database;
    database.load();
    return database.lookup(id);
}
