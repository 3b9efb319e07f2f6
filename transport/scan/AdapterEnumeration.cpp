#include "transport/scan/AdapterEnumeration.h"

#include "common/Convert.h"
#include "transport/identification/ControllerIdentification.h"
#include "transport/scan/AdapterIdentity.h"
#include "transport/scan/FileUtilities.h"
#include "transport/senders/DeviceNode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

using namespace Interface::SysMod::Discovery;

namespace {

constexpr const char* kCissControllerAddress = "CISS:0000000000000000";
constexpr int kMaxCsmiIndex = 255;

bool hasEntry(Core::SysMod::FileInfo& directory, const char* name) {
    return !FindFirstMatch(directory, name, false).empty();
}

std::string velarPathState(const std::string& deviceDirectory, const std::string& driver) {
    if (driver == "twciss") return "NO";
    Core::SysMod::FileInfo directory(deviceDirectory);
    std::string found = FindFirstMatch(directory, "qz_ssd_velar_path_status", true);
    if (found.empty()) return "NO";
    Core::SysMod::FileInfo status(found);
    if (!status.IsRegular()) return "NO";
    return ReadFirstLine(status).find("enabled") != std::string::npos ? "YES:ENABLED" : "YES:DISABLED";
}

std::string revision(const char* format, unsigned a, unsigned b, unsigned c, unsigned d) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Matches the CSMI control nodes of the driver to the adapters found on the
// PCI bus by their PCI location.
void matchCsmiAdapters(std::map<std::string, std::string>& candidates, std::list<std::string>& csmiAdapters) {
    std::size_t wanted = candidates.size();
    std::size_t matched = 0;
    for (int index = 0; matched < wanted && index <= kMaxCsmiIndex; ++index) {
        std::string nodeText = "/dev/mpt2ctl:CSMIDEVID:" + std::to_string(index);
        DeviceNode node;
        if (!node.Open(nodeText, false)) continue;
        LinuxIoctl::CsmiControllerConfigBuffer config{};
        if (!GetCSMIControllerConfig(config, node)) continue;
        char key[16];
        std::snprintf(key, sizeof key, "0000%02X%02X%02X", config.busAddress[0], config.busAddress[1],
                      config.busAddress[2]);
        auto candidate = candidates.find(key);
        if (candidate == candidates.end()) continue;
        DescriptorFields fields;
        ParseDeviceDescriptor(candidate->second, fields);
        candidates.erase(candidate);
        fields[Descriptor::kNode] = nodeText;
        if (config.slotNumber != 0xFFFF) fields[Descriptor::kSlot] = "S:" + std::to_string(config.slotNumber);
        fields[Descriptor::kSerialNumber] =
            std::string(config.serialNumber, strnlen(config.serialNumber, sizeof config.serialNumber));
        fields[Descriptor::kFirmwareVersion] = revision("%u.%u-%u.%u", config.majorRevision, config.minorRevision,
                                                        config.buildRevision, config.releaseRevision);
        fields[Descriptor::kOptionRomVersion] = revision("%u.%u-%u.%u", config.biosMajorRevision,
                                                         config.biosMinorRevision, config.biosBuildRevision,
                                                         config.biosReleaseRevision);
        LinuxIoctl::CsmiDriverInfoBuffer driver{};
        if (GetCSMIDriverInfo(driver, node))
            fields[Descriptor::kDriverVersion] = revision("%u.%u.%u.%u", driver.majorRevision, driver.minorRevision,
                                                          driver.buildRevision, driver.releaseRevision);
        fields[Descriptor::kStatus] = "UNKNOWN";
        LinuxIoctl::CsmiControllerStatusBuffer status{};
        if (GetCSMIControllerStatus(status, node)) {
            static const char* const kStates[] = {"UNKNOWN", "OK", "FAILED", "OFFLINE", "POWEROFF"};
            fields[Descriptor::kStatus] = status.status >= 1 && status.status <= 4 ? kStates[status.status] : "UNKNOWN";
        }
        csmiAdapters.push_back(BuildDeviceDescriptor(fields));
        ++matched;
    }
}

void walkScsiHosts(std::list<std::string>& arrayControllers, std::list<std::string>& otherAdapters,
                   const StorageAdapterDiscoveryPredicate& predicate) {
    Core::SysMod::FileInfo hosts("/sys/class/scsi_host");
    FileInfoList found;
    FindAllMatches(hosts, "host*", found, true, false);
    for (auto& host : found) {
        std::string procName = Common::trim(ReadFirstLine(host.Path() + "/proc_name"));
        DescriptorFields fields;
        fields[Descriptor::kPciIdentity] = fields[Descriptor::kPciSubsystem] = fields[Descriptor::kPciClass] = "0000";
        fields[Descriptor::kPciLocation] = "0000000000";
        fields[Descriptor::kDeviceKind] = "DUMB_HBA";
        fields[Descriptor::kStatus] = "OK";
        fields[Descriptor::kSlot] = "UNKNOWN";
        fields[Descriptor::kVolumeBusType] = "OTHER";
        fields[Descriptor::kMarketingName] = procName;
        std::string hostName = BaseName(host.Path());
        fields[Descriptor::kAccessName] = hostName;
        std::string devicePath = RealPath("/sys/bus/scsi/devices/" + hostName);
        fields[Descriptor::kControllerKey] = devicePath;
        fields[Descriptor::kDriverName] = fields[Descriptor::kDriverModule] = procName;
        bool nodeFound = findAdapterNode(devicePath, procName, fields);

        if (StorageAdapterDriverWhiteList.count(procName) || procName == "usb-storage" || procName == "ahci")
            continue;
        if (procName == "qzvr") {
            EnStorageAdapterType type = ADAPTER_OTHER;
            if (predicate(fields, type) && nodeFound) {
                DescriptorFields controller = fields;
                controller[Descriptor::kDeviceKind] = "ARRAY_CONTROLLER";
                controller[Descriptor::kPciIdentity] = controller[Descriptor::kPciSubsystem] =
                    ControllerIds::kVirtualControllerBoardIdText;
                controller[Descriptor::kTransportKind] = "0";
                controller[Descriptor::kAddress] = kCissControllerAddress;
                if (identifyArrayController(controller, arrayControllers, ADAPTER_ARRAY_CONTROLLER)) continue;
            }
        }
        otherAdapters.push_back(BuildDeviceDescriptor(fields));
    }
}

} // namespace

std::string makePciAddressKey(const std::string& name) {
    if (name.size() != 12 || name[4] != ':' || name[7] != ':' || name[10] != '.') return {};
    return Common::toUpper(name.substr(0, 4) + name.substr(5, 2) + name.substr(8, 2) + "0" + name.substr(11, 1));
}

void enumerateAdapters(std::list<std::string>& arrayControllers, std::list<std::string>& csmiAdapters,
                       std::list<std::string>& nvmeDevices, std::list<std::string>& otherAdapters,
                       const StorageAdapterDiscoveryPredicate& predicate) {
    FillStorageAdapterDriverWhiteList();
    PciNameDatabase pciNames;   // read once, at the first adapter that needs a name
    std::map<std::string, std::string> csmiCandidates;

    Core::SysMod::FileInfo pciDevices("/sys/bus/pci/devices");
    FileInfoList entries;
    ListDirectory(pciDevices, entries);
    for (auto& entry : entries) {
        if (!entry.IsSymlink()) continue;
        std::string deviceDirectory = RealPath(entry.Path());
        std::string classLine = ReadFirstLine(deviceDirectory + "/class");
        if (classLine.compare(0, 4, "0x01") != 0 && classLine.compare(0, 4, "0xff") != 0) continue;
        std::string classCode = Common::trim(classLine.substr(2));
        Core::SysMod::FileInfo directory(deviceDirectory);
        if (!hasEntry(directory, "driver") || !hasEntry(directory, "vendor") || !hasEntry(directory, "device") ||
            !hasEntry(directory, "subsystem_vendor") || !hasEntry(directory, "subsystem_device"))
            continue;
        std::string vendor = ReadFirstLine(deviceDirectory + "/vendor");
        std::string device = ReadFirstLine(deviceDirectory + "/device");
        std::string subVendor = ReadFirstLine(deviceDirectory + "/subsystem_vendor");
        std::string subDevice = ReadFirstLine(deviceDirectory + "/subsystem_device");
        Core::SysMod::FileInfo driverLink(deviceDirectory + "/driver");
        auto idText = [](const std::string& t) { return t.size() > 6 && t.compare(0, 2, "0x") == 0; };
        if (!driverLink.IsSymlink() || !idText(vendor) || !idText(device) || !idText(subVendor) || !idText(subDevice))
            continue;
        std::string driver = BaseName(RealPath(deviceDirectory + "/driver"));
        std::string id = vendor.substr(2, 4) + device.substr(2, 4);
        std::string subsystem = subVendor.substr(2, 4) + subDevice.substr(2, 4);

        DescriptorFields fields;
        fields[Descriptor::kDriverModule] = fields[Descriptor::kDriverName] = driver;
        fields[Descriptor::kControllerKey] = deviceDirectory;
        fields[Descriptor::kPciIdentity] = Common::toUpper(id);
        fields[Descriptor::kPciSubsystem] = Common::toUpper(subsystem);
        fields[Descriptor::kPciClass] = classCode;

        EnStorageAdapterType type = ADAPTER_OTHER;
        if (!predicate(fields, type)) continue;
        bool nodeFound = findAdapterNode(deviceDirectory, driver, fields);

        if (type == ADAPTER_ARRAY_CONTROLLER || type == ADAPTER_AACRAID_CONTROLLER) {
            fields[Descriptor::kDeviceKind] = "ARRAY_CONTROLLER";
            if (type == ADAPTER_ARRAY_CONTROLLER) {
                fields[Descriptor::kTransportKind] = "0";
                fields[Descriptor::kAddress] = kCissControllerAddress;
                fields[Descriptor::kSsdPath] = velarPathState(deviceDirectory, driver);
            } else {
                fields[Descriptor::kTransportKind] = "1";
                fields[Descriptor::kSsdPath] = "NO";
            }
            identifyArrayController(fields, arrayControllers, type);
            continue;
        }

        bool csmi = type == ADAPTER_CSMI_HBA && (nodeFound || driver == "mpt2sas");
        if (csmi) {
            fields[Descriptor::kDeviceKind] = "CSMI_HBA";
            fields[Descriptor::kTransportKind] = "2";
        } else {
            fields[Descriptor::kDeviceKind] = type == ADAPTER_NVME ? "NVME_DEVICE" : "DUMB_HBA";
            fields[Descriptor::kTransportKind] = "5";
        }
        std::string addressKey = makePciAddressKey(BaseName(deviceDirectory));
        fields[Descriptor::kPciLocation] = addressKey;
        fields[Descriptor::kAccessName] = deviceDirectory;
        if (!pciNames.loaded()) pciNames.load();
        fields[Descriptor::kMarketingName] = pciNames.lookup(id);

        if (csmi) {
            if (!addressKey.empty()) csmiCandidates[addressKey] = BuildDeviceDescriptor(fields);
        } else if (type == ADAPTER_NVME) {
            nvmeDevices.push_back(BuildDeviceDescriptor(fields));
        } else {
            otherAdapters.push_back(BuildDeviceDescriptor(fields));
        }
    }

    if (!csmiCandidates.empty()) matchCsmiAdapters(csmiCandidates, csmiAdapters);
    for (const auto& [key, descriptor] : csmiCandidates) {
        DescriptorFields fields;
        ParseDeviceDescriptor(descriptor, fields);
        fields[Descriptor::kDeviceKind] = "DUMB_HBA";
        otherAdapters.push_back(BuildDeviceDescriptor(fields));
    }

    walkScsiHosts(arrayControllers, otherAdapters, predicate);
}
