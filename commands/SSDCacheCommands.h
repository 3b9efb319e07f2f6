#pragma once
// The SSD caching requests of opcode 0xC0: the target's first byte 1 tells
// them from the controller's cache configuration, and the 32-bit qualifier
// carries the sub-operation in its upper half and the logical unit (the
// caching logical drive) in its lower half. The 512-byte record travels as
// built, without byte-order conversion.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"

#include <cstdint>

class SetSSDCacheConfigBase : public SetControllerCommand<SetSSDCacheLUNTrait> {
public:
    static constexpr std::uint32_t kCreate = 1;
    static constexpr std::uint32_t kDestroyForced = 2;
    static constexpr std::uint32_t kDestroySafe = 3;

    void SetSubOperation(std::uint32_t subOperation) { m_subOperation = subOperation; }
    void SetLun(std::uint16_t lun) { m_lun = lun; }
    void SetTargetByte(std::uint8_t target) { this->m_driveHigh = target; }
    std::uint32_t GetQualifier() const { return m_subOperation << 16 | m_lun; }

    void Prepare() override {}
    bool Execute(BMICDevice& device) override {
        this->m_driveLow = 1;
        this->m_block = GetQualifier();
        return SetControllerCommand<SetSSDCacheLUNTrait>::Execute(device);
    }

protected:
    SetSSDCacheConfigBase(std::uint32_t subOperation, std::uint16_t lun) : m_subOperation(subOperation), m_lun(lun) {}

private:
    std::uint32_t m_subOperation;
    std::uint16_t m_lun;
};

// Creates the cache pair of a new caching logical drive (LU_CACHE_CREATE record).
class SetSSDCacheConfigCreate : public SetSSDCacheConfigBase {
public:
    explicit SetSSDCacheConfigCreate(std::uint16_t lun) : SetSSDCacheConfigBase(kCreate, lun) {}
};

// Changes the parameters of a cache pair; the sub-operation is the sender's.
class SetSSDCacheChangeParameters : public SetSSDCacheConfigBase {
public:
    SetSSDCacheChangeParameters(std::uint32_t subOperation, std::uint16_t lun) : SetSSDCacheConfigBase(subOperation, lun) {}
};

// Ends a cache pair: forced (2) or safe (3); the buffer stays zero.
class SetSSDCacheDestroy : public SetSSDCacheConfigBase {
public:
    SetSSDCacheDestroy(std::uint32_t mode, std::uint16_t lun) : SetSSDCacheConfigBase(mode, lun) {}
};
