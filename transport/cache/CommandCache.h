#pragma once
// The command cache: per array controller, the replies of BMIC and SCSI
// requests that read, answered from memory when asked again, and the
// controller's cached operating-system scans. Any request through the cache
// that does not read empties the controller's whole entry before it is sent.
//
// Every operation takes the descriptor of a device (any device behind the
// controller will do) and works on the entry of its controller key.

#include "commands/transport/RequestBlocks.h"
#include "commands/transport/Transports.h"
#include "common/Containers.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>

// Switches and queries.
bool isCommandCacheEnabled();
// A change drops every controller entry; switching off also clears the
// device-cache default.
void setCommandCacheEnabled(bool enabled);
bool isDeviceCacheDefaultEnabled();
void setDeviceCacheDefault(bool enabled);
bool isDeviceCacheEnabled(const std::string& descriptor);
bool hasDeviceCache(const std::string& descriptor);
bool hasCachedCommandResults(const std::string& descriptor);
void setDeviceCacheEnabled(const std::string& descriptor, bool enabled);
void changeDeviceCacheState(const std::string& descriptor, bool enabled);
void flushDeviceCache(const std::string& descriptor);
void resetDeviceCache(const std::string& descriptor);
// Creates the controller's entry with the device-cache default as its switch.
void addDeviceCache(const std::string& descriptor);
bool isCommandProfilingEnabled();

// Sending through the cache: true when answered from memory or when the
// operating-system sender returned true.
bool cachedSubmitBmic(const std::string& descriptor, Interface::SysMod::Command::BMICRequest& request,
                      bool skipLookup, bool skipStore);
bool cachedSubmitScsi(const std::string& descriptor, Interface::SysMod::Command::SCSIRequest& request,
                      bool skipLookup, bool skipStore);

// Keys. The SCSI key holds the kind byte, the device's 8 address bytes and the
// CDB with its allocation length cleared; the identity text tells apart
// devices whose address bytes are empty (logical drives addressed by number,
// placeholder drive descriptors).
struct _SCSI_KEY {
    std::array<std::uint8_t, 25> bytes{};
    std::string identity;

    bool operator==(const _SCSI_KEY&) const = default;
    bool operator<(const _SCSI_KEY& other) const;
};

std::uint64_t makeBmicCacheKey(std::uint8_t opcode, std::uint32_t block, std::uint16_t drive);
void makeScsiCacheKey(_SCSI_KEY& key, std::uint8_t kind, const std::uint8_t address[8], const std::uint8_t* cdb,
                      std::uint8_t cdbLength);

// Uncached pass-throughs; none of them touches the cache.
bool forwardAtaCommand(const std::string& descriptor, Interface::SysMod::Command::ATARequest& request);
bool forwardCsmiCommand(const std::string& descriptor, const Interface::SysMod::Command::CSMIRequest& request);
bool forwardNvmeCommand(const std::string& descriptor, Interface::SysMod::Command::NVMeRequest& request);
bool forwardSmpCommand(const std::string& descriptor, Interface::SysMod::Command::SMPRequest& request);
bool forwardLogicalIo(const std::string& descriptor, Interface::SysMod::Command::LogicalIORequest& request);
bool forwardRescan(const std::string& descriptor);

// The controller entry, shared with the cached scans.
struct _BMIC_READ_CACHE {
    std::string data;
    std::string sense;
    std::uint32_t blockCount = 0;
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
};

struct _SCSI_READ_CACHE {
    std::string data;
    std::string sense;
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
};

// The discoveries behind a controller fill these (same aliases as theirs).
using DescriptorList = Common::list<std::string>;
using LogicalDeviceMap = Common::map<std::uint16_t, std::string>;
using PhysicalDeviceMap = Common::map<std::uint16_t, Common::list<std::string>>;

struct _CACHE_STATE {
    bool enabled = false;
    std::map<std::uint64_t, _BMIC_READ_CACHE> bmic;
    std::map<_SCSI_KEY, _SCSI_READ_CACHE> scsi;
    bool physicalScanned = false;
    PhysicalDeviceMap physicalDevices;
    bool logicalScanned = false;
    DescriptorList logicalDeviceList;
    LogicalDeviceMap logicalDeviceMap;
    bool blockScanned = false;
    std::list<std::string> blockDevices;
};

// The entry of the descriptor's controller, null when it has none.
_CACHE_STATE* findDeviceCache(const std::string& descriptor);
