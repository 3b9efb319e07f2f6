#pragma once
// The SSD-cache RAM information sense: how much controller memory the SSD
// cache uses and may use, and the caching algorithms the firmware offers
// (reply LU_CACHE_RAM_INFO, 512 bytes). The page travels as the controller
// sends it; readers take its multi-byte fields as little-endian.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"

#include <cstdint>

class SenseControllerCacheRamInfo : public SenseControllerCommand<SenseSSDCacheLUNTrait> {
public:
    // Page 3 of the SSD-cache LUN sense, in the code word's upper half.
    static constexpr std::uint32_t kCodeWord = 0x00030000;

    SenseControllerCacheRamInfo() { this->m_block = kCodeWord; }

    // The page is always one 512-byte structure. Its opcode is also the
    // self-sizing cache configuration status's, whose length the transport
    // learns per opcode: this sense neither takes nor sets that length.
    bool Execute(BMICDevice& device) override {
        m_request.opcode = SenseSSDCacheLUNTrait::opcode;
        m_request.driveIndex = 0;
        m_request.blockField = m_block;
        m_request.direction = m_direction;
        m_request.blockCount = 0;
        attachBuffer();
        return Submit(device);
    }
};
