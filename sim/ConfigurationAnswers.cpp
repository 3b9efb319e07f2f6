// Logical drive configuration of the simulated controller. The controller
// owns its configuration records (LOGICAL_DRIVE_CONFIG, one per logical drive
// number) and checks every write as a controller does before it takes it:
//
//   0x50  sense the record of a number (a template for a free number)
//   0x55  sense the record as the machine started (original configuration)
//   0x51  set a record: creates a logical drive, or replaces one without
//         moving its data; wAssignedDrives 0 deletes it
//   0x54  change a record in place: the controller moves and restripes the
//         logical drive's data to the new geometry
//   0x5E  join or split a mirror: the record is kept as written (a split
//         lays the backup over the mirror's own extents), checked for its
//         number and length only
//   0x57  label a logical drive
//   0x6E  clear the whole configuration
//
// Refusals (check condition, sense key 5 ILLEGAL REQUEST, nothing changed):
//
//   ASC/ASCQ  refusal
//   24/00     logical drive number beyond the controller's limit
//   25/00     change in place (0x54) of a number that holds no logical drive
//   1A/00     a record whose length differs from the one the sense returns
//   26/86     wAssignedDrives differs from the drives in the data-drive map,
//             or is 0 in a change in place (only a set deletes)
//   26/80     a data or spare drive that does not exist on the controller
//   26/81     a data drive that belongs to another array (a data drive of a
//             logical drive that shares no drive with this one's array, or a
//             spare of one), or a spare that is a data drive
//   26/84     a RAID level (wFaultToleranceMode, bNumberOfParityGroups) that
//             the drive count cannot carry (or no level the controller knows),
//             or a wDrivesConsumedForFaultTolerance other than 0 that does not
//             match it
//   26/85     a size of 0
//   26/83     an extent (data offset plus blocks per drive) past the end of a drive
//   26/82     a set (0x51) whose extent overlaps another logical drive's
//
// The controller completes what it takes: wDrivesConsumedForFaultTolerance
// from the level, and the blocks the logical drive takes on each drive
// (dwBlocksPerDrive, qwExtendedBlocksPerDrive): the fewest that hold its size
// over its data drives (a logical drive whose size, drives, level and stripe
// stay as they were keeps its share); dwBlocksOnVolume is the size.
//
// Data safety. The controller keeps each logical drive's data in its block
// store and knows where it lies: the extents of its records. A write that
// the controller carries out but that costs a logical drive data it was not
// asked to give up marks that logical drive damaged, with the reason
// (Machine::damaged): a change in place whose new extent runs over another
// logical drive's blocks (the controller moves the data as told, ordered
// wrongly or not), a change that moves, restripes or migrates a logical drive
// and leaves it smaller than it was, and a 0x51 that gives a logical drive
// that has not failed another geometry (its data does not follow). Deleting
// and a change that only lowers the size (the drives, offset, level and
// stripe kept) are asked for: their blocks go without damage. A deleted
// logical drive's data stays on its drives until another extent covers it;
// a logical drive created again with the same drives, offset, size, level
// and stripe finds it there.

#include "sim/BmicSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>

namespace sim {
namespace answers {
namespace {

struct Refusal {
    std::uint8_t asc, ascq;
};
constexpr Refusal kBeyondLimit{0x24, 0x00};
constexpr Refusal kNoLogicalDrive{0x25, 0x00};
constexpr Refusal kLength{0x1A, 0x00};
constexpr Refusal kAssignedCount{0x26, 0x86};
constexpr Refusal kNoSuchDrive{0x26, 0x80};
constexpr Refusal kOtherArray{0x26, 0x81};
constexpr Refusal kLevel{0x26, 0x84};
constexpr Refusal kSize{0x26, 0x85};
constexpr Refusal kPastEnd{0x26, 0x83};
constexpr Refusal kOverlap{0x26, 0x82};

void refuse(ScsiExchange& exchange, Refusal r) { exchange.checkCondition(5, r.asc, r.ascq); }

// Where a record puts a logical drive and how.
struct Layout {
    std::vector<unsigned> data, spares;
    std::uint64_t offset = 0, perDrive = 0, usable = 0;
    unsigned blockSize = 512, faultTolerance = 0, groups = 0, consumed = 0, assigned = 0, stripe = 0;

    bool sameGeometry(const Layout& o) const {
        return data == o.data && offset == o.offset && perDrive == o.perDrive && usable == o.usable &&
               faultTolerance == o.faultTolerance && groups == o.groups && stripe == o.stripe;
    }
    // The same place and striping: only the size may differ.
    bool samePlace(const Layout& o) const {
        return data == o.data && offset == o.offset && faultTolerance == o.faultTolerance && groups == o.groups &&
               stripe == o.stripe;
    }
    bool sameShape(const Layout& o) const {
        return data == o.data && usable == o.usable && faultTolerance == o.faultTolerance && groups == o.groups &&
               stripe == o.stripe && blockSize == o.blockSize;
    }
    bool overlaps(const Layout& o) const {
        if (perDrive == 0 || o.perDrive == 0) return false;
        if (offset >= o.offset + o.perDrive || o.offset >= offset + perDrive) return false;
        for (unsigned d : data)
            if (std::find(o.data.begin(), o.data.end(), d) != o.data.end()) return true;
        return false;
    }
    // The geometry as text: the key under which deleted data is kept.
    std::string key() const {
        std::ostringstream out;
        for (std::size_t i = 0; i < data.size(); ++i) out << (i ? "," : "") << data[i];
        out << '/' << offset << '/' << perDrive << '/' << usable << '/' << faultTolerance << '/' << groups << '/'
            << stripe;
        return out.str();
    }
};

Layout layoutOf(const ControllerSpec& c, const std::vector<std::uint8_t>& record) {
    Layout l;
    if (record.size() < sizeof(LOGICAL_DRIVE_CONFIG)) return l;
    const auto* r = view<LOGICAL_DRIVE_CONFIG>(record);
    l.data = readMap(record, c.maxPhysical, kDataDrives);
    l.spares = readMap(record, c.maxPhysical, kSpareDrives);
    l.offset = r->qwExtendedOffsetToData ? r->qwExtendedOffsetToData : r->dwDataOffset;
    l.perDrive = r->qwExtendedBlocksPerDrive ? r->qwExtendedBlocksPerDrive : r->dwBlocksPerDrive;
    l.usable = recordBlocks(record);
    l.blockSize = r->wBlockSize ? r->wBlockSize : 512;
    l.faultTolerance = r->wFaultToleranceMode;
    l.groups = r->bNumberOfParityGroups;
    l.consumed = r->wDrivesConsumedForFaultTolerance;
    l.assigned = r->wAssignedDrives;
    l.stripe = r->wDistribution;
    return l;
}

// Drives a level gives to redundancy over n drives, or -1 when n drives
// cannot carry it. Fault tolerance modes: 0 RAID 0, 1 RAID 4, 2 RAID 1 and
// 10, 3 RAID 5 and 50, 5 RAID 6 and 60, 6 the triple mirrors.
int redundancyOf(unsigned faultTolerance, unsigned n, unsigned groups) {
    const unsigned g = groups ? groups : 1;
    switch (faultTolerance) {
    case 0: return n >= 1 ? 0 : -1;
    case 1: return n >= 3 ? 1 : -1;
    case 2: return n >= 2 && n % 2 == 0 ? int(n / 2) : -1;
    case 3: return n >= 3 * g && n % g == 0 ? int(g) : -1;
    case 5: return n >= 4 * g && n % g == 0 ? int(2 * g) : -1;
    case 6: return n >= 3 && n % 3 == 0 ? int(2 * n / 3) : -1;
    default: return -1;
    }
}

// Blocks a logical drive takes on each of its drives: the fewest that hold
// its size over its data drives.
std::uint64_t perDriveFor(const Layout& l) {
    const std::uint64_t drives = l.data.size() - l.consumed;
    return drives ? l.usable / drives + (l.usable % drives != 0) : 0;
}

// The length the 0x50 sense returns: the fixed structure, followed on
// controllers with more than 128 physical devices by the extended data and
// spare drive maps.
std::size_t recordLength(const ControllerSpec& c) {
    return sizeof(LOGICAL_DRIVE_CONFIG) + (c.maxPhysical > 128 ? 2 * mapBytes(c.maxPhysical) : 0);
}

// The record a free number senses: empty, with the extended maps' places
// set up where the controller has them.
std::vector<std::uint8_t> templateRecord(const ControllerSpec& c) {
    auto bytes = blank<LOGICAL_DRIVE_CONFIG>();
    if (c.maxPhysical <= 128) return bytes;
    addExtendedMap(bytes, kDataDrives.offsetField, mapBytes(c.maxPhysical));
    addExtendedMap(bytes, kSpareDrives.offsetField, mapBytes(c.maxPhysical));
    auto* r = view<LOGICAL_DRIVE_CONFIG>(bytes);
    r->wMaximumPhysicalDevicesSupported = std::uint16_t(c.maxPhysical);
    r->wMaximumPhysicalDrivesPerLogicalUnit = 128;
    r->dwFixedStructureLength = sizeof(LOGICAL_DRIVE_CONFIG);
    r->dwTotalStructureLength = std::uint32_t(bytes.size());
    return bytes;
}

// A drive's capacity in the record's blocks.
std::uint64_t capacityOf(const DriveSpec& d, unsigned blockSize) {
    return d.blocks * d.blockSize / (blockSize ? blockSize : 512);
}

bool contains(const std::vector<unsigned>& list, unsigned value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool shareDrive(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
    for (unsigned x : a)
        if (contains(b, x)) return true;
    return false;
}

// The configured logical drives other than `number`, with their layouts.
std::map<unsigned, Layout> othersOf(const ControllerSpec& c, const Machine::ControllerState& s, unsigned number) {
    std::map<unsigned, Layout> others;
    for (const auto& [n, record] : s.config)
        if (n != number && assignedDrives(record)) others[n] = layoutOf(c, record);
    return others;
}

// The logical drives of number's array: those that share a drive with it,
// directly or through each other (during a transformation the records of
// one array hold different drive sets for a while).
std::set<unsigned> arrayOf(const std::map<unsigned, Layout>& others, const std::vector<unsigned>& drives) {
    std::set<unsigned> members;
    std::vector<unsigned> reach = drives;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [n, l] : others) {
            if (members.count(n) || !shareDrive(l.data, reach)) continue;
            members.insert(n);
            reach.insert(reach.end(), l.data.begin(), l.data.end());
            grew = true;
        }
    }
    return members;
}

// Checks a record that assigns drives; nullopt when the controller takes it.
// newRecord: a 0x51 for a free number; set: any 0x51, which moves no data
// and so may not lay an extent over another logical drive's.
// The controller completes the layout: the drives its level consumes and
// the blocks it takes on each drive.
std::optional<Refusal> check(const ControllerSpec& c, const Machine::ControllerState& s, unsigned number,
                             Layout& l, const Layout* current, bool newRecord, bool set) {
    if (l.assigned != l.data.size()) return kAssignedCount;
    for (const auto* list : {&l.data, &l.spares})
        for (unsigned d : *list)
            if (d >= c.drives.size()) return kNoSuchDrive;
    const auto others = othersOf(c, s, number);
    if (newRecord) {
        // A logical drive is created on a whole array or on drives of none.
        for (const auto& [n, o] : others)
            if (shareDrive(o.data, l.data) && o.data != l.data) return kOtherArray;
    } else {
        // A logical drive keeps to its array's drives and to free ones.
        const auto members = arrayOf(others, current ? current->data : l.data);
        for (const auto& [n, o] : others)
            if (!members.count(n) && shareDrive(o.data, l.data)) return kOtherArray;
    }
    const auto members = arrayOf(others, l.data);
    for (const auto& [n, o] : others) {
        if (shareDrive(o.data, l.spares)) return kOtherArray;
        if (!members.count(n) && shareDrive(o.spares, l.data)) return kOtherArray;
    }
    if (shareDrive(l.data, l.spares)) return kOtherArray;
    const int redundancy = redundancyOf(l.faultTolerance, unsigned(l.data.size()), l.groups);
    if (redundancy < 0 || (l.consumed != 0 && unsigned(redundancy) != l.consumed)) return kLevel;
    l.consumed = unsigned(redundancy);
    if (l.usable == 0) return kSize;
    // The controller lays the logical drive out itself: a logical drive that
    // keeps its size, drives, level and stripe keeps its share of each drive.
    if (!current || !current->sameShape(l)) l.perDrive = perDriveFor(l);
    for (unsigned d : l.data) {
        const std::uint64_t capacity = capacityOf(c.drives[d], l.blockSize);
        if (l.offset > capacity || l.perDrive > capacity - l.offset) return kPastEnd;
    }
    if (set)
        for (const auto& [n, o] : others)
            if (l.overlaps(o)) return kOverlap;
    return std::nullopt;
}

// Whether a logical drive has lost more drives than its level can spare.
bool hasFailed(const ControllerSpec& c, const Layout& l) {
    unsigned failed = 0;
    for (unsigned d : l.data)
        if (d < c.drives.size() && c.drives[d].status != "ok") ++failed;
    return failed > (l.faultTolerance == 0 ? 0 : l.consumed);
}

void damage(Machine::ControllerState& s, unsigned number, const std::string& reason) {
    s.damaged.emplace_back(number, reason);
}

// The data a logical drive keeps in the block store, taken out.
std::map<std::uint64_t, std::vector<std::uint8_t>> takeBlocks(Machine::ControllerState& s, unsigned number) {
    std::map<std::uint64_t, std::vector<std::uint8_t>> taken;
    auto it = s.blocks.lower_bound({number, 0});
    while (it != s.blocks.end() && it->first.first == number) {
        taken.emplace(it->first.second, std::move(it->second));
        it = s.blocks.erase(it);
    }
    return taken;
}

void dropBlocksFrom(Machine::ControllerState& s, unsigned number, std::uint64_t first) {
    auto it = s.blocks.lower_bound({number, first});
    while (it != s.blocks.end() && it->first.first == number) it = s.blocks.erase(it);
}

// Layout of a kept leftover, from its key.
Layout leftoverLayout(const std::string& key) {
    Layout l;
    std::istringstream in(key);
    std::string drives;
    std::getline(in, drives, '/');
    std::istringstream list(drives);
    for (std::string d; std::getline(list, d, ',');) l.data.push_back(unsigned(std::strtoul(d.c_str(), nullptr, 10)));
    char slash = 0;
    in >> l.offset >> slash >> l.perDrive >> slash >> l.usable >> slash >> l.faultTolerance >> slash >> l.groups >>
        slash >> l.stripe;
    return l;
}

// Deleted data that a new extent covers is gone.
void coverLeftovers(Machine::ControllerState& s, const Layout& l) {
    for (auto it = s.leftovers.begin(); it != s.leftovers.end();)
        it = l.overlaps(leftoverLayout(it->first)) ? s.leftovers.erase(it) : std::next(it);
}

void unpairCaching(Machine::ControllerState& s, unsigned number) {
    for (auto& [n, record] : s.config) {
        if (n == number || !assignedDrives(record)) continue;
        auto* r = view<LOGICAL_DRIVE_CONFIG>(record);
        if ((r->bLUCacheBits & 3) && r->wLUCacheOtherUnitNumber == number) {
            r->bLUCacheBits = 0;
            r->wLUCacheOtherUnitNumber = 0;
        }
    }
}

void deleteLogicalDrive(const ControllerSpec& c, Machine::ControllerState& s, unsigned number) {
    auto it = s.config.find(number);
    if (it == s.config.end()) return;
    if (assignedDrives(it->second)) {
        const Layout l = layoutOf(c, it->second);
        auto blocks = takeBlocks(s, number);
        if (!blocks.empty()) s.leftovers[l.key()] = std::move(blocks);
        unpairCaching(s, number);
    }
    s.config.erase(it);
    s.labels.erase(number);
}

void setRecord(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    auto& s = machine.state(index);
    const bool data = exchange.direction == 2 || exchange.direction == 4;
    if (!data || b.logicalDrive >= c.maxLogical) return refuse(exchange, kBeyondLimit);
    const unsigned number = b.logicalDrive;
    auto existing = s.config.find(number);
    const bool configured = existing != s.config.end() && assignedDrives(existing->second);
    const bool change = b.opcode != 0x51;
    if (change && !configured) return refuse(exchange, kNoLogicalDrive);
    const std::size_t expected = configured ? existing->second.size() : recordLength(c);
    if (exchange.length != expected) return refuse(exchange, kLength);
    std::vector<std::uint8_t> record(exchange.data, exchange.data + exchange.length);
    if (assignedDrives(record) == 0) {
        if (change) return refuse(exchange, kAssignedCount);
        exchange.transferred = exchange.length;
        deleteLogicalDrive(c, s, number);
        machine.configurationChanged(index);
        return;
    }
    Layout next = layoutOf(c, record);
    const Layout current = configured ? layoutOf(c, existing->second) : Layout{};
    if (auto refusal = check(c, s, number, next, configured ? &current : nullptr, !configured, !change))
        return refuse(exchange, *refusal);
    exchange.transferred = exchange.length;
    {
        auto* r = view<LOGICAL_DRIVE_CONFIG>(record);
        r->wDrivesConsumedForFaultTolerance = std::uint16_t(next.consumed);
        r->dwBlocksPerDrive = std::uint32_t(std::min<std::uint64_t>(next.perDrive, 0xFFFFFFFF));
        r->qwExtendedBlocksPerDrive = next.perDrive;
        r->dwBlocksOnVolume = std::uint32_t(std::min<std::uint64_t>(next.usable, 0xFFFFFFFF));
    }

    if (!configured) {
        // A new logical drive: the data a deleted one left on exactly this
        // geometry is there again; other leftovers under it are gone.
        std::map<std::uint64_t, std::vector<std::uint8_t>> blocks;
        for (auto kept = s.leftovers.begin(); kept != s.leftovers.end(); ++kept) {
            if (!leftoverLayout(kept->first).samePlace(next) || leftoverLayout(kept->first).usable != next.usable)
                continue;
            blocks = std::move(kept->second);
            s.leftovers.erase(kept);
            break;
        }
        coverLeftovers(s, next);
        dropBlocksFrom(s, number, 0);
        for (auto& [lba, bytes] : blocks)
            if (lba < next.usable) s.blocks[{number, lba}] = std::move(bytes);
        s.labels.erase(number);
    } else if (!change) {
        // Replaced without a transformation: the data does not follow a new geometry.
        if (!next.sameGeometry(current)) {
            if (!hasFailed(c, current))
                damage(s, number, "logical drive " + std::to_string(number) +
                                      " was given a new geometry without a transformation: its data is lost");
            dropBlocksFrom(s, number, 0);
        }
        coverLeftovers(s, next);
    } else {
        // A transformation: the data moves with the logical drive; what the
        // new extent runs over is lost.
        for (const auto& [n, other] : othersOf(c, s, number)) {
            if (!next.overlaps(other)) continue;
            damage(s, n, "logical drive " + std::to_string(n) + " was overwritten by the change of logical drive " +
                             std::to_string(number) + " to blocks " + std::to_string(next.offset) + "-" +
                             std::to_string(next.offset + next.perDrive - 1) + " of its drives");
        }
        if (next.usable < current.usable) {
            if (!next.samePlace(current))
                damage(s, number, "logical drive " + std::to_string(number) + " was cut from " +
                                      std::to_string(current.usable) + " to " + std::to_string(next.usable) +
                                      " blocks by a change that moved or restriped it");
            dropBlocksFrom(s, number, next.usable);
        }
        coverLeftovers(s, next);
    }
    s.config[number] = std::move(record);
    machine.configurationChanged(index);
}

void joinOrSplit(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    auto& s = machine.state(index);
    if ((exchange.direction != 2 && exchange.direction != 4) || b.logicalDrive >= c.maxLogical)
        return refuse(exchange, kBeyondLimit);
    auto existing = s.config.find(b.logicalDrive);
    const bool configured = existing != s.config.end() && assignedDrives(existing->second);
    if (exchange.length != (configured ? existing->second.size() : recordLength(c))) return refuse(exchange, kLength);
    auto record = written(exchange);
    if (assignedDrives(record) == 0) deleteLogicalDrive(c, s, b.logicalDrive);
    else s.config[b.logicalDrive] = std::move(record);
    machine.configurationChanged(index);
}

void label(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    auto& s = machine.state(index);
    if (exchange.direction != 2 && exchange.direction != 4) return refuse(exchange, kBeyondLimit);
    if (b.logicalDrive >= c.maxLogical) return refuse(exchange, kBeyondLimit);
    auto bytes = written(exchange);
    bytes.resize(std::max(bytes.size(), sizeof(LABEL_LOGICAL_DRIVE)), 0);
    const auto* r = view<LABEL_LOGICAL_DRIVE>(bytes);
    const auto* begin = reinterpret_cast<const char*>(r->pbLogicalDriveLabel);
    s.labels[b.logicalDrive] = std::string(begin, strnlen(begin, sizeof r->pbLogicalDriveLabel));
    machine.stateChanged();
}

void clear(Machine& machine, unsigned index, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    auto& s = machine.state(index);
    // A controller that does not announce the one-command clear refuses it.
    if (!c.clearConfig) return exchange.illegalRequest(0x20);
    if (exchange.direction == 2 || exchange.direction == 4) written(exchange);
    std::vector<unsigned> numbers;
    for (const auto& [n, record] : s.config) numbers.push_back(n);
    for (unsigned n : numbers) deleteLogicalDrive(c, s, n);
    s.config.clear();
    s.labels.clear();
    machine.configurationChanged(index);
}

// --- Boot records ------------------------------------------------------------

std::vector<std::uint8_t>& blockOf(Machine::ControllerState& s, unsigned number, std::uint64_t lba) {
    auto& block = s.blocks[{number, lba}];
    block.resize(512, 0);
    return block;
}

// A GPT header (primary at block 1, backup at the last block) for a disk of
// `blocks` blocks with an empty partition array of 128 entries of 128 bytes.
void gptHeader(std::vector<std::uint8_t>& h, std::uint64_t blocks, bool primary, std::uint32_t guid) {
    constexpr std::uint64_t kArrayBlocks = 128 * 128 / 512;
    const std::uint64_t last = blocks - 1;
    std::memcpy(h.data(), "EFI PART", 8);
    putLittle(&h[8], 4, 0x00010000);   // revision 1.0
    putLittle(&h[12], 4, 92);
    putLittle(&h[24], 8, primary ? 1 : last);
    putLittle(&h[32], 8, primary ? last : 1);
    putLittle(&h[40], 8, 2 + kArrayBlocks);
    putLittle(&h[48], 8, last - 1 - kArrayBlocks);
    putLittle(&h[56], 4, guid);
    putLittle(&h[60], 4, ~guid);
    putLittle(&h[72], 8, primary ? 2 : last - kArrayBlocks);
    putLittle(&h[80], 4, 128);
    putLittle(&h[84], 4, 128);
    const std::vector<std::uint8_t> entries(128 * 128, 0);
    putLittle(&h[88], 4, crc32Of(entries.data(), entries.size()));
    putLittle(&h[16], 4, 0);
    putLittle(&h[16], 4, crc32Of(h.data(), 92));
}

} // namespace

void writeVolumeHeaders(Machine::ControllerState& s, unsigned number, const std::string& kind) {
    const std::uint64_t blocks = logicalDriveBlocks(s, number);
    if (blocks < 64 || (kind != "mbr" && kind != "gpt")) return;
    const std::uint32_t signature = hashOf("volume/" + std::to_string(number) + "/" + std::to_string(blocks));
    auto& mbr = blockOf(s, number, 0);
    putLittle(&mbr[440], 4, signature);
    std::uint8_t* entry = &mbr[446];
    if (kind == "gpt") {
        // A protective MBR: one partition of type 0xEE over the whole disk.
        entry[4] = 0xEE;
        putLittle(entry + 8, 4, 1);
        putLittle(entry + 12, 4, std::min<std::uint64_t>(blocks - 1, 0xFFFFFFFF));
    } else {
        entry[0] = 0x80;   // active
        entry[4] = 0x83;
        putLittle(entry + 8, 4, 2048);
        putLittle(entry + 12, 4, std::min<std::uint64_t>(blocks - 2048, 0xFFFFFFFF));
    }
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    if (kind != "gpt") return;
    gptHeader(blockOf(s, number, 1), blocks, true, signature);
    gptHeader(blockOf(s, number, blocks - 1), blocks, false, signature);
}

bool configurationSense(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    if (b.opcode != 0x50 && b.opcode != 0x55) return false;
    const ControllerSpec& c = machine.topology().controllers[index];
    const auto& s = machine.state(index);
    if (b.logicalDrive >= c.maxLogical) {
        refuse(exchange, kBeyondLimit);
        return true;
    }
    const auto& records = b.opcode == 0x50 ? s.config : s.original;
    auto it = records.find(b.logicalDrive);
    reply(exchange, it == records.end() ? templateRecord(c) : it->second);
    return true;
}

bool configurationSet(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    switch (b.opcode) {
    case 0x51:
    case 0x54: setRecord(machine, index, b, exchange); return true;
    case 0x5E: joinOrSplit(machine, index, b, exchange); return true;
    case 0x57: label(machine, index, b, exchange); return true;
    case 0x6E: clear(machine, index, exchange); return true;
    default: return false;
    }
}

// State-file lines of the configuration family:
//   damaged NUMBER HEX-REASON     leftover KEY LBA HEX
void saveConfigurationState(const Machine::ControllerState& s, std::ostream& out) {
    auto hex = [](const std::uint8_t* data, std::size_t length) {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += digits[data[i] >> 4];
            text += digits[data[i] & 0xF];
        }
        return text;
    };
    for (const auto& [number, reason] : s.damaged)
        out << "damaged " << number << ' ' << hex(reinterpret_cast<const std::uint8_t*>(reason.data()), reason.size())
            << '\n';
    for (const auto& [key, blocks] : s.leftovers)
        for (const auto& [lba, bytes] : blocks) out << "leftover " << key << ' ' << lba << ' ' << hex(bytes.data(), bytes.size()) << '\n';
}

bool loadConfigurationLine(Machine::ControllerState& s, const std::string& kind, std::istream& words) {
    auto unhex = [](const std::string& text) {
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
            const std::string pair = text.substr(i, 2);
            if (pair.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) return std::vector<std::uint8_t>{};
            out.push_back(std::uint8_t(std::stoul(pair, nullptr, 16)));
        }
        return out;
    };
    if (kind == "damaged") {
        unsigned number = 0;
        std::string hex;
        words >> number >> hex;
        auto bytes = unhex(hex);
        if (words) s.damaged.emplace_back(number, std::string(bytes.begin(), bytes.end()));
        return true;
    }
    if (kind == "leftover") {
        std::string key, hex;
        std::uint64_t lba = 0;
        words >> key >> lba >> hex;
        auto bytes = unhex(hex);
        if (words && bytes.size() == 512 && key.find('/') != std::string::npos) s.leftovers[key][lba] = bytes;
        return true;
    }
    return false;
}

} // namespace answers

std::vector<Damage> Machine::damaged() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<Damage> out;
    for (unsigned i = 0; i < m_states.size(); ++i)
        for (const auto& [number, reason] : m_states[i]->damaged) out.push_back({i, number, reason});
    return out;
}

} // namespace sim
