#include "transport/senders/BMICForwardDevice.h"

#include "core/Device.h"

BMICDevice* BMICForwardDevice::Parent() {
    auto* device = dynamic_cast<Core::Device*>(this);
    if (device == nullptr || !device->HasParent()) return nullptr;
    // The tree keeps the parent alive after the shared pointer is released.
    const Core::DevicePtr parent = device->GetParent();
    return dynamic_cast<BMICDevice*>(parent.get());
}

std::uint16_t BMICForwardDevice::GetMaxLogicalDevices() {
    BMICDevice* parent = Parent();
    return parent != nullptr ? parent->GetMaxLogicalDevices() : 0;
}

std::uint16_t BMICForwardDevice::GetMaxPhysicalDevices() {
    BMICDevice* parent = Parent();
    return parent != nullptr ? parent->GetMaxPhysicalDevices() : 0;
}

bool BMICForwardDevice::Submit(BmicCommand& command) {
    BMICDevice* parent = Parent();
    return parent != nullptr && parent->Submit(command);
}

std::uint32_t BMICForwardDevice::GetTransferLength(const std::uint8_t& opcode) {
    BMICDevice* parent = Parent();
    return parent != nullptr ? parent->GetTransferLength(opcode) : 0;
}

void BMICForwardDevice::SetTransferLength(const std::uint8_t& opcode, const std::uint32_t& length) {
    if (BMICDevice* parent = Parent()) parent->SetTransferLength(opcode, length);
}
