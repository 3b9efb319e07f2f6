// Answers of the simulated machine to the diagnostic reads: the controller's
// debug log (0x77), its performance monitoring (start 0xA7, sample 0xA8,
// stop 0xA9), the link-error counters of its phys (CSMI in 0x68), an
// enclosure processor's READ BUFFER images (expander ASIC revision, the I/O
// module's and backplane's tagged NVRAM), a drive's workload page and
// statistics log, and the drive-side image of the reserved information sector.

#include "sim/BmicSupport.h"
#include "sim/MachineState.h"

#include <algorithm>
#include <cstring>

namespace sim::answers {

namespace {

// A byte of the debug log: zeros every 256 bytes, so that a reader that
// stops at a zero byte loses most of it.
std::uint8_t debugLogByte(std::uint32_t at) { return std::uint8_t((at * 7u) & 0xFF); }

struct Cdb {
    bool read = false;
    std::uint8_t driveLow = 0, driveHigh = 0, opcode = 0;
    std::uint32_t block = 0, transfer = 0;
};

Cdb decodeBmic(const std::uint8_t* cdb) {
    Cdb b;
    b.read = cdb[0] == 0x26;
    b.driveLow = cdb[1];
    b.block = std::uint32_t(getBig(cdb + 2, 4));
    b.opcode = cdb[6];
    b.transfer = std::uint32_t(getBig(cdb + 7, 2));
    b.driveHigh = cdb[9];
    return b;
}

void debugLog(const ControllerSpec& c, const Cdb& b, ScsiExchange& exchange) {
    if (!b.read || b.driveLow != 1) return exchange.illegalRequest(0x24);
    if (b.driveHigh == 0) {
        std::vector<std::uint8_t> length(4, 0);
        putLittle(length.data(), 4, c.debugLog);
        return reply(exchange, length);
    }
    if (b.driveHigh != 1 || b.block > c.debugLog || b.transfer > c.debugLog - b.block || b.transfer > 16384)
        return exchange.illegalRequest(0x24);
    std::vector<std::uint8_t> piece(b.transfer);
    for (std::uint32_t i = 0; i < b.transfer; ++i) piece[i] = debugLogByte(b.block + i);
    reply(exchange, piece);
}

// Counters: the header's words count from 10, volume i's from 1000 * (i + 1),
// physical drive j's from 2000 + 100 * j; only configured logical drives and
// present drives carry them.
std::vector<std::uint8_t> performanceSample(const ControllerSpec& c, const Machine::ControllerState& s,
                                            std::uint32_t request) {
    const unsigned version = c.pmsVersion;
    const bool ownOffsets = (request & 0x0400) != 0;
    const std::uint32_t volumeStride = version >= 110 ? 320 : version >= 108 ? 96 : 64;
    const std::uint32_t volumeSize = version >= 110 ? 320 : version >= 108 ? 84 : version >= 107 ? 64 : version > 100 ? 56 : 32;
    const std::uint32_t physicalSize = version >= 109 ? 28 : version >= 107 ? 24 : version >= 104 ? 20 : version > 100 ? 12 : 0;
    const std::uint32_t volumeAt = version >= 105 && ownOffsets ? 104 : 88;
    const std::uint32_t physicalAt = volumeAt + c.maxLogical * volumeStride;
    const std::uint32_t total = physicalAt + (physicalSize ? c.maxPhysical * 52 : 0);
    std::vector<std::uint8_t> bytes(std::max<std::uint32_t>(total, 5464), 0);
    const std::uint32_t headerWords = version >= 110 ? 26 : version >= 105 ? 22 : version >= 103 ? 19 : 18;
    for (std::uint32_t w = 0; w < headerWords; ++w) putLittle(&bytes[4 * w], 4, 10 + w);
    putLittle(&bytes[4], 4, version);
    if (version >= 103) putLittle(&bytes[72], 4, total);
    if (version >= 105) {
        putLittle(&bytes[76], 2, c.maxLogical);
        putLittle(&bytes[78], 2, c.maxPhysical);
        putLittle(&bytes[80], 4, ownOffsets ? volumeAt : 0);
        putLittle(&bytes[84], 4, ownOffsets ? physicalAt : 0);
    }
    if (version >= 106) putLittle(&bytes[88], 4, volumeAt);
    if (version >= 110) {
        putLittle(&bytes[100], 2, volumeSize);
        putLittle(&bytes[102], 2, physicalSize);
    }
    for (const auto& [number, record] : s.config) {
        if (number >= c.maxLogical) continue;
        for (std::uint32_t w = 0; 4 * w < volumeSize; ++w)
            if (w != 22 && w != 23)
                putLittle(&bytes[volumeAt + number * volumeStride + 4 * w], 4, 1000 * (number + 1) + w);
    }
    if (physicalSize)
        for (const auto& d : c.drives)
            for (std::uint32_t w = 0; 4 * w < physicalSize; ++w)
                putLittle(&bytes[physicalAt + d.index * 52 + 4 * w], 4, 2000 + 100 * d.index + w);
    bytes.resize(total < 5464 ? 5464 : total);
    return bytes;
}

// The CSMI get-link-errors block: return code and four counters per phy,
// written back into the block the request carried (the pass-through node
// takes a both-ways request as a write of the one buffer).
void linkErrors(const ControllerSpec& c, const Cdb& b, ScsiExchange& exchange) {
    const bool carriesData = exchange.direction == 2 || exchange.direction == 4;
    if (!carriesData || exchange.length < 48 || b.block != 22) return exchange.illegalRequest(0x24);
    std::uint8_t* block = exchange.data;
    if (getLittle(block + 16, 4) != 22) return exchange.illegalRequest(0x24);
    const unsigned phy = block[28];
    unsigned phys = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(c.internalPorts.size(), 8); ++i) phys += 4;
    for (std::size_t i = 0; i < std::min<std::size_t>(c.externalPorts.size(), 8); ++i) phys += 4;
    if (phy >= phys || int(phy) == c.badPhy) {
        putLittle(block + 20, 4, 3);   // the phy does not exist
    } else {
        putLittle(block + 20, 4, 0);
        for (unsigned k = 0; k < 4; ++k) putLittle(block + 32 + 4 * k, 4, 16 * phy + k + 1);
    }
    exchange.transferred = 48;
}

// The NVRAM image of the I/O module (buffer 0x20) or backplane 1 (0x01):
// a first area with the board serial, serial and part numbers and a pointer
// to a second area at 0xA0 with the log record, the system SKU and the spare
// part number.
std::vector<std::uint8_t> nvramImage(const EnclosureSpec& e, std::uint8_t buffer) {
    std::vector<std::uint8_t> image(256, 0);
    const std::string tag = buffer == 0x20 ? "IO" : "BP";
    std::size_t at = 0;
    auto large = [&](std::uint8_t type, const std::string& text, std::size_t length) {
        image[at] = type;
        putLittle(&image[at + 1], 2, length);
        std::memcpy(&image[at + 3], text.data(), std::min(text.size(), length));
        at += 3 + length;
    };
    image[at] = 0x8D;
    putLittle(&image[at + 1], 2, 13);
    image[at + 3] = 0x3D;
    putLittle(&image[at + 4], 2, 10);
    const std::string board = "B" + tag + e.serial.substr(0, std::min<std::size_t>(e.serial.size(), 7));
    std::memcpy(&image[at + 6], board.data(), std::min<std::size_t>(board.size(), 10));
    at += 16;
    large(0x8E, tag + e.serial, 16);
    large(0x8F, " 7" + std::string(buffer == 0x20 ? "41" : "52") + "310-B21 ", 16);
    image[at++] = 0x22;   // pointer record to the second area
    image[at++] = 0xA0;
    image[at++] = 0x00;
    image[at++] = 0x78;
    at = 0xA0;
    image[at] = 0x84;
    putLittle(&image[at + 1], 2, 32);
    image[at + 3] = buffer == 0x20 ? 0x12 : 0x21;        // service information
    image[at + 4] = 0x34;                                 // POST information
    putLittle(&image[at + 5], 4, 0x12345678);             // runtime information
    for (unsigned k = 0; k < 6; ++k) image[at + 9 + k] = std::uint8_t(k + 1);   // failure code
    std::memcpy(&image[at + 15], "NO FAULT", 8);
    at += 35;
    large(0x90, "SKU-" + tag + "-0001", 12);
    large(0x91, "SP-" + tag + "-7788", 12);
    image[at] = 0x78;
    return image;
}

void ataReturn(ScsiExchange& e, bool aborted) {
    e.status = 2;
    e.sense.fill(0);
    e.sense[0] = 0x72;
    e.sense[1] = 0x01;
    e.sense[3] = 0x1D;
    e.sense[7] = 14;
    e.sense[8] = 0x09;
    e.sense[9] = 0x0C;
    e.sense[11] = aborted ? 0x04 : 0x00;
    e.sense[21] = aborted ? 0x51 : 0x50;
    e.senseLength = 22;
}

// Workload figures of a drive: power-on hours, utilization in hundredths,
// LBAs read and written; the rated endurance is never stated.
struct Workload {
    std::uint32_t hours;
    std::uint32_t utilization;
    std::uint64_t read, written;
};
Workload workloadOf(const DriveSpec& d) {
    return {1000 + d.index, 123 + d.index, 0x0000123456789ABCull + d.index, 0x0000222233334444ull + d.index};
}

void workloadPage(std::uint8_t* page, const DriveSpec& d) {
    const Workload w = workloadOf(d);
    putBig(page + 18, 2, w.hours);
    putBig(page + 21, 2, 0);
    putBig(page + 26, 2, w.utilization);
    putBig(page + 36, 8, w.read);
    putBig(page + 44, 8, w.written);
}

} // namespace

bool diagnosticBmic(Machine& machine, unsigned index, ScsiExchange& exchange) {
    if (exchange.cdbLength < 10) return false;
    const Cdb b = decodeBmic(exchange.cdb);
    const ControllerSpec& c = machine.topology().controllers[index];
    auto& s = machine.state(index);
    switch (b.opcode) {
    case 0x77: debugLog(c, b, exchange); return true;
    case 0xA7:
        if (b.read) return false;
        if (s.pmsRunning) exchange.illegalRequest(0x20);
        else s.pmsRunning = true;
        return true;
    case 0xA9:
        if (b.read) return false;
        s.pmsRunning = false;
        return true;
    case 0xA8:
        if (!b.read) return false;
        reply(exchange, performanceSample(c, s, b.block));
        return true;
    case 0x68:
        if (b.read) return false;
        linkErrors(c, b, exchange);
        return true;
    default: return false;
    }
}

bool diagnosticEnclosure(const EnclosureSpec& e, ScsiExchange& exchange) {
    const std::uint8_t* cdb = exchange.cdb;
    if (exchange.cdbLength < 10 || cdb[0] != 0x3C || (cdb[1] & 0x1F) != 0x01) return false;
    const std::uint64_t allocation = getBig(cdb + 6, 3);
    if (cdb[2] == 0xD0 && allocation == 24) {
        std::vector<std::uint8_t> record(24, 0);
        record[12] = 0x11;
        putBig(&record[20], 4, e.asicRevision);
        reply(exchange, record);
        return true;
    }
    if ((cdb[2] == 0x20 || cdb[2] == 0x01) && !e.sepProduct.empty()) {
        auto image = nvramImage(e, cdb[2]);
        image.resize(std::min<std::size_t>(image.size(), allocation));
        reply(exchange, image);
        return true;
    }
    return false;
}

bool diagnosticDrive(const DriveSpec& d, ScsiExchange& exchange) {
    if (d.wll == "no" || exchange.cdbLength == 0) return false;
    const bool wearLog = d.wll == "yes";
    const std::uint8_t* cdb = exchange.cdb;
    if (cdb[0] == 0x4D && exchange.cdbLength >= 10 && d.interface == "sas" && wearLog) {
        const std::uint8_t page = cdb[2] & 0x3F;
        std::vector<std::uint8_t> data;
        if (page == 0x00) {
            data = {page, 0, 0, 0, 0x00, 0x0D, 0x36};
        } else if (page == 0x36) {
            data.assign(260, 0);
            data[0] = page;
            workloadPage(data.data(), d);
        } else {
            return false;
        }
        putBig(&data[2], 2, data.size() - 4);
        data.resize(std::min<std::size_t>(data.size(), getBig(cdb + 7, 2)));
        reply(exchange, data);
        return true;
    }
    if (cdb[0] == 0x85 && exchange.cdbLength >= 16 && d.interface == "sata" && cdb[14] == 0x2F) {
        const std::uint8_t log = cdb[8];
        const unsigned page = unsigned(cdb[9]) << 8 | cdb[10];
        std::vector<std::uint8_t> data(512, 0);
        if (log == 0x00) {
            data[0] = 1;
            putLittle(&data[2 * 0x04], 2, 8);
            if (wearLog) putLittle(&data[2 * 0xB6], 2, 1);
        } else if (log == 0xB6 && page == 0 && wearLog) {
            workloadPage(data.data(), d);
        } else if (log == 0x04 && page == 1) {
            const Workload w = workloadOf(d);
            // The top bits of each entry are flags, not part of the count.
            putLittle(&data[16], 8, 0xC000000000000000ull | w.hours);
            putLittle(&data[24], 8, 0xC000000000000000ull | w.written);
            putLittle(&data[40], 8, 0xC000000000000000ull | w.read);
        } else {
            ataReturn(exchange, true);
            return true;
        }
        reply(exchange, data);
        ataReturn(exchange, false);
        return true;
    }
    return false;
}

std::vector<std::uint8_t> driveSideReservedSector(const ControllerSpec& c, const DriveSpec& d) {
    std::vector<std::uint8_t> ris(std::size_t(d.risBlocks) * 512, 0);
    if (ris.empty()) return ris;
    ris[0] = std::uint8_t(d.index);
    if (ris.size() >= 16) putText(&ris[8], 8, d.ris == "bad-signature" ? "qzva_ris" : "QZVA_RIS");
    if (ris.size() >= 40) putText(&ris[24], 16, c.model);
    if (ris.size() >= 4208) putText(&ris[4192], 16, "CR" + c.serial, '\0');
    if (ris.size() >= 2) putLittle(&ris[ris.size() - 2], 2, 0xA500u + d.index);
    return ris;
}

// A ring of 20-byte entries after an 8-byte head; entry n records a medium
// error on a read (even n) or a write (odd n) at block 0x1000 * (n + 1).
std::vector<std::uint8_t> serialScsiErrorLog(const DriveSpec& drive) {
    std::vector<std::uint8_t> log(1536, 0);
    auto put = [&](std::size_t at, std::uint32_t value, unsigned bytes) {
        for (unsigned i = 0; i < bytes; ++i) log[at + i] = std::uint8_t(value >> (8 * i));
    };
    const unsigned entries = std::min(drive.errorLogEntries, 64u);
    log[0] = 20;
    put(1, entries, 2);
    log[3] = std::uint8_t(entries % 64);
    put(4, drive.errorsLogged, 4);
    for (unsigned n = 0; n < entries; ++n) {
        const std::size_t at = 8 + std::size_t(n) * 20;
        log[at] = 1;                            // error type
        log[at + 1] = n % 2 ? 0x2A : 0x28;      // operation
        log[at + 2] = 2;                        // CHECK CONDITION
        log[at + 4] = 3;                        // medium error
        log[at + 6] = 0x11;                     // unrecovered read error
        log[at + 7] = 1;                        // block valid
        put(at + 8, 0x1000u * (n + 1), 4);
        put(at + 12, 600 + n, 4);
        put(at + 16, n, 2);
    }
    put(1288, 700, 4);
    return log;
}

} // namespace sim::answers
