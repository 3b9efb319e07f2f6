#include "commands/EnclosureSettingsCommands.h"

#include "commands/SanitizeCommands.h"
#include "common/ByteOrder.h"
#include "common/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kVendorRead = 0x26;
constexpr std::uint8_t kVendorWrite = 0x27;
constexpr std::uint8_t kReadCode = 0x11;
constexpr std::uint8_t kWriteCode = 0x10;

void pause(unsigned milliseconds) { Common::clock().sleepFor(std::chrono::milliseconds(milliseconds)); }

// Waits for the device to answer TEST UNIT READY, at most polls times, pausing
// after each refusal.
void waitUntilReady(SCSIDevice& device, unsigned polls, unsigned pauseMilliseconds) {
    for (unsigned i = 0; i < polls; ++i) {
        TestUnitReady ready;
        if (ready.Send(device)) return;
        pause(pauseMilliseconds);
    }
}

} // namespace

bool ReadSEPZoning::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {kVendorRead, 0, 0, 0, 0, 0, kReadCode, 0x00, 0x02, 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_response, 2);
}

bool WriteSEPZoning::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {kVendorWrite, 0, static_cast<std::uint8_t>(m_enable ? 0x02 : 0x00), 0, 0, 0, kWriteCode};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionOut, nullptr, 0);
}

bool ReadSEPConfigurationMode::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {kVendorRead, 0, 0, 0, 0, 0, kReadCode, 0x00, 0x04, 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_response, 4);
}

bool WriteSEPConfigurationMode::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {kVendorWrite, 0, m_mode, 0, 0, 0, kWriteCode};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionOut, nullptr, 0);
}

bool ReadSwitchConfiguration::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {0x3C, 0x01, 0x01, 0, 0, 0, 0x00, 0x01, 0x60, 0};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_configuration, kLength)) return false;
    swapFieldFromBigEndian16(m_configuration + 2);
    swapFieldFromBigEndian16(m_configuration + 16);
    return true;
}

WriteSwitchConfiguration::WriteSwitchConfiguration(const std::uint8_t (&configuration)[kLength]) {
    std::memcpy(m_configuration, configuration, kLength);
}

bool WriteSwitchConfiguration::Execute(SCSIDevice& device) {
    swapFieldFromBigEndian16(m_configuration + 2);
    swapFieldFromBigEndian16(m_configuration + 16);
    std::uint8_t cdb[10] = {0x3B, 0x01, 0x01, 0, 0, 0, 0x00, 0x01, 0x60, 0};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionOut, m_configuration, kLength)) return false;
    // The switch restarts with its new configuration; the write itself has succeeded.
    waitUntilReady(device, kReadyPolls, kReadyPauseMilliseconds);
    return true;
}

bool ReadSEPSubComponentNVRAM::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {0x3C, 0x01, m_bufferId};
    storeBigEndian24(cdb + 6, m_length);
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, m_length);
}

bool ReadExpanderAsicRevision::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {0x3C, 0x01, 0xD0, 0, 0, 0, 0, 0, kLength, 0};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_record, kLength)) return false;
    swapFieldFromBigEndian32(m_record + 20);
    return true;
}

bool ReadChassisSerialNumber::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {0x08, 0x00, 0x00, 0x93, kLength, 0x00};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_serial, kLength);
}

WriteChassisSerialNumber::WriteChassisSerialNumber(const std::uint8_t (&serial)[kLength]) {
    std::memcpy(m_serial, serial, kLength);
}

bool WriteChassisSerialNumber::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {0x0A, 0xE0, 0x00, 0x93, kLength, 0x00};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionOut, m_serial, kLength)) return false;
    pause(kPauseMilliseconds);
    waitUntilReady(device, kReadyPolls, kPauseMilliseconds);
    pause(kPauseMilliseconds);
    return true;
}

bool ReadAutoRevNumber::Execute(SCSIDevice& device) {
    std::uint8_t gathered[256] = {};
    for (unsigned offset = 0; offset < sizeof gathered; offset += 4) {
        std::uint8_t request[512] = {0x90, 0x02, 0xAC, static_cast<std::uint8_t>(offset)};
        std::uint8_t writeCdb[6] = {0x0A, 0xE0, 0x00, 0x90, 0x08, 0x00};
        if (!SubmitCdb(device, writeCdb, sizeof writeCdb, kDirectionOut, request, sizeof request)) return false;
        std::uint8_t response[8] = {0x90, 0x02, 0xAC, static_cast<std::uint8_t>(offset), 0, 0, 0, 0};
        std::uint8_t readCdb[6] = {0x08, 0x00, 0x00, 0x90, 0x08, 0x00};
        if (!SubmitCdb(device, readCdb, sizeof readCdb, kDirectionIn, response, sizeof response)) return false;
        std::memcpy(gathered + offset, response + 3, 4);
    }
    // The byte three places after the first 's'. Without such a byte the
    // result is left as it was and the read counts as failed.
    const std::uint8_t* found = std::find(gathered, gathered + sizeof gathered, 0x73);
    if (found + 3 >= gathered + sizeof gathered) return false;
    *m_result = found[3];
    return true;
}
