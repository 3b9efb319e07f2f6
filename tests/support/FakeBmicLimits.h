#pragma once
// A BMIC transport that only reports drive limits and remembers transfer
// lengths; it sends nothing.

#include "commands/transport/Transports.h"

#include <cstdint>
#include <map>

namespace testsupport {

class FakeBmicLimits : public BMICDevice {
public:
    FakeBmicLimits(std::uint16_t maxLogical, std::uint16_t maxPhysical) : m_logical(maxLogical), m_physical(maxPhysical) {}
    std::uint16_t GetMaxLogicalDevices() override { return m_logical; }
    std::uint16_t GetMaxPhysicalDevices() override { return m_physical; }
    bool Submit(BmicCommand&) override { return false; }
    std::uint32_t GetTransferLength(const std::uint8_t& opcode) override { return m_lengths[opcode]; }
    void SetTransferLength(const std::uint8_t& opcode, const std::uint32_t& length) override { m_lengths[opcode] = length; }

private:
    std::uint16_t m_logical;
    std::uint16_t m_physical;
    std::map<std::uint8_t, std::uint32_t> m_lengths;
};

} // namespace testsupport
