#include "commands/NVMECommand.h"

#include "commands/transport/Transports.h"

using namespace Interface::SysMod::Command;

namespace {
// Unwritten bytes of a short reply stay recognisable.
constexpr std::uint8_t kFillByte = 0x55;
} // namespace

bool NVMECommand::Execute(NVMEDevice& device) { return device.Submit(*this); }

bool NVMECommand::Send(NVMEDevice& device) {
    m_request.timeout = m_timeout;
    const bool executed = Execute(device);
    if (executed) ProcessResponse();
    return executed;
}

void NVMECommand::AttachBuffer(std::vector<std::uint8_t>& buffer) {
    m_request.direction = kDirectionIn;
    m_request.data = buffer.data();
    m_request.dataLength = static_cast<std::uint32_t>(buffer.size());
    m_request.admin.addr = reinterpret_cast<std::uintptr_t>(buffer.data());
    m_request.admin.data_len = static_cast<std::uint32_t>(buffer.size());
}

NVMEIdentifyController::NVMEIdentifyController() : m_buffer(kSize, kFillByte) {
    m_request.admin.opcode = 0x06;
    m_request.admin.nsid = 0;
    m_request.admin.cdw10 = 1;
    AttachBuffer(m_buffer);
}

NVMEGetLogPage::NVMEGetLogPage() : m_buffer(kSize, kFillByte) {
    m_request.admin.opcode = 0x02;
    m_request.admin.nsid = 0xFFFFFFFFu;
    m_request.admin.cdw10 = 0x02u | ((kSize / 4 - 1) << 16);
    AttachBuffer(m_buffer);
}
