#pragma once
// The controller's debug log command: asks for the log's length (phase 0,
// a 4-byte answer) or reads a piece of it (phase 1) at a byte offset into a
// caller's buffer. The reply travels unconverted.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"

#include <cstdint>

class SenseDebugLogInfo : public SenseControllerCommand<DebugLogParametersTrait> {
public:
    static constexpr std::uint32_t kPieceLength = 16384;

    SenseDebugLogInfo(std::uint32_t firstParameter, std::uint32_t phase, std::uint32_t offset, void* destination,
                      std::uint32_t length)
        : m_firstParameter(firstParameter), m_phase(phase), m_offset(offset), m_destination(destination),
          m_length(length) {}

    void Complete() override {}
    bool Execute(BMICDevice& device) override {
        m_request.opcode = DebugLogParametersTrait::opcode;
        m_request.direction = Interface::SysMod::Command::kDirectionIn;
        m_request.driveIndex =
            static_cast<std::uint16_t>((m_firstParameter & 0xFF) | ((m_phase & 0xFF) << 8));
        m_request.blockField = m_offset;
        m_request.data = static_cast<std::uint8_t*>(m_destination);
        m_request.dataLength = m_length;
        m_request.blockCount = 0;
        return this->Submit(device);
    }

private:
    std::uint32_t m_firstParameter;
    std::uint32_t m_phase;
    std::uint32_t m_offset;
    void* m_destination;
    std::uint32_t m_length;
};
