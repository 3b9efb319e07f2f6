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
};
