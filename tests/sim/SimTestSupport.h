#pragma once
// Small helpers for the simulated machine's tests: commands sent the way the
// production senders send them, through the installed platform.

#include "sim/Machine.h"
#include "transport/senders/LinuxIoctl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <vector>

namespace simtest {

struct Result {
    int ioctl = 0;                    // what the ioctl returned
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint8_t senseKey = 0, asc = 0, ascq = 0;
    std::vector<std::uint8_t> data;
};

inline Result ciss(int handle, const std::vector<std::uint8_t>& cdb, std::size_t length, bool write = false,
                   const std::array<std::uint8_t, 8>& lun = {}, std::vector<std::uint8_t> out = {}) {
    LinuxIoctl::TwcissPassthru request{};
    std::memcpy(request.lunAddress, lun.data(), 8);
    request.cdbLength = std::uint8_t(cdb.size());
    std::memcpy(request.cdb, cdb.data(), cdb.size());
    Result result;
    result.data = write ? out : std::vector<std::uint8_t>(length, 0xEE);
    result.data.resize(length);
    request.type = std::uint8_t((length ? (write ? 1 : 2) << 6 : 0) | 0x20);
    request.timeout = 30;
    request.bufferSize = std::uint16_t(length);
    request.buffer = length ? result.data.data() : nullptr;
    result.ioctl = platform::current().devices().ioctl(handle, LinuxIoctl::kTwcissPassthru, &request);
    result.scsiStatus = request.error.scsiStatus;
    result.commandStatus = request.error.commandStatus;
    if (request.error.senseLength > 13) {
        result.senseKey = request.error.sense[2] & 0x0F;
        result.asc = request.error.sense[12];
        result.ascq = request.error.sense[13];
    }
    return result;
}

// A BMIC command as the transport builds it: 0x26 reads, 0x27 writes.
inline std::vector<std::uint8_t> bmicCdb(std::uint8_t opcode, bool write, std::uint16_t drive, std::uint32_t block,
                                         std::uint16_t length) {
    return {std::uint8_t(write ? 0x27 : 0x26), std::uint8_t(drive & 0xFF), std::uint8_t(block >> 24),
            std::uint8_t(block >> 16),        std::uint8_t(block >> 8),   std::uint8_t(block),
            opcode,                           std::uint8_t(length >> 8),  std::uint8_t(length),
            std::uint8_t(drive >> 8)};
}

inline Result bmicRead(int handle, std::uint8_t opcode, std::size_t length, std::uint16_t drive = 0,
                       std::uint32_t block = 0) {
    return ciss(handle, bmicCdb(opcode, false, drive, block, std::uint16_t(length)), length);
}

inline Result bmicWrite(int handle, std::uint8_t opcode, std::vector<std::uint8_t> data, std::uint16_t drive = 0,
                        std::uint32_t block = 0) {
    const std::size_t length = data.size();
    return ciss(handle, bmicCdb(opcode, true, drive, block, std::uint16_t(length)), length, true, {}, std::move(data));
}

inline Result sgio(int handle, const std::vector<std::uint8_t>& cdb, std::size_t length) {
    sg_io_hdr header{};
    Result result;
    result.data.assign(length, 0xEE);
    std::uint8_t command[16]{};
    std::memcpy(command, cdb.data(), cdb.size());
    std::uint8_t sense[32]{};
    header.interface_id = 'S';
    header.dxfer_direction = length ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
    header.cmd_len = std::uint8_t(cdb.size());
    header.cmdp = command;
    header.dxferp = result.data.data();
    header.dxfer_len = unsigned(length);
    header.sbp = sense;
    header.mx_sb_len = sizeof sense;
    header.timeout = 1001;
    result.ioctl = platform::current().devices().ioctl(handle, LinuxIoctl::kSgIo, &header);
    result.scsiStatus = header.status;
    if (header.sb_len_wr > 13) {
        result.senseKey = sense[2] & 0x0F;
        result.asc = sense[12];
        result.ascq = sense[13];
    }
    return result;
}

inline std::uint64_t little(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = bytes; i-- > 0;) v = v << 8 | d.at(at + i);
    return v;
}

inline std::uint64_t big(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v = v << 8 | d.at(at + i);
    return v;
}

inline std::string textAt(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t bytes) {
    return std::string(d.begin() + long(at), d.begin() + long(at + bytes));
}

inline std::unique_ptr<sim::Machine> demo(sim::MachineOptions options = {}) {
    std::string error;
    auto machine = sim::Machine::fromText(sim::defaultMachineText(), &error, std::move(options));
    EXPECT_TRUE(machine) << error;
    return machine;
}

} // namespace simtest
