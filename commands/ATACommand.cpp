#include "commands/ATACommand.h"

#include "transport/Transports.h"

#include <cstdio>
#include <cstring>
#include <utility>

using namespace Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kSanitizeDevice = 0xB4;

// Reverses the two bytes of every 16-bit word in [first, first + length); a
// final odd byte stays where it is.
void swapWordBytes(std::uint8_t* data, std::size_t first, std::size_t length) {
    for (std::size_t i = first; i + 1 < first + length; i += 2) std::swap(data[i], data[i + 1]);
}

} // namespace

bool ATACommand::Execute(ATADevice& device) { return device.Submit(*this); }

bool ATACommand::Send(ATADevice& device) {
    std::memset(m_returned, 0, sizeof m_returned);
    m_request.timeout = m_timeout;
    const bool executed = Execute(device);
    if (executed) ProcessResponse();
    std::memcpy(m_returned, m_request.returned, sizeof m_returned);
    return executed;
}

std::string ATACommand::GetReturnedRegistersText() const {
    std::string text;
    for (unsigned i = 0; i < ATA_RETURNED_REGISTER_COUNT; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X", m_returned[i]);
        if (i != 0) text += ' ';
        text += byte;
    }
    return text;
}

ATAIdentify::ATAIdentify() {
    SetSkipCacheLookup(true);
    m_request.command = 0xEC;
    m_request.direction = DIRECTION_IN;
    m_request.data = m_buffer;
    m_request.dataLength = kSize;
}

void ATAIdentify::ProcessResponse() {
    swapWordBytes(m_buffer, 20, 20);    // serial number
    swapWordBytes(m_buffer, 46, 8);     // firmware revision
    swapWordBytes(m_buffer, 54, 40);    // model number
    swapWordBytes(m_buffer, 216, 8);    // world wide name
    // The sector count is little-endian on the wire.
    std::uint64_t sectors = 0;
    for (int i = 7; i >= 0; --i) sectors = (sectors << 8) | m_buffer[200 + i];
    std::memcpy(m_buffer + 200, &sectors, sizeof sectors);
}

ATAReadLogExt::ATAReadLogExt(std::uint8_t logAddress, std::uint8_t pageNumber, std::uint8_t pageCount, void* buffer,
                             const std::uint16_t& dataLength) {
    SetSkipCacheLookup(true);
    m_request.command = 0x2F;
    m_request.direction = DIRECTION_IN;
    m_request.count7_0 = pageCount;
    m_request.lba7_0 = logAddress;
    m_request.lba15_8 = pageNumber;
    m_request.data = buffer;
    m_request.dataLength = dataLength;
}

ATARequestSense::ATARequestSense() {
    SetSkipCacheLookup(true);
    m_request.command = 0x0B;
    m_request.direction = DIRECTION_NONE;
}

ATASanitizeOverwrite::ATASanitizeOverwrite(bool flag) {
    SetSkipCacheLookup(true);
    m_request.command = kSanitizeDevice;
    m_request.direction = DIRECTION_NONE;
    m_request.features7_0 = 0x14;
    m_request.lba47_40 = 0x4F;
    m_request.lba39_32 = 0x57;
    m_request.count7_0 = flag ? 0x11 : 0x01;
}

ATASanitizeCryptoScramble::ATASanitizeCryptoScramble(bool flag) {
    SetSkipCacheLookup(true);
    m_request.command = kSanitizeDevice;
    m_request.direction = DIRECTION_NONE;
    m_request.features7_0 = 0x11;
    m_request.lba31_24 = 0x43;
    m_request.lba23_16 = 0x72;
    m_request.lba15_8 = 0x79;
    m_request.lba7_0 = 0x70;
    m_request.count7_0 = flag ? 0x08 : 0x00;
}

ATASanitizeBlockErase::ATASanitizeBlockErase(bool flag) {
    SetSkipCacheLookup(true);
    m_request.command = kSanitizeDevice;
    m_request.direction = DIRECTION_NONE;
    m_request.features7_0 = 0x12;
    m_request.lba31_24 = 0x42;
    m_request.lba23_16 = 0x6B;
    m_request.lba15_8 = 0x45;
    m_request.lba7_0 = 0x72;
    m_request.count7_0 = flag ? 0x08 : 0x00;
}

ATAClearFailedSanitize::ATAClearFailedSanitize() {
    SetSkipCacheLookup(true);
    SetSkipCacheStore(true);
    m_request.command = kSanitizeDevice;
    m_request.direction = DIRECTION_NONE;
    m_request.count7_0 = 0x01;
}

bool ATAClearFailedSanitize::IsAborted() const { return (m_request.returned[ATA_RETURNED_ERROR] & 0x04) != 0; }

ATAGetSanitizeStatus::ATAGetSanitizeStatus() {
    SetSkipCacheLookup(true);
    SetSkipCacheStore(true);
    m_request.command = kSanitizeDevice;
    m_request.direction = DIRECTION_NONE;
}

bool ATAGetSanitizeStatus::IsAborted() const { return (m_request.returned[ATA_RETURNED_ERROR] & 0x04) != 0; }

bool ATAGetSanitizeStatus::IsFixedFormat() const {
    return m_request.responseCode == 0x70 || m_request.responseCode == 0x71;
}

bool ATAGetSanitizeStatus::IsCountUpperSet() const {
    return (m_request.returned[ATA_RETURNED_LBA_47_40] & 0x40) != 0;
}

std::uint16_t ATAGetSanitizeStatus::GetStatusCount() const {
    return static_cast<std::uint16_t>(m_request.returned[ATA_RETURNED_COUNT_15_8] << 8 |
                                      m_request.returned[ATA_RETURNED_COUNT_7_0]);
}

std::uint16_t ATAGetSanitizeStatus::GetProgress() const {
    return static_cast<std::uint16_t>(m_request.returned[ATA_RETURNED_LBA_15_8] << 8 |
                                      m_request.returned[ATA_RETURNED_LBA_7_0]);
}
