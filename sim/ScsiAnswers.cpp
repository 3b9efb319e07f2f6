// SCSI answers of the simulated machine: the controller's own LUN (LUN
// reports, inquiry, and the BMIC commands it carries), logical drives,
// physical drives and enclosure processors.

#include "sim/MachineState.h"

#include <algorithm>
#include <cstring>

namespace sim::answers {

void putText(std::uint8_t* out, std::size_t width, const std::string& text, char pad) {
    for (std::size_t i = 0; i < width; ++i) out[i] = std::uint8_t(i < text.size() ? text[i] : pad);
}

void putBig(std::uint8_t* out, std::size_t bytes, std::uint64_t value) {
    for (std::size_t i = 0; i < bytes; ++i) out[bytes - 1 - i] = std::uint8_t(value >> (8 * i));
}

void putLittle(std::uint8_t* out, std::size_t bytes, std::uint64_t value) {
    for (std::size_t i = 0; i < bytes; ++i) out[i] = std::uint8_t(value >> (8 * i));
}

std::uint64_t getBig(const std::uint8_t* in, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value = value << 8 | in[i];
    return value;
}

std::uint64_t getLittle(const std::uint8_t* in, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes; i-- > 0;) value = value << 8 | in[i];
    return value;
}

std::uint32_t hashOf(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

void reply(ScsiExchange& exchange, const std::vector<std::uint8_t>& data) {
    if (exchange.direction != 0 && exchange.direction != 4) {
        exchange.transferred = 0;
        return;
    }
    const std::size_t n = std::min(exchange.length, data.size());
    if (n) std::memcpy(exchange.data, data.data(), n);
    if (exchange.length > n) std::memset(exchange.data + n, 0, exchange.length - n);
    exchange.transferred = n;
}

namespace {

// Allocation length of a CDB, by its group.
std::size_t allocationLength(const std::uint8_t* cdb, std::size_t length) {
    switch (cdb[0]) {
    case 0x12: return length >= 5 ? getBig(cdb + 3, 2) : 0;
    case 0x5A: return length >= 9 ? getBig(cdb + 7, 2) : 0;
    case 0x1C: return length >= 5 ? getBig(cdb + 3, 2) : 0;
    case 0x3C: return length >= 9 ? getBig(cdb + 6, 3) : 0;
    case 0xC2:
    case 0xC3: return length >= 10 ? getBig(cdb + 6, 4) : 0;
    case 0x9E: return length >= 14 ? getBig(cdb + 10, 4) : 0;
    default: return SIZE_MAX;
    }
}

void replyBounded(ScsiExchange& exchange, std::vector<std::uint8_t> data) {
    const std::size_t limit = allocationLength(exchange.cdb, exchange.cdbLength);
    if (data.size() > limit) data.resize(limit);
    reply(exchange, data);
}

bool wantsData(ScsiExchange& exchange) {
    if (exchange.direction == 0 || exchange.direction == 4) return true;
    exchange.illegalRequest(0x24);
    return false;
}

std::vector<std::uint8_t> standardInquiry(std::uint8_t type, const std::string& vendor, const std::string& product,
                                          const std::string& revision) {
    std::vector<std::uint8_t> data(96, 0);
    data[0] = type;
    data[2] = 0x05;   // SPC-3
    data[3] = 0x02;
    data[4] = std::uint8_t(data.size() - 5);
    if (type == 0x0D) data[6] = 0x40;   // enclosure services
    data[7] = 0x02;   // command queuing
    putText(&data[8], 8, vendor);
    putText(&data[16], 16, product);
    putText(&data[32], 4, revision);
    return data;
}

// Identifier of a volume: an NAA 6 designator made from its controller and
// number, and a 4-byte binary vendor-specific one.
std::array<std::uint8_t, 16> naaIdentifier(const std::string& owner, unsigned number) {
    std::array<std::uint8_t, 16> id{};
    const std::uint32_t hash = hashOf(owner);
    id[0] = 0x60;
    id[1] = 0x01;
    id[2] = 0xC5;
    id[3] = 0xE0;
    putBig(&id[4], 4, hash);
    putBig(&id[8], 4, hashOf(owner + "/" + std::to_string(number)));
    putBig(&id[12], 4, number);
    return id;
}

// INQUIRY with EVPD: pages 0x00, 0x80 and 0x83; other pages are refused.
bool vitalProductData(ScsiExchange& exchange, std::uint8_t type, const std::string& serial,
                      const std::array<std::uint8_t, 16>& id) {
    const std::uint8_t* cdb = exchange.cdb;
    if (!(cdb[1] & 0x01)) return false;
    std::vector<std::uint8_t> data(4, 0);
    data[0] = type;
    data[1] = cdb[2];
    switch (cdb[2]) {
    case 0x00:
        data.insert(data.end(), {0x00, 0x80, 0x83});
        break;
    case 0x80:
        data.insert(data.end(), serial.begin(), serial.end());
        break;
    case 0x83: {
        data.insert(data.end(), {0x01, 0x03, 0x00, 0x10});   // binary, NAA, length 16
        data.insert(data.end(), id.begin(), id.end());
        data.insert(data.end(), {0x01, 0x00, 0x00, 0x04});   // binary, vendor specific, length 4
        data.insert(data.end(), id.begin() + 12, id.end());
        break;
    }
    default:
        exchange.illegalRequest(0x24);
        return true;
    }
    putBig(&data[2], 2, data.size() - 4);
    if (wantsData(exchange)) replyBounded(exchange, data);
    return true;
}

void readCapacity(ScsiExchange& exchange, std::uint64_t blocks, unsigned blockSize, unsigned perPhysicalShift = 0) {
    if (!wantsData(exchange)) return;
    const std::uint64_t last = blocks ? blocks - 1 : 0;
    if (exchange.cdb[0] == 0x25) {
        std::vector<std::uint8_t> data(8, 0);
        putBig(&data[0], 4, std::min<std::uint64_t>(last, 0xFFFFFFFF));
        putBig(&data[4], 4, blockSize);
        reply(exchange, data);
        return;
    }
    if ((exchange.cdb[1] & 0x1F) != 0x10) {
        exchange.illegalRequest(0x24);
        return;
    }
    std::vector<std::uint8_t> data(32, 0);
    putBig(&data[0], 8, last);
    putBig(&data[8], 4, blockSize);
    data[13] = std::uint8_t(perPhysicalShift & 0x0F);   // logical blocks per physical block exponent
    replyBounded(exchange, data);
}

// MODE SENSE(10): format device (3), rigid disk geometry (4) and caching (8)
// pages, or all of them.
void modeSense(ScsiExchange& exchange, std::uint64_t blocks, unsigned blockSize) {
    if (!wantsData(exchange)) return;
    const std::uint8_t page = exchange.cdb[2] & 0x3F;
    std::vector<std::uint8_t> data(8, 0);
    const unsigned heads = 255, sectors = 63;
    const std::uint64_t cylinders = std::min<std::uint64_t>(blocks / (heads * sectors), 0xFFFFFF);
    auto add = [&](std::uint8_t code) {
        std::vector<std::uint8_t> p(code == 0x08 ? 20 : 24, 0);
        p[0] = code;
        p[1] = std::uint8_t(p.size() - 2);
        if (code == 0x03) {
            putBig(&p[10], 2, sectors);
            putBig(&p[12], 2, blockSize);
        } else if (code == 0x04) {
            putBig(&p[2], 3, cylinders);
            p[5] = heads;
        } else {
            p[2] = 0x04;   // write cache enabled
        }
        data.insert(data.end(), p.begin(), p.end());
    };
    if (page == 0x03 || page == 0x04 || page == 0x08) add(page);
    else if (page == 0x3F) {
        add(0x03);
        add(0x04);
        add(0x08);
    } else {
        exchange.illegalRequest(0x24);
        return;
    }
    putBig(&data[0], 2, data.size() - 2);
    replyBounded(exchange, data);
}

// Answers the commands every target shares; false when the opcode is not one.
bool common(ScsiExchange& exchange) {
    switch (exchange.cdb[0]) {
    case 0x00:   // TEST UNIT READY
    case 0x35:   // SYNCHRONIZE CACHE(10)
    case 0x91:   // SYNCHRONIZE CACHE(16)
        return true;
    case 0x03: { // REQUEST SENSE: nothing pending
        if (!wantsData(exchange)) return true;
        std::vector<std::uint8_t> data(18, 0);
        data[0] = 0x70;
        data[7] = 10;
        reply(exchange, data);
        return true;
    }
    default: return false;
    }
}


// --- Sanitize --------------------------------------------------------------
// A drive's sanitize answers: its capabilities (identify, the vendor log or
// page 0xD0, the supported-opcode report), the state of its sanitize (status
// query, request sense) and the sanitize commands, which the machine carries
// out at once.

constexpr std::uint8_t kVendorSanitizePage = 0xD0;

// The 60 bytes of the vendor sanitize data: signature '8' at 3, the times
// most significant byte first at 28, 30 and 32, the methods at 42 and the
// unrestricted bits at 46-48.
std::vector<std::uint8_t> vendorSanitizeData(const DriveSpec& d) {
    std::vector<std::uint8_t> data(60, 0);
    data[1] = kVendorSanitizePage;
    data[3] = '8';
    const auto times = sanitizeTimes(d);
    for (std::size_t i = 0; i < 3; ++i) putBig(&data[28 + 2 * i], 2, times[i]);
    data[42] = std::uint8_t((d.sanitizes("overwrite") ? 0x02 : 0) | (d.sanitizes("block") ? 0x04 : 0) |
                            (d.sanitizes("crypto") ? 0x08 : 0));
    const std::uint8_t unrestricted = d.sanitizes("unrestricted") ? 1 : 0;
    data[46] = data[47] = data[48] = unrestricted;
    return data;
}

std::string sanitizeStateOf(Machine& machine, unsigned controller, const DriveSpec& d) {
    const auto& states = machine.state(controller).sanitize;
    auto it = states.find(d.index);
    return it == states.end() ? std::string() : it->second;
}

void setSanitizeState(Machine& machine, unsigned controller, const DriveSpec& d, const std::string& state) {
    auto& states = machine.state(controller).sanitize;
    if (state.empty()) states.erase(d.index);
    else states[d.index] = state;
    machine.stateChanged();
}

std::uint16_t runningProgress(const std::string& state) {
    return state.compare(0, 8, "running:") == 0 ? std::uint16_t(std::stoul(state.substr(8))) : 0;
}

bool failedState(const std::string& state) { return state == "failed" || state == "failed-restricted"; }

// The ATA registers come back in an ATA status return descriptor, as the
// pass-through's check-condition bit asks.
struct AtaRegisters {
    std::uint8_t error = 0, status = 0x50;
    std::uint16_t count = 0;
    std::uint64_t lba = 0;
};

void ataReturn(ScsiExchange& exchange, const AtaRegisters& r) {
    exchange.status = 2;
    exchange.commandStatus = 1;
    exchange.sense.fill(0);
    std::uint8_t* s = exchange.sense.data();
    s[0] = 0x72;
    s[1] = 0x01;   // recovered error
    s[3] = 0x1D;   // ATA pass-through information available
    s[7] = 14;
    s[8] = 0x09;
    s[9] = 0x0C;
    s[10] = 0x01;   // extended registers
    s[11] = r.error;
    s[12] = std::uint8_t(r.count >> 8);
    s[13] = std::uint8_t(r.count);
    s[14] = std::uint8_t(r.lba >> 24);
    s[15] = std::uint8_t(r.lba);
    s[16] = std::uint8_t(r.lba >> 32);
    s[17] = std::uint8_t(r.lba >> 8);
    s[18] = std::uint8_t(r.lba >> 40);
    s[19] = std::uint8_t(r.lba >> 16);
    s[20] = 0x40;
    s[21] = r.status;
    exchange.senseLength = 22;
}

AtaRegisters ataAborted(std::uint64_t lba = 0) {
    AtaRegisters r;
    r.error = 0x04;
    r.status = 0x51;
    r.lba = lba;
    return r;
}

std::vector<std::uint8_t> ataIdentify(const DriveSpec& d) {
    std::vector<std::uint8_t> data(512, 0);
    auto ataText = [&](std::size_t at, std::size_t width, const std::string& text) {
        putText(&data[at], width, text);
        for (std::size_t i = 0; i + 1 < width; i += 2) std::swap(data[at + i], data[at + i + 1]);
    };
    ataText(20, 20, d.serial);
    ataText(46, 8, d.firmware);
    ataText(54, 40, d.model);
    // Word 59 bits 13-15: crypto scramble, overwrite, block erase.
    data[119] = std::uint8_t((d.sanitizes("crypto") ? 0x20 : 0) | (d.sanitizes("overwrite") ? 0x40 : 0) |
                             (d.sanitizes("block") ? 0x80 : 0));
    putLittle(&data[200], 8, d.blocks);
    return data;
}

// ATA PASS-THROUGH(16) to a SATA drive: IDENTIFY DEVICE, READ LOG EXT of
// the log directory and the vendor sanitize log, and SANITIZE DEVICE.
void ataPassThrough(Machine& machine, unsigned controller, const DriveSpec& d, ScsiExchange& exchange) {
    if (exchange.cdbLength < 16 || d.interface != "sata") return exchange.illegalRequest();
    const std::uint8_t* cdb = exchange.cdb;
    const std::uint8_t command = cdb[14], feature = cdb[4], count = cdb[6];
    switch (command) {
    case 0xEC:
        reply(exchange, ataIdentify(d));
        return ataReturn(exchange, {});
    case 0x2F: {
        const std::uint8_t log = cdb[8];
        std::vector<std::uint8_t> data(512, 0);
        if (log == 0x00) {
            data[0] = 1;   // directory version
            if (d.sanitizes("vendor-data")) data[2 * kVendorSanitizePage] = 1;
        } else if (log == kVendorSanitizePage && d.sanitizes("vendor-data")) {
            auto vendor = vendorSanitizeData(d);
            std::copy(vendor.begin(), vendor.end(), data.begin());
        } else {
            return ataReturn(exchange, ataAborted());
        }
        reply(exchange, data);
        return ataReturn(exchange, {});
    }
    case 0xB4: {
        const std::string state = sanitizeStateOf(machine, controller, d);
        if (feature == 0x00) {   // SANITIZE STATUS EXT
            if (failedState(state)) {
                if (!(count & 0x01) || state == "failed-restricted") return ataReturn(exchange, ataAborted(0x01));
                setSanitizeState(machine, controller, d, "");
                return ataReturn(exchange, {});
            }
            AtaRegisters r;
            if (state == "completed") r.count = 0x8000;
            else if (state.compare(0, 8, "running:") == 0) {
                r.count = 0x4000;
                r.lba = runningProgress(state);
            }
            return ataReturn(exchange, r);
        }
        const char* method = feature == 0x11 ? "crypto" : feature == 0x12 ? "block" : feature == 0x14 ? "overwrite" : "";
        if (!*method || !d.sanitizes(method)) return ataReturn(exchange, ataAborted());
        setSanitizeState(machine, controller, d, "completed");
        return ataReturn(exchange, {});
    }
    default: return ataReturn(exchange, ataAborted());
    }
}

// SANITIZE to a SAS drive: a method the drive has completes at once; exit
// failure mode leaves a failed sanitize unless it ran restricted.
void scsiSanitize(Machine& machine, unsigned controller, const DriveSpec& d, ScsiExchange& exchange) {
    const std::uint8_t action = exchange.cdb[1] & 0x1F;
    const bool ause = (exchange.cdb[1] & 0x20) != 0;
    const std::string state = sanitizeStateOf(machine, controller, d);
    if (action == 0x1F) {
        if (!failedState(state)) return;
        if (state == "failed-restricted" && !ause) return exchange.checkCondition(5, 0x24, 0x00);
        return setSanitizeState(machine, controller, d, "");
    }
    const char* method = action == 3 ? "crypto" : action == 2 ? "block" : action == 1 ? "overwrite" : "";
    if (!*method || !d.sanitizes(method)) return exchange.illegalRequest(0x24);
    setSanitizeState(machine, controller, d, "completed");
}

// REPORT SUPPORTED OPERATION CODES, one command with service action, for SANITIZE.
void supportedOperation(const DriveSpec& d, ScsiExchange& exchange) {
    const std::uint8_t* cdb = exchange.cdb;
    if (exchange.cdbLength < 12 || (cdb[1] & 0x1F) != 0x0C || (cdb[2] & 0x07) != 2) return exchange.illegalRequest(0x24);
    if (!wantsData(exchange)) return;
    const unsigned action = unsigned(getBig(cdb + 4, 2));
    std::vector<std::uint8_t> data(4 + 10, 0);
    const char* method = action == 3 ? "crypto" : action == 2 ? "block" : action == 1 ? "overwrite" : "";
    const bool supported = cdb[3] == 0x48 && *method && d.sanitizes(method);
    data[1] = supported ? 3 : 1;
    putBig(&data[2], 2, 10);
    data[4] = 0x48;
    data[5] = std::uint8_t(0x80 | 0x1F | (d.sanitizes("unrestricted") ? 0x20 : 0));
    data.resize(std::min<std::size_t>(data.size(), getBig(cdb + 6, 4)));
    reply(exchange, data);
}

// REQUEST SENSE of a SAS drive: a running sanitize with its progress, or a
// failed one.
bool sanitizeSense(Machine& machine, unsigned controller, const DriveSpec& d, ScsiExchange& exchange) {
    const std::string state = sanitizeStateOf(machine, controller, d);
    const bool running = state.compare(0, 8, "running:") == 0;
    if (!running && !failedState(state)) return false;
    if (!wantsData(exchange)) return true;
    std::vector<std::uint8_t> data(18, 0);
    data[0] = 0x70;
    data[7] = 10;
    if (running) {
        data[2] = 2;
        data[12] = 0x04;
        data[13] = 0x1B;
        data[15] = 0x80;
        putBig(&data[16], 2, runningProgress(state));
    } else {
        data[2] = 3;
        data[12] = 0x31;
        data[13] = 0x03;
    }
    reply(exchange, data);
    return true;
}
} // namespace

std::uint8_t sanitizeSupport(const DriveSpec& d) {
    return std::uint8_t((d.sanitizes("overwrite") ? 0x01 : 0) | (d.sanitizes("block") ? 0x02 : 0) |
                        (d.sanitizes("crypto") ? 0x04 : 0) | (d.sanitizes("unrestricted") ? 0x10 : 0) |
                        (d.sanitizes("vendor-data") ? 0x20 : 0));
}

std::array<std::uint16_t, 3> sanitizeTimes(const DriveSpec& d) {
    return {std::uint16_t(d.sanitizes("overwrite") ? 120 : 0), std::uint16_t(d.sanitizes("block") ? 30 : 0),
            std::uint16_t(d.sanitizes("crypto") ? 2 : 0)};
}

std::array<std::uint8_t, 16> volumeIdentifier(const ControllerSpec& controller, unsigned number) {
    return naaIdentifier(controller.serial, number);
}

std::array<std::uint8_t, 16> remoteVolumeIdentifier(const ExternalSpec& external, unsigned volume) {
    return naaIdentifier(external.serial, volume);
}

void scsiController(Machine& machine, unsigned index, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    const std::uint8_t* cdb = exchange.cdb;
    if (exchange.cdbLength == 0) return exchange.illegalRequest();
    if (common(exchange)) return;
    switch (cdb[0]) {
    case 0x26:
    case 0x27:
        if (exchange.cdbLength < 10) return exchange.illegalRequest();
        return bmic(machine, index, exchange);
    case 0x12:
        if (vitalProductData(exchange, 0x0C, c.serial, naaIdentifier(c.serial, 0xFFFF))) return;
        if (cdb[2] != 0) return exchange.illegalRequest(0x24);
        if (wantsData(exchange)) replyBounded(exchange, standardInquiry(0x0C, "VELAR", c.model, c.firmware));
        return;
    case 0xC2: {   // REPORT LOGICAL LUNS
        if (!wantsData(exchange)) return;
        const std::uint8_t format = cdb[1];
        const std::size_t entry = format ? 24 : 8;
        std::vector<std::uint8_t> data(8, 0);
        for (const auto& [number, record] : machine.state(index).config) {
            (void)record;
            if (logicalDriveBlocks(machine.state(index), number) == 0) continue;
            auto lun = machine.lunAddress(Target{TargetKind::LogicalDrive, index, number});
            data.insert(data.end(), lun.begin(), lun.end());
            if (entry == 24) {
                auto id = naaIdentifier(c.serial, number);
                data.insert(data.end(), id.begin(), id.end());
            }
        }
        // Volumes of external controllers: LUN number, box, external flag.
        for (const auto& e : c.externals) {
            for (unsigned v = 0; v < e.volumes; ++v) {
                const std::uint8_t lun[8] = {std::uint8_t(v & 0xFF), std::uint8_t(v >> 8), std::uint8_t(e.box), 0, 1, 0, 0, 0};
                data.insert(data.end(), lun, lun + 8);
                if (entry == 24) {
                    auto id = remoteVolumeIdentifier(e, v);
                    data.insert(data.end(), id.begin(), id.end());
                }
            }
        }
        putBig(&data[0], 4, data.size() - 8);
        data[4] = format;
        return replyBounded(exchange, data);
    }
    case 0xC3: {   // REPORT PHYSICAL LUNS
        if (!wantsData(exchange)) return;
        const std::uint8_t format = cdb[1];
        const std::size_t entry = format ? 24 : 8;
        std::vector<std::uint8_t> data(8, 0);
        auto add = [&](const Target& target, std::uint8_t type, const std::string& serial, std::uint8_t flags = 0) {
            auto lun = machine.lunAddress(target);
            data.insert(data.end(), lun.begin(), lun.end());
            if (entry == 24) {
                std::vector<std::uint8_t> rest(16, 0);
                putBig(&rest[0], 4, 0x50014C50);   // world wide name of the device
                putBig(&rest[4], 4, hashOf(serial));
                rest[8] = type;
                rest[9] = flags;
                data.insert(data.end(), rest.begin(), rest.end());
            }
        };
        for (const auto& d : c.drives)
            add(Target{TargetKind::PhysicalDrive, index, d.index}, d.interface == "sata" ? 1 : 2, d.serial);
        for (const auto& e : c.enclosures) add(Target{TargetKind::Enclosure, index, e.index}, 6, e.serial);
        for (const auto& x : c.expanders) add(Target{TargetKind::Expander, index, x.index}, 5, x.serial);
        for (const auto& e : c.externals) add(Target{TargetKind::External, index, e.number}, 7, e.serial);
        // Tape devices are listed as SAS devices flagged as tapes.
        for (const auto& t : c.tapes) add(Target{TargetKind::PhysicalDrive, index, t.index}, 2, t.serial, 0x01);
        putBig(&data[0], 4, data.size() - 8);
        data[4] = format;
        return replyBounded(exchange, data);
    }
    case 0x02:   // scan for new devices
        return;
    default: return exchange.illegalRequest();
    }
}

void scsiLogicalDrive(Machine& machine, unsigned index, unsigned number, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    auto& state = machine.state(index);
    const std::uint64_t blocks = logicalDriveBlocks(state, number);
    if (blocks == 0) return exchange.checkCondition(5, 0x25);   // no such logical unit
    if (exchange.cdbLength == 0) return exchange.illegalRequest();
    if (common(exchange)) return;
    const std::uint8_t* cdb = exchange.cdb;
    switch (cdb[0]) {
    case 0x12: {
        std::string serial = c.serial;
        serial += std::to_string(number);
        if (vitalProductData(exchange, 0x00, serial, naaIdentifier(c.serial, number))) return;
        if (cdb[2] != 0) return exchange.illegalRequest(0x24);
        if (wantsData(exchange)) replyBounded(exchange, standardInquiry(0x00, "VELAR", "VA LOGICAL DRV", c.firmware));
        return;
    }
    case 0x25:
    case 0x9E: return readCapacity(exchange, blocks, 512);
    case 0x5A: return modeSense(exchange, blocks, 512);
    case 0x28:
    case 0x2A:
    case 0x88:
    case 0x8A: {
        const bool sixteen = cdb[0] == 0x88 || cdb[0] == 0x8A;
        const bool write = cdb[0] == 0x2A || cdb[0] == 0x8A;
        if (exchange.cdbLength < (sixteen ? 16u : 10u)) return exchange.illegalRequest();
        const std::uint64_t lba = sixteen ? getBig(cdb + 2, 8) : getBig(cdb + 2, 4);
        const std::uint64_t count = sixteen ? getBig(cdb + 10, 4) : getBig(cdb + 7, 2);
        if (lba > blocks || count > blocks - lba) return exchange.checkCondition(5, 0x21);   // LBA out of range
        if (exchange.length < count * 512 || (write ? exchange.direction != 2 : exchange.direction != 0))
            return exchange.illegalRequest(0x24);
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint8_t* block = exchange.data + i * 512;
            if (write) {
                state.blocks[{number, lba + i}].assign(block, block + 512);
            } else {
                auto it = state.blocks.find({number, lba + i});
                if (it == state.blocks.end()) std::memset(block, 0, 512);
                else std::memcpy(block, it->second.data(), 512);
            }
        }
        exchange.transferred = std::size_t(count * 512);
        if (write) machine.stateChanged();
        return;
    }
    default: return exchange.illegalRequest();
    }
}

void scsiPhysicalDrive(Machine& machine, unsigned index, unsigned number, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    if (number >= c.drives.size()) return exchange.checkCondition(5, 0x25);
    const DriveSpec& d = c.drives[number];
    if (d.status != "ok") return exchange.checkCondition(2, 0x04, 0x03);   // not ready, manual intervention
    if (exchange.cdbLength == 0) return exchange.illegalRequest();
    if (exchange.cdb[0] == 0x03 && sanitizeSense(machine, index, d, exchange)) return;
    if (common(exchange) || diagnosticDrive(d, exchange)) return;
    const std::uint8_t* cdb = exchange.cdb;
    switch (cdb[0]) {
    case 0x85: return ataPassThrough(machine, index, d, exchange);
    case 0x48: return scsiSanitize(machine, index, d, exchange);
    case 0xA3: return supportedOperation(d, exchange);
    case 0x12:
        if ((cdb[1] & 0x01) && d.sanitizes("vendor-data") && (cdb[2] == 0x00 || cdb[2] == kVendorSanitizePage)) {
            std::vector<std::uint8_t> data = {0x00, 0x00, 0x00, 0x04, 0x00, 0x80, 0x83, kVendorSanitizePage};
            if (cdb[2] == kVendorSanitizePage) data = vendorSanitizeData(d);
            if (wantsData(exchange)) replyBounded(exchange, data);
            return;
        }
        if (vitalProductData(exchange, 0x00, d.serial, naaIdentifier(d.serial, 0))) return;
        if (cdb[2] != 0) return exchange.illegalRequest(0x24);
        if (wantsData(exchange)) replyBounded(exchange, standardInquiry(0x00, d.vendor, d.model, d.firmware));
        return;
    case 0x25:
    case 0x9E: return readCapacity(exchange, d.blocks, d.blockSize, d.blocksPerPhysicalShift);
    case 0x5A: return modeSense(exchange, d.blocks, d.blockSize);
    case 0x28:
    case 0x88: {
        // Block reads of 512-byte blocks: the reserved information sector
        // where the controller keeps it, zeros everywhere else.
        const bool sixteen = cdb[0] == 0x88;
        if (exchange.cdbLength < (sixteen ? 16u : 10u)) return exchange.illegalRequest();
        const std::uint64_t lba = sixteen ? getBig(cdb + 2, 8) : getBig(cdb + 2, 4);
        const std::uint64_t count = sixteen ? getBig(cdb + 10, 4) : getBig(cdb + 7, 2);
        const std::uint64_t capacity = d.blocks * (d.blockSize / 512);
        if (lba > capacity || count > capacity - lba) return exchange.checkCondition(5, 0x21);   // LBA out of range
        if (exchange.direction != 0 || exchange.length < count * 512) return exchange.illegalRequest(0x24);
        const auto ris = reservedSector(c, d);
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint8_t* block = exchange.data + i * 512;
            const std::uint64_t at = lba + i;
            if (at >= d.risStart && (at - d.risStart) * 512 + 512 <= ris.size())
                std::memcpy(block, &ris[(at - d.risStart) * 512], 512);
            else std::memset(block, 0, 512);
        }
        exchange.transferred = std::size_t(count * 512);
        return;
    }
    default: return exchange.illegalRequest();
    }
}

// An external enclosure's controller answers INQUIRY. Its identification
// page holds its own 8-byte NAA name, the enclosure's, and a 20-byte vendor
// designator whose last four bytes are the address of its management board
// (10.0.box.number).
void scsiExternal(Machine& machine, unsigned index, unsigned number, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    const ExternalSpec* e = nullptr;
    for (const auto& candidate : c.externals)
        if (candidate.number == number) e = &candidate;
    if (e == nullptr) return exchange.checkCondition(5, 0x25);
    if (exchange.cdbLength < 6) return exchange.illegalRequest();
    if (common(exchange)) return;
    const std::uint8_t* cdb = exchange.cdb;
    if (cdb[0] != 0x12) return exchange.illegalRequest();
    if (!(cdb[1] & 0x01)) {
        if (cdb[2] != 0) return exchange.illegalRequest(0x24);
        if (wantsData(exchange)) replyBounded(exchange, standardInquiry(0x0C, e->vendor, e->model, e->firmware));
        return;
    }
    if (cdb[2] != 0x83) return exchange.illegalRequest(0x24);
    std::vector<std::uint8_t> data = {0x0C, 0x83, 0x00, 0x00};
    auto naa = [&](std::uint32_t low) {
        data.insert(data.end(), {0x01, 0x03, 0x00, 0x08});
        const std::size_t at = data.size();
        data.resize(at + 8);
        putBig(&data[at], 4, 0x50014C50);
        putBig(&data[at + 4], 4, low);
    };
    naa(hashOf(e->serial));
    naa(hashOf(e->serial + "/enclosure"));
    // Text and address bytes together: a binary designator.
    data.insert(data.end(), {0x01, 0x00, 0x00, 20});
    const std::size_t at = data.size();
    data.resize(at + 20);
    putText(&data[at], 16, e->serial);
    data[at + 16] = 10;
    data[at + 17] = 0;
    data[at + 18] = std::uint8_t(e->box);
    data[at + 19] = std::uint8_t(e->number);
    putBig(&data[2], 2, data.size() - 4);
    if (wantsData(exchange)) replyBounded(exchange, data);
}

void scsiEnclosure(Machine& machine, unsigned index, unsigned number, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    const EnclosureSpec* found = nullptr;
    for (const auto& e : c.enclosures)
        if (e.index == number) found = &e;
    if (!found) return exchange.checkCondition(5, 0x25);
    const EnclosureSpec& e = *found;
    if (exchange.cdbLength == 0) return exchange.illegalRequest();
    if (common(exchange) || diagnosticEnclosure(e, exchange)) return;
    const std::uint8_t* cdb = exchange.cdb;
    switch (cdb[0]) {
    case 0x12:
        if (vitalProductData(exchange, 0x0D, e.serial, naaIdentifier(e.serial, 0))) return;
        if (cdb[2] != 0) return exchange.illegalRequest(0x24);
        if (wantsData(exchange)) replyBounded(exchange, standardInquiry(0x0D, e.vendor, e.model, e.firmware));
        return;
    case 0x1C: {   // RECEIVE DIAGNOSTIC RESULTS
        if (!(cdb[1] & 0x01) || exchange.cdbLength < 6) return exchange.illegalRequest(0x24);
        if (!wantsData(exchange)) return;
        // 22 types of element, with the standard element type codes: the
        // drive bays first, then the subcomponents the maker's boxes carry
        // (two link modules, A and B, each with two connectors, an expander,
        // a display and a temperature sensor); midplane logic and LED
        // control have vendor-specific codes.
        static constexpr std::uint8_t kTypeCodes[] = {
            0x17, 0x19, 0x0E, 0x02, 0x03, 0x03, 0x07, 0x19, 0x19, 0x18, 0x0C,
            0x04, 0x07, 0x19, 0x19, 0x18, 0x0C, 0x04, 0x80, 0x81, 0x04, 0x02};
        constexpr unsigned kTypes = sizeof kTypeCodes;
        auto elements = [&](unsigned type) { return type == 0 ? e.bays : type == 3 || type == 4 ? 2u : 1u; };
        std::vector<std::uint8_t> data(4, 0);
        data[0] = cdb[2];
        auto generation = [&] { data.insert(data.end(), {0, 0, 0, 0}); };
        if (cdb[2] == 0x00) {
            data.insert(data.end(), {0x00, 0x01, 0x02, 0x07});
        } else if (cdb[2] == 0x01) {
            generation();
            std::vector<std::uint8_t> descriptor(40, 0);
            descriptor[0] = 0x11;   // enclosure services process 1 of 1
            descriptor[2] = kTypes;
            descriptor[3] = 36;
            putBig(&descriptor[4], 8, 0x50014C5000000000ull | hashOf(e.serial));
            putText(&descriptor[12], 8, e.vendor);
            putText(&descriptor[20], 16, e.model);
            putText(&descriptor[36], 4, e.firmware);
            data.insert(data.end(), descriptor.begin(), descriptor.end());
            for (unsigned t = 0; t < kTypes; ++t)
                data.insert(data.end(), {kTypeCodes[t], std::uint8_t(elements(t)), 0, 0});
        } else if (cdb[2] == 0x02) {
            // Element status codes: 1 OK, 2 critical, 3 noncritical, 5 not
            // installed; the overall elements report 0 (unsupported). Fans
            // report their speed and temperature sensors their reading, as
            // the element's state has it.
            generation();
            std::uint8_t summary = 0;
            auto statusOf = [&](unsigned t, unsigned k) -> std::uint8_t {
                const std::uint8_t code = kTypeCodes[t];
                if (t == 0) {
                    bool installed = false;
                    for (const auto& d : c.drives) installed = installed || (d.port == e.port && d.box == e.box && d.bay == k + 1);
                    return installed ? 1 : 5;
                }
                if (code == 0x03 && e.fan == "none") return 5;
                if (code == 0x03 && e.fan == "failed") return 2;
                if (code == 0x03 && e.fan == "degraded" && k == 0) return 3;
                if (t == 3 && e.power == "degraded" && k == 1) return 2;
                if (t == 3 && e.power == "single" && k == 1) return 5;
                if (code == 0x04 && e.temperature == "none") return 5;
                if (t == 11 && e.temperature == "critical") return 2;
                if (t == 11 && e.temperature == "warning") return 3;
                return 1;
            };
            auto element = [&](unsigned t, std::uint8_t status) -> std::array<std::uint8_t, 4> {
                std::array<std::uint8_t, 4> d{status, 0, 0, 0};
                if (status == 5) return d;
                switch (kTypeCodes[t]) {
                case 0x03: {   // cooling: speed in tens of rpm, then the speed code
                    const unsigned rpm = status == 2 ? 0 : status == 3 ? 1800 : 4200;
                    putBig(&d[1], 2, rpm / 10);
                    d[3] = std::uint8_t(0x20 | (status == 2 ? 0x40 : status == 3 ? 0x01 : 0x03));
                    break;
                }
                case 0x04: {   // temperature: degrees Celsius plus 20
                    const unsigned celsius = status == 2 ? 72 : status == 3 ? 58 : 32;
                    d[2] = std::uint8_t(celsius + 20);
                    d[3] = status == 2 ? 0x08 : status == 3 ? 0x04 : 0x00;   // over-temperature failure, warning
                    break;
                }
                case 0x02:   // power supply: on as requested, or failed
                    d[3] = status == 2 ? 0x42 : 0x20;
                    break;
                default: break;
                }
                return d;
            };
            for (unsigned t = 0; t < kTypes; ++t) {
                data.insert(data.end(), {0, 0, 0, 0});
                for (unsigned k = 0; k < elements(t); ++k) {
                    const std::uint8_t status = statusOf(t, k);
                    if (status == 2) summary |= 0x02;
                    if (status == 3) summary |= 0x04;
                    const auto d = element(t, status);
                    data.insert(data.end(), d.begin(), d.end());
                }
            }
            data[1] = summary;
        } else if (cdb[2] == 0x07) {
            generation();
            for (unsigned t = 0; t < kTypes; ++t) {
                data.insert(data.end(), {0, 0, 0, 4});   // overall descriptor: the version
                std::uint8_t version[4];
                putText(version, 4, e.firmware);
                data.insert(data.end(), version, version + 4);
                for (unsigned k = 0; k < elements(t); ++k) data.insert(data.end(), {0, 0, 0, 0});
            }
        } else {
            return exchange.illegalRequest(0x24);
        }
        putBig(&data[2], 2, data.size() - 4);
        return replyBounded(exchange, data);
    }
    case 0x3C: {   // READ BUFFER, mode 1 buffer 0xD0: subcomponent versions
        if (exchange.cdbLength < 10 || (cdb[1] & 0x1F) != 0x01 || cdb[2] != 0xD0) return exchange.illegalRequest(0x24);
        if (!wantsData(exchange)) return;
        std::vector<std::uint8_t> data(164, 0);
        putBig(&data[2], 2, 2);
        const unsigned kinds[] = {0, 1};
        for (unsigned i = 0; i < 2; ++i) {
            std::uint8_t* entry = &data[4 + 8 * i];
            entry[0] = 0x10;
            entry[2] = std::uint8_t(kinds[i]);
            putText(entry + 4, 4, e.firmware);
        }
        return replyBounded(exchange, data);
    }
    default: return exchange.illegalRequest();
    }
}

} // namespace sim::answers
