// BMIC answers of the simulated machine. BMIC commands reach the controller's
// own LUN as CDB 0x26 (data from the controller) or 0x27 (data to it): byte 1
// and byte 9 hold the drive field, bytes 2-5 the block field, byte 6 the
// opcode. Replies are the controller's payload structures; the configuration
// records of the logical drives are kept as the controller keeps them, and
// everything else the replies say is derived from them and the topology.

#include "sim/BmicSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>

namespace sim::answers {

std::array<std::uint8_t, 16> volumeIdentifier(const ControllerSpec& controller, unsigned number);

namespace {

// Mode flags the controller keeps in its NVRAM: bit 2 mixed, bit 3 HBA mode.
std::uint8_t nvramFlags(const ControllerSpec& c) { return c.mode == "hba" ? 0x08 : c.mode == "mixed" ? 0x04 : 0x00; }

constexpr std::uint8_t kControllerTemperature = 45;   // degrees Celsius
// The cache module and its backup capacitor, on boards that have a module.
constexpr std::uint8_t kCacheModuleTemperature = 35;
constexpr std::uint8_t kSupercapTemperature = 30;

// Mode code of every connector: 0 array, 1 HBA, 2 mixed.
std::uint8_t connectorMode(const ControllerSpec& c) { return c.mode == "hba" ? 1 : c.mode == "mixed" ? 2 : 0; }

// Connection number of a port: internal ports first, as the subsystem
// information lists them (eight of each kind at most); 0xFF: no such port.
std::uint8_t connectionOf(const ControllerSpec& c, const std::string& port) {
    const std::size_t internal = std::min<std::size_t>(c.internalPorts.size(), 8);
    for (std::size_t i = 0; i < internal; ++i)
        if (c.internalPorts[i] == port) return std::uint8_t(i);
    for (std::size_t i = 0; i < c.externalPorts.size() && i < 8; ++i)
        if (c.externalPorts[i] == port) return std::uint8_t(internal + i);
    return 0xFF;
}

// --- Configuration records --------------------------------------------------

struct Geometry {
    unsigned faultTolerance, distribution, consumed, groups;
};

Geometry geometryOf(unsigned raid, unsigned drives) {
    switch (raid) {
    case 1: return {2, 0, 1, 0};
    case 10: return {2, 0, drives / 2, 0};
    case 5: return {3, 2, 1, 0};
    case 50: return {3, 7, 2, 2};
    case 6: return {5, 2, 2, 0};
    case 60: return {5, 7, 4, 2};
    default: return {0, 0, 0, 0};
    }
}

void fillParameterTable(DRIVE_PARAM_TABLE& table, unsigned heads, unsigned sectors, unsigned cylinders) {
    table.wMaxCylinders = std::uint16_t(cylinders);
    table.wLandingZone = std::uint16_t(cylinders);
    table.bMaxHeads = std::uint8_t(heads);
    table.bSectorsPerTrack = std::uint8_t(sectors);
    table.wPreCompCylinder = 0xFFFF;
    table.bDriveControl = heads > 8 ? 8 : 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&table);
    std::uint8_t sum = 0;
    for (int i = 0; i < 15; ++i) sum = std::uint8_t(sum + bytes[i]);
    table.bChecksum = std::uint8_t(0x100 - sum);
}

std::vector<std::uint8_t> makeRecord(const ControllerSpec& c, const LogicalDriveSpec& ld, std::uint64_t dataOffset) {
    const ArraySpec& array = *c.findArray(ld.array);
    auto bytes = blank<LOGICAL_DRIVE_CONFIG>();
    auto* r = view<LOGICAL_DRIVE_CONFIG>(bytes);
    const unsigned n = unsigned(array.drives.size());
    const Geometry g = geometryOf(ld.raid, n);
    r->dwSignature = hashOf(c.serial + "/" + std::to_string(ld.number));
    r->wPhysicalDrives = std::uint16_t(n);
    r->wAssignedDrives = std::uint16_t(n);
    r->wFaultToleranceMode = std::uint16_t(g.faultTolerance);
    r->wDrivesConsumedForFaultTolerance = std::uint16_t(g.consumed);
    r->bDataDistributionMode = std::uint8_t(g.distribution);
    r->bNumberOfParityGroups = std::uint8_t(g.groups);
    r->wBlockSize = 512;
    r->wDistribution = std::uint16_t(ld.stripKiB * 2);
    const unsigned sectors = 32;
    const std::uint64_t cylinders = ld.blocks / (255 * sectors);
    // A drive the cylinder geometry can describe holds whole cylinders, as
    // the host sees it; the usable blocks say the same.
    std::uint64_t blocks = ld.blocks;
    if (cylinders > 0xFFFF) {
        r->bLogicalDriveProperty |= 0x01;
        r->qwBigBlocksInLogicalDrive = ld.blocks;
        fillParameterTable(r->logicalDriveParamTable, 255, sectors, 0xFFFF);
    } else {
        blocks = cylinders * 255 * sectors;
        fillParameterTable(r->logicalDriveParamTable, 255, sectors, unsigned(cylinders));
    }
    r->wOS = 0xFD00;
    const unsigned dataDrives = n > g.consumed ? n - g.consumed : 1;
    const std::uint64_t perDrive = (blocks + dataDrives - 1) / dataDrives;
    r->dwDataOffset = std::uint32_t(std::min<std::uint64_t>(dataOffset, 0xFFFFFFFF));
    r->qwExtendedOffsetToData = dataOffset;
    r->dwBlocksPerDrive = std::uint32_t(std::min<std::uint64_t>(perDrive, 0xFFFFFFFF));
    r->qwExtendedBlocksPerDrive = perDrive;
    r->dwBlocksOnVolume = std::uint32_t(std::min<std::uint64_t>(blocks, 0xFFFFFFFF));
    r->bConfigModMajorVer = std::uint8_t(c.configModule);
    r->wMaximumPhysicalDevicesSupported = std::uint16_t(c.maxPhysical);
    r->wMaximumPhysicalDrivesPerLogicalUnit = 128;
    r->dwFixedStructureLength = sizeof(LOGICAL_DRIVE_CONFIG);
    for (const auto& location : array.drives) setBit(bytes, c.maxPhysical, kDataDrives, c.findDrive(location)->index);
    for (const auto& location : array.spares) setBit(bytes, c.maxPhysical, kSpareDrives, c.findDrive(location)->index);
    if (c.maxPhysical > 128) {
        // Readers find both extended maps through their offset fields.
        if (getLittle(&bytes[kSpareDrives.offsetField], 2) == 0)
            addExtendedMap(bytes, kSpareDrives.offsetField, mapBytes(c.maxPhysical));
    }
    view<LOGICAL_DRIVE_CONFIG>(bytes)->dwTotalStructureLength = std::uint32_t(bytes.size());
    return bytes;
}

// --- Replies ---------------------------------------------------------------

unsigned configuredCount(const Machine::ControllerState& s) {
    unsigned count = 0;
    for (const auto& [number, record] : s.config)
        if (assignedDrives(record)) ++count;
    return count;
}

// --- Encryption ----------------------------------------------------------------
// A controller set up with local keys runs in standalone mode, its local key
// (KEK) stored; one set up with remote keys takes them from a key manager,
// caching them locally. Both have a crypto officer and a user password and
// recovery parameters.

constexpr std::uint32_t kEncryptionEnabled = 1u << 0;
constexpr std::uint32_t kStandaloneMode = 1u << 2;
constexpr std::uint32_t kLocalKeyCacheEnabled = 1u << 10;
constexpr std::uint32_t kCryptoOfficerPasswordSet = 1u << 11;
constexpr std::uint32_t kUserPasswordSet = 1u << 12;
constexpr std::uint32_t kRecoveryParamsSet = 1u << 16;
constexpr std::uint32_t kLocalKekSet = 1u << 17;
constexpr std::uint32_t kMixedVolumesEnabled = 1u << 19;
constexpr std::uint32_t kRemoteKekSet = 1u << 27;

std::uint32_t encryptionStatus(const ControllerSpec& c) {
    const std::uint32_t common = kEncryptionEnabled | kCryptoOfficerPasswordSet | kUserPasswordSet |
                                 kRecoveryParamsSet | kMixedVolumesEnabled;
    if (c.encryptionKeys == "local") return common | kStandaloneMode | kLocalKekSet;
    if (c.encryptionKeys == "remote") return common | kLocalKeyCacheEnabled | kRemoteKekSet;
    return 0;
}

// The encryption senses, by sub-command.
std::vector<std::uint8_t> encryptionSense(const ControllerSpec& c, std::uint8_t sub) {
    std::vector<std::uint8_t> bytes(512, 0);
    const bool configured = !c.encryptionKeys.empty();
    const bool remote = c.encryptionKeys == "remote";
    switch (sub) {
    case 1: {   // local key cache: attempts 1-10 (now 3), interval 1-60 s (now 10)
        auto* r = view<ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES>(bytes);
        r->dwSupportedBits = 0x7;
        r->wMinRetryAttempts = 1;
        r->wMaxRetryAttempts = 10;
        r->wCurrentRetryAttempts = 3;
        r->wMinRetryInterval = 1;
        r->wMaxRetryInterval = 60;
        r->wCurrentRetryInterval = 10;
        r->dwFlags = remote ? 0x2 : 0x0;   // bit 1: the cache outlives a power cycle
        break;
    }
    case 3:   // recovery parameters: the question
        if (configured) putText(bytes.data(), 256, "Name of the first server room?", '\0');
        break;
    case 6: break;   // boot password status: none set, not locked
    case 7:          // IKEK status: the key and the controller key obtained from the key manager
        if (remote) {
            bytes[0] = 3;
            bytes[2] = 3;
        }
        break;
    case 8:   // boot status: the boot-time checks completed and disabled nothing
        view<ENCRYPTION_BOOT_STATUS>(bytes)->dwCompleteStatus = 1;
        break;
    case 9:   // password status: both roles, five attempts each
        if (configured) {
            auto* r = view<ENCRYPTION_PASSWORD_STATUS>(bytes);
            r->dwNumberOfRoles = 2;
            r->dwCryptoAttemptsRemaining = 5;
            r->dwUserAttemptsRemaining = 5;
        }
        break;
    case 10:   // key manager: keys valid over one connection
        if (remote) {
            auto* r = view<ENCRYPTION_KEY_MANAGER_STATUS>(bytes);
            r->bRetreivalStatus = 3;
            r->bConnectionStatus = 4;
        }
        break;
    default: break;
    }
    return bytes;
}

std::vector<std::uint8_t> identifyController(const ControllerSpec& c, const Machine::ControllerState& s) {
    auto bytes = blank<IDENTIFY_CONTROLLER>();
    const unsigned configured = configuredCount(s);
    {
        auto* r = view<IDENTIFY_CONTROLLER>(bytes);
        r->bConfiguredLogicalDrives = std::uint8_t(configured > 254 ? 0xFF : configured);
        r->wExtendedLogicalUnitCount = std::uint16_t(configured);
        r->dwConfigurationSignature = hashOf(c.serial);
        text(r->sRAMFirmwareRev, c.firmware);
        text(r->sROMFirmwareRev, c.firmware);
        text(r->sROMInactiveRev, c.firmware);
        text(r->sOptionRomFWRev, c.firmware);
        r->dwBoardID = c.boardId();
        r->wMaximumLogicalDevicesSupported = std::uint16_t(c.maxLogical);
        r->wMaximumPhysicalDevicesSupported = std::uint16_t(c.maxPhysical);
        r->wMaximumPhysicalDrivesPerLogicalUnit = 128;
        r->bEnclosureCount = std::uint8_t(c.enclosures.size());
        r->bPCISlot = std::uint8_t(c.slot);
        r->wDaughterboardSizeInMB = std::uint16_t(c.cacheMiB);
        r->wTotalAvailableMemorySize = std::uint16_t(c.cacheMiB);
        // Bit 20: the fields added after the first layouts (controller mode
        // included) are valid up to the fixed length.
        // Bit 22: the expansion ability sense is supported; bit 25: HBA mode.
        r->dwYetMoreControllerFlags = 1u << 20 | 1u << 22 | 1u << 25;
        // Bits 2 command reordering, 4 multiple parity groups, 9 NCQ, 17
        // multi-path, 28 boot volumes.
        r->dwYetMoreControllerFlags |= 1u << 2 | 1u << 4 | 1u << 9 | 1u << 17 | 1u << 28;
        // Bit 9: drives of 2 TiB and more report their size, and records
        // their offsets and extents, in the 64-bit fields.
        r->dwEvenMoreControllerFlags = 1u << 9;
        // Bit 8: the controller runs in QMR mode.
        if (c.qmr) r->dwEvenMoreControllerFlags |= 1u << 8;
        // Bit 12: the controller reports the wear of its solid state drives.
        for (const auto& d : c.drives)
            if (d.controllerWear) r->dwEvenMoreControllerFlags |= 1u << 12;
        // Bits 16 rapid parity initialisation, 17 I/O bypass, 23 enhanced
        // RPI, 29 rapid rebuild, 30 flexible latency scheduler; bits 0-1:
        // the NVRAM checksum state (0 good).
        r->dwEvenMoreControllerFlags |= (c.rapidParityInit ? 1u << 16 : 0u) | 1u << 17 | 1u << 23 | 1u << 29 | 1u << 30;
        r->dwEvenMoreControllerFlags |= c.nvramChecksum & 0x03u;
        // A 12G SAS controller (bit 5): its ports carry any number of drives.
        r->bMoreControllerFlags = 0x20 | 0x10;   // and split mirrors (bit 4)
        r->bProtocolChipCount = std::uint8_t(std::min<std::size_t>(c.internalPorts.size() + c.externalPorts.size(), 255));
        r->bDrivesPerBus = 0;
        r->cMarketingRevision = 'B';
        r->bCPURev = 2;
        r->bCPLDRevision = 5;
        r->wFirmwareBuildNumber = std::uint16_t(c.firmwareBuild);
        r->dwMaximumSafeFullStripeSizeMB = 16;
        r->wMaximumRAID01StripeSize = 1024;   // KiB
        r->wMaximumRAID45StripeSize = 1024;
        r->wMaximumRAID6StripeSize = 512;
        text(r->sDDFFVersion, "0202");        // deferred flash of SAS and SATA drives
        text(r->sFirmwareCompileTimeStamp, "Nov 14 2026 09:41:07", '\0');
        r->bCurrentControllerMode = c.modeCode >= 0 ? std::uint8_t(c.modeCode) : c.mode == "hba" ? 1 : 0;
        r->bPCIEGeneration = 3;
        r->bPCIEWidth = 8;
        // Bits 3 clear configuration, 5 HBA mode of this family, 10 rebuild
        // mode changes, 12 mixed mode, 15 long connector names, 17 sensors.
        r->dwExtraControllerFlags =
            (c.clearConfig ? 1u << 3 : 0u) | 1u << 5 | 1u << 10 | 1u << 15 | 1u << 17 | (c.mode == "mixed" ? 1u << 12 : 0u);
        if (c.ssdCache) {
            r->pbFeaturesSupported[6] = 0x1F;   // SSD caching for every level, RAID 5 write-back
            r->pbFeaturesSupported[7] = 2;      // caching version
        }
        if (c.encryption) {
            r->pbFeaturesSupported[8] = 0x01;
            r->dwEncryptionStatus = encryptionStatus(c);
        }
        r->bPowerUpNVRAMFlags = nvramFlags(c);
        r->pbFeaturesSupported[0] = 0x03;    // drive erase supported and enabled
        r->pbFeaturesSupported[0] |= 0x44;   // VOD, split mirror
        r->pbFeaturesSupported[1] = 0x14;    // RAID 50, RAID 60
        r->pbFeaturesSupported[4] = 0x44;    // move LUN, online split mirror
        r->pbFeaturesSupported[5] = 0x01;    // N-way mirroring
        r->pbFeaturesSupported[10] = 0x07;   // performant, low and automated low power modes
        text(r->sVendorID, "VELAR");
        text(r->sProductID, c.model);
        text(r->sPartNumber, "SIM-" + c.model, '\0');
        r->dwFixedStructureLength = sizeof(IDENTIFY_CONTROLLER);
    }
    if (c.maxPhysical > 128) {
        addExtendedMap(bytes, kPresent.offsetField, mapBytes(c.maxPhysical));
        addExtendedMap(bytes, kExternal.offsetField, mapBytes(c.maxPhysical));
        addExtendedMap(bytes, kNonDisk.offsetField, mapBytes(c.maxPhysical));
    }
    for (const auto& d : c.drives) {
        setBit(bytes, c.maxPhysical, kPresent, d.index);
        if (!d.port.empty() && d.port.back() == 'E') setBit(bytes, c.maxPhysical, kExternal, d.index);
    }
    for (const auto& e : c.enclosures) {
        setBit(bytes, c.maxPhysical, kPresent, e.index);
        setBit(bytes, c.maxPhysical, kNonDisk, e.index);
    }
    view<IDENTIFY_CONTROLLER>(bytes)->dwTotalStructureLength = std::uint32_t(bytes.size());
    return bytes;
}

std::vector<std::uint8_t> identifyLogicalDrive(const ControllerSpec& c, const Machine::ControllerState& s, unsigned n) {
    auto bytes = blank<IDENTIFY_LOGICAL_DRIVE>();
    auto* r = view<IDENTIFY_LOGICAL_DRIVE>(bytes);
    auto it = s.config.find(n);
    if (it == s.config.end() || !assignedDrives(it->second)) return bytes;
    const auto* config = view<LOGICAL_DRIVE_CONFIG>(it->second);
    const std::uint64_t blocks = logicalDriveBlocks(s, n);
    r->wBlockSize = 512;
    r->dwBlocksOnVolume = std::uint32_t(std::min<std::uint64_t>(blocks, 0xFFFFFFFF));
    r->logicalDriveParamTable = config->logicalDriveParamTable;
    r->bFaultToleranceMode = std::uint8_t(config->wFaultToleranceMode);
    r->dwVolumeIdentifier = config->dwSignature;
    auto label = s.labels.find(n);
    if (label != s.labels.end()) text(r->sVolumeLabel, label->second, '\0');
    r->qwBigBlocksInLogicalDrive = blocks;
    auto id = volumeIdentifier(c, n);
    std::memcpy(r->bPage83Identifier, id.data(), id.size());
    return bytes;
}

// The topology's logical drive that record n still is: the controller has not
// written another configuration under that number since (the signature of a
// record built from the topology derives from the controller and the number).
const LogicalDriveSpec* topologyDrive(const ControllerSpec& c, const Machine::ControllerState& s, unsigned n) {
    auto it = s.config.find(n);
    if (it == s.config.end() || it->second.size() < sizeof(LOGICAL_DRIVE_CONFIG)) return nullptr;
    if (view<LOGICAL_DRIVE_CONFIG>(it->second)->dwSignature != hashOf(c.serial + "/" + std::to_string(n))) return nullptr;
    for (const auto& ld : c.logicalDrives)
        if (ld.number == n) return &ld;
    return nullptr;
}

std::vector<std::uint8_t> logicalDriveStatus(const ControllerSpec& c, const Machine::ControllerState& s, unsigned n) {
    auto bytes = blank<LOGICAL_DRIVE_STATUS>();
    const std::size_t extended[] = {
        offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedDriveFailureMap),
        offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedReplacementDriveMap),
        offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedActiveSpareMap),
        offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedReplacedMarkedOKMap),
        offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedRedundantPathFailureMap),
    };
    if (c.maxPhysical > 128)
        for (std::size_t field : extended) addExtendedMap(bytes, field, mapBytes(c.maxPhysical));
    auto* r = view<LOGICAL_DRIVE_STATUS>(bytes);
    r->wMaximumPhysicalDevicesSupported = std::uint16_t(c.maxPhysical);
    r->dwFixedStructureLength = sizeof(LOGICAL_DRIVE_STATUS);
    auto it = s.config.find(n);
    if (it == s.config.end() || !assignedDrives(it->second)) {
        r->bUnitStatus = 2;   // not configured
    } else {
        const auto* config = view<LOGICAL_DRIVE_CONFIG>(it->second);
        unsigned failed = 0;
        for (unsigned index : readMap(it->second, c.maxPhysical, kDataDrives)) {
            if (index < c.drives.size() && c.drives[index].status != "ok") {
                ++failed;
                setBit(bytes, c.maxPhysical, kFailed, index);
            }
        }
        const LogicalDriveSpec* spec = topologyDrive(c, s, n);
        const ArraySpec* array = spec ? c.findArray(spec->array) : nullptr;
        std::vector<unsigned> active;
        if (array)
            for (const auto& location : array->activeSpares) active.push_back(c.findDrive(location)->index);
        // Each failed data drive has a spare standing in for it, as long as
        // the spares last.
        auto spares = readMap(it->second, c.maxPhysical, kSpareDrives);
        for (unsigned i = 0; i < failed && i < spares.size(); ++i) active.push_back(spares[i]);
        // The drive each active spare replaces: the failed data drives in
        // order (the first active spare the first failed drive).
        std::vector<unsigned> replaced;
        for (unsigned index : readMap(it->second, c.maxPhysical, kDataDrives))
            if (index < c.drives.size() && c.drives[index].status != "ok") replaced.push_back(index);
        const std::size_t replacedField = offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedSpareToReplaceMap);
        if (c.maxPhysical > 128) addExtendedMap(bytes, replacedField, 2 * std::size_t(c.maxPhysical));
        for (std::size_t k = 0; k < active.size(); ++k) {
            setBit(bytes, c.maxPhysical, kActiveSpares, active[k]);
            if (k >= replaced.size()) continue;
            if (c.maxPhysical > 128)
                putLittle(&bytes[std::size_t(getLittle(&bytes[replacedField], 2)) + 2 * active[k]], 2, replaced[k]);
            else if (active[k] < 128)
                bytes[offsetof(LOGICAL_DRIVE_STATUS, pbBigSpareToReplaceMap) + active[k]] = std::uint8_t(replaced[k]);
        }
        r = view<LOGICAL_DRIVE_STATUS>(bytes);
        const unsigned tolerance = config->wFaultToleranceMode == 0 ? 0 : config->wDrivesConsumedForFaultTolerance;
        r->bUnitStatus = failed == 0 ? 0 : failed <= tolerance ? 3 : 1;
        // Parity initialisation runs on a healthy logical drive only.
        if (failed == 0 && spec && spec->state == "rpi-in-progress") r->bUnitStatus = 18;
        if (failed == 0 && spec && spec->state == "rpi-queued") r->bUnitStatus = 19;
        r->bBigDriveRebuilding = 0xFF;
        r->wExtendedDriveRebuilding = 0xFFFF;
        for (const auto& ld : c.logicalDrives) {
            if (ld.number != n) continue;
            // An array with spares has them designated for its logical drives.
            if (const ArraySpec* array = c.findArray(ld.array); array && !array->spares.empty()) r->bSpareStatus = 0x01;
            if (ld.state.empty() || ld.state == "ok" || ld.state.rfind("rpi-", 0) == 0) break;
            static const std::map<std::string, std::uint8_t> kCodes = {
                {"rebuilding", 5}, {"ready-for-rebuild", 4}, {"expanding", 10},
                {"queued-expansion", 12}, {"erasing", 0}, {"parity-init", 18}};
            r->bUnitStatus = kCodes.at(ld.state);
            if (ld.state == "erasing") r->bUnitFlags |= 0x80;
            if (ld.left > 0xFFFFFFFEull) {
                r->dwBlocksLeftToRecover = 0xFFFFFFFF;
                r->qwBigBlocksLeftToRecover = ld.left;
            } else {
                r->dwBlocksLeftToRecover = std::uint32_t(ld.left);
            }
            for (std::size_t i = 0; i < ld.rebuild.size(); ++i) {
                const unsigned index = c.findDrive(ld.rebuild[i])->index;
                setBit(bytes, c.maxPhysical, kReplacement, index);
                r = view<LOGICAL_DRIVE_STATUS>(bytes);
                if (i == 0 && index < 0xFF) r->bBigDriveRebuilding = std::uint8_t(index);
                else if (i == 0) r->wExtendedDriveRebuilding = std::uint16_t(index);
            }
            break;
        }
    }
    view<LOGICAL_DRIVE_STATUS>(bytes)->dwTotalStructureLength = std::uint32_t(bytes.size());
    return bytes;
}

// The bus index under which the bus parameters sense reports the enclosure
// on a port and box; the discovery files enclosure processors, expanders and
// drives under the enclosure whose bus index equals their box index field.
// 0xFF: not in an enclosure (the controller's own).
std::uint8_t boxIndexOf(const ControllerSpec& c, const std::string& port, unsigned box) {
    for (const auto& e : c.enclosures)
        if (e.port == port && e.box == box) return std::uint8_t(c.busOf(e));
    return 0xFF;
}

std::vector<std::uint8_t> identifyPhysicalDrive(const ControllerSpec& c, const Machine::ControllerState& s,
                                                const DriveSpec& d) {
    auto bytes = blank<PHYSICAL_DRIVE_STATUS>();
    auto* r = view<PHYSICAL_DRIVE_STATUS>(bytes);
    const unsigned value = d.index + 256;
    r->bSCSIBus = std::uint8_t(value >> 8);
    r->bSCSIID = std::uint8_t(value & 0xFF);
    r->wLogicalBlockSize = std::uint16_t(d.blockSize);
    r->dwTotalBlocks = std::uint32_t(std::min<std::uint64_t>(d.blocks, 0xFFFFFFFF));
    r->qwBIGTotalBlockCount = d.blocks;
    std::string model = d.vendor;
    model.resize(8, ' ');
    text(r->sDriveModel, model + d.model);
    text(r->sDriveSerialNumber, d.serial);
    text(r->sDriveFirmwareRevision, d.firmware);
    r->bDeviceFlags = d.status == "ok" ? 0x03 : 0x00;
    r->bLastFailureReason = d.status == "ok" ? 0 : 1;
    text(r->sPhysicalPort, d.port);
    r->bPhysicalBox = std::uint8_t(d.box);
    r->bPhysicalBay = std::uint8_t(d.bay);
    r->bBoxIndex = boxIndexOf(c, d.port, d.box);
    r->dwRPM = d.solidState() ? 1 : d.rpm;
    r->bDeviceType = d.interface == "sata" ? 1 : 2;
    r->bLogicalBlocksPerPhysicalBlock = std::uint8_t(d.blocksPerPhysicalShift);
    r->bCurrentTemperature = 32;
    r->bTemperatureThreshold = 60;
    r->bMaximumTemperature = 40;
    putBig(r->bWWID, 4, 0x50014C50);
    putBig(r->bWWID + 4, 4, hashOf(d.serial));
    // The drive hangs on one connector; the others are unused.
    r->bConnectorMode = connectorMode(c);
    std::fill(std::begin(r->bConnectorInfo), std::end(r->bConnectorInfo), std::uint8_t(0xFF));
    r->bConnectorInfo[0] = connectionOf(c, d.port);
    // An erased drive stays with the controller until it is returned to use.
    if (s.erasing.count(d.index)) r->wExtraDeviceFlags |= 0x0010;
    // A drive in a box with a second path is reached over both, the first
    // active, as the box's own processor is.
    for (const auto& e : c.enclosures) {
        if (e.port != d.port || e.box != d.box || e.path2.empty()) continue;
        r->bRedundantPathPresentMap = e.path2Failed ? 0x01 : 0x03;
        r->bRedundantPathFailureMap = e.path2Failed ? 0x02 : 0x00;
        r->bActivePathNumber = 0;
        text(r->sMultiPathPort1, e.port);
        text(r->sMultiPathPort2, e.path2);
        r->bMultiPathBox1 = std::uint8_t(e.box);
        r->bMultiPathBox2 = std::uint8_t(e.box);
    }
    // Bit 10: the wear figures are valid; bit 9: the wear-out limit tripped.
    if (d.controllerWear && d.solidState()) r->wExtraDeviceFlags |= 0x0400 | (d.wearTrip ? 0x0200 : 0);
    r->bSanitizeEraseSupport = sanitizeSupport(d);
    const auto times = sanitizeTimes(d);
    r->wMaxOverwriteTime = times[0];
    r->wMaxBlockEraseTime = times[1];
    r->wMaxCryptoEraseTime = times[2];
    r->bTrevianDriveStamped = d.stamped ? 1 : 0;
    r->dwReservedBlocks = std::uint32_t(std::min<std::uint64_t>(d.risStart + d.risBlocks, 0xFFFFFFFF));
    if (d.ris != "none") {
        r->qwRISStartingLBA = d.risStart;
        r->dwRISSize = d.risBlocks;
    }
    r->wPHYCount = d.interface == "sata" ? 1 : 2;
    // Phy 0 links to the box's expander or to the controller; a SAS drive's
    // second phy waits unattached for a second path.
    std::fill(std::begin(r->bPHYConnectedDeviceType), std::end(r->bPHYConnectedDeviceType), std::uint8_t(0xFF));
    r->wPHYToAttachedDeviceIndex[0] = 0xFFFF;
    r->bPHYConnectedDeviceType[0] = 1;
    for (const auto& x : c.expanders)
        if (x.port == d.port && x.box == d.box) {
            r->bPHYConnectedDeviceType[0] = 2;
            r->wPHYToAttachedDeviceIndex[0] = std::uint16_t(x.index);
        }
    r->bNegotiatedLinkRate[0] = d.interface == "sata" ? 10 : 11;   // 6 or 12 Gb/s
    r->bMaxLinkRate[0] = r->bNegotiatedLinkRate[0];
    if (r->wPHYCount > 1) r->bMaxLinkRate[1] = 11;
    if (d.interface == "sata") r->bEvenMoreDeviceFlags |= 0xC0;   // NCQ capable and enabled
    putText(r->bLongConnectorName, sizeof r->bLongConnectorName, d.port, '\0');
    putBig(r->bDeviceUniqueID, 4, 0x5001C5E0);
    putBig(r->bDeviceUniqueID + 4, 4, hashOf(d.serial));
    putBig(r->bDeviceUniqueID + 8, 4, hashOf(d.serial + "/id"));
    putBig(r->bDeviceUniqueID + 12, 4, d.index);
    return bytes;
}

// The monitoring-and-performance counters of a stamped drive. Counters the
// drive does not keep read all ones.
std::vector<std::uint8_t> mnpStatistics(const DriveSpec& d) {
    std::vector<std::uint8_t> bytes(512, 0);
    putText(&bytes[0], 20, d.serial, '\0');
    putText(&bytes[20], 8, d.firmware, '\0');
    putLittle(&bytes[68], 4, 1234 * 60 + 59);        // reference time, minutes
    putLittle(&bytes[72], 8, 987654321);             // sectors read
    putLittle(&bytes[80], 4, 2);                     // hard read errors
    putLittle(&bytes[84], 4, 7);                     // retry-recovered read errors
    putLittle(&bytes[88], 8, 31);                    // ECC-recovered read errors
    putLittle(&bytes[96], 8, 123456789);             // sectors written
    putLittle(&bytes[104], 4, 0);                    // hard write errors
    putLittle(&bytes[108], 4, 3);                    // retry-recovered write errors
    putLittle(&bytes[112], 8, ~std::uint64_t(0));    // seek count: not kept
    putLittle(&bytes[120], 8, 0);                    // seek errors
    putLittle(&bytes[150], 2, 0xFFFF);               // DRQ time-outs: not kept
    putLittle(&bytes[152], 2, 4);                    // other time-outs
    putLittle(&bytes[156], 2, 1);                    // spin retries
    putLittle(&bytes[182], 4, 5);                    // hot plugs
    putLittle(&bytes[198], 2, 6);                    // media failures
    putLittle(&bytes[208], 4, 0xFFFFFFFF);           // predictive failures, shown as they are
    return bytes;
}

// Enclosure processors are identified with the same page as drives.
std::vector<std::uint8_t> identifyEnclosureProcessor(const ControllerSpec& c, const EnclosureSpec& e) {
    auto bytes = blank<PHYSICAL_DRIVE_STATUS>();
    auto* r = view<PHYSICAL_DRIVE_STATUS>(bytes);
    const unsigned value = e.index + 256;
    r->bSCSIBus = std::uint8_t(value >> 8);
    r->bSCSIID = std::uint8_t(value & 0xFF);
    std::string model = e.vendor;
    model.resize(8, ' ');
    std::string product = e.sepProduct.empty() ? e.model : e.sepProduct;
    product.resize(16, ' ');
    text(r->sDriveModel, model + product, '\0');
    text(r->sDriveSerialNumber, e.serial, '\0');
    text(r->sDriveFirmwareRevision, e.firmware, '\0');
    text(r->sPhysicalPort, e.port);
    r->bPhysicalBox = std::uint8_t(e.box);
    r->bBoxIndex = boxIndexOf(c, e.port, e.box);
    r->bConnectorMode = connectorMode(c);
    std::fill(std::begin(r->bConnectorInfo), std::end(r->bConnectorInfo), std::uint8_t(0xFF));
    r->bConnectorInfo[0] = connectionOf(c, e.port);
    r->bDeviceType = 6;   // enclosure processor
    // A box with a second path: the processor is reached over both, the
    // first active.
    if (!e.path2.empty()) {
        r->bRedundantPathPresentMap = e.path2Failed ? 0x01 : 0x03;
        r->bRedundantPathFailureMap = e.path2Failed ? 0x02 : 0x00;
        r->bActivePathNumber = 0;
        text(r->sMultiPathPort1, e.port);
        text(r->sMultiPathPort2, e.path2);
        r->bMultiPathBox1 = std::uint8_t(e.box);
        r->bMultiPathBox2 = std::uint8_t(e.box);
    }
    putBig(r->bWWID, 4, 0x50014C50);
    putBig(r->bWWID + 4, 4, hashOf(e.serial));
    putText(r->bLongConnectorName, sizeof r->bLongConnectorName, e.port, '\0');
    return bytes;
}

// Expanders too; phy i serves the i-th drive of the expander's box.
std::vector<std::uint8_t> identifyExpander(const ControllerSpec& c, const ExpanderSpec& x) {
    auto bytes = blank<PHYSICAL_DRIVE_STATUS>();
    auto* r = view<PHYSICAL_DRIVE_STATUS>(bytes);
    std::string vendor = x.vendor;
    vendor.resize(8, ' ');
    text(r->sDriveModel, vendor + x.model, '\0');
    // The product identification stands where a drive keeps its serial number.
    text(r->sDriveSerialNumber, x.model, '\0');
    text(r->sDriveFirmwareRevision, x.firmware, '\0');
    text(r->sPhysicalPort, x.port);
    r->bPhysicalBox = std::uint8_t(x.box);
    r->bBoxIndex = boxIndexOf(c, x.port, x.box);
    r->bDeviceType = 5;
    putBig(r->bWWID, 4, 0x50014C50);
    putBig(r->bWWID + 4, 4, hashOf(x.serial));
    putText(r->bLongConnectorName, sizeof r->bLongConnectorName, x.port, '\0');
    // One path, the active one.
    r->bRedundantPathPresentMap = 0x01;
    r->bActivePathNumber = 0;
    text(r->sMultiPathPort1, x.port);
    r->bMultiPathBox1 = std::uint8_t(x.box);
    r->wPHYCount = std::uint16_t(x.phys);
    std::fill(std::begin(r->bPHYConnectedDeviceType), std::end(r->bPHYConnectedDeviceType), std::uint8_t(0xFF));
    std::fill(std::begin(r->bMaxLinkRate), std::end(r->bMaxLinkRate), std::uint8_t(11));
    unsigned phy = 0;
    for (const auto& d : c.drives) {
        if (d.port != x.port || d.box != x.box || phy >= x.phys || phy >= std::size(r->bPHYConnectedDeviceType))
            continue;
        r->bPHYConnectedDeviceType[phy] = 1;   // end device
        r->wPHYToAttachedDeviceIndex[phy] = std::uint16_t(d.index);
        r->bNegotiatedLinkRate[phy] = d.interface == "sata" ? 10 : 11;
        ++phy;
    }
    return bytes;
}

// A tape device answers identify with its place and, on the tape list, a
// block size only when it is a 4K-native disk.
std::vector<std::uint8_t> identifyTape(const ControllerSpec& c, const TapeSpec& t) {
    auto bytes = blank<PHYSICAL_DRIVE_STATUS>();
    auto* r = view<PHYSICAL_DRIVE_STATUS>(bytes);
    const unsigned value = t.index + 256;
    r->bSCSIBus = std::uint8_t(value >> 8);
    r->bSCSIID = std::uint8_t(value & 0xFF);
    r->wLogicalBlockSize = t.type == "disk4k" ? 4096 : 0;
    std::string model = t.vendor;
    model.resize(8, ' ');
    text(r->sDriveModel, model + t.model);
    text(r->sDriveSerialNumber, t.serial);
    text(r->sDriveFirmwareRevision, t.firmware);
    text(r->sPhysicalPort, t.port);
    const bool inBox = boxIndexOf(c, t.port, t.box) != 0xFF;
    r->bPhysicalBox = inBox ? std::uint8_t(t.box) : 0xFF;
    r->bPhysicalBay = inBox ? std::uint8_t(t.bay) : 0xFF;
    r->bBoxIndex = boxIndexOf(c, t.port, t.box);
    r->bDeviceType = 2;
    putText(r->bLongConnectorName, sizeof r->bLongConnectorName, t.port, '\0');
    return bytes;
}

// The three inquiry answers the controller collects for a tape device:
// standard data, unit serial number page and the maker's own page.
std::vector<std::uint8_t> tapeSpecialInquiry(const TapeSpec& t) {
    auto bytes = blank<PASS_THROUGH_SPECIAL_INQUIRY>();
    view<PASS_THROUGH_SPECIAL_INQUIRY>(bytes)->dwNumberInquiryCommands = 3;
    std::uint8_t* raw = bytes.data();
    const std::uint8_t type = t.type == "tape" ? 0x01 : t.type == "optical" ? 0x05 : 0x00;
    // A drive in its disaster-recovery boot mode presents itself as optical.
    std::uint8_t* standard = raw + 14;
    standard[0] = t.recovery ? 0x05 : type;
    standard[1] = 0x80;   // removable medium
    standard[2] = 0x06;
    standard[3] = 0x02;
    standard[4] = 91;
    putText(standard + 8, 8, t.vendor);
    putText(standard + 16, 16, t.model);
    putText(standard + 32, 4, t.firmware);
    if (t.recovery) putText(standard + 44, 3, "DR-");
    std::uint8_t* serialPage = raw + 280;
    serialPage[0] = type;
    serialPage[1] = 0x80;
    serialPage[3] = std::uint8_t(std::min<std::size_t>(t.serial.size(), 64));
    putText(serialPage + 4, 64, t.serial, '\0');
    std::uint8_t* own = raw + 546;
    own[0] = type;
    own[1] = 0xC0;
    own[3] = 36;
    putText(own + 8, 8, "VELAR");
    putText(own + 16, 16, t.model);
    putText(own + 32, 4, t.firmware);
    return bytes;
}

std::vector<std::uint8_t> busParameters(const ControllerSpec& c, unsigned bus) {
    auto bytes = blank<SENSE_BUS_PARAMETERS>();
    if (c.maxPhysical > 128) {
        addExtendedMap(bytes, kInstalled.offsetField, mapBytes(c.maxPhysical));
        addExtendedMap(bytes, kBusMap.offsetField, mapBytes(c.maxPhysical));
        addExtendedMap(bytes, offsetof(SENSE_BUS_PARAMETERS, wOffsetToExtendedBoxMap), mapBytes(c.maxPhysical));
    }
    const EnclosureSpec* found = nullptr;
    for (const auto& e : c.enclosures)
        if (c.busOf(e) == bus) found = &e;
    if (found) {
        const EnclosureSpec& e = *found;
        auto* r = view<SENSE_BUS_PARAMETERS>(bytes);
        r->boxInquiryData.bPeripheralType = 0x0D;
        r->boxInquiryData.bAdditionalLength = 31;
        text(r->boxInquiryData.sVendorID, e.vendor);
        text(r->boxInquiryData.sProductID, e.model);
        text(r->boxInquiryData.sProductRevision, e.firmware);
        r->bInquiryValid = 1;
        r->bPhysicalBox = std::uint8_t(e.box);
        text(r->sPhysicalPort, e.port);
        r->bBayCount = std::uint8_t(e.bays);
        text(r->sChassisSerialNumber, e.serial, '\0');
        r->wConnectionFlags = !e.port.empty() && e.port.back() == 'E' ? 0x0001 : 0x0000;   // external
        putText(r->bLongConnectorName, sizeof r->bLongConnectorName, e.port, '\0');
        // Fan, temperature and power supply sensing: a sensor the box lacks
        // leaves its valid bit clear; a single power supply is not redundant.
        std::uint8_t valid = 0, alarm = 0, temperature = 0;
        if (e.fan != "none") valid |= 0x01;
        if (e.temperature != "none") valid |= 0x02;
        if (e.power != "single") valid |= 0x08;
        if (e.fan == "degraded") alarm |= 0x10;
        if (e.fan == "failed") alarm |= 0x01;
        if (e.power == "degraded") alarm |= 0x08;
        if (e.temperature == "warning") temperature |= 0x01;
        if (e.temperature == "critical") temperature |= 0x02;
        r->alarmData.bValidAlarmBits = valid;
        r->alarmData.bAlarmStatus = alarm;
        r->alarmData.bTempStatus = temperature;
        r->bSEPCount = e.pic ? 2 : 1;
        r->bSEPDeviceTypes[0] = 1;
        r->wSEPDeviceNumbers[0] = std::uint16_t(e.index);
        std::uint8_t* raw = bytes.data();
        if (e.pic) {
            r->bSEPDeviceTypes[1] = 5;   // backplane microcontroller
            raw[1190] = 3;               // application firmware
            raw[1191] = 1;               // boot loader firmware
            raw[1192] = 1;
            putText(raw + 1194, 16, "SIM PIC", ' ');
        }
        // A second path: both reach the box at the same box number; path 0
        // is active.
        if (!e.path2.empty()) {
            r->bRedundantPathPresentMap = e.path2Failed ? 0x01 : 0x03;
            r->bRedundantPathFailureMap = e.path2Failed ? 0x02 : 0x00;
            r->bActivePathNumber = 0;
            text(r->sMultiPathPort1, e.port);
            text(r->sMultiPathPort2, e.path2);
            r->bMultiPathBox1 = std::uint8_t(e.box);
            r->bMultiPathBox2 = std::uint8_t(e.box);
        }
        for (const auto& d : c.drives) {
            if (d.port != e.port || d.box != e.box) continue;
            setBit(bytes, c.maxPhysical, kBusMap, d.index);
            setBit(bytes, c.maxPhysical, kInstalled, d.index);
        }
        for (const auto& t : c.tapes)
            if (t.port == e.port && t.box == e.box) setBit(bytes, c.maxPhysical, kBusMap, t.index);
        // A broken reply: the bay map said to lie elsewhere.
        if (e.busMapOffset >= 0) putLittle(&bytes[kBusMap.offsetField], 2, unsigned(e.busMapOffset));
    }
    auto* r = view<SENSE_BUS_PARAMETERS>(bytes);
    r->wMaximumPhysicalDevicesSupported = std::uint16_t(c.maxPhysical);
    r->dwFixedStructureLength = sizeof(SENSE_BUS_PARAMETERS);
    r->dwTotalStructureLength = std::uint32_t(bytes.size());
    return bytes;
}

std::vector<std::uint8_t> subsystemInformation(const ControllerSpec& c) {
    auto bytes = blank<SUBSYSTEM_PARAMETERS>();
    auto* r = view<SUBSYSTEM_PARAMETERS>(bytes);
    r->bControllerSlotNumber = std::uint8_t(c.slot);
    text(r->sControllerSerialNumber, c.serial, '\0');
    text(r->sChassisSerialNumber, "SIMCHASSIS01", '\0');
    // The controller's own SAS address, the base of its ports' addresses.
    putBig(r->bPortName, 4, 0x50014C50);
    putBig(r->bPortName + 4, 4, hashOf("wwn:" + c.serial));
    if (c.cacheMiB) {
        text(r->sCacheSerialNumber, "CM" + c.serial, '\0');
        r->bCacheModuleTemperature = kCacheModuleTemperature;
        r->bSupercapTemperature = kSupercapTemperature;
    }
    r->bInternalPortCount = std::uint8_t(std::min<std::size_t>(c.internalPorts.size(), 8));
    r->bExternalPortCount = std::uint8_t(std::min<std::size_t>(c.externalPorts.size(), 8));
    // Ports are numbered internal ones first; each is a four-phy connector
    // with a SAS address of its own and the controller's mode.
    const std::uint8_t mode = connectorMode(c);
    auto port = [&](PHYSICAL_PORT_INFO& info, ADDITIONAL_PHYSICAL_PORT_INFO& more, LONG_CONNECTOR_NAME& name,
                    const std::string& label, unsigned number) {
        text(info.sPhysicalPort, label);
        info.qwControllerPhyMap = 0xFull << (4 * number);
        putBig(more.bSASAddress, 4, 0x50014C50);
        putBig(more.bSASAddress + 4, 4, hashOf(c.serial) + number);
        more.bConnectionNumber = std::uint8_t(number);
        more.bConnectionMode = mode;
        more.bConnModeSupport = 0x07;
        putText(name.bConnectorName, 8, label, '\0');
    };
    for (unsigned i = 0; i < r->bInternalPortCount; ++i)
        port(r->internalPortInfo[i], r->additionalInternalPortInfo[i], r->longConnectorNameInternal[i],
             c.internalPorts[i], i);
    for (unsigned i = 0; i < r->bExternalPortCount; ++i)
        port(r->externalPortInfo[i], r->additionalExternalPortInfo[i], r->longConnectorNameExternal[i],
             c.externalPorts[i], r->bInternalPortCount + i);
    // Managed cables of the maker's own, connected and healthy; internal and
    // external port i share record i.
    for (unsigned i = 0; i < 8; ++i) {
        for (const auto* ports : {&c.internalPorts, &c.externalPorts}) {
            if (i >= ports->size() || std::find(c.cables.begin(), c.cables.end(), (*ports)[i]) == c.cables.end())
                continue;
            MANAGED_CABLE_INFO& cable = r->managedCableInfo[i];
            cable.dwCableState = 0x1;
            putText(cable.bVendorPartNumber, sizeof cable.bVendorPartNumber, "SIMCBL-" + (*ports)[i], '\0');
            putText(cable.bVendorRevision, sizeof cable.bVendorRevision, "A1", '\0');
            putText(cable.bVendorSerialNumber, sizeof cable.bVendorSerialNumber, "CBL" + c.serial.substr(0, 6) + (*ports)[i], '\0');
            cable.wCableLength = 100;   // centimetres
        }
    }
    text(r->sProductID, c.model);
    r->bControllerTemperature = kControllerTemperature;
    if (c.cacheMiB) {
        r->wCacheModuleDataWidth = 72;     // bits, with ECC
        r->wCacheModuleXferRate = 2133;    // mega-transfers per second
    }
    r->dwCurrentControllerPowermW = 11500;
    r->dwTotalStructureLength = sizeof(SUBSYSTEM_PARAMETERS);
    return bytes;
}

// An external enclosure's controller as the controller's identify reports
// it: vendor and model, firmware, port, world wide id, and one path (0).
std::vector<std::uint8_t> identifyExternalController(const ExternalSpec& e) {
    auto bytes = blank<PHYSICAL_DRIVE_STATUS>();
    putText(&bytes[12], 8, e.vendor, '\0');
    putText(&bytes[20], 16, e.model, '\0');
    putText(&bytes[92], 8, e.firmware, '\0');
    putText(&bytes[112], 2, e.port, '\0');
    putBig(&bytes[142], 4, 0x50014C50);
    putBig(&bytes[146], 4, hashOf(e.serial));
    bytes[1736] = 0x01;
    bytes[1738] = 0;
    putText(&bytes[1739], 2, e.port, '\0');
    return bytes;
}

std::vector<std::uint8_t> mirrorPairs(const ControllerSpec& c, const Machine::ControllerState& s, unsigned n) {
    auto bytes = blank<MIRROR_DRIVE_PAIR_INFO>();
    if (c.maxPhysical > 256)
        addExtendedMap(bytes, offsetof(MIRROR_DRIVE_PAIR_INFO, wOffsetToExtendedPairedDrive), 2 * std::size_t(c.maxPhysical));
    auto* r = view<MIRROR_DRIVE_PAIR_INFO>(bytes);
    std::fill(std::begin(r->pwPairedDrive), std::end(r->pwPairedDrive), std::uint16_t(0xFFFF));
    r->wMaximumPhysicalDrivesPerLogicalUnit = 128;
    r->dwFixedStructureLength = sizeof(MIRROR_DRIVE_PAIR_INFO);
    auto it = s.config.find(n);
    auto place = [&](unsigned from, unsigned to) {
        if (c.maxPhysical > 256) {
            const std::size_t at = std::size_t(getLittle(&bytes[offsetof(MIRROR_DRIVE_PAIR_INFO, wOffsetToExtendedPairedDrive)], 2));
            putLittle(&bytes[at + 2 * from], 2, to);
        }
        if (from < 256) putLittle(&bytes[2 * from], 2, to);
    };
    const LOGICAL_DRIVE_CONFIG* config =
        it != s.config.end() && assignedDrives(it->second) ? view<LOGICAL_DRIVE_CONFIG>(it->second) : nullptr;
    if (config != nullptr && config->wFaultToleranceMode == 2) {
        auto drives = readMap(it->second, c.maxPhysical, kDataDrives);
        const std::size_t half = drives.size() / 2;
        for (std::size_t i = 0; i < half; ++i) {
            place(drives[i], drives[i + half]);
            place(drives[i + half], drives[i]);
        }
    } else if (config != nullptr && config->bNumberOfParityGroups > 1) {
        // RAID 50 and 60: each drive's entry is its parity group, the
        // drives split into equal groups in drive order.
        auto drives = readMap(it->second, c.maxPhysical, kDataDrives);
        const std::size_t groups = config->bNumberOfParityGroups;
        for (std::size_t i = 0; i < drives.size(); ++i) place(drives[i], unsigned(i * groups / drives.size()));
    }
    view<MIRROR_DRIVE_PAIR_INFO>(bytes)->dwTotalStructureLength = std::uint32_t(bytes.size());
    return bytes;
}

std::vector<std::uint8_t> expansionAbility(const ControllerSpec& c) {
    auto bytes = blank<SENSE_EXPANSION_ABILITY>();
    if (c.maxLogical > 32)
        addExtendedMap(bytes, offsetof(SENSE_EXPANSION_ABILITY, wOffsetToExtendedTransformationCapabilityStatus),
                       c.maxLogical);
    auto* r = view<SENSE_EXPANSION_ABILITY>(bytes);
    r->wMaximumLogicalDevicesSupported = std::uint16_t(c.maxLogical);
    r->dwFixedStructureLength = sizeof(SENSE_EXPANSION_ABILITY);
    r->dwExpansionMemorySize = c.cacheMiB;
    r->dwTotalStructureLength = std::uint32_t(bytes.size());
    return bytes;
}

// Erase states: one 16-bit word per physical drive and per logical drive, in
// two arrays past the fixed part that offsets in bytes 0-3 and 4-7 locate.
constexpr unsigned kLogicalEraseKey = 0x10000;

std::vector<std::uint8_t> eraseState(const ControllerSpec& c, const Machine::ControllerState& s) {
    const std::size_t physical = sizeof(ERASE_STATE);
    const std::size_t logical = physical + 2 * std::size_t(c.maxPhysical);
    std::vector<std::uint8_t> bytes(logical + 2 * std::size_t(c.maxLogical), 0);
    auto* r = view<ERASE_STATE>(bytes);
    r->wMaximumPhysicalDevicesSupported = std::uint16_t(c.maxPhysical);
    r->wMaximumLogicalDevicesSupported = std::uint16_t(c.maxLogical);
    r->dwFixedStructureLength = sizeof(ERASE_STATE);
    r->wOffsetToPhysicalDriveEraseState = std::uint32_t(physical);
    r->wOffsetToLogicalDriveEraseState = std::uint32_t(logical);
    r->dwTotalStructureLength = std::uint32_t(bytes.size());
    // A logical drive the topology shows erasing: pattern 2, half done.
    for (const auto& ld : c.logicalDrives)
        if (ld.state == "erasing" && !s.erasing.count(kLogicalEraseKey + ld.number) && ld.number < c.maxLogical)
            putLittle(&bytes[logical + 2 * ld.number], 2, 0x3222);
    for (const auto& [key, word] : s.erasing) {
        if (key >= kLogicalEraseKey) {
            if (key - kLogicalEraseKey < c.maxLogical) putLittle(&bytes[logical + 2 * (key - kLogicalEraseKey)], 2, word);
        } else if (key < c.maxPhysical) {
            putLittle(&bytes[physical + 2 * key], 2, word);
        }
    }
    return bytes;
}

// An erase request carries one word per drive: 1 starts an erase with the
// pattern in bits 3-7, which the machine reports completed at once; 2 stops
// it or returns the erased drive to use.
void applyEraseRequest(const ControllerSpec& c, Machine::ControllerState& s, const std::vector<std::uint8_t>& request) {
    if (request.size() < sizeof(ERASE_STATE)) return;
    auto walk = [&](std::size_t offsetField, unsigned count, unsigned keyBase) {
        const std::size_t at = std::size_t(getLittle(&request[offsetField], 4));
        for (unsigned i = 0; i < count; ++i) {
            if (at < sizeof(ERASE_STATE) || at + 2 * std::size_t(i) + 2 > request.size()) break;
            const unsigned word = unsigned(getLittle(&request[at + 2 * i], 2));
            if ((word & 7) == 1) s.erasing[keyBase + i] = (word & 0xF8) | 3 | (100u << 8);
            else if ((word & 7) == 2) s.erasing.erase(keyBase + i);
        }
    };
    walk(offsetof(ERASE_STATE, wOffsetToPhysicalDriveEraseState), c.maxPhysical, 0);
    walk(offsetof(ERASE_STATE, wOffsetToLogicalDriveEraseState), c.maxLogical, kLogicalEraseKey);
}

// Surface analysis: one status word and pass figures per logical drive in
// the extended arrays (and the first 32 in the legacy ones). Parity volumes
// report their parity initialised, or, while the topology shows it running,
// 40 percent done.
std::vector<std::uint8_t> surfaceStatus(const ControllerSpec& c, const Machine::ControllerState& s) {
    auto bytes = blank<SURFACE_STATUS>();
    const std::size_t n = c.maxLogical;
    auto add = [&](std::size_t field, std::size_t width) {
        const std::size_t at = bytes.size();
        bytes.resize(at + n * width, 0);
        putLittle(&bytes[field], 4, at);
        return at;
    };
    const std::size_t status = add(offsetof(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisStatus), 2);
    const std::size_t passTime = add(offsetof(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisPassTime), 4);
    const std::size_t passCount = add(offsetof(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisPassCount), 4);
    add(offsetof(SURFACE_STATUS, dwOffsetToExtendedBlocksReassigned), 4);   // none reassigned
    const std::size_t percent = add(offsetof(SURFACE_STATUS, dwOffsetToExtendedInitializationPercentComplete), 1);
    for (const auto& [number, record] : s.config) {
        if (!assignedDrives(record) || number >= n) continue;
        const auto* config = view<LOGICAL_DRIVE_CONFIG>(record);
        const bool parity = config->wFaultToleranceMode == 3 || config->wFaultToleranceMode == 5;
        bool initialising = false;
        for (const auto& ld : c.logicalDrives) initialising |= ld.number == number && ld.state == "parity-init";
        const std::uint32_t time = 3600, count = 2;
        putLittle(&bytes[passTime + 4 * number], 4, time);
        putLittle(&bytes[passCount + 4 * number], 4, count);
        if (number < 32) {
            putLittle(&bytes[offsetof(SURFACE_STATUS, pdwSurfaceAnalysisPassTime) + 4 * number], 4, time);
            putLittle(&bytes[offsetof(SURFACE_STATUS, pdwSurfaceAnalysisPassCount) + 4 * number], 4, count);
        }
        if (!parity) continue;
        putLittle(&bytes[status + 2 * number], 2, initialising ? 0x00 : 0x05);
        if (initialising) bytes[percent + number] = 40;
    }
    return bytes;
}

std::vector<std::uint8_t> specialInquiry(const DriveSpec& d) {
    auto bytes = blank<PASS_THROUGH_SPECIAL_INQUIRY>();
    auto* r = view<PASS_THROUGH_SPECIAL_INQUIRY>(bytes);
    r->dwNumberInquiryCommands = 1;
    auto* inquiry = reinterpret_cast<std::uint8_t*>(&r->standardInquiryResponse);
    inquiry[0] = 0x00;
    inquiry[2] = 0x05;
    inquiry[4] = 31;
    putText(inquiry + 8, 8, d.vendor);
    putText(inquiry + 16, 16, d.model);
    putText(inquiry + 32, 4, d.firmware);
    return bytes;
}

// The temperature sensors the identify page announces (dwExtraControllerFlags
// bit 17): inlet, controller chip (the temperature of the subsystem
// information) and, with a cache module, the cache. Packed 47-byte records:
// current reading at 4, location at 10, a non-zero valid word at 13, the
// highest reading since power-on at 15.
std::vector<std::uint8_t> sensorInformation(const ControllerSpec& c) {
    struct Reading {
        std::uint8_t location;
        std::uint32_t current, highest;
    };
    std::vector<Reading> readings{{0, 24, 31}, {1, kControllerTemperature, 52}};
    if (c.cacheMiB) readings.push_back({6, kCacheModuleTemperature, 41});
    std::vector<bool> reported(readings.size(), true);
    if (!c.sensors.empty()) {
        readings.clear();
        reported.clear();
        for (const auto& sensor : c.sensors) {
            unsigned v[4] = {0, 0, 0, 1};
            std::sscanf(sensor.c_str(), "%u:%u:%u:%u", &v[0], &v[1], &v[2], &v[3]);
            readings.push_back({std::uint8_t(v[0]), v[1], v[2]});
            reported.push_back(v[3] != 0);
        }
    }
    // The reply holds 21 records at most.
    if (readings.size() > 21) readings.resize(21);
    auto bytes = blank<SENSOR_INFO>();
    auto* r = view<SENSOR_INFO>(bytes);
    r->dwNumberOfSensors = c.sensorCount >= 0 ? std::uint32_t(c.sensorCount) : std::uint32_t(readings.size());
    r->dwVersion = 1;
    r->dwSizeOfSensorInfoStructure = 47;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        std::uint8_t* entry = r->bData + 47 * i;
        putLittle(entry + 4, 4, readings[i].current);
        entry[10] = readings[i].location;
        putLittle(entry + 13, 2, reported[i] ? 1 : 0);
        putLittle(entry + 15, 4, readings[i].highest);
    }
    return bytes;
}

// Block read (0x20) and write (0x30) of a logical drive through the
// controller: the block field is the first block, the transfer field the
// number of 512-byte blocks.
void moveBlocks(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange, bool write) {
    auto& s = machine.state(index);
    const std::uint64_t blocks = logicalDriveBlocks(s, b.logicalDrive);
    if (blocks == 0) return exchange.checkCondition(5, 0x25);   // no such logical unit
    const std::uint64_t count = b.transfer;
    if (b.block > blocks || count > blocks - b.block) return exchange.checkCondition(5, 0x21);   // LBA out of range
    if (exchange.length < count * 512) return exchange.illegalRequest(0x24);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint8_t* block = exchange.data + i * 512;
        if (write) {
            s.blocks[{b.logicalDrive, b.block + i}].assign(block, block + 512);
        } else {
            auto it = s.blocks.find({b.logicalDrive, b.block + i});
            if (it == s.blocks.end()) std::memset(block, 0, 512);
            else std::memcpy(block, it->second.data(), 512);
        }
    }
    exchange.transferred = std::size_t(count * 512);
    if (write) machine.stateChanged();
}

void answerSense(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    auto& s = machine.state(index);
    auto send = [&](const std::vector<std::uint8_t>& data) { reply(exchange, data); };
    auto drive = [&]() -> const DriveSpec* {
        return b.physicalDrive < c.drives.size() ? &c.drives[b.physicalDrive] : nullptr;
    };
    if (configurationSense(machine, index, b, exchange) || cacheSense(machine, index, b, exchange)) return;
    switch (b.opcode) {
    case 0x11: return send(identifyController(c, s));
    case 0x10: return send(identifyLogicalDrive(c, s, b.logicalDrive));
    case 0x12:
        if (auto* stored = storedReply(s, key(0x12, b.logicalDrive & 0xFF))) return send(*stored);
        return send(logicalDriveStatus(c, s, b.logicalDrive));
    case 0x15: {
        if (const DriveSpec* d = drive()) return send(identifyPhysicalDrive(c, s, *d));
        for (const auto& e : c.enclosures)
            if (e.index == b.physicalDrive) return send(identifyEnclosureProcessor(c, e));
        for (const auto& x : c.expanders)
            if (x.index == b.physicalDrive) return send(identifyExpander(c, x));
        for (const auto& e : c.externals)
            if (e.number == b.physicalDrive) return send(identifyExternalController(e));
        for (const auto& t : c.tapes)
            if (t.index == b.physicalDrive) return send(identifyTape(c, t));
        return exchange.illegalRequest(0x24);
    }
    case 0x20: return moveBlocks(machine, index, b, exchange, false);
    case 0x59: return send(expansionAbility(c));
    case 0x5D:
        // A pair table stored for the logical drive stands in for the
        // computed one: tests set up layouts the topology cannot describe.
        if (auto* stored = storedReply(s, key(0x5D, b.logicalDrive & 0xFF))) return send(*stored);
        return send(mirrorPairs(c, s, b.logicalDrive));
    case 0x64: {
        if (auto* stored = storedReply(s, key(0x64))) return send(*stored);
        auto bytes = blank<CONTROLLER_PARAMETERS>();
        auto* r = view<CONTROLLER_PARAMETERS>(bytes);
        r->bNVRAMFlags = nvramFlags(c);
        r->bRebuildPriority = 1;
        r->bExpandPriority = 1;
        r->wQueueDepth = 0;
        // No mode change is pending on any connector.
        std::fill(std::begin(r->bConnectorMode), std::end(r->bConnectorMode), connectorMode(c));
        r->dwTotalStructureLength = sizeof(CONTROLLER_PARAMETERS);
        return send(bytes);
    }
    case 0x65: return send(busParameters(c, b.block & 0xFF));
    case 0x66: return send(subsystemInformation(c));
    case 0x70: {
        auto bytes = surfaceStatus(c, s);
        auto* r = view<SURFACE_STATUS>(bytes);
        r->wSurfaceDelay = 3;
        r->wMaximumLogicalDevicesSupported = std::uint16_t(c.maxLogical);
        r->wMaximumPhysicalDevicesSupported = std::uint16_t(c.maxPhysical);
        r->dwFixedStructureLength = sizeof(SURFACE_STATUS);
        r->dwTotalStructureLength = std::uint32_t(bytes.size());
        r->bMaxParallelScanLimit = 1;
        r->bCurrentParallelScanLimit = 1;
        if (auto* stored = storedReply(s, key(0x60)); stored && stored->size() >= 2)
            r->wSurfaceDelay = std::uint16_t(getLittle(stored->data(), 2));
        return send(bytes);
    }
    case 0x72: {
        auto bytes = blank<MNP_STATUS>();
        if (auto* stored = storedReply(s, key(0x62)); stored && stored->size() >= 2)
            view<MNP_STATUS>(bytes)->wMNPDelay = std::uint16_t(getLittle(stored->data(), 2));
        return send(bytes);
    }
    case 0x78: return send(sensorInformation(c));
    case 0xE5: return send(eraseState(c, s));
    case 0xEE: {
        // A new power mode is configured at once and operational after a reboot.
        auto bytes = blank<GET_POWER_MODE>();
        constexpr std::uint32_t kPerformant = 4;
        std::uint32_t configured = kPerformant;
        if (auto* stored = storedReply(s, key(0xEE)); stored && stored->size() >= 4)
            configured = std::uint32_t(getLittle(stored->data(), 4));
        auto* r = view<GET_POWER_MODE>(bytes);
        r->dwPowerModeOperational = kPerformant;
        r->dwPowerModeConfigured = configured;
        r->dwWarningMap = configured != kPerformant ? 0x01 : 0x00;   // reboot required
        return send(bytes);
    }
    case 0xED: {
        auto bytes = blank<TOTAL_BOARD_POWER>();
        view<TOTAL_BOARD_POWER>(bytes)->dwTotalBoardPower = 11500;
        return send(bytes);
    }
    case 0x92: {
        const DriveSpec* d = drive();
        for (const auto& t : c.tapes)
            if (!d && t.index == b.physicalDrive) return send(tapeSpecialInquiry(t));
        if (!d) return exchange.illegalRequest(0x24);
        return send(specialInquiry(*d));
    }
    case 0x1E:
        if (!c.encryption) return exchange.illegalRequest(0x24);
        if (auto* stored = storedReply(s, key(0x1E, b.subCommand))) return send(*stored);
        return send(encryptionSense(c, b.subCommand));
    case 0x17:
        if (auto* stored = storedReply(s, key(0x17))) return send(*stored);
        return send(std::vector<std::uint8_t>(512, 0));
    case 0xA0: {
        const DriveSpec* d = drive();
        if (!d || !d->stamped) return exchange.illegalRequest(0x24);
        return send(mnpStatistics(*d));
    }
    case 0xA6: {
        const DriveSpec* d = drive();
        if (!d) return exchange.illegalRequest(0x24);
        return send(serialScsiErrorLog(*d));
    }
    default: return exchange.illegalRequest();
    }
}

void answerSet(Machine& machine, unsigned index, const Bmic& b, ScsiExchange& exchange) {
    const ControllerSpec& c = machine.topology().controllers[index];
    auto& s = machine.state(index);
    const bool data = exchange.direction == 2 || exchange.direction == 4;
    if (configurationSet(machine, index, b, exchange) || cacheSet(machine, index, b, exchange)) return;
    switch (b.opcode) {
    case 0x30: // block write
        if (!data) return exchange.illegalRequest(0x24);
        return moveBlocks(machine, index, b, exchange, true);
    case 0xE4: { // erase requests
        if (!data) return exchange.illegalRequest(0x24);
        applyEraseRequest(c, s, written(exchange));
        machine.stateChanged();
        return;
    }
    default: break;
    }
    if (!data) {
        // Commands without data (resets, pauses, flush and the like) are
        // accepted and change nothing the machine shows.
        return;
    }
    // Other writes are stored under the sense opcode that reads them back.
    auto bytes = written(exchange);
    std::string k;
    switch (b.opcode) {
    case 0x16: k = key(0x17); break;
    case 0x1E:
        if (!c.encryption) return exchange.illegalRequest(0x24);
        k = key(0x1E, b.subCommand);
        break;
    default: k = key(b.opcode); break;
    }
    s.stored[k] = std::move(bytes);
    machine.stateChanged();
}

} // namespace

std::uint64_t logicalDriveBlocks(const Machine::ControllerState& state, unsigned number) {
    auto it = state.config.find(number);
    if (it == state.config.end() || !assignedDrives(it->second)) return 0;
    return recordBlocks(it->second);
}

std::uint64_t recordBlocks(const std::vector<std::uint8_t>& record) {
    if (record.size() < sizeof(LOGICAL_DRIVE_CONFIG)) return 0;
    const auto* r = view<LOGICAL_DRIVE_CONFIG>(record);
    if ((r->bLogicalDriveProperty & 0x01) || r->logicalDriveParamTable.wMaxCylinders == 0xFFFF)
        return r->qwBigBlocksInLogicalDrive;
    const auto& t = r->logicalDriveParamTable;
    return std::uint64_t(t.wMaxCylinders) * t.bMaxHeads * t.bSectorsPerTrack;
}

std::vector<unsigned> configuredDrives(const ControllerSpec& spec, const Machine::ControllerState& state) {
    std::vector<unsigned> drives;
    for (const auto& [number, record] : state.config) {
        if (!assignedDrives(record)) continue;
        for (const MapPlace& place : {kDataDrives, kSpareDrives})
            for (unsigned d : readMap(record, spec.maxPhysical, place)) drives.push_back(d);
    }
    std::sort(drives.begin(), drives.end());
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}

std::uint32_t crc32Of(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::vector<std::uint8_t> reservedSector(const ControllerSpec& c, const DriveSpec& d) {
    constexpr std::uint32_t kLargestSector = 8192;   // blocks the machine makes up
    if (d.ris == "none" || d.risBlocks > kLargestSector || d.risBlocks == 0) return {};
    if (d.risSignatureAt == 8) return driveSideReservedSector(c, d);
    std::vector<std::uint8_t> ris(std::size_t(d.risBlocks) * 512, 0);
    if (ris.size() < 48) return ris;
    ris[0] = std::uint8_t(d.index);
    putText(&ris[16], 8, d.ris == "bad-signature" ? "QZVA_ris" : "QZVA_RIS");
    putBig(&ris[24], 2, 64);                              // header value
    putBig(&ris[40], 4, ris.size());                      // end of the covered area
    if (ris.size() >= 4232 + 16) putText(&ris[4232], 16, c.serial, '\0');
    const std::size_t entry = 21296 + 32 * std::size_t(d.index);
    if (entry + 32 <= ris.size()) {
        putText(&ris[entry], 20, d.serial, '\0');
        ris[entry + 21] = std::uint8_t(d.box);
        ris[entry + 22] = std::uint8_t(d.bay);
    }
    std::uint32_t crc = crc32Of(&ris[16], ris.size() - 16);
    if (d.ris == "bad-crc") crc ^= 1;
    putBig(&ris[8], 4, crc);
    return ris;
}

void buildConfiguration(const ControllerSpec& spec, Machine::ControllerState& state) {
    // A running sanitize overwrite: state 2, method 2, pattern kind 4.
    for (const auto& d : spec.drives)
        if (d.erasePercent >= 0) state.erasing[d.index] = 2u | 2u << 3 | 4u << 5 | unsigned(d.erasePercent) << 8;
    std::map<std::string, std::uint64_t> nextOffset;   // per array, blocks per drive used
    for (const auto& ld : spec.logicalDrives) {
        auto record = makeRecord(spec, ld, nextOffset[ld.array]);
        nextOffset[ld.array] += view<LOGICAL_DRIVE_CONFIG>(record)->qwExtendedBlocksPerDrive;
        // Drives a transformation is taking out are data drives of the
        // original configuration only; the controller keeps that one too.
        auto original = record;
        const ArraySpec& array = *spec.findArray(ld.array);
        if (!array.transient.empty()) {
            view<LOGICAL_DRIVE_CONFIG>(record)->bConfigurationFlags |= 0x02;
            for (const auto& location : array.transient)
                setBit(original, spec.maxPhysical, kDataDrives, spec.findDrive(location)->index);
        }
        state.original[ld.number] = std::move(original);
        state.config[ld.number] = std::move(record);
        if (!ld.label.empty()) state.labels[ld.number] = ld.label;
        if (!ld.boot.empty()) writeVolumeHeaders(state, ld.number, ld.boot);
    }
    auto recordOf = [&](unsigned number) -> LOGICAL_DRIVE_CONFIG* {
        auto it = state.config.find(number);
        return it == state.config.end() ? nullptr : view<LOGICAL_DRIVE_CONFIG>(it->second);
    };
    for (const auto& ld : spec.logicalDrives) {
        LOGICAL_DRIVE_CONFIG* self = recordOf(ld.number);
        if (ld.cacheFor) {
            // SSD caching pair: this drive caches the other one, write-back,
            // 64 KiB cache lines.
            if (LOGICAL_DRIVE_CONFIG* primary = recordOf(*ld.cacheFor)) {
                self->bLUCacheBits = 0x01;
                self->wLUCacheOtherUnitNumber = std::uint16_t(*ld.cacheFor);
                self->bLogicalDriveProperty |= 0x04;
                primary->bLUCacheBits = 0x02;
                primary->wLUCacheOtherUnitNumber = std::uint16_t(ld.number);
                for (LOGICAL_DRIVE_CONFIG* r : {self, primary}) {
                    r->bLUCacheCachingAlgorithm = 1;
                    r->bLUCacheWritePolicy = 3;
                    r->dwCacheLineSizeBlocks = 128;
                }
            }
        }
        if (ld.mirrorOf) {
            // A split mirror: the backup is hidden, stamped 2015-03-07 09:05,
            // and the two name each other.
            if (LOGICAL_DRIVE_CONFIG* primary = recordOf(*ld.mirrorOf)) {
                self->dwOtherVolumeSignature = primary->dwSignature;
                primary->dwOtherVolumeSignature = self->dwSignature;
                self->bLogicalDriveProperty |= 0x02;
                self->bBIOSDisableFlag |= 0x02;
                self->dwBackupTimestamp = 2015u << 20 | 3u << 16 | 7u << 11 | 9u << 6 | 5u;
            }
        }
    }
}

void bmic(Machine& machine, unsigned index, ScsiExchange& exchange) {
    if (diagnosticBmic(machine, index, exchange)) return;
    const Bmic b = decode(exchange.cdb);
    if (b.read) {
        if (exchange.direction != 0 && exchange.direction != 4) return exchange.illegalRequest(0x24);
        return answerSense(machine, index, b, exchange);
    }
    return answerSet(machine, index, b, exchange);
}

} // namespace sim::answers
