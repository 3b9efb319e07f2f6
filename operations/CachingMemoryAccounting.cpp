#include "operations/CachingMemoryAccounting.h"

#include "common/Convertible.h"
#include "operations/ConfigNames.h"
#include "schema/OwningDevice.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

using Common::Convertible;

std::string slotName(unsigned slot, const char* field) {
    return "ATTR_NAME_SSD_CACHING_ALGO" + std::to_string(slot) + "_" + field;
}

std::uint64_t factorOf(std::uint8_t bits) {
    if (bits == 0) return 0;
    if (bits == 64) return (std::uint64_t(1) << 56) - 1;
    return std::uint64_t(1) << (bits % 64);
}

} // namespace

std::array<CachingMemoryAccounting::CachingAlgorithmInfo, 4> CachingMemoryAccounting::m_cachingInfo{};
std::uint32_t CachingMemoryAccounting::m_cachingMemoryAvailable = 0;
std::uint32_t CachingMemoryAccounting::m_cachingMemoryUsed = 0;
bool CachingMemoryAccounting::m_cachingDataInit = false;

unsigned CachingMemoryAccounting::EntryOf(unsigned type) {
    switch (type) {
    case 1: return 0;
    case 3: return 2;
    case 4: return 3;
    default: return 1;
    }
}

void CachingMemoryAccounting::LoadCachingInfo(const Core::DevicePtr& device) {
    const Core::DevicePtr controller = FindOwningArrayController(device);
    if (!controller) return;
    m_cachingDataInit = true;
    m_cachingInfo.fill(CachingAlgorithmInfo());
    for (unsigned slot = 0; slot < 4; ++slot) {
        const std::string type = slotName(slot, "TYPE");
        if (!controller->HasAttribute(type)) continue;
        const std::uint8_t t = Convertible::toUInt8(controller->GetValueAsString(type));
        if (t == 0) continue;
        auto read = [&](const char* field) { return controller->GetValueAsString(slotName(slot, field)); };
        CachingAlgorithmInfo& info = m_cachingInfo[EntryOf(t)];
        info.fixedHeaderSize = Convertible::toUInt16(read("FIXED_HEADER_SIZE"));
        info.bytesPerCacheLine = Convertible::toUInt8(read("BYTES_PER_CACHE_LINE"));
        info.dataVolumesPerCacheVolume = Convertible::toUInt8(read("DATAVOLS_PER_CACHEVOL"));
        info.maxDataVolumeBits = Convertible::toUInt8(read("MAXDATAVOL_BITS"));
        info.maxCacheVolumeBits = Convertible::toUInt8(read("MAXCACHEVOL_BITS"));
    }
    m_cachingMemoryAvailable = Convertible::toUInt32(controller->GetValueAsString(cfgnames::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE));
    m_cachingMemoryUsed = Convertible::toUInt32(controller->GetValueAsString(cfgnames::ATTR_NAME_SSD_CACHING_MEMORY_USED));
}

std::uint16_t CachingMemoryAccounting::GetCacheLineBudget(unsigned type) {
    const CachingAlgorithmInfo& info = m_cachingInfo[EntryOf(type)];
    if (info.bytesPerCacheLine == 0) return 0;
    // Memory that does not hold the fixed header leaves nothing for cache
    // lines; the difference must not wrap into a huge budget.
    if (m_cachingMemoryAvailable < info.fixedHeaderSize) return 0;
    const std::uint32_t lines = (m_cachingMemoryAvailable - info.fixedHeaderSize) / info.bytesPerCacheLine;
    // Capped before it is narrowed: a count beyond 16 bits is still the most.
    return std::uint16_t(std::min<std::uint32_t>(lines, 512));
}

std::uint64_t CachingMemoryAccounting::GetCacheVolumeFactor(unsigned type) {
    return factorOf(m_cachingInfo[EntryOf(type)].maxCacheVolumeBits);
}

std::uint64_t CachingMemoryAccounting::GetDataVolumeFactor(unsigned type) {
    return factorOf(m_cachingInfo[EntryOf(type)].maxDataVolumeBits);
}

std::uint64_t CachingMemoryAccounting::GetLargestCacheVolumeBlocks(unsigned type) {
    // Twice the memory, counted wide enough not to wrap for memories of 2 GiB and more.
    const std::uint64_t twiceMemory = std::uint64_t(m_cachingMemoryAvailable) * 2u;
    return std::min<std::uint64_t>(twiceMemory, GetCacheVolumeFactor(type) * GetCacheLineBudget(type));
}

std::uint64_t CachingMemoryAccounting::GetLargestDataVolumeBlocks(unsigned type) {
    return GetDataVolumeFactor(type) * GetCacheLineBudget(type);
}

} // namespace Operations
