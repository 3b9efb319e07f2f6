#pragma once
// The logical-unit cache senses of opcode 0xC1: one page of one logical
// drive's SSD-cache data, chosen by the page number in the upper 16 bits of
// the sub-code and the logical unit in the lower 16. The drive field's low
// byte 1 tells these requests apart from the controller's cache
// configuration status, which shares the opcode.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"

#include <cstdint>

class SenseControllerCacheConfigStatusBase : public SenseControllerCommand<SenseSSDCacheLUNTrait> {
public:
    void SetLogicalUnit(std::uint16_t unit) { m_logicalUnit = unit; }
    void SetPage(std::uint32_t page) { m_page = page; }
    std::uint16_t GetLogicalUnit() const { return m_logicalUnit; }
    std::uint32_t GetPage() const { return m_page; }

    bool Execute(BMICDevice& device) override;

protected:
    SenseControllerCacheConfigStatusBase(std::uint32_t page, std::uint16_t unit) : m_logicalUnit(unit), m_page(page) {}

private:
    std::uint16_t m_logicalUnit;
    std::uint32_t m_page;
};

// Page 0: the settings of a cache pair (LU_CACHE_SENSE).
class SenseControllerCacheConfigSettings : public SenseControllerCacheConfigStatusBase {
public:
    explicit SenseControllerCacheConfigSettings(std::uint16_t unit = 0) : SenseControllerCacheConfigStatusBase(0, unit) {}
};

// Page 1: the statistics of a cache pair (LU_CACHE_STATS).
class SenseControllerCacheConfigStatistics : public SenseControllerCacheConfigStatusBase {
public:
    explicit SenseControllerCacheConfigStatistics(std::uint16_t unit = 0)
        : SenseControllerCacheConfigStatusBase(1, unit) {}
};

// Page 3: the controller's memory for SSD caching (LU_CACHE_RAM_INFO), unit 0.
class SenseControllerCacheRamInfo : public SenseControllerCacheConfigStatusBase {
public:
    SenseControllerCacheRamInfo() : SenseControllerCacheConfigStatusBase(3, 0) {}
};
