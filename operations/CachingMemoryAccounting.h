#pragma once
// The SSD caching figures of a controller and the limits they set: the
// largest cache line, the largest caching logical drive and the largest data
// logical drive that one caching algorithm can serve. The figures are those
// of the controller loaded last; every user loads its own controller before
// it reads a limit. The create-logical-drive operations take these as their
// own members.

#include "core/Device.h"

#include <array>
#include <cstdint>

namespace Operations {

class CachingMemoryAccounting {
public:
    struct CachingAlgorithmInfo {
        std::uint16_t fixedHeaderSize = 0;
        std::uint8_t bytesPerCacheLine = 0;
        std::uint8_t dataVolumesPerCacheVolume = 0;
        std::uint8_t maxDataVolumeBits = 0;
        std::uint8_t maxCacheVolumeBits = 0;
    };

    // From the device's owning array controller; nothing changes without one.
    static void LoadCachingInfo(const Core::DevicePtr& device);
    // Entry of an algorithm type: 1 -> 0, 3 -> 2, 4 -> 3, anything else -> 1.
    static unsigned EntryOf(unsigned type);
    // In the unit of the cache line size values (32 to 512); 0 when the
    // algorithm has no line size or the memory does not even hold its header.
    static std::uint16_t GetCacheLineBudget(unsigned type);
    static std::uint64_t GetCacheVolumeFactor(unsigned type);
    static std::uint64_t GetDataVolumeFactor(unsigned type);
    static std::uint64_t GetLargestCacheVolumeBlocks(unsigned type);
    static std::uint64_t GetLargestDataVolumeBlocks(unsigned type);

    static std::array<CachingAlgorithmInfo, 4> m_cachingInfo;
    static std::uint32_t m_cachingMemoryAvailable;
    static std::uint32_t m_cachingMemoryUsed;
    static bool m_cachingDataInit;
};

} // namespace Operations
