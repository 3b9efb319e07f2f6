#include "sim/BmicSupport.h"

#include "transport/senders/LinuxIoctl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <linux/hdreg.h>
#include <sstream>

namespace sim {

namespace {

std::string hexBytes(const std::uint8_t* data, std::size_t length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0xF];
    }
    return out;
}

std::vector<std::uint8_t> unhex(const std::string& text) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + i, "%2x", &value) != 1) return {};
        out.push_back(std::uint8_t(value));
    }
    return out;
}

const char* directionText(std::uint32_t direction) {
    switch (direction) {
    case 0: return "in";
    case 2: return "out";
    case 4: return "both";
    default: return "none";
    }
}

class SimDevices final : public platform::DeviceIo {
public:
    explicit SimDevices(Machine& machine) : m_machine(machine) {}
    int open(const std::string& path, int flags) override { return m_machine.openNode(path, flags); }
    int ioctl(int handle, unsigned long request, void* argument) override {
        return m_machine.ioctl(handle, request, argument);
    }
    long readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset) override {
        return m_machine.readAt(handle, buffer, length, offset);
    }
    long writeAt(int handle, const void* buffer, std::size_t length, std::uint64_t offset) override {
        return m_machine.writeAt(handle, buffer, length, offset);
    }
    int close(int handle) override { return m_machine.closeNode(handle); }

private:
    Machine& m_machine;
};

// The simulated machine mounts only its removable media and has no
// system-management library to load. Its programs run as the super-user
// unless the machine says otherwise.
class SimProcesses final : public platform::ProcessServices {
public:
    SimProcesses(Machine& machine, bool runsAsRoot) : m_machine(machine), m_runsAsRoot(runsAsRoot) {}
    int mount(const std::string& source, const std::string& target, const std::string& type, unsigned long,
              const std::string&) override {
        return m_machine.mountMedium(source, target, type);
    }
    int unmount(const std::string& target) override { return m_machine.unmountMedium(target); }
    void* loadLibrary(const std::string&) override { return nullptr; }
    void* resolve(void*, const std::string&) override { return nullptr; }
    void unloadLibrary(void*) override {}
    uid_t effectiveUserId() override { return m_runsAsRoot ? 0 : kGuestUser; }

private:
    static constexpr uid_t kGuestUser = 1000;
    Machine& m_machine;
    bool m_runsAsRoot;
};

// Answers the senders meet by asking again: unit attention, a unit becoming
// ready, a full task set. A device reports them once and then clears; kept
// up, they would hold a sender in its retry loop for minutes.
bool asksForRetry(const FaultSpec& f) {
    if (f.error != 0) return false;
    if (f.scsiStatus == 0x28) return true;
    return f.scsiStatus == 2 && (f.senseKey == 6 || (f.asc == 4 && (f.senseKey == 2 || f.senseKey == 5)));
}

} // namespace

std::string LogEntry::text() const {
    char status[96];
    std::snprintf(status, sizeof status, " dir=%s len=%u status=0x%02X sense=%X/%02X/%02X cmdstatus=0x%04X errno=%d",
                  directionText(direction), length, this->status, senseKey, asc, ascq, commandStatus, error);
    return "node=" + node + " kind=" + kind + " lun=" + (lun.empty() ? "-" : lun) +
           " cdb=" + (cdb.empty() ? "-" : hexBytes(cdb.data(), cdb.size())) + status;
}

void ScsiExchange::checkCondition(std::uint8_t key, std::uint8_t ascValue, std::uint8_t ascqValue) {
    status = 2;
    commandStatus = 1;
    sense.fill(0);
    sense[0] = 0x70;
    sense[2] = key & 0x0F;
    sense[7] = 10;
    sense[12] = ascValue;
    sense[13] = ascqValue;
    senseLength = 18;
    transferred = 0;
}

Machine::Machine(Topology topology, MachineOptions options)
    : m_topology(std::move(topology)), m_options(std::move(options)) {
    buildStates();
    layOut();
    m_tree.onWrite([this](const std::string& path, const std::string&) {
        // A rescan of a controller (its PCI device, SCSI host or a SCSI device
        // below it) makes the block devices follow the configuration.
        for (unsigned i = 0; i < m_topology.controllers.size(); ++i) {
            const auto& c = m_topology.controllers[i];
            if (path.find("/" + c.pciAddress + "/") != std::string::npos) layOutLogicalDrives(i);
        }
    });
    if (m_options.prefixes.empty())
        m_files = std::make_unique<RootedFileSystem>(m_tree, std::vector<std::string>{"/"}, m_tree);
    else
        m_files = std::make_unique<RootedFileSystem>(m_tree, m_options.prefixes, platform::native().files());
    m_devices = std::make_unique<SimDevices>(*this);
    m_processes = std::make_unique<SimProcesses>(*this, m_topology.runsAsRoot);
    m_platform = std::make_unique<platform::Platform>(*m_files, *m_devices, *m_processes);
}

Machine::~Machine() = default;

void Machine::buildStates() {
    m_states.clear();
    for (const auto& spec : m_topology.controllers) {
        auto s = std::make_unique<ControllerState>();
        answers::buildConfiguration(spec, *s);
        for (const auto& d : spec.drives)
            if (!d.sanitizeState.empty()) s->sanitize[d.index] = d.sanitizeState;
        m_states.push_back(std::move(s));
    }
    m_faults.clear();
    for (const auto& fault : m_topology.faults) m_faults.push_back({fault, false});
    loadState();
}

void Machine::reset() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    buildStates();
    m_log.clear();
    m_dirty = false;
    m_handles.clear();
    m_nextHandle = 3;
    m_nodes.clear();
    m_nextSg = m_nextDisk = m_nextMinor = 0;
    m_blockNames.clear();
    m_blockLinks.clear();
    m_ldSg.clear();
    m_blockMinor.clear();
    m_mounts.clear();
    m_mediaMounts.clear();
    m_mediumNodes.clear();
    m_mediumFiles.clear();
    for (const auto& name : m_tree.listDirectory("/").value_or(std::vector<std::string>{})) m_tree.removeTree("/" + name);
    layOut();
}

std::unique_ptr<Machine> Machine::fromText(const std::string& text, std::string* error, MachineOptions options) {
    auto topology = parseTopology(text, error);
    if (!topology) return nullptr;
    return std::make_unique<Machine>(std::move(*topology), std::move(options));
}

const std::vector<std::uint8_t>* Machine::configRecord(unsigned controller, unsigned number) const {
    if (controller >= m_states.size()) return nullptr;
    auto it = m_states[controller]->config.find(number);
    return it == m_states[controller]->config.end() ? nullptr : &it->second;
}

namespace {

unsigned externalBox(const Topology& topology, const Target& target) {
    if (target.controller >= topology.controllers.size()) return 0;
    for (const auto& e : topology.controllers[target.controller].externals)
        if (e.number == target.number) return e.box;
    return 0;
}

} // namespace

std::array<std::uint8_t, 8> Machine::lunAddress(const Target& target) const {
    std::array<std::uint8_t, 8> lun{};
    switch (target.kind) {
    case TargetKind::LogicalDrive:
        lun[0] = std::uint8_t(target.number & 0xFF);
        lun[1] = std::uint8_t(target.number >> 8);
        lun[3] = 0x40;
        break;
    case TargetKind::External:
        // An external enclosure's controller: its number and box, flagged
        // apart from logical drives and from drives behind a bus.
        lun[0] = std::uint8_t(target.number & 0xFF);
        lun[3] = std::uint8_t(0x80 | (externalBox(m_topology, target) & 0x3F));
        break;
    case TargetKind::PhysicalDrive:
    case TargetKind::Enclosure:
    case TargetKind::Expander: {
        // Drive number = bus * 256 + target - 256.
        const unsigned value = target.number + 256;
        lun[6] = std::uint8_t(value & 0xFF);
        lun[7] = std::uint8_t((value >> 8) & 0x3F);
        break;
    }
    default: break;
    }
    return lun;
}

Target Machine::targetOf(unsigned controller, const std::uint8_t lun[8]) const {
    Target target{TargetKind::None, controller, 0};
    if (controller >= m_topology.controllers.size()) return target;
    bool zero = true;
    for (int i = 0; i < 8; ++i) zero = zero && lun[i] == 0;
    if (zero) {
        target.kind = TargetKind::Controller;
        return target;
    }
    if ((lun[3] & 0xC0) == 0x40) {
        target.kind = TargetKind::LogicalDrive;
        target.number = unsigned(lun[0]) | unsigned(lun[1]) << 8;
        return target;
    }
    if ((lun[3] & 0xC0) == 0x80) {
        for (const auto& e : m_topology.controllers[controller].externals)
            if (e.number == lun[0]) return Target{TargetKind::External, controller, e.number};
        return target;
    }
    const unsigned bus = lun[7] & 0x3F;
    if (bus == 0 || (lun[3] & 0x3F) != 0) return target;
    const unsigned number = bus * 256 + lun[6] - 256;
    const auto& c = m_topology.controllers[controller];
    target.number = number;
    if (number < c.drives.size()) target.kind = TargetKind::PhysicalDrive;
    for (const auto& e : c.enclosures)
        if (e.index == number) target.kind = TargetKind::Enclosure;
    return target;
}

bool Machine::applyFault(const Target& target, ScsiExchange& exchange, int* error) {
    *error = 0;
    if (exchange.cdbLength == 0) return false;
    const std::uint8_t* cdb = exchange.cdb;
    for (auto& fault : m_faults) {
        if (fault.spent) continue;
        const auto& f = fault.spec;
        if (f.nvmeOpcode) continue;
        const bool isBmic = target.kind == TargetKind::Controller && (cdb[0] == 0x26 || cdb[0] == 0x27) &&
                            exchange.cdbLength >= 10;
        if (f.bmicOpcode && (!isBmic || cdb[6] != *f.bmicOpcode)) continue;
        if (f.bmicBlock && (std::uint32_t(cdb[2]) << 24 | std::uint32_t(cdb[3]) << 16 | std::uint32_t(cdb[4]) << 8 |
                            std::uint32_t(cdb[5])) != *f.bmicBlock)
            continue;
        if (f.scsiOpcode && cdb[0] != *f.scsiOpcode) continue;
        if (!f.target.empty()) {
            bool match = false;
            // A BMIC fault for a logical or physical drive matches the commands
            // the controller gets for that drive (drive field bytes 1 or 2, and 9).
            const bool forDrive = isBmic && f.bmicOpcode;
            // Drives of host bus adapters are named by their serial number.
            if (target.kind == TargetKind::HbaDrive || f.target.rfind("serial:", 0) == 0)
                match = target.kind == TargetKind::HbaDrive && target.controller < m_topology.hbas.size() &&
                        target.number < m_topology.hbas[target.controller].drives.size() &&
                        f.target == "serial:" + m_topology.hbas[target.controller].drives[target.number].serial;
            else if (f.target == "controller") match = target.kind == TargetKind::Controller;
            else if (f.target.rfind("ld:", 0) == 0)
                match = forDrive ? std::to_string(unsigned(cdb[1]) | unsigned(cdb[9]) << 8) == f.target.substr(3)
                                 : target.kind == TargetKind::LogicalDrive &&
                                       std::to_string(target.number) == f.target.substr(3);
            else if (f.target.rfind("drive:", 0) == 0) {
                const auto* drive = m_topology.controllers[target.controller].findDrive(f.target.substr(6));
                match = drive && (forDrive ? (unsigned(cdb[2]) | unsigned(cdb[9]) << 8) == drive->index
                                           : target.kind == TargetKind::PhysicalDrive && drive->index == target.number);
            } else if (f.target.rfind("device:", 0) == 0)
                match = forDrive && std::to_string(unsigned(cdb[2]) | unsigned(cdb[9]) << 8) == f.target.substr(7);
            else if (f.target.rfind("external:", 0) == 0) {
                // An external controller by number: the controller's
                // commands for it, or its own SCSI commands.
                match = forDrive ? std::to_string(unsigned(cdb[2]) | unsigned(cdb[9]) << 8) == f.target.substr(9)
                                 : target.kind == TargetKind::External &&
                                       std::to_string(target.number) == f.target.substr(9);
            } else if (f.target.rfind("slot:", 0) == 0)
                match = std::to_string(m_topology.controllers[target.controller].slot) == f.target.substr(5);
            if (!match) continue;
        }
        if (f.once || asksForRetry(f)) fault.spent = true;
        if (f.error != 0) {
            *error = f.error;
            return true;
        }
        exchange.sense.fill(0);
        exchange.senseLength = 0;
        exchange.status = f.scsiStatus;
        exchange.commandStatus = f.commandStatus;
        if (f.scsiStatus == 2) {
            exchange.checkCondition(f.senseKey, f.asc, f.ascq);
            if (f.commandStatus) exchange.commandStatus = f.commandStatus;
        }
        exchange.transferred = 0;
        return true;
    }
    return false;
}

void Machine::record(const std::string& node, const std::string& kind, const Target* target,
                     const ScsiExchange* exchange, int error) {
    LogEntry entry;
    entry.node = node;
    entry.kind = kind;
    entry.error = error;
    if (target && target->kind != TargetKind::None) {
        auto lun = lunAddress(*target);
        entry.lun = hexBytes(lun.data(), lun.size());
    }
    if (exchange) {
        if (exchange->cdb) entry.cdb.assign(exchange->cdb, exchange->cdb + exchange->cdbLength);
        entry.direction = exchange->direction;
        entry.length = std::uint32_t(exchange->length);
        entry.status = exchange->status;
        entry.commandStatus = exchange->commandStatus;
        if (exchange->senseLength > 13) {
            entry.senseKey = exchange->sense[2] & 0x0F;
            entry.asc = exchange->sense[12];
            entry.ascq = exchange->sense[13];
        }
    }
    if (!m_options.logFile.empty()) {
        std::ofstream out(m_options.logFile, std::ios::app);
        out << entry.text() << '\n';
    }
    m_log.push_back(std::move(entry));
}

void Machine::answerScsi(const Target& target, ScsiExchange& exchange) {
    switch (target.kind) {
    case TargetKind::Controller: answers::scsiController(*this, target.controller, exchange); break;
    case TargetKind::LogicalDrive: answers::scsiLogicalDrive(*this, target.controller, target.number, exchange); break;
    case TargetKind::PhysicalDrive: answers::scsiPhysicalDrive(*this, target.controller, target.number, exchange); break;
    case TargetKind::Enclosure: answers::scsiEnclosure(*this, target.controller, target.number, exchange); break;
    case TargetKind::Expander:   // reached through SMP only
    case TargetKind::External: answers::scsiExternal(*this, target.controller, target.number, exchange); break;
    case TargetKind::HbaDrive: answers::scsiHbaDrive(*this, target.controller, target.number, exchange); break;
    case TargetKind::None: exchange.checkCondition(5, 0x25); break;   // logical unit not supported
    }
}

void Machine::submit(const Target& target, ScsiExchange& exchange, const std::string& node) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    exchange.status = 0;
    exchange.commandStatus = 0;
    exchange.senseLength = 0;
    exchange.transferred = 0;
    int error = 0;
    if (!applyFault(target, exchange, &error)) answerScsi(target, exchange);
    record(node, "SCSI", &target, &exchange, error);
    if (m_dirty) saveState();
}

void Machine::configurationChanged(unsigned controller) {
    m_dirty = true;
    layOutLogicalDrives(controller);
}

int Machine::openNode(const std::string& path, int) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto status = m_tree.stat(path);
    if (!status) return -ENOENT;
    const std::string canonical = m_tree.canonical(path);
    auto it = m_nodes.find(canonical);
    if (it == m_nodes.end() || !(status->isCharacterDevice() || status->isBlockDevice())) return -ENXIO;
    const int handle = m_nextHandle++;
    m_handles[handle] = canonical;
    return handle;
}

int Machine::closeNode(int handle) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_handles.erase(handle) ? 0 : -EBADF;
}

const Machine::NodeInfo* Machine::nodeOf(int handle) const {
    auto it = m_handles.find(handle);
    if (it == m_handles.end()) return nullptr;
    auto node = m_nodes.find(it->second);
    return node == m_nodes.end() ? nullptr : &node->second;
}

int Machine::cissPassthrough(const NodeInfo& node, void* argument, bool big) {
    using namespace LinuxIoctl;
    std::uint8_t* lunBytes;
    std::uint8_t cdbLength, type;
    std::uint8_t* cdb;
    TwcissErrorInfo* info;
    std::uint8_t* buffer;
    std::size_t size;
    // The two request forms name the same fields; only their layout differs.
    auto take = [&](auto* request) {
        lunBytes = request->lunAddress;
        cdbLength = request->cdbLength;
        type = request->type;
        cdb = request->cdb;
        info = &request->error;
        buffer = static_cast<std::uint8_t*>(request->buffer);
        size = request->bufferSize;
    };
    if (big) take(static_cast<TwcissBigPassthru*>(argument));
    else take(static_cast<TwcissPassthru*>(argument));
    if (cdbLength > 16) return -EINVAL;
    if (size && !buffer) return -EFAULT;
    const Target target = targetOf(node.target.controller, lunBytes);
    ScsiExchange exchange;
    exchange.cdb = cdb;
    exchange.cdbLength = cdbLength;
    const unsigned move = type >> 6;
    exchange.direction = move == kTwcissXferRead ? 0 : move == kTwcissXferWrite ? 2 : 5;
    exchange.data = buffer;
    exchange.length = exchange.direction == 5 ? 0 : size;
    std::memset(info, 0, sizeof *info);
    int error = 0;
    if ((type & 0x07) == kTwcissTypeMessage) {
        // Messages (abort, reset, no-op) are accepted and change nothing.
        record(node.path, "CISSMSG", &target, &exchange, 0);
        return 0;
    }
    if (!applyFault(target, exchange, &error)) answerScsi(target, exchange);
    record(node.path, big ? "CISSBIG" : "CISS", &target, &exchange, error);
    if (error) return -error;
    info->scsiStatus = exchange.status;
    info->commandStatus = exchange.commandStatus;
    info->senseLength = std::uint8_t(std::min<std::size_t>(exchange.senseLength, sizeof info->sense));
    std::memcpy(info->sense, exchange.sense.data(), info->senseLength);
    info->residualCount = std::uint32_t(exchange.length > exchange.transferred ? exchange.length - exchange.transferred : 0);
    return 0;
}

int Machine::sgIo(const NodeInfo& node, void* argument) {
    auto* v3 = static_cast<sg_io_hdr*>(argument);
    ScsiExchange exchange;
    const Target target = node.target;
    int error = 0;
    if (v3->interface_id == 'S') {
        if (!v3->cmdp || v3->cmd_len == 0 || v3->cmd_len > 16) return -EINVAL;
        if (v3->iovec_count) return -EINVAL;
        exchange.cdb = v3->cmdp;
        exchange.cdbLength = v3->cmd_len;
        switch (v3->dxfer_direction) {
        case SG_DXFER_FROM_DEV: exchange.direction = 0; break;
        case SG_DXFER_TO_DEV: exchange.direction = 2; break;
        case SG_DXFER_TO_FROM_DEV: exchange.direction = 4; break;
        default: exchange.direction = 5; break;
        }
        exchange.data = static_cast<std::uint8_t*>(v3->dxferp);
        exchange.length = exchange.direction == 5 ? 0 : v3->dxfer_len;
        if (exchange.length && !exchange.data) return -EFAULT;
        if (!applyFault(target, exchange, &error)) answerScsi(target, exchange);
        record(node.path, "SGIO", &target, &exchange, error);
        if (error) return -error;
        v3->status = exchange.status;
        v3->masked_status = std::uint8_t(exchange.status >> 1);
        v3->host_status = 0;
        v3->driver_status = exchange.status == 2 ? 0x08 : 0;   // DRIVER_SENSE
        const std::size_t sense = std::min<std::size_t>(exchange.senseLength, v3->mx_sb_len);
        if (sense && v3->sbp) std::memcpy(v3->sbp, exchange.sense.data(), sense);
        v3->sb_len_wr = std::uint8_t(v3->sbp ? sense : 0);
        v3->resid = int(exchange.length - std::min(exchange.length, exchange.transferred));
        v3->info = exchange.status ? SG_INFO_CHECK : 0;
        v3->duration = 0;
        return 0;
    }
    auto* v4 = static_cast<sg_io_v4*>(argument);
    if (v4->guard != 'Q') return -EINVAL;
    if (!v4->request || v4->request_len == 0 || v4->request_len > 16) return -EINVAL;
    exchange.cdb = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(v4->request));
    exchange.cdbLength = v4->request_len;
    if (v4->din_xfer_len && v4->dout_xfer_len) exchange.direction = 4;
    else if (v4->din_xfer_len) exchange.direction = 0;
    else if (v4->dout_xfer_len) exchange.direction = 2;
    const std::uint64_t pointer = exchange.direction == 2 ? v4->dout_xferp : v4->din_xferp;
    exchange.data = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(pointer));
    exchange.length = exchange.direction == 2 ? v4->dout_xfer_len : v4->din_xfer_len;
    if (exchange.length && !exchange.data) return -EFAULT;
    if (!applyFault(target, exchange, &error)) answerScsi(target, exchange);
    record(node.path, "SGIO4", &target, &exchange, error);
    if (error) return -error;
    v4->device_status = exchange.status;
    v4->transport_status = 0;
    v4->driver_status = exchange.status == 2 ? 0x08 : 0;
    const std::size_t sense = std::min<std::size_t>(exchange.senseLength, v4->max_response_len);
    if (sense && v4->response)
        std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(v4->response)), exchange.sense.data(), sense);
    v4->response_len = std::uint32_t(v4->response ? sense : 0);
    v4->din_resid = int(exchange.length - std::min(exchange.length, exchange.transferred));
    return 0;
}

int Machine::ioctl(int handle, unsigned long request, void* argument) {
    using namespace LinuxIoctl;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const NodeInfo* node = nodeOf(handle);
    if (!node) return -EBADF;
    if (!argument && request != kTwcissRegisterNewDisk) return -EFAULT;
    if (node->target.kind == TargetKind::HbaDrive) {
        const int answered = hbaIoctl(*node, request, argument);
        if (m_dirty) saveState();
        return answered;
    }
    const ControllerSpec& c = m_topology.controllers.at(node->target.controller);
    int result = 0;
    switch (request) {
    case kTwcissPassthru: result = cissPassthrough(*node, argument, false); break;
    case kTwcissBigPassthru: result = cissPassthrough(*node, argument, true); break;
    case kSgIo: result = sgIo(*node, argument); break;
    case kTwcissGetDriverVersion: {
        unsigned a = 0, b = 0, d = 0;
        std::sscanf(c.driverVersion.c_str(), "%u.%u.%u", &a, &b, &d);
        const std::uint32_t version = (a & 0xFFFF) << 16 | (b & 0xFF) << 8 | (d & 0xFF);
        std::memcpy(argument, &version, sizeof version);
        record(node->path, "DRIVER_VERSION", nullptr, nullptr, 0);
        break;
    }
    case kTwcissGetPciInfo: {
        TwcissPciInfo info{};
        unsigned domain = 0, bus = 0, device = 0, function = 0;
        std::sscanf(c.pciAddress.c_str(), "%x:%x:%x.%x", &domain, &bus, &device, &function);
        info.domain = std::uint16_t(domain);
        info.bus = std::uint8_t(bus);
        info.devFn = std::uint8_t((device & 0x1F) << 3 | (function & 7));
        info.boardId = c.boardId();
        std::memcpy(argument, &info, sizeof info);
        record(node->path, "PCI_INFO", nullptr, nullptr, 0);
        break;
    }
    case kTwcissGetLunInfo: {
        TwcissLunInfo info{};
        info.lunId = node->target.kind == TargetKind::LogicalDrive ? node->target.number : 0;
        info.openCount = 1;   // this caller
        info.partitionCount = 0;
        std::memcpy(argument, &info, sizeof info);
        record(node->path, "LUN_INFO", &node->target, nullptr, 0);
        break;
    }
    case kTwcissRegisterNewDisk: {
        // Laying the drives out again rebuilds the node table, the node's
        // own entry with it when the node is a drive's.
        const NodeInfo kept = *node;
        node = nullptr;
        layOutLogicalDrives(kept.target.controller);
        record(kept.path, "REGISTER_NEW_DISK", nullptr, nullptr, 0);
        break;
    }
    case HDIO_GETGEO: {
        if (node->target.kind != TargetKind::LogicalDrive) {
            result = -ENOTTY;
            record(node->path, "GETGEO", &node->target, nullptr, ENOTTY);
            break;
        }
        hd_geometry geometry{};
        const std::uint64_t blocks = answers::logicalDriveBlocks(state(node->target.controller), node->target.number);
        geometry.heads = 255;
        geometry.sectors = 63;
        geometry.cylinders = std::uint16_t(std::min<std::uint64_t>(blocks / (255 * 63), 0xFFFF));
        geometry.start = 0;
        std::memcpy(argument, &geometry, sizeof geometry);
        record(node->path, "GETGEO", &node->target, nullptr, 0);
        break;
    }
    default:
        result = -ENOTTY;
        char name[32];
        std::snprintf(name, sizeof name, "IOCTL_%08lX", request);
        record(node->path, name, nullptr, nullptr, ENOTTY);
        break;
    }
    if (m_dirty) saveState();
    return result;
}

long Machine::readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const NodeInfo* node = nodeOf(handle);
    if (!node) return -EBADF;
    if (node->target.kind != TargetKind::LogicalDrive) return -EINVAL;
    const auto& s = state(node->target.controller);
    const std::uint64_t size = answers::logicalDriveBlocks(s, node->target.number) * 512;
    if (offset >= size) return 0;
    length = std::size_t(std::min<std::uint64_t>(length, size - offset));
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::size_t done = 0; done < length;) {
        const std::uint64_t at = offset + done;
        const std::size_t inBlock = std::size_t(at % 512);
        const std::size_t chunk = std::min(length - done, 512 - inBlock);
        auto it = s.blocks.find({node->target.number, at / 512});
        if (it == s.blocks.end()) std::memset(out + done, 0, chunk);
        else std::memcpy(out + done, it->second.data() + inBlock, chunk);
        done += chunk;
    }
    return long(length);
}

long Machine::writeAt(int handle, const void* buffer, std::size_t length, std::uint64_t offset) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const NodeInfo* node = nodeOf(handle);
    if (!node) return -EBADF;
    if (node->target.kind != TargetKind::LogicalDrive) return -EINVAL;
    auto& s = state(node->target.controller);
    const std::uint64_t size = answers::logicalDriveBlocks(s, node->target.number) * 512;
    if (offset >= size) return -ENOSPC;
    length = std::size_t(std::min<std::uint64_t>(length, size - offset));
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    for (std::size_t done = 0; done < length;) {
        const std::uint64_t at = offset + done;
        const std::size_t inBlock = std::size_t(at % 512);
        const std::size_t chunk = std::min(length - done, 512 - inBlock);
        auto& block = s.blocks[{node->target.number, at / 512}];
        block.resize(512);
        std::memcpy(block.data() + inBlock, in + done, chunk);
        done += chunk;
    }
    m_dirty = true;
    saveState();
    return long(length);
}

// State file: one line per record, so that separate invocations of the -sim
// programs see each other's changes.
//   controller N
//   config NUMBER HEX      label NUMBER HEX      stored KEY HEX
//   erasing DRIVE PATTERN  block NUMBER LBA HEX
//   sanitize DRIVE STATE   and the configuration family's lines
void Machine::loadState() {
    if (m_options.stateFile.empty()) return;
    std::ifstream in(m_options.stateFile);
    if (!in) return;
    std::string line;
    ControllerState* current = nullptr;
    std::vector<bool> seen(m_states.size(), false);
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "controller") {
            unsigned index = 0;
            words >> index;
            current = index < m_states.size() ? m_states[index].get() : nullptr;
            if (current && !seen[index]) {
                seen[index] = true;
                current->config.clear();
                current->labels.clear();
                current->stored.clear();
                current->blocks.clear();
                current->erasing.clear();
                current->sanitize.clear();
                current->leftovers.clear();
                current->damaged.clear();
            }
            continue;
        }
        if (!current || answers::loadConfigurationLine(*current, kind, words)) continue;
        if (kind == "config" || kind == "label") {
            unsigned number = 0;
            std::string hex;
            words >> number >> hex;
            if (!words) continue;
            auto bytes = unhex(hex);
            if (kind == "config") current->config[number] = bytes;
            else current->labels[number] = std::string(bytes.begin(), bytes.end());
        } else if (kind == "stored") {
            std::string key, hex;
            words >> key >> hex;
            if (words) current->stored[key] = unhex(hex);
        } else if (kind == "erasing") {
            unsigned drive = 0, pattern = 0;
            words >> drive >> pattern;
            if (words) current->erasing[drive] = pattern;
        } else if (kind == "sanitize") {
            unsigned drive = 0;
            std::string state;
            words >> drive >> state;
            if (words) current->sanitize[drive] = state;
        } else if (kind == "block") {
            unsigned number = 0;
            std::uint64_t lba = 0;
            std::string hex;
            words >> number >> lba >> hex;
            auto bytes = unhex(hex);
            if (words && bytes.size() == 512) current->blocks[{number, lba}] = bytes;
        }
    }
}

void Machine::saveState() const {
    m_dirty = false;
    if (m_options.stateFile.empty()) return;
    const std::string temporary = m_options.stateFile + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out) return;
        out << "# simulated machine state\n";
        for (unsigned i = 0; i < m_states.size(); ++i) {
            const auto& s = *m_states[i];
            out << "controller " << i << '\n';
            for (const auto& [number, bytes] : s.config) out << "config " << number << ' ' << hexBytes(bytes.data(), bytes.size()) << '\n';
            for (const auto& [number, text] : s.labels)
                out << "label " << number << ' '
                    << hexBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) << '\n';
            for (const auto& [key, bytes] : s.stored) out << "stored " << key << ' ' << hexBytes(bytes.data(), bytes.size()) << '\n';
            for (const auto& [drive, pattern] : s.erasing) out << "erasing " << drive << ' ' << pattern << '\n';
            for (const auto& [drive, state] : s.sanitize) out << "sanitize " << drive << ' ' << state << '\n';
            for (const auto& [where, bytes] : s.blocks)
                out << "block " << where.first << ' ' << where.second << ' ' << hexBytes(bytes.data(), bytes.size()) << '\n';
            answers::saveConfigurationState(s, out);
        }
    }
    std::rename(temporary.c_str(), m_options.stateFile.c_str());
}

} // namespace sim
