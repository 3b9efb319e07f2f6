// Cache answers of the simulated machine: the controller's cache
// configuration status (0xC1 sense, 0xC0 write, echoed back byte for byte),
// the SSD caching pages and requests (0xC1 and 0xC0 with the drive field's
// low byte 1 and a code word in the block field: page or sub-operation in the
// upper half, logical unit in the lower), and the controller parameters
// (0x63 write, read back by the 0x64 sense).
//
// SSD caching requests change the configuration records of the pair:
//   1 create: the logical unit is the new cache volume, wPrimaryLUN of the
//     LU_CACHE_CREATE payload the volume it caches;
//   2, 3 destroy (forced, safe): the logical unit is either volume of a pair;
//   5 change parameters: write policy and command limits of the pair.
// Sub-operations 0x80-0xFF are the simulator's own: the payload becomes the
// reply of page (sub-operation - 0x80), so that tests can set up pages the
// topology does not describe. Other sub-operations are kept and echoed by
// the page of the same number.
//
// Refusals (check condition, sense key 5 ILLEGAL REQUEST):
//   ASC 24/00  the controller offers no SSD caching
//   ASC 1A/00  a write whose length differs from the structure the sense returns
//   ASC 25/00  a logical unit that holds no logical drive, or no caching pair
//              for destroy and change
//   ASC 26/87  create: the two volumes are one, or one of them already
//              belongs to a caching pair

#include "sim/BmicSupport.h"

#include <algorithm>

namespace sim::answers {
namespace {

std::vector<std::uint8_t> cacheStatus(const ControllerSpec& c) {
    auto bytes = blank<CACHE_CONFIG_STATUS>();
    if (c.maxLogical > 32) {
        const std::size_t bytesPerMap = mapBytes(c.maxLogical);
        addExtendedMap(bytes, offsetof(CACHE_CONFIG_STATUS, wOffsetToExtendedCacheDisabledMap), bytesPerMap);
        addExtendedMap(bytes, offsetof(CACHE_CONFIG_STATUS, wOffsetToExtendedCacheFailureMap), bytesPerMap);
        addExtendedMap(bytes, offsetof(CACHE_CONFIG_STATUS, wOffsetToExtendedReadCacheDisabledMap), bytesPerMap);
        addExtendedMap(bytes, offsetof(CACHE_CONFIG_STATUS, wOffsetToExtendedWriteCacheDisabledMap), bytesPerMap);
    }
    auto* r = view<CACHE_CONFIG_STATUS>(bytes);
    r->wMaximumLogicalDevicesSupported = std::uint16_t(c.maxLogical);
    r->dwFixedStructureLength = sizeof(CACHE_CONFIG_STATUS);
    if (c.cacheMiB) {
        r->bBoardPresent = 1;
        // Memory sizes count KiB shifted right by the shift factor: MiB here.
        r->bMemorySizeShiftFactor = 10;
        r->wTotalMemorySize = std::uint16_t(c.cacheMiB);
        r->wTotalAvailableMemorySize = std::uint16_t(c.cacheMiB);
        r->wReadCacheSize = std::uint16_t(c.cacheMiB / 10);
        r->wWriteCacheSize = std::uint16_t(c.cacheMiB - c.cacheMiB / 10);
        r->bPercentReadCache = 10;
        r->bPercentWriteCache = 90;
        r->bDefaultPercentReadCache = 10;
        r->bDefaultPercentWriteCache = 90;
        r->dwCacheFlags = 0x01;   // configured and enabled
        // One battery pack unless there is none: charged, still charging or failed.
        if (c.battery != "none") {
            r->wBatteryCount = 1;
            r->wInstalledBatteries = 1;
            r->wBatteryStatus = c.battery == "ok" ? 0x0001 : 0x0000;
            r->wFailedBatteries = c.battery == "failed" ? 0x0001 : 0x0000;
        }
        // Bit 2: the firmware can wait for room in the cache; bit 5: it can
        // recover a cache module.
        r->bCacheSupportFlags = 0x24;
    } else {
        r->bDisableFlag = 1;
    }
    r->dwTotalStructureLength = std::uint32_t(bytes.size());
    return bytes;
}

// The statistics page of a logical drive in an SSD caching pair: a good pair
// flushing a quarter of its dirty lines, with made-up hit counts.
std::vector<std::uint8_t> cacheStatistics(const Machine::ControllerState& s, unsigned unit) {
    auto bytes = blank<LU_CACHE_STATS>();
    auto it = s.config.find(unit);
    if (it == s.config.end() || !assignedDrives(it->second) || !(view<LOGICAL_DRIVE_CONFIG>(it->second)->bLUCacheBits & 3))
        return bytes;
    auto* r = view<LU_CACHE_STATS>(bytes);
    r->wValidDataLength = 112;
    r->bVersion = 2;
    r->bCacheState = 1;
    r->dwDirtyCacheLines = 100;
    r->dwStartingDirtyCacheLines = 400;
    r->qwReadCacheHits = 300;
    r->qwReadCacheMissDoLoad = 50;
    r->qwReadCacheMissLoading = 30;
    r->qwReadCacheMissSkip = 20;
    r->qwReadCacheMissTotal = 100;
    r->qwReadCacheMissLocked = 4;
    r->qwWriteCacheHits = 500;
    r->qwWriteCacheMissTotal = 0;
    return bytes;
}

// The settings page of a caching pair: write-back as asked.
std::vector<std::uint8_t> cacheSettings(const Machine::ControllerState& s, unsigned unit) {
    auto bytes = blank<LU_CACHE_SENSE>();
    auto it = s.config.find(unit);
    if (it == s.config.end() || !assignedDrives(it->second)) return bytes;
    const auto* config = view<LOGICAL_DRIVE_CONFIG>(it->second);
    if (!(config->bLUCacheBits & 3)) return bytes;
    auto* r = view<LU_CACHE_SENSE>(bytes);
    r->wValidDataLength = 15;
    r->bVersion = 2;
    r->bCachingAlgorithm = config->bLUCacheCachingAlgorithm;
    r->bWritePolicy = config->bLUCacheWritePolicy;
    r->dwCacheLineSizeBlocks = config->dwCacheLineSizeBlocks;
    r->bRequestedWritePolicy = config->bLUCacheWritePolicy;
    r->bWritePolicyReason = 0;
    return bytes;
}

constexpr std::uint8_t kCacheVolume = 0x01;     // bLUCacheBits: this volume caches another
constexpr std::uint8_t kCachedVolume = 0x02;    // bLUCacheBits: another volume caches this one
constexpr std::uint8_t kCachingProperty = 0x04;  // bLogicalDriveProperty: an SSD caching volume

LOGICAL_DRIVE_CONFIG* configuredRecord(Machine::ControllerState& s, unsigned number) {
    auto it = s.config.find(number);
    if (it == s.config.end() || !assignedDrives(it->second)) return nullptr;
    return view<LOGICAL_DRIVE_CONFIG>(it->second);
}

void unpair(LOGICAL_DRIVE_CONFIG* r) {
    r->bLUCacheBits = 0;
    r->bLUCacheState = 0;
    r->wLUCacheOtherUnitNumber = 0;
    r->bLUCacheCachingAlgorithm = 0;
    r->bLUCacheWritePolicy = 0;
    r->dwCacheLineSizeBlocks = 0;
    r->bLUMaxWriteCmds = 0;
    r->bLUMaxReadCmds = 0;
}

void ssdCacheRequest(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    auto& s = machine.state(index);
    const unsigned sub = b.block >> 16, unit = b.block & 0xFFFF;
    auto bytes = written(exchange);
    if (bytes.size() != sizeof(LU_CACHE_CREATE)) return exchange.checkCondition(5, 0x1A);
    const auto* request = view<LU_CACHE_CREATE>(bytes);
    switch (sub) {
    case 1: {
        LOGICAL_DRIVE_CONFIG* cache = configuredRecord(s, unit);
        LOGICAL_DRIVE_CONFIG* primary = configuredRecord(s, request->wPrimaryLUN);
        if (!cache || !primary) return exchange.checkCondition(5, 0x25);
        if (cache == primary || (cache->bLUCacheBits & 3) || (primary->bLUCacheBits & 3))
            return exchange.checkCondition(5, 0x26, 0x87);
        cache->bLUCacheBits = kCacheVolume;
        cache->bLogicalDriveProperty |= kCachingProperty;
        cache->wLUCacheOtherUnitNumber = request->wPrimaryLUN;
        primary->bLUCacheBits = kCachedVolume;
        primary->wLUCacheOtherUnitNumber = std::uint16_t(unit);
        for (LOGICAL_DRIVE_CONFIG* r : {cache, primary}) {
            r->bLUCacheCachingAlgorithm = request->bCachingAlgorithm;
            r->bLUCacheWritePolicy = request->bWritePolicy;
            r->dwCacheLineSizeBlocks = request->dwCacheLineSizeBlocks;
            r->bLUMaxWriteCmds = request->bMaxWriteCommands;
            r->bLUMaxReadCmds = request->bMaxReadCommands;
        }
        break;
    }
    case 2:
    case 3:
    case 5: {
        LOGICAL_DRIVE_CONFIG* one = configuredRecord(s, unit);
        LOGICAL_DRIVE_CONFIG* other = one && (one->bLUCacheBits & 3) ? configuredRecord(s, one->wLUCacheOtherUnitNumber) : nullptr;
        if (!other) return exchange.checkCondition(5, 0x25);
        for (LOGICAL_DRIVE_CONFIG* r : {one, other}) {
            if (sub != 5) {
                unpair(r);
                continue;
            }
            r->bLUCacheWritePolicy = request->bWritePolicy;
            r->bLUMaxWriteCmds = request->bMaxWriteCommands;
            r->bLUMaxReadCmds = request->bMaxReadCommands;
        }
        break;
    }
    default:
        s.stored[key(0xC1, int(sub >= 0x80 ? sub - 0x80 : sub))] = std::move(bytes);
        machine.stateChanged();
        return;
    }
    machine.configurationChanged(index);
}

void answerCacheSense(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    auto& s = machine.state(index);
    auto send = [&](const std::vector<std::uint8_t>& data) { reply(exchange, data); };
    if (b.block != 0 || (b.logicalDrive & 0xFF) == 1) {
        // SSD-cache senses, selected by their code word (page in the
        // upper half, logical unit in the lower); drive field low byte 1.
        if (!c.ssdCache) return exchange.illegalRequest(0x24);
        if (auto* stored = storedReply(s, key(0xC1, int(b.block >> 16)))) return send(*stored);
        if (b.block >> 16 == 1) return send(cacheStatistics(s, b.block & 0xFFFF));
        if (b.block >> 16 == 0) return send(cacheSettings(s, b.block & 0xFFFF));
        if (b.block >> 16 == 3) {
            // RAM information: memory for the cache metadata and one
            // caching algorithm (wValidDataLength counts 9 bytes of
            // header and 7 per algorithm record).
            auto bytes = blank<LU_CACHE_RAM_INFO>();
            auto* r = view<LU_CACHE_RAM_INFO>(bytes);
            r->wValidDataLength = 9 + 7;
            r->bVersion = 2;
            r->dwMemoryAvailableForLUCacheBytes = 64u << 20;
            r->bAlgo0Type = 1;
            r->bAlgo0BytesPerCacheLine = 64;
            r->wAlgo0FixedHeaderSizeBytes = 512;
            r->bAlgo0DataVolumesPerCacheVolume = 1;
            r->bAlgo0MaxCacheVolumeSizeBits = 41;
            r->bAlgo0MaxDataVolumeSizeBits = 44;
            return send(bytes);
        }
        return send(blank<LU_CACHE_SENSE>());
    }
    if (auto* stored = storedReply(s, key(0xC1))) return send(*stored);
    return send(cacheStatus(c));
}

} // namespace

bool cacheSense(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    if (b.opcode != 0xC1) return false;
    answerCacheSense(machine, index, b, exchange);
    return true;
}

bool cacheSet(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    if (b.opcode != 0xC0 && b.opcode != 0x63) return false;
    const ControllerSpec& c = machine.topology().controllers[index];
    auto& s = machine.state(index);
    if (exchange.direction != 2 && exchange.direction != 4) return true;   // nothing to keep
    if (b.opcode == 0xC0 && (b.block != 0 || (b.logicalDrive & 0xFF) == 1)) {
        if (!c.ssdCache) {
            exchange.illegalRequest(0x24);
            return true;
        }
        ssdCacheRequest(machine, index, b, exchange);
        return true;
    }
    // The cache configuration status and the controller parameters are kept
    // as written, in the length the sense returns.
    const std::string k = key(b.opcode == 0xC0 ? 0xC1 : 0x64);
    const std::vector<std::uint8_t>* stored = storedReply(s, k);
    const std::size_t expected = stored ? stored->size()
                                 : b.opcode == 0xC0 ? cacheStatus(c).size()
                                                    : sizeof(CONTROLLER_PARAMETERS);
    if (exchange.length != expected) {
        exchange.checkCondition(5, 0x1A);
        return true;
    }
    s.stored[k] = written(exchange);
    machine.stateChanged();
    return true;
}

} // namespace sim::answers
