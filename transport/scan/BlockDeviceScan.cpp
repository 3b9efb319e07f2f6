#include "transport/scan/BlockDeviceScan.h"

#include "common/Convert.h"
#include "transport/platform/Platform.h"
#include "transport/scan/AdapterPredicate.h"
#include "transport/scan/FileUtilities.h"
#include "transport/senders/DeviceNode.h"
#include "transport/senders/ScsiPassthrough.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

constexpr unsigned long kHdioGetIdentity = 0x030D;

std::string firstLine(const std::string& path) { return Common::trim(ReadFirstLine(path)); }

// A mount-table field with its octal escapes (\040 for a blank) decoded.
std::string unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        auto octal = [&](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

void readMountTable(const char* path, bool swapOnly) {
    auto content = platform::current().files().readFile(path);
    if (!content) return;
    std::istringstream lines(*content);
    std::string line;
    auto& map = Interface::SysMod::Discovery::s_PartitionMountMap;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string device, mountPoint;
        if (!(words >> device >> mountPoint) || device[0] == '#') continue;
        device = unescape(device);
        mountPoint = Common::trim(unescape(mountPoint));
        if (swapOnly && mountPoint != "swap") continue;
        auto it = map.find(device);
        if (it == map.end()) map.emplace(device, mountPoint);
        else it->second += "," + mountPoint;
    }
}

// In use: the node itself is mounted (a file system on the whole disk), or a
// partition of it (the node followed by a digit).
bool mounted(const std::string& node) {
    for (const auto& [device, points] : Interface::SysMod::Discovery::s_PartitionMountMap) {
        if (device.compare(0, node.size(), node) != 0) continue;
        if (device.size() == node.size()) return true;
        if (std::isdigit(static_cast<unsigned char>(device[node.size()]))) return true;
    }
    return false;
}

bool usable(const std::string& directory, bool ignoreRemovable) {
    Core::SysMod::FileInfo size(directory + "/size");
    if (size.IsRegular() && Common::trim(ReadFirstLine(size)) == "0") return false;
    if (ignoreRemovable) return true;
    Core::SysMod::FileInfo removable(directory + "/removable");
    return !(removable.IsRegular() && Common::trim(ReadFirstLine(removable)) == "1");
}

bool inquiry(DeviceNode& node, std::uint8_t pageCode, std::uint8_t (&page)[96]) {
    std::uint8_t cdb[6] = {0x12, 0x01, pageCode, 0x00, 0x60, 0x00};
    std::fill(std::begin(page), std::end(page), 0);
    std::uint32_t error = 0, length = sizeof page, senseLength = 0;
    std::uint8_t status = 0;
    return SendSCSIPassthrough(error, node, 5, "", "", "", 0, cdb, sizeof cdb, page, length, 1, nullptr, senseLength,
                               status);
}

} // namespace

void rebuildPartitionMountMap() {
    Interface::SysMod::Discovery::s_PartitionMountMap.clear();
    readMountTable("/etc/mtab", false);
    readMountTable("/etc/fstab", true);
}

std::uint32_t scanBlockDevices(const std::string& adapterDescriptor, std::list<std::string>& blockDevices) {
    rebuildPartitionMountMap();
    DescriptorFields adapter;
    ParseDeviceDescriptor(adapterDescriptor, adapter);
    const std::string& driver = adapter[Descriptor::kDriverName];
    const std::string& adapterKind = adapter[Descriptor::kDeviceKind];
    const std::string& controllerKey = adapter[Descriptor::kControllerKey];
    std::string pattern = driver == "twciss" ? "twciss*" : driver == "nvme" ? "nvme*" : "*";

    Core::SysMod::FileInfo sysBlock("/sys/block");
    FileInfoList entries;
    if (FindAllMatches(sysBlock, pattern, entries, false, false) == 0) return 0;

    std::uint32_t count = 0;
    for (auto& entry : entries) {
        std::string devicePath = RealPath(entry.Path());
        bool directoryStyle = false;
        if (entry.IsSymlink()) {
            if (!usable(devicePath, driver == "aacraid")) continue;
        } else if (entry.IsDirectory()) {
            if (!usable(entry.Path(), driver == "aacraid")) continue;
            Core::SysMod::FileInfo device(entry.Path() + "/device");
            if (device.Refresh()) {
                devicePath = RealPath(entry.Path() + "/device");
                directoryStyle = true;
            }
        }
        if (devicePath.compare(0, controllerKey.size(), controllerKey) != 0) continue;

        DescriptorFields fields;
        fields[Descriptor::kControllerKey] = devicePath;
        fields[Descriptor::kDriverName] = driver;
        fields[Descriptor::kInUse] = "UNKNOWN";
        std::string name = BaseName(entry.Path());
        if (auto bang = name.find('!'); bang != std::string::npos) name[bang] = '/';
        std::string node = "/dev/" + name;
        fields[Descriptor::kNode] = fields[Descriptor::kAccessName] = node;

        std::string deviceDirectory = directoryStyle ? devicePath : RealPath(devicePath + "/device");
        Core::SysMod::FileInfo deviceDir(deviceDirectory);
        if (deviceDirectory.empty() || !deviceDir.IsDirectory()) continue;

        std::string uniqueId = firstLine(deviceDirectory + "/unique_id");
        if (driver == "aacraid" && uniqueId == std::string(32, '0')) uniqueId.clear();
        fields[Descriptor::kUniqueVolumeId] = uniqueId;

        std::string vendor = firstLine(deviceDirectory + "/vendor");
        std::string model = firstLine(deviceDirectory + "/model");
        if (!vendor.empty() && !model.empty()) {
            std::string description = vendor;
            if (description.size() < 8) description.resize(8, ' ');
            fields[Descriptor::kProductText] = description + model;
        } else {
            fields[Descriptor::kProductText] = node;
        }

        bool scsi = false, ata = false;
        DeviceNode handle;
        if (handle.Open(fields, false)) {
            std::uint32_t error = 0;
            if (adapterKind == "ARRAY_CONTROLLER" && driver == "twciss") {
                LinuxIoctl::TwcissLunInfo info{};
                if (NodeIoctl(handle.fd, LinuxIoctl::kTwcissGetLunInfo, &info, error))
                    fields[Descriptor::kInUse] = info.openCount >= 2 ? "YES" : "NO";
            } else if (mounted(node)) {
                fields[Descriptor::kInUse] = "YES";
            }

            std::uint8_t page[96];
            if (inquiry(handle, 0x00, page)) {
                scsi = true;
                std::size_t listEnd = std::min<std::size_t>(4u + page[3], sizeof page);
                bool serialPage = false;
                for (std::size_t i = 4; i < listEnd; ++i) serialPage |= page[i] == 0x80;
                if (serialPage && inquiry(handle, 0x80, page) && page[3] > 4) {
                    std::size_t length = std::min<std::size_t>(page[3], sizeof page - 4);
                    fields[Descriptor::kSerialNumber] = Common::trim(std::string(reinterpret_cast<char*>(page + 4), length));
                }
            }
            if (!(scsi && !fields[Descriptor::kUniqueVolumeId].empty())) {
                std::string subclass = adapter[Descriptor::kPciClass].size() >= 4
                                           ? adapter[Descriptor::kPciClass].substr(2, 2)
                                           : std::string();
                if (subclass == "01" || subclass == "05" || subclass == "06") {
                    std::uint8_t identity[512] = {};
                    if (NodeIoctl(handle.fd, kHdioGetIdentity, identity, error)) {
                        ata = true;
                        if (fields[Descriptor::kSerialNumber].empty())
                            fields[Descriptor::kSerialNumber] =
                                Common::trim(std::string(reinterpret_cast<char*>(identity + 20), 20));
                        if (fields[Descriptor::kUniqueVolumeId].empty()) {
                            char wwn[17];
                            std::snprintf(wwn, sizeof wwn, "%02X%02X%02X%02X%02X%02X%02X%02X", identity[217],
                                          identity[216], identity[219], identity[218], identity[221], identity[220],
                                          identity[223], identity[222]);
                            if (std::string(wwn) != std::string(16, '0')) fields[Descriptor::kUniqueVolumeId] = wwn;
                        }
                    }
                } else if (fields[Descriptor::kUniqueVolumeId].empty() && driver == "nvme") {
                    fields[Descriptor::kUniqueVolumeId] = node;
                }
            }
        }

        std::string kind;
        if (adapterKind == "ARRAY_CONTROLLER") kind = "RAID";
        else if (adapterKind == "CSMI_HBA") kind = "SCSI";
        else if (driver == "nvme") kind = "NVME";
        else if (scsi) kind = "SCSIPT";
        else if (ata) kind = "ATA";
        else kind = "OTHER";
        fields[Descriptor::kVolumeBusType] = kind;
        if (driver == "nvme" && adapterKind != "ARRAY_CONTROLLER" && adapterKind != "CSMI_HBA")
            fields[Descriptor::kTransportKind] = "5";

        blockDevices.push_back(BuildDeviceDescriptor(fields));
        ++count;
    }
    return count;
}
