#pragma once
// The transport interfaces through which a command object sends itself. A
// device of the model carries the interfaces of the command families it can
// take; the Linux implementations live beside the operating-system senders, and
// tests hold recording fakes.

#include <cstdint>

class ScsiCommand;
class SMPCommand;
class BmicCommand;
class ATACommand;
class NVMECommand;
class LogicalIOCommand;

namespace Interface::SysMod::Command {
// Pause or resume of an enclosure processor's activity: byte 0 is 1 to pause
// and 0 to resume, the rest stays zero.
struct CSMIRequest {
    std::uint8_t bytes[16] = {};
};
} // namespace Interface::SysMod::Command

class SCSIDevice {
public:
    virtual bool Submit(ScsiCommand& command) = 0;
    virtual bool Rescan() = 0;
    virtual ~SCSIDevice() = default;
    virtual bool IsExpander() = 0;
    virtual bool SubmitSMP(SMPCommand& command) = 0;
    virtual bool ResetAdapter(std::uint32_t resetType) = 0;
};

class BMICDevice {
public:
    virtual std::uint16_t GetMaxLogicalDevices() = 0;
    virtual std::uint16_t GetMaxPhysicalDevices() = 0;
    virtual bool Submit(BmicCommand& command) = 0;
    // The transfer length learned for an opcode on this controller; 0 while unknown.
    virtual std::uint32_t GetTransferLength(const std::uint8_t& opcode) = 0;
    virtual void SetTransferLength(const std::uint8_t& opcode, const std::uint32_t& length) = 0;
    virtual ~BMICDevice() = default;
};

class ATADevice {
public:
    virtual bool Submit(ATACommand& command) = 0;
    virtual ~ATADevice() = default;
};

class CSMIDevice {
public:
    virtual bool Submit(Interface::SysMod::Command::CSMIRequest* request) = 0;
    virtual ~CSMIDevice() = default;
};

class NVMEDevice {
public:
    virtual bool Submit(NVMECommand& command) = 0;
    virtual ~NVMEDevice() = default;
};

class LogicalIODevice {
public:
    virtual bool Submit(LogicalIOCommand& command) = 0;
    virtual ~LogicalIODevice() = default;
};
