#pragma once
// Whether the simulated machine was asked to change anything: a command that
// carries data to the device (out or both ways), or one whose operation
// writes or alters the device even without data (a controller write, the
// SCSI write, format, select and sanitize commands, and the ATA commands of
// a pass-through that write or erase).

#include "sim/Machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

inline bool ataCommandWrites(std::uint8_t command, std::uint8_t feature) {
    switch (command) {
    case 0x06:   // DATA SET MANAGEMENT (trim)
    case 0x30:   // WRITE SECTOR(S)
    case 0x34:   // WRITE SECTOR(S) EXT
    case 0x35:   // WRITE DMA EXT
    case 0x3D:   // WRITE DMA FUA EXT
    case 0x3F:   // WRITE LOG EXT
    case 0x57:   // WRITE LOG DMA EXT
    case 0x61:   // WRITE FPDMA QUEUED
    case 0x92:   // DOWNLOAD MICROCODE
    case 0xCA:   // WRITE DMA
    case 0xEF:   // SET FEATURES
    case 0xF1:   // SECURITY SET PASSWORD
    case 0xF4:   // SECURITY ERASE UNIT
        return true;
    case 0xB4:   // SANITIZE DEVICE: every feature but the status query
        return feature != 0x00;
    default: return false;
    }
}

inline bool opcodeWrites(const std::vector<std::uint8_t>& cdb) {
    if (cdb.empty()) return false;
    switch (cdb[0]) {
    case 0x04:   // FORMAT UNIT
    case 0x0A:   // WRITE(6)
    case 0x15:   // MODE SELECT(6)
    case 0x1D:   // SEND DIAGNOSTIC
    case 0x27:   // controller (BMIC) write
    case 0x2A:   // WRITE(10)
    case 0x2E:   // WRITE AND VERIFY(10)
    case 0x3B:   // WRITE BUFFER
    case 0x3F:   // WRITE LONG(10)
    case 0x41:   // WRITE SAME(10)
    case 0x42:   // UNMAP
    case 0x48:   // SANITIZE
    case 0x4C:   // LOG SELECT
    case 0x55:   // MODE SELECT(10)
    case 0x8A:   // WRITE(16)
    case 0x8E:   // WRITE AND VERIFY(16)
    case 0x93:   // WRITE SAME(16)
    case 0xAA:   // WRITE(12)
    case 0xAE:   // WRITE AND VERIFY(12)
        return true;
    case 0x85:   // ATA PASS-THROUGH(16): feature at 4, command at 14
        return cdb.size() >= 15 && ataCommandWrites(cdb[14], cdb[4]);
    case 0xA1:   // ATA PASS-THROUGH(12): feature at 3, command at 9
        return cdb.size() >= 10 && ataCommandWrites(cdb[9], cdb[3]);
    default: return false;
    }
}

// Request-block direction codes of the log: 2 out, 4 both ways.
inline bool writes(const sim::LogEntry& entry) {
    return entry.direction == 2 || entry.direction == 4 || opcodeWrites(entry.cdb);
}

// Passes when the machine's log, since it was made or last cleared, holds
// commands and none of them writes; names the ones that do.
inline testing::AssertionResult sentNothingThatWrites(const sim::Machine& machine) {
    if (machine.log().empty()) return testing::AssertionFailure() << "no command was sent at all";
    std::string written;
    for (const auto& entry : machine.log())
        if (writes(entry)) written += "\n  " + entry.text();
    if (!written.empty()) return testing::AssertionFailure() << "commands that write:" << written;
    return testing::AssertionSuccess();
}

} // namespace simtest
