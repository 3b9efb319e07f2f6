#pragma once
// Inner state of the simulated machine, shared by its answer units.

#include "sim/Machine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct Machine::ControllerState {
    // The controller's configuration records, one per logical drive number:
    // the bytes of its LOGICAL_DRIVE_CONFIG structure. Identify replies derive
    // their counts and maps from them.
    std::map<unsigned, std::vector<std::uint8_t>> config;
    // The records as the machine started, for the original-configuration sense.
    std::map<unsigned, std::vector<std::uint8_t>> original;
    std::map<unsigned, std::string> labels;
    // Other writes, stored and echoed back by the matching sense, keyed by
    // the sense opcode (and sub-command, for the encryption requests). A
    // mirror pair table stored under "5D.NN", or a logical drive status
    // under "12.NN" (logical drive NN, hex), is answered for that logical
    // drive instead of the computed one.
    std::map<std::string, std::vector<std::uint8_t>> stored;
    // Sparse block store of each logical drive: (number, 512-byte block) -> data.
    std::map<std::pair<unsigned, std::uint64_t>, std::vector<std::uint8_t>> blocks;
    // Data that deleted logical drives left on their drives, by the geometry
    // they had (ConfigurationAnswers.cpp): block -> data.
    std::map<std::string, std::map<std::uint64_t, std::vector<std::uint8_t>>> leftovers;
    // Logical drives whose data a configuration write cost, with the reason,
    // in the order found.
    std::vector<std::pair<unsigned, std::string>> damaged;
    // Erase-state words: physical drive number, or 0x10000 + logical drive
    // number -> the word the controller reports.
    std::map<unsigned, unsigned> erasing;
    // Sanitize state of each physical drive that has one, as the topology's
    // sanitize-state key writes it; sanitize commands change it.
    std::map<unsigned, std::string> sanitize;
    // Performance monitoring runs (started by 0xA7, stopped by 0xA9).
    bool pmsRunning = false;
};

// Answer units (one per command family).
namespace answers {

// BMIC commands arrive as CDB 0x26 (read) / 0x27 (write) at the controller.
void bmic(Machine& machine, unsigned controller, ScsiExchange& exchange);
// Initial configuration records built from the topology.
void buildConfiguration(const ControllerSpec& spec, Machine::ControllerState& state);

void scsiController(Machine& machine, unsigned controller, ScsiExchange& exchange);
void scsiLogicalDrive(Machine& machine, unsigned controller, unsigned number, ScsiExchange& exchange);
void scsiPhysicalDrive(Machine& machine, unsigned controller, unsigned number, ScsiExchange& exchange);
void scsiEnclosure(Machine& machine, unsigned controller, unsigned number, ScsiExchange& exchange);
void scsiExternal(Machine& machine, unsigned controller, unsigned number, ScsiExchange& exchange);
// A drive of a host bus adapter: SCSI disks (SATA ones through a translation
// layer) and the SCSI view of an NVMe drive.
void scsiHbaDrive(Machine& machine, unsigned adapter, unsigned number, ScsiExchange& exchange);

// The NAA identifier a logical drive reports (INQUIRY page 0x83 and its
// identify page).
std::array<std::uint8_t, 16> volumeIdentifier(const ControllerSpec& controller, unsigned number);
// The identifier of a remote volume that an external controller presents.
std::array<std::uint8_t, 16> remoteVolumeIdentifier(const ExternalSpec& external, unsigned volume);

// Blocks of a logical drive as the controller reports them (0 when the number
// holds no configuration).
std::uint64_t logicalDriveBlocks(const Machine::ControllerState& state, unsigned number);

// Drives that a configuration record uses as data drives or spares.
std::vector<unsigned> configuredDrives(const ControllerSpec& spec, const Machine::ControllerState& state);

// Sanitize support of a drive as identify-physical-drive reports it (bit 0
// overwrite, 1 block erase, 2 crypto scramble, 4 unrestricted, 5 the drive
// reports its own sanitize data), and the estimated times of its methods in
// minutes (overwrite, block erase, crypto scramble; 0 when not supported).
std::uint8_t sanitizeSupport(const DriveSpec& d);
std::array<std::uint16_t, 3> sanitizeTimes(const DriveSpec& d);
// The reserved information sector a drive holds (DriveSpec::risStart and
// risBlocks say where): its bytes, as the controller that created it wrote
// them; empty when the sector is too large to make up.
std::vector<std::uint8_t> reservedSector(const ControllerSpec& controller, const DriveSpec& drive);

// The diagnostic answers; each is true when it answered the command.
bool diagnosticBmic(Machine& machine, unsigned controller, ScsiExchange& exchange);
bool diagnosticEnclosure(const EnclosureSpec& enclosure, ScsiExchange& exchange);
bool diagnosticDrive(const DriveSpec& drive, ScsiExchange& exchange);
// The reserved information sector as the drive-side image lays it out
// (signature at offset 8, the creator's identifier at 4192).
std::vector<std::uint8_t> driveSideReservedSector(const ControllerSpec& controller, const DriveSpec& drive);

// Helpers for filling replies.
void putText(std::uint8_t* out, std::size_t width, const std::string& text, char pad = ' ');
void putBig(std::uint8_t* out, std::size_t bytes, std::uint64_t value);
void putLittle(std::uint8_t* out, std::size_t bytes, std::uint64_t value);
std::uint64_t getBig(const std::uint8_t* in, std::size_t bytes);
std::uint64_t getLittle(const std::uint8_t* in, std::size_t bytes);
// A PCI identifier as sysfs shows it: "0x" and four hex digits.
std::string hex4(unsigned value);
// The block device name of the index-th disk: sda ... sdz, sdaa ...
std::string blockName(unsigned index);
// A stable 32-bit hash of a text: the made-up parts of identifiers and world
// wide names derive from serial numbers through it.
std::uint32_t hashOf(const std::string& text);
// Copies a prepared reply into the exchange's buffer, bounded by both lengths.
void reply(ScsiExchange& exchange, const std::vector<std::uint8_t>& data);

} // namespace answers
} // namespace sim
