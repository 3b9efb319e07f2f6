#include "transport/cache/CommandCache.h"

#include "commands/payload/CommandModule.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/senders/CommandDispatch.h"
#include "transport/senders/ScsiPassthrough.h"

#include <algorithm>
#include <cstring>

using Interface::SysMod::Command::BMICRequest;
using Interface::SysMod::Command::SCSIRequest;

namespace {

bool g_commandCacheEnabled = false;
bool g_defaultCacheFlag = false;

std::map<std::string, _CACHE_STATE>& table() {
    static std::map<std::string, _CACHE_STATE> entries;
    return entries;
}

constexpr std::uint8_t kScsiKeyKind = 0x53;
constexpr std::uint16_t kDataOverrun = 3;

// A reply that the command's own retry loop answers by asking again: unit
// attention, or a device that is becoming ready. Stored, it would be replayed
// to every retry and the retry could never see the device recover.
bool asksForRetry(std::uint8_t scsiStatus, const std::uint8_t* sense, std::uint32_t senseLength) {
    if (scsiStatus != 2 || !sense || senseLength < 3) return false;
    std::uint8_t responseCode = sense[0] & 0x7F;
    std::uint8_t key, asc;
    if (responseCode == 0x72 || responseCode == 0x73) {
        key = sense[1] & 0x0F;
        asc = sense[2];
    } else {
        key = sense[2] & 0x0F;
        asc = senseLength > 12 ? sense[12] : 0;
    }
    return key == 6 || (asc == 4 && (key == 2 || key == 5));
}

std::string bytes(const void* data, std::uint32_t length) {
    if (!data || !length) return {};
    return std::string(static_cast<const char*>(data), length);
}

void copyOut(const std::string& from, void* to, std::uint32_t length) {
    if (to && length) std::memcpy(to, from.data(), std::min<std::size_t>(length, from.size()));
}

// Answers a read from a stored reply; false when the stored reply does not fit.
template <typename Stored, typename Request>
bool answerFromStore(const Stored& stored, Request& request) {
    if (stored.data.size() < request.dataLength || stored.sense.size() != request.senseLength) return false;
    copyOut(stored.data, request.data, request.dataLength);
    if (stored.data.size() == request.dataLength) {
        copyOut(stored.sense, request.sense, request.senseLength);
        request.scsiStatus = stored.scsiStatus;
        request.commandStatus = stored.commandStatus;
    } else {
        if (request.sense && request.senseLength) std::memset(request.sense, 0, request.senseLength);
        request.scsiStatus = 0;
        request.commandStatus = kDataOverrun;
    }
    return true;
}

template <typename Stored, typename Request>
void fillStore(Stored& stored, const Request& request) {
    stored.data = bytes(request.data, request.dataLength);
    stored.sense = bytes(request.sense, request.senseLength);
    stored.scsiStatus = request.scsiStatus;
    stored.commandStatus = request.commandStatus;
}

// The entry that may answer or store for this descriptor; null sends plainly.
_CACHE_STATE* activeEntry(const std::string& descriptor) {
    if (!g_commandCacheEnabled) return nullptr;
    _CACHE_STATE* entry = findDeviceCache(descriptor);
    return entry && entry->enabled ? entry : nullptr;
}

void emptyEntry(_CACHE_STATE& entry) {
    entry.bmic.clear();
    entry.scsi.clear();
    entry.physicalDevices.clear();
    entry.logicalDeviceList.clear();
    entry.logicalDeviceMap.clear();
    entry.blockDevices.clear();
    entry.physicalScanned = entry.logicalScanned = entry.blockScanned = false;
}

} // namespace

_CACHE_STATE* findDeviceCache(const std::string& descriptor) {
    auto it = table().find(GetDescriptorControllerKey(descriptor));
    return it != table().end() ? &it->second : nullptr;
}

bool isCommandCacheEnabled() { return g_commandCacheEnabled; }

bool isCommandProfilingEnabled() { return Interface::CommandMod::m_enableProfiling; }

void setCommandCacheEnabled(bool enabled) {
    if (enabled != g_commandCacheEnabled) table().clear();
    g_commandCacheEnabled = enabled;
    if (!enabled) g_defaultCacheFlag = false;
}

bool isDeviceCacheDefaultEnabled() { return g_defaultCacheFlag; }
void setDeviceCacheDefault(bool enabled) { g_defaultCacheFlag = enabled; }

bool isDeviceCacheEnabled(const std::string& descriptor) {
    const _CACHE_STATE* entry = findDeviceCache(descriptor);
    return entry && entry->enabled;
}

bool hasDeviceCache(const std::string& descriptor) { return findDeviceCache(descriptor) != nullptr; }

bool hasCachedCommandResults(const std::string& descriptor) {
    const _CACHE_STATE* entry = findDeviceCache(descriptor);
    return entry && (!entry->bmic.empty() || !entry->scsi.empty());
}

void setDeviceCacheEnabled(const std::string& descriptor, bool enabled) {
    const _CACHE_STATE* entry = findDeviceCache(descriptor);
    if (!entry || entry->enabled == enabled) return;
    changeDeviceCacheState(descriptor, enabled);
}

void changeDeviceCacheState(const std::string& descriptor, bool enabled) {
    if (!enabled) resetDeviceCache(descriptor);
    if (_CACHE_STATE* entry = findDeviceCache(descriptor)) entry->enabled = enabled;
}

void flushDeviceCache(const std::string& descriptor) {
    if (isDeviceCacheEnabled(descriptor)) resetDeviceCache(descriptor);
}

void resetDeviceCache(const std::string& descriptor) {
    if (_CACHE_STATE* entry = findDeviceCache(descriptor)) emptyEntry(*entry);
}

void addDeviceCache(const std::string& descriptor) {
    std::string key = GetDescriptorControllerKey(descriptor);
    if (table().count(key)) return;
    table()[key].enabled = g_defaultCacheFlag;
}

std::uint64_t makeBmicCacheKey(std::uint8_t opcode, std::uint32_t block, std::uint16_t drive) {
    return std::uint64_t{opcode} | (std::uint64_t{block} << 8) | (std::uint64_t{drive} << 40);
}

void makeScsiCacheKey(_SCSI_KEY& key, std::uint8_t kind, const std::uint8_t address[8], const std::uint8_t* cdb,
                      std::uint8_t cdbLength) {
    key.bytes.fill(0);
    // The key has room for 16 CDB bytes; longer CDBs are not distinguished
    // beyond them, and their replies are never stored (see cachedSubmitScsi).
    if (cdb) std::memcpy(key.bytes.data() + 9, cdb, std::min<std::size_t>(cdbLength, 16));
    auto clear = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i <= to; ++i) key.bytes[9 + i] = 0;
    };
    switch (cdbLength) {
    case 6: clear(4, 4); break;
    case 10: clear(7, 8); break;
    case 12: clear(6, 9); break;
    case 16: clear(10, 13); break;
    default: break;
    }
    key.bytes[0] = kind;
    std::memcpy(key.bytes.data() + 1, address, 8);
}

bool _SCSI_KEY::operator<(const _SCSI_KEY& other) const {
    int order = std::memcmp(bytes.data(), other.bytes.data(), bytes.size());
    if (order != 0) return order < 0;
    return identity < other.identity;
}

bool cachedSubmitBmic(const std::string& descriptor, BMICRequest& request, bool skipLookup, bool skipStore) {
    _CACHE_STATE* entry = activeEntry(descriptor);
    if (!entry) return SubmitBMICByDescriptor(descriptor, request);
    if (request.direction != Interface::SysMod::Command::kDirectionIn) {
        emptyEntry(*entry);
        return SubmitBMICByDescriptor(descriptor, request);
    }
    std::uint64_t key = makeBmicCacheKey(request.opcode, request.blockField, request.driveIndex);
    if (skipLookup) return SubmitBMICByDescriptor(descriptor, request);
    auto found = entry->bmic.find(key);
    if (found != entry->bmic.end() && found->second.blockCount == request.blockCount &&
        answerFromStore(found->second, request))
        return true;
    bool sent = SubmitBMICByDescriptor(descriptor, request);
    if (sent && !skipStore && !asksForRetry(request.scsiStatus, request.sense, request.senseLength)) {
        _BMIC_READ_CACHE& stored = entry->bmic[key];
        fillStore(stored, request);
        stored.blockCount = request.blockCount;
    }
    return sent;
}

bool cachedSubmitScsi(const std::string& descriptor, SCSIRequest& request, bool skipLookup, bool skipStore) {
    _CACHE_STATE* entry = activeEntry(descriptor);
    if (!entry) return SubmitSCSIByDescriptor(descriptor, request);
    if (request.direction != Interface::SysMod::Command::kDirectionIn) {
        emptyEntry(*entry);
        return SubmitSCSIByDescriptor(descriptor, request);
    }
    std::uint8_t address[8] = {};
    GetDescriptorLUNAddress(descriptor, address);
    _SCSI_KEY key;
    makeScsiCacheKey(key, kScsiKeyKind, address, request.cdb, request.cdbLength);
    DescriptorFields fields;
    ParseDeviceDescriptor(descriptor, fields);
    key.identity = fields[Descriptor::kAddress] + "\n" + fields[Descriptor::kDeviceNumber];
    if (skipLookup) return SubmitSCSIByDescriptor(descriptor, request);
    auto found = entry->scsi.find(key);
    if (found != entry->scsi.end() && answerFromStore(found->second, request)) return true;
    bool sent = SubmitSCSIByDescriptor(descriptor, request);
    if (sent && !skipStore && request.cdbLength <= 16 &&
        !asksForRetry(request.scsiStatus, request.sense, request.senseLength))
        fillStore(entry->scsi[key], request);
    return sent;
}

bool forwardAtaCommand(const std::string& descriptor, Interface::SysMod::Command::ATARequest& request) {
    return SubmitATAByDescriptor(descriptor, request);
}

bool forwardCsmiCommand(const std::string& descriptor, const Interface::SysMod::Command::CSMIRequest& request) {
    return SetCSMIActivityByDescriptor(descriptor, request.bytes[0] != 0);
}

bool forwardNvmeCommand(const std::string& descriptor, Interface::SysMod::Command::NVMeRequest& request) {
    return SubmitNVMeByDescriptor(descriptor, request);
}

bool forwardSmpCommand(const std::string& descriptor, Interface::SysMod::Command::SMPRequest& request) {
    return SubmitSMPByDescriptor(descriptor, request);
}

bool forwardLogicalIo(const std::string& descriptor, Interface::SysMod::Command::LogicalIORequest& request) {
    return SubmitLogicalIOByDescriptor(descriptor, request);
}

bool forwardRescan(const std::string& descriptor) { return RescanByDescriptor(descriptor); }
