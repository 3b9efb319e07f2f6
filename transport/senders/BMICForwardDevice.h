#pragma once
// A device below a controller without a BMIC path of its own: its BMIC traffic
// goes to the nearest ancestor in the device tree that has one.

#include "commands/transport/Transports.h"

class BMICForwardDevice : public BMICDevice {
public:
    std::uint16_t GetMaxLogicalDevices() override;
    std::uint16_t GetMaxPhysicalDevices() override;
    bool Submit(BmicCommand& command) override;
    std::uint32_t GetTransferLength(const std::uint8_t& opcode) override;
    void SetTransferLength(const std::uint8_t& opcode, const std::uint32_t& length) override;

private:
    // The parent's BMIC interface; null when this object is not a tree device,
    // has no parent or the parent has no BMIC interface.
    BMICDevice* Parent();
};
