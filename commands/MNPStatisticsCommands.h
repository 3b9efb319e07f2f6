#pragma once
// The monitoring-and-performance statistics a controller keeps per physical
// drive: read, written back and reset, one drive at a time. The statistics set
// (0 since the factory, 1 since the last reset) and the function byte follow
// the drive's low byte in the request's target word and are composed afresh
// on every send.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"

#include <cstdint>

namespace mnp {

// Target word: drive low byte, set, function, 0.
inline std::uint32_t composeTarget(std::uint32_t stored, std::uint8_t selector, std::uint8_t function) {
    return (stored & 0xFF000000u) | std::uint32_t(selector) << 16 | std::uint32_t(function) << 8;
}

inline constexpr std::uint8_t kFunctionRead = 2;
inline constexpr std::uint8_t kFunctionReadAfterWrite = 8;
inline constexpr std::uint8_t kFunctionWrite = 8;
inline constexpr std::uint8_t kFunctionResetAll = 0x84;
inline constexpr std::uint8_t kFunctionErase = 0x10;

inline constexpr std::uint8_t kSinceFactory = 0;
inline constexpr std::uint8_t kSinceReset = 1;

} // namespace mnp

class SenseMNPStatistics : public SensePhysicalDriveCommand<SenseMNPStatisticsTrait, false> {
public:
    explicit SenseMNPStatistics(std::uint16_t deviceNumber, std::uint8_t selector = mnp::kSinceFactory,
                                std::uint8_t function = mnp::kFunctionRead)
        : SensePhysicalDriveCommand(deviceNumber), m_selector(selector), m_function(function) {}

    bool Execute(BMICDevice& device) override {
        m_block = mnp::composeTarget(m_block, m_selector, m_function);
        return SensePhysicalDriveCommand::Execute(device);
    }

    std::uint8_t m_selector;
    std::uint8_t m_function;
};

class SetMNPStatistics : public SetPhysicalDriveCommand<SetMNPStatisticsTrait, false> {
public:
    explicit SetMNPStatistics(std::uint16_t deviceNumber, std::uint8_t selector = mnp::kSinceFactory)
        : SetPhysicalDriveCommand(deviceNumber), m_selector(selector) {}

    bool Execute(BMICDevice& device) override {
        m_block = mnp::composeTarget(m_block, m_selector, m_function);
        return SetPhysicalDriveCommand::Execute(device);
    }

    std::uint8_t m_selector;
    std::uint8_t m_function = mnp::kFunctionWrite;
};

class ResetMNPStatistics : public SetPhysicalDriveCommand<ResetMNPStatisticsTrait, false> {
public:
    explicit ResetMNPStatistics(std::uint16_t deviceNumber, std::uint8_t function = mnp::kFunctionResetAll)
        : SetPhysicalDriveCommand(deviceNumber), m_function(function) {}

    // The buffer holds a request, not a statistics page: sent as written.
    void Prepare() override {}

    bool Execute(BMICDevice& device) override {
        m_block = mnp::composeTarget(m_block, m_selector, m_function);
        return SetPhysicalDriveCommand::Execute(device);
    }

    std::uint8_t m_selector = 0;
    std::uint8_t m_function;
};
