#include "commands/SanitizeCommands.h"

using namespace Interface::SysMod::Command;

bool SCSISanitize::Execute(SCSIDevice& device) {
    const std::uint8_t action = m_serviceAction & 0x1F;
    std::uint8_t cdb[10] = {0x48, static_cast<std::uint8_t>(0x80 | (m_ause & 1u) << 5 | action)};
    if (action == kBlockErase || action == kCryptographicErase || action == kExitFailureMode)
        return SubmitCdb(device, cdb, sizeof cdb, kDirectionNone, nullptr, 0);

    // One overwrite pass with a four-byte pattern of zeros.
    std::uint8_t parameters[8] = {0x01, 0x00, 0x00, 0x04, 0, 0, 0, 0};
    cdb[8] = sizeof parameters;
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionOut, parameters, sizeof parameters);
}

bool SCSIRequestSense::Execute(SCSIDevice& device) {
    // Sense data describes the moment; it must never come from the command cache.
    SetSkipCacheLookup(true);
    SetSkipCacheStore(true);
    std::uint8_t cdb[6] = {0x03, 0, 0, 0, static_cast<std::uint8_t>(m_length), 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, m_length);
}

bool TestUnitReady::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionNone, nullptr, 0);
}
