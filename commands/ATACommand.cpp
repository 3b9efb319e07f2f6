#include "commands/ATACommand.h"

#include "commands/transport/Transports.h"
#include "common/Convert.h"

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
    m_returned = {};
    m_request.timeout = m_timeout;
    const bool executed = Execute(device);
    if (executed) ProcessResponse();
    m_returned = m_request.returned;
    return executed;
}

std::string ATACommand::GetReturnedRegistersText() const {
    return ToHexString(reinterpret_cast<const std::uint8_t*>(&m_returned), sizeof m_returned, " ");
}

ATAIdentify::ATAIdentify() {
    SetSkipCacheLookup(true);
    m_request.command = 0xEC;
    m_request.direction = kDirectionIn;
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
    m_request.direction = kDirectionIn;
    m_request.count = pageCount;
    m_request.lbaLow = logAddress;
    m_request.lbaMid = pageNumber;
    m_request.data = static_cast<std::uint8_t*>(buffer);
    m_request.dataLength = dataLength;
}

ATARequestSense::ATARequestSense() {
    SetSkipCacheLookup(true);
    m_request.command = 0x0B;
    m_request.direction = kDirectionNone;
}

ATASanitizeOverwrite::ATASanitizeOverwrite(bool flag) {
    SetSkipCacheLookup(true);
    m_request.command = kSanitizeDevice;
    m_request.direction = kDirectionNone;
    m_request.feature = 0x14;
    m_request.previousLbaHigh = 0x4F;
    m_request.previousLbaMid = 0x57;
    m_request.count = flag ? 0x11 : 0x01;
}

ATASanitizeCryptoScramble::ATASanitizeCryptoScramble(bool flag) {
    SetSkipCacheLookup(true);
    m_request.command = kSanitizeDevice;
    m_request.direction = kDirectionNone;
    m_request.feature = 0x11;
    m_request.previousLbaLow = 0x43;
    m_request.lbaHigh = 0x72;
    m_request.lbaMid = 0x79;
    m_request.lbaLow = 0x70;
    m_request.count = flag ? 0x08 : 0x00;
}

ATASanitizeBlockErase::ATASanitizeBlockErase(bool flag) {
    SetSkipCacheLookup(true);
    m_request.command = kSanitizeDevice;
    m_request.direction = kDirectionNone;
    m_request.feature = 0x12;
    m_request.previousLbaLow = 0x42;
    m_request.lbaHigh = 0x6B;
    m_request.lbaMid = 0x45;
    m_request.lbaLow = 0x72;
    m_request.count = flag ? 0x08 : 0x00;
}

ATAClearFailedSanitize::ATAClearFailedSanitize() {
    SetSkipCacheLookup(true);
    SetSkipCacheStore(true);
    m_request.command = kSanitizeDevice;
    m_request.direction = kDirectionNone;
    m_request.count = 0x01;
}

bool ATAClearFailedSanitize::IsAborted() const { return (m_request.returned.error & 0x04) != 0; }

ATAGetSanitizeStatus::ATAGetSanitizeStatus() {
    SetSkipCacheLookup(true);
    SetSkipCacheStore(true);
    m_request.command = kSanitizeDevice;
    m_request.direction = kDirectionNone;
}

bool ATAGetSanitizeStatus::IsAborted() const { return (m_request.returned.error & 0x04) != 0; }

bool ATAGetSanitizeStatus::IsFixedFormat() const {
    return m_request.responseCode == 0x70 || m_request.responseCode == 0x71;
}

bool ATAGetSanitizeStatus::IsCountUpperSet() const {
    return (m_request.returned.lba47_40 & 0x40) != 0;
}

std::uint16_t ATAGetSanitizeStatus::GetStatusCount() const {
    return static_cast<std::uint16_t>(m_request.returned.count15_8 << 8 |
                                      m_request.returned.count7_0);
}

std::uint16_t ATAGetSanitizeStatus::GetProgress() const {
    return static_cast<std::uint16_t>(m_request.returned.lba15_8 << 8 |
                                      m_request.returned.lba7_0);
}
