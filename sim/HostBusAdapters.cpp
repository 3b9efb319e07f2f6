// Host bus adapters of the simulated machine: how they appear in the private
// file tree, and how their drives answer. A SAS adapter shows each drive as a
// SCSI disk of its own SCSI host (SATA drives through a translation layer that
// also carries ATA PASS-THROUGH); an NVMe controller shows its admin node and
// one namespace, which answers the translated SCSI commands as well.

#include "sim/MachineState.h"

#include "transport/senders/LinuxIoctl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <linux/nvme_ioctl.h>

namespace sim {

namespace {

constexpr unsigned kSgMajor = 21;
constexpr unsigned kSdMajor = 8;
constexpr unsigned kNvmeMajor = 239;
constexpr unsigned kNvmeBlockMajor = 259;
// Block names of adapter drives are kept beside the controllers' in the
// machine's name table, under keys no controller index reaches.
constexpr unsigned kAdapterKey = 0x8000;
// The temperature, in degrees Celsius, at which a drive reports an
// informational exception.
constexpr std::uint8_t kThresholdTemperature = 65;

using answers::blockName;
using answers::hex4;

// The world wide name of a drive: an NAA 5 name under the maker's
// identifier, derived from the serial number.
std::uint64_t worldWideName(const DriveSpec& d) {
    if (!d.hasWwn) return 0;
    if (d.wwn) return d.wwn;
    return 0x5001C5E000000000ull | std::uint64_t(answers::hashOf(d.serial)) << 4;
}

const DriveSpec* driveOf(const Machine& machine, unsigned adapter, unsigned number) {
    const auto& hbas = machine.topology().hbas;
    if (adapter >= hbas.size() || number >= hbas[adapter].drives.size()) return nullptr;
    return &hbas[adapter].drives[number];
}

std::size_t allocation(const ScsiExchange& e) {
    switch (e.cdb[0]) {
    case 0x12:
        return e.cdbLength >= 5 ? answers::getBig(e.cdb + 3, 2) : 0;
    case 0x4D:
    case 0x5A:
        return e.cdbLength >= 9 ? answers::getBig(e.cdb + 7, 2) : 0;
    case 0x9E:
        return e.cdbLength >= 14 ? answers::getBig(e.cdb + 10, 4) : 0;
    default:
        return SIZE_MAX;
    }
}

void send(ScsiExchange& e, std::vector<std::uint8_t> data) {
    if (e.direction != 0 && e.direction != 4) return e.illegalRequest(0x24);
    if (data.size() > allocation(e)) data.resize(allocation(e));
    answers::reply(e, data);
}

std::vector<std::uint8_t> ataIdentify(const DriveSpec& d) {
    std::vector<std::uint8_t> data(512, 0);
    auto text = [&](std::size_t at, std::size_t width, const std::string& value) {
        answers::putText(&data[at], width, value);
        for (std::size_t i = 0; i + 1 < width; i += 2)
            std::swap(data[at + i], data[at + i + 1]);
    };
    answers::putLittle(&data[0], 2, 0x0040); // fixed device
    text(20, 20, d.serial);
    text(46, 8, d.firmware);
    text(54, 40, d.model);
    answers::putLittle(&data[166], 2, 0x0100); // 48-bit addressing
    answers::putLittle(&data[174], 2, 0x0100);
    answers::putLittle(&data[200], 8, d.blocks);
    const std::uint64_t wwn = worldWideName(d);
    for (unsigned w = 0; w < 4; ++w)
        answers::putLittle(&data[216 + 2 * w], 2, std::uint16_t(wwn >> (48 - 16 * w)));
    answers::putLittle(&data[434], 2, d.solidState() ? 1 : d.rpm);
    return data;
}

// The wear log: page 0x36 of LOG SENSE or log address 0xB6, the same bytes.
void wearFields(std::uint8_t* page, const DriveSpec& d) {
    answers::putBig(page + 18, 2, std::min<std::uint32_t>(d.powerOnHours, 0xFFFF));
    answers::putBig(page + 26, 2, d.usedHundredths);
    answers::putBig(page + 28, 2, d.logFull ? 0xFFFF : 0);
}

bool keepsWearLog(const DriveSpec& d) {
    return d.solidState() && d.interface != "nvme";
}

void ataPassThrough(const DriveSpec& d, ScsiExchange& e) {
    if (d.interface != "sata" || e.cdbLength < 16) return e.illegalRequest(0x20);
    const std::uint8_t command = e.cdb[14];
    std::vector<std::uint8_t> data(512, 0);
    std::uint8_t ataStatus = 0x50, ataError = 0;
    if (command == 0xEC) {
        data = ataIdentify(d);
    } else if (command == 0x2F && e.cdb[8] == 0x00) {
        answers::putLittle(&data[0], 2, 1);        // directory version
        answers::putLittle(&data[2 * 0x04], 2, 8); // device statistics
        answers::putLittle(&data[2 * 0x30], 2, 9); // identify device data
        if (keepsWearLog(d)) answers::putLittle(&data[2 * 0xB6], 2, 1);
    } else if (command == 0x2F && e.cdb[8] == 0xB6 && keepsWearLog(d)) {
        wearFields(data.data(), d);
    } else {
        ataStatus = 0x51;
        ataError = 0x04; // aborted
        data.clear();
    }
    if (!data.empty()) answers::reply(e, data);
    // The registers come back in an ATA status return descriptor.
    e.status = 2;
    e.sense.fill(0);
    e.sense[0] = 0x72;
    e.sense[1] = 0x01;
    e.sense[3] = 0x1D;
    e.sense[7] = 14;
    e.sense[8] = 0x09;
    e.sense[9] = 0x0C;
    e.sense[11] = ataError;
    e.sense[21] = ataStatus;
    e.senseLength = 22;
}

void logSense(const DriveSpec& d, bool nvme, ScsiExchange& e) {
    if (e.cdbLength < 10) return e.illegalRequest();
    const std::uint8_t page = e.cdb[2] & 0x3F;
    const unsigned pointer = unsigned(answers::getBig(e.cdb + 5, 2));
    std::vector<std::uint8_t> data = {page, 0, 0, 0};
    if (page == 0x00) {
        data.insert(data.end(), {0x00, 0x0D, 0x2F});
        if (!nvme && keepsWearLog(d)) data.push_back(0x36);
    } else if (page == 0x2F) {
        // Parameter 0: the informational exception, the temperature and
        // the temperature that raises an exception; parameter 4: the power
        // cycles.
        if (pointer == 0)
            data.insert(data.end(),
                        {0x00, 0x00, 0x03, 0x08, std::uint8_t(d.wearTrip ? 0x5D : 0x00),
                         std::uint8_t(d.wearTrip ? 0x73 : 0x00), std::uint8_t(d.temperature),
                         kThresholdTemperature, 0, 0, 0, 0});
        if (pointer <= 4) {
            data.insert(data.end(), {0x00, 0x04, 0x03, 0x04, 0, 0, 0, 0});
            answers::putBig(&data[data.size() - 4], 4, d.powerCycles);
        }
    } else if (page == 0x0D) {
        data.insert(data.end(), {0x00, 0x00, 0x03, 0x02, 0x00, std::uint8_t(d.temperature)});
    } else if (page == 0x36 && !nvme && keepsWearLog(d)) {
        data.resize(260, 0);
        data[4] = 0x00;
        data[5] = 0x00;
        data[6] = 0x03;
        data[7] = 0xFC; // one parameter to the end of the page
        wearFields(data.data(), d);
    } else {
        return e.illegalRequest(0x24);
    }
    answers::putBig(&data[2], 2, data.size() - 4);
    send(e, data);
}

void inquiry(const DriveSpec& d, bool nvme, ScsiExchange& e) {
    const std::uint8_t* cdb = e.cdb;
    std::vector<std::uint8_t> data(4, 0);
    if (!(cdb[1] & 0x01)) {
        if (cdb[2] != 0) return e.illegalRequest(0x24);
        data.assign(96, 0);
        data[2] = 0x06;
        data[3] = 0x02;
        data[4] = 91;
        data[7] = 0x02;
        answers::putText(&data[8], 8, nvme ? "NVMe" : d.interface == "sata" ? "ATA" : d.vendor);
        answers::putText(&data[16], 16, d.model);
        const std::string revision =
            d.firmware.size() > 4 ? d.firmware.substr(d.firmware.size() - 4) : d.firmware;
        answers::putText(&data[32], 4, revision);
        return send(e, data);
    }
    data[1] = cdb[2];
    const std::uint64_t wwn = worldWideName(d);
    switch (cdb[2]) {
    case 0x00:
        data.insert(data.end(), {0x00, 0x80, 0x83});
        if (d.interface == "sata") data.push_back(0x89);
        if (!nvme) data.push_back(0xB1);
        break;
    case 0x80:
        data.insert(data.end(), d.serial.begin(), d.serial.end());
        break;
    case 0x83:
        if (nvme) {
            // EUI-64 of the namespace.
            data.insert(data.end(), {0x01, 0x02, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0});
            answers::putBig(&data[8], 8, wwn);
        } else {
            // NAA of the logical unit, then of the target port (SAS).
            data.insert(data.end(), {0x01, 0x03, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0});
            answers::putBig(&data[8], 8, wwn);
            data.insert(data.end(), {0x61, 0x93, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0});
            answers::putBig(&data[data.size() - 8], 8, wwn + 1);
        }
        break;
    case 0x89:
        if (d.interface != "sata") return e.illegalRequest(0x24);
        data.resize(572, 0);
        // The adapter's own translation layer, then the signature the drive
        // gave at reset: a register FIS of an ATA device.
        answers::putText(&data[8], 8, "VELAR");
        answers::putText(&data[16], 16, "QB SATL");
        answers::putText(&data[32], 4, "1.00");
        data[36] = 0x34; // register, device to host
        data[38] = 0x50; // status: ready, seek complete
        data[39] = 0x01; // error: none (diagnostics passed)
        data[40] = 0x01; // LBA low
        data[48] = 0x01; // sector count
        data[56] = 0xEC;
        {
            const auto identify = ataIdentify(d);
            std::copy(identify.begin(), identify.end(), data.begin() + 60);
        }
        break;
    case 0xB1:
        if (nvme) return e.illegalRequest(0x24);
        data.resize(64, 0);
        answers::putBig(&data[4], 2, d.solidState() ? 1 : d.rpm);
        data[7] = 0x03; // 2.5 inch
        break;
    default:
        return e.illegalRequest(0x24);
    }
    answers::putBig(&data[2], 2, data.size() - 4);
    send(e, data);
}

void readCapacity(const DriveSpec& d, ScsiExchange& e) {
    const std::uint64_t last = d.blocks ? d.blocks - 1 : 0;
    if (e.cdb[0] == 0x25) {
        std::vector<std::uint8_t> data(8, 0);
        answers::putBig(&data[0], 4, std::min<std::uint64_t>(last, 0xFFFFFFFF));
        answers::putBig(&data[4], 4, d.blockSize);
        return send(e, data);
    }
    if ((e.cdb[1] & 0x1F) != 0x10) return e.illegalRequest(0x24);
    std::vector<std::uint8_t> data(32, 0);
    answers::putBig(&data[0], 8, last);
    answers::putBig(&data[8], 4, d.blockSize);
    send(e, data);
}

// MODE SENSE(10) without block descriptors: the rigid disk geometry page
// with its medium rotation rate, and the caching page.
void modeSense(const DriveSpec& d, ScsiExchange& e) {
    const std::uint8_t page = e.cdb[2] & 0x3F;
    std::vector<std::uint8_t> data(8, 0);
    if (page == 0x04 || page == 0x3F) {
        std::vector<std::uint8_t> p(24, 0);
        p[0] = 0x04;
        p[1] = 0x16;
        answers::putBig(&p[2], 3, std::min<std::uint64_t>(d.blocks / (255 * 63), 0xFFFFFF));
        p[5] = 255;
        answers::putBig(&p[20], 2, d.solidState() ? 1 : d.rpm);
        data.insert(data.end(), p.begin(), p.end());
    }
    if (page == 0x08 || page == 0x3F)
        data.insert(data.end(), {0x08, 0x12, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    if (data.size() == 8) return e.illegalRequest(0x24);
    answers::putBig(&data[0], 2, data.size() - 2);
    send(e, data);
}

// NVMe admin commands: Identify (controller) and Get Log Page (SMART /
// health information); anything else is refused with an NVMe status.
int nvmeAdmin(const DriveSpec& d, const HbaSpec& h, nvme_admin_cmd& command) {
    auto* out = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(command.addr));
    std::vector<std::uint8_t> data;
    if (command.opcode == 0x06 && (command.cdw10 & 0xFF) == 1) {
        data.assign(4096, 0);
        answers::putLittle(&data[0], 2, h.vendorId);
        answers::putLittle(&data[2], 2, h.subsystemVendorId);
        answers::putText(&data[4], 20, d.serial);
        answers::putText(&data[24], 40, d.model);
        answers::putText(&data[64], 8, d.firmware);
    } else if (command.opcode == 0x02 && (command.cdw10 & 0xFF) == 0x02) {
        data.assign(512, 0);
        data[0] = d.criticalWarning;
        answers::putLittle(&data[1], 2, d.temperature + 273);
        data[3] = 100;
        data[4] = 10;
        data[5] = std::uint8_t(std::min<std::uint32_t>(d.usedHundredths / 100, 255));
        answers::putLittle(&data[112], 8, d.powerCycles);
        answers::putLittle(&data[128], 8, d.powerOnHours);
    } else {
        return 0x0002; // invalid field in command
    }
    const std::size_t wanted = command.opcode == 0x02 ? ((command.cdw10 >> 16) + 1) * 4u : data.size();
    const std::size_t n = std::min<std::size_t>({wanted, data.size(), command.data_len});
    if (n && !out) return -EFAULT;
    if (n) std::memcpy(out, data.data(), n);
    command.result = 0;
    return 0;
}

} // namespace

namespace answers {

void scsiHbaDrive(Machine& machine, unsigned adapter, unsigned number, ScsiExchange& exchange) {
    const DriveSpec* d = driveOf(machine, adapter, number);
    if (!d) return exchange.checkCondition(5, 0x25);
    if (d->status != "ok") return exchange.checkCondition(2, 0x04, 0x03);
    if (exchange.cdbLength == 0) return exchange.illegalRequest();
    const bool nvme = d->interface == "nvme";
    switch (exchange.cdb[0]) {
    case 0x00:
        return; // TEST UNIT READY
    case 0x12:
        return inquiry(*d, nvme, exchange);
    case 0x25:
    case 0x9E:
        return readCapacity(*d, exchange);
    case 0x4D:
        return logSense(*d, nvme, exchange);
    case 0x5A:
        if (nvme) return exchange.illegalRequest(0x20);
        return modeSense(*d, exchange);
    case 0x85:
        if (nvme) return exchange.illegalRequest(0x20);
        return ataPassThrough(*d, exchange);
    default:
        return exchange.illegalRequest(0x20);
    }
}

} // namespace answers

int Machine::hbaIoctl(const NodeInfo& node, unsigned long request, void* argument) {
    const Target& target = node.target;
    const DriveSpec* d = driveOf(*this, target.controller, target.number);
    if (request == LinuxIoctl::kSgIo) return sgIo(node, argument);
    if (request == LinuxIoctl::kNvmeAdminCommand && d && d->interface == "nvme") {
        auto& command = *static_cast<nvme_admin_cmd*>(argument);
        LogEntry entry;
        entry.node = node.path;
        entry.kind = "NVME";
        entry.cdb = {command.opcode, std::uint8_t(command.cdw10 & 0xFF)};
        entry.length = command.data_len;
        entry.direction = 0;
        bool faulted = false;
        int answer = 0;
        for (auto& fault : m_faults) {
            if (fault.spent || !fault.spec.nvmeOpcode || *fault.spec.nvmeOpcode != command.opcode) continue;
            if (!fault.spec.target.empty() && fault.spec.target != "serial:" + d->serial) continue;
            if (fault.spec.once) fault.spent = true;
            faulted = true;
            answer = fault.spec.error ? -fault.spec.error : 0x0002;
            break;
        }
        if (!faulted) answer = nvmeAdmin(*d, m_topology.hbas[target.controller], command);
        entry.commandStatus = std::uint16_t(answer > 0 ? answer : 0);
        entry.error = answer < 0 ? -answer : 0;
        if (!m_options.logFile.empty()) {
            std::ofstream out(m_options.logFile, std::ios::app);
            out << entry.text() << '\n';
        }
        m_log.push_back(entry);
        return answer;
    }
    char name[32];
    std::snprintf(name, sizeof name, "IOCTL_%08lX", request);
    record(node.path, name, nullptr, nullptr, ENOTTY);
    return -ENOTTY;
}

void Machine::layOutHostBusAdapters(std::string& pciIds) {
    auto& t = m_tree;
    unsigned nvmeIndex = 0;
    for (unsigned j = 0; j < m_topology.hbas.size(); ++j) {
        const HbaSpec& h = m_topology.hbas[j];
        const std::string domain = h.pciAddress.substr(0, 4);
        const std::string device = "/sys/devices/pci" + domain + ":00/" + h.pciAddress;
        t.addLink("/sys/bus/pci/devices/" + h.pciAddress,
                  "../../../devices/pci" + domain + ":00/" + h.pciAddress);
        t.addFile(device + "/class", h.nvme() ? "0x010802\n" : "0x010700\n");
        t.addFile(device + "/vendor", hex4(h.vendorId) + "\n");
        t.addFile(device + "/device", hex4(h.deviceId) + "\n");
        t.addFile(device + "/subsystem_vendor", hex4(h.subsystemVendorId) + "\n");
        t.addFile(device + "/subsystem_device", hex4(h.subsystemDeviceId) + "\n");
        t.addDirectory("/sys/bus/pci/drivers/" + h.driver);
        t.addLink(device + "/driver", "../../../bus/pci/drivers/" + h.driver);
        char id[16];
        std::snprintf(id, sizeof id, "%04x", h.vendorId);
        if (pciIds.find(std::string("\n") + id + "  ") == std::string::npos)
            pciIds += std::string(id) + "  Qz Storage Systems\n";
        std::snprintf(id, sizeof id, "%04x", h.deviceId);
        pciIds += std::string("\t") + id + "  " + h.model + "\n";

        if (h.nvme()) {
            const std::string name = "nvme" + std::to_string(nvmeIndex);
            const std::string controller = device + "/nvme/" + name;
            const DriveSpec& d = h.drives.empty() ? DriveSpec{} : h.drives.front();
            t.addFile(controller + "/model", d.model + "\n");
            t.addFile(controller + "/serial", d.serial + "\n");
            t.addFile(controller + "/firmware_rev", d.firmware + "\n");
            t.addFile(controller + "/dev",
                      std::to_string(kNvmeMajor) + ":" + std::to_string(nvmeIndex) + "\n");
            t.addDevice("/dev/" + name, false, kNvmeMajor, nvmeIndex);
            m_nodes["/dev/" + name] = NodeInfo{Target{TargetKind::HbaDrive, j, 0}, "/dev/" + name};
            if (!h.drives.empty()) {
                const std::string block = name + "n1";
                const std::string dir = controller + "/" + block;
                t.addFile(dir + "/size", std::to_string(d.blocks * (d.blockSize / 512)) + "\n");
                t.addFile(dir + "/removable", "0\n");
                t.addFile(dir + "/ro", "0\n");
                t.addFile(dir + "/dev",
                          std::to_string(kNvmeBlockMajor) + ":" + std::to_string(nvmeIndex) + "\n");
                t.addFile(dir + "/queue/logical_block_size", std::to_string(d.blockSize) + "\n");
                t.addLink(dir + "/device", "../../" + name);
                t.addLink("/sys/block/" + block, ".." + dir.substr(4));
                t.addDevice("/dev/" + block, true, kNvmeBlockMajor, nvmeIndex);
                m_nodes["/dev/" + block] = NodeInfo{Target{TargetKind::HbaDrive, j, 0}, "/dev/" + block};
            }
            ++nvmeIndex;
            continue;
        }

        // The SCSI host of the adapter, numbered after the controllers' hosts;
        // one target per drive.
        const unsigned hostNumber = unsigned(m_topology.controllers.size() + j);
        const std::string hostName = "host" + std::to_string(hostNumber);
        const std::string host = device + "/" + hostName;
        t.addFile(host + "/scsi_host/" + hostName + "/proc_name", h.driver + "\n");
        t.addFile(host + "/scsi_host/" + hostName + "/scan", "", 0200);
        t.addLink("/sys/class/scsi_host/" + hostName, "../../devices/pci" + domain + ":00/" + h.pciAddress +
                                                          "/" + hostName + "/scsi_host/" + hostName);
        t.addLink("/sys/bus/scsi/devices/" + hostName,
                  "../../../devices/pci" + domain + ":00/" + h.pciAddress + "/" + hostName);
        for (unsigned k = 0; k < h.drives.size(); ++k) {
            const DriveSpec& d = h.drives[k];
            if (d.status != "ok") continue;
            const Target what{TargetKind::HbaDrive, j, k};
            const std::string prefix = std::to_string(hostNumber) + ":0:" + std::to_string(k) + ":0";
            const std::string dir =
                host + "/target" + std::to_string(hostNumber) + ":0:" + std::to_string(k) + "/" + prefix;
            t.addFile(dir + "/type", "0\n");
            t.addFile(dir + "/vendor", (d.interface == "sata" ? std::string("ATA") : d.vendor) + "\n");
            t.addFile(dir + "/model", d.model + "\n");
            t.addFile(dir + "/rescan", "", 0200);
            const unsigned sg = m_nextSg++;
            const std::string sgName = "sg" + std::to_string(sg);
            t.addFile(dir + "/scsi_generic/" + sgName + "/dev",
                      std::to_string(kSgMajor) + ":" + std::to_string(sg) + "\n");
            t.addLink(dir + "/generic", "scsi_generic/" + sgName);
            t.addDevice("/dev/" + sgName, false, kSgMajor, sg);
            m_nodes["/dev/" + sgName] = NodeInfo{what, "/dev/" + sgName};
            t.addLink("/sys/bus/scsi/devices/" + prefix, "../../.." + dir.substr(4));

            std::string name;
            do
                name = blockName(m_nextDisk++);
            while (usedBlockName(name));
            m_blockNames[{kAdapterKey + j, k}] = name;
            const unsigned minor = 16 * m_nextMinor++;
            const std::string block = dir + "/block/" + name;
            t.addFile(block + "/size", std::to_string(d.blocks * (d.blockSize / 512)) + "\n");
            t.addFile(block + "/removable", "0\n");
            t.addFile(block + "/ro", "0\n");
            t.addFile(block + "/dev", std::to_string(kSdMajor) + ":" + std::to_string(minor) + "\n");
            t.addFile(block + "/queue/logical_block_size", std::to_string(d.blockSize) + "\n");
            t.addLink(block + "/device", "../../../" + prefix);
            t.addLink("/sys/block/" + name, ".." + block.substr(4));
            t.addDevice("/dev/" + name, true, kSdMajor, minor);
            m_nodes["/dev/" + name] = NodeInfo{what, "/dev/" + name};
        }
    }
}

} // namespace sim
