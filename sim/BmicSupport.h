#pragma once
// Helpers shared by the BMIC answer units of the simulated machine: the drive
// maps inside controller structures, typed views of reply bytes, and the
// decoded BMIC request.

#include "sim/MachineState.h"

#include "commands/payload/PayloadLayouts.h"

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

namespace sim::answers {

// --- Drive maps ------------------------------------------------------------
// Up to 128 devices a structure holds its 16-byte map in place; above that
// the map lies past the fixed part, where a 2-byte offset field points.

struct MapPlace {
    std::size_t direct;        // 16-byte map
    std::size_t offsetField;   // 2-byte offset of the extended map
};

inline std::size_t mapBytes(unsigned devices) { return (devices + 7) / 8; }

// Makes room for the extended form of a map and points its offset field at it.
// The room is appended as a second vector's bytes: growing a reply whose
// length GCC 12 has worked out (a fixed structure) by resize() makes it report
// the moved bytes as out of the old bounds, a false report of its own.
inline void addExtendedMap(std::vector<std::uint8_t>& s, std::size_t offsetField, std::size_t bytes) {
    const std::size_t at = s.size();
    const std::vector<std::uint8_t> room(bytes, 0);
    s.insert(s.end(), room.begin(), room.end());
    putLittle(&s[offsetField], 2, at);
}

inline void setBit(std::vector<std::uint8_t>& s, unsigned devices, const MapPlace& place, unsigned n) {
    if (devices > 128) {
        std::size_t at = std::size_t(getLittle(&s[place.offsetField], 2));
        if (at == 0) {
            addExtendedMap(s, place.offsetField, mapBytes(devices));
            at = std::size_t(getLittle(&s[place.offsetField], 2));
        }
        if (n < devices && at + n / 8 < s.size()) s[at + n / 8] |= std::uint8_t(1u << (n % 8));
    } else if (n < 128) {
        s[place.direct + n / 8] |= std::uint8_t(1u << (n % 8));
    }
}

inline std::vector<unsigned> readMap(const std::vector<std::uint8_t>& s, unsigned devices, const MapPlace& place) {
    std::vector<unsigned> drives;
    std::size_t at = place.direct, bytes = 16;
    if (devices > 128) {
        if (place.offsetField + 2 > s.size()) return drives;
        at = std::size_t(getLittle(&s[place.offsetField], 2));
        bytes = mapBytes(devices);
        if (at == 0) return drives;
    }
    for (std::size_t i = 0; i < bytes * 8; ++i)
        if (at + i / 8 < s.size() && (s[at + i / 8] >> (i % 8) & 1)) drives.push_back(unsigned(i));
    return drives;
}

// Places of the maps in the structures, from the payload layouts.
constexpr MapPlace kDataDrives{offsetof(LOGICAL_DRIVE_CONFIG, pbBigDriveAssignmentMap),
                               offsetof(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedDriveAssignmentMap)};
constexpr MapPlace kSpareDrives{offsetof(LOGICAL_DRIVE_CONFIG, pbBigSpareAssignmentMap),
                                offsetof(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedSpareAssignmentMap)};
constexpr MapPlace kPresent{offsetof(IDENTIFY_CONTROLLER, pbBigDrivePresentMap),
                            offsetof(IDENTIFY_CONTROLLER, wOffsetToExtendedDrivePresentMap)};
constexpr MapPlace kExternal{offsetof(IDENTIFY_CONTROLLER, pbBigExternalDriveMap),
                             offsetof(IDENTIFY_CONTROLLER, wOffsetToExtendedExternalDriveMap)};
constexpr MapPlace kNonDisk{offsetof(IDENTIFY_CONTROLLER, pbBigNonDiskMap),
                            offsetof(IDENTIFY_CONTROLLER, wOffsetToExtendedNonDiskMap)};
constexpr MapPlace kFailed{offsetof(LOGICAL_DRIVE_STATUS, pbBigDriveFailureMap),
                           offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedDriveFailureMap)};
constexpr MapPlace kActiveSpares{offsetof(LOGICAL_DRIVE_STATUS, pbBigActiveSpareMap),
                                 offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedActiveSpareMap)};
constexpr MapPlace kReplacement{offsetof(LOGICAL_DRIVE_STATUS, pbBigReplacementDriveMap),
                                offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedReplacementDriveMap)};
constexpr MapPlace kBusMap{offsetof(SENSE_BUS_PARAMETERS, pbBigBusMap),
                           offsetof(SENSE_BUS_PARAMETERS, wOffsetToExtendedBusMap)};
constexpr MapPlace kInstalled{offsetof(SENSE_BUS_PARAMETERS, pbBigInstalledDriveMap),
                              offsetof(SENSE_BUS_PARAMETERS, wOffsetToExtendedInstalledDriveMap)};

template <typename T>
inline std::vector<std::uint8_t> blank() {
    return std::vector<std::uint8_t>(sizeof(T), 0);
}

template <typename T>
T* view(std::vector<std::uint8_t>& bytes) {
    return reinterpret_cast<T*>(bytes.data());
}

template <typename T>
const T* view(const std::vector<std::uint8_t>& bytes) {
    return reinterpret_cast<const T*>(bytes.data());
}

template <std::size_t N>
inline void text(char (&field)[N], const std::string& value, char pad = ' ') {
    putText(reinterpret_cast<std::uint8_t*>(field), N, value, pad);
}


inline std::uint16_t assignedDrives(const std::vector<std::uint8_t>& record) {
    if (record.size() < sizeof(LOGICAL_DRIVE_CONFIG)) return 0;
    return view<LOGICAL_DRIVE_CONFIG>(record)->wAssignedDrives;
}

// --- Helpers over the exchange ------------------------------------------------

struct Bmic {
    bool read;
    std::uint8_t opcode;
    std::uint32_t block;
    unsigned logicalDrive;    // drive field: byte 1 low, byte 9 high
    unsigned physicalDrive;   // physical-drive leaves: byte 2 low, byte 9 high
    std::uint8_t subCommand;  // encryption requests: byte 5
    unsigned transfer;        // bytes 7-8: blocks of a block read or write
};

inline Bmic decode(const std::uint8_t* cdb) {
    Bmic b{};
    b.read = cdb[0] == 0x26;
    b.opcode = cdb[6];
    b.block = std::uint32_t(getBig(cdb + 2, 4));
    b.logicalDrive = unsigned(cdb[1]) | unsigned(cdb[9]) << 8;
    b.physicalDrive = unsigned(cdb[2]) | unsigned(cdb[9]) << 8;
    b.subCommand = cdb[5];
    b.transfer = unsigned(getBig(cdb + 7, 2));
    return b;
}

inline std::string key(std::uint8_t opcode, int sub = -1) {
    char text[16];
    if (sub < 0) std::snprintf(text, sizeof text, "%02X", opcode);
    else std::snprintf(text, sizeof text, "%02X.%02X", opcode, sub);
    return text;
}

inline std::vector<std::uint8_t> written(ScsiExchange& exchange) {
    if (exchange.direction != 2 && exchange.direction != 4) return {};
    std::vector<std::uint8_t> data(exchange.data, exchange.data + exchange.length);
    exchange.transferred = exchange.length;
    return data;
}

// Data-in replies that are stored writes echoed back, by sense opcode.
inline const std::vector<std::uint8_t>* storedReply(const Machine::ControllerState& s, const std::string& k) {
    auto it = s.stored.find(k);
    return it == s.stored.end() ? nullptr : &it->second;
}


// Blocks of a logical drive as its configuration record gives them (0 for a
// record too short to hold one).
std::uint64_t recordBlocks(const std::vector<std::uint8_t>& record);

// Answer units of command families. Each answers the BMIC requests of its
// family and returns true, or returns false for a request of another family.
// Logical drive configuration (ConfigurationAnswers.cpp): 0x50, 0x55 senses;
// 0x51, 0x54, 0x5E, 0x57 and 0x6E writes.
// The serial-SCSI error log the controller keeps for a drive (1536 bytes).
std::vector<std::uint8_t> serialScsiErrorLog(const DriveSpec& drive);

bool configurationSense(Machine& machine, unsigned controller, const Bmic& b, ScsiExchange& exchange);
bool configurationSet(Machine& machine, unsigned controller, const Bmic& b, ScsiExchange& exchange);
// Cache configuration, SSD caching and controller parameters (CacheAnswers.cpp):
// 0xC1 and 0x64 senses, 0xC0 and 0x63 writes.
bool cacheSense(Machine& machine, unsigned controller, const Bmic& b, ScsiExchange& exchange);
bool cacheSet(Machine& machine, unsigned controller, const Bmic& b, ScsiExchange& exchange);

// State-file lines of the configuration family (damage found, data left by
// deleted logical drives): written for a controller's state, and read back
// (true when the line's kind is the family's).
void saveConfigurationState(const Machine::ControllerState& state, std::ostream& out);
bool loadConfigurationLine(Machine::ControllerState& state, const std::string& kind, std::istream& words);

// Boot records a topology volume starts with (LogicalDriveSpec::boot: "mbr" or
// "gpt"), written into its block store.
void writeVolumeHeaders(Machine::ControllerState& state, unsigned number, const std::string& kind);

// CRC-32 of the IEEE 802.3 polynomial, reflected, preset and complemented.
std::uint32_t crc32Of(const std::uint8_t* data, std::size_t length);

} // namespace sim::answers
