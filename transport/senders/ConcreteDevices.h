#pragma once
// The Linux implementations of the transport interfaces. Each holds the
// descriptor of one operating-system device and hands every request, with
// that descriptor, to the command cache (BMIC and SCSI) or straight to the
// operating-system sender. With command profiling on, each submit logs how
// much processor time the command took.

#include "commands/transport/Transports.h"

#include <cstdint>
#include <map>
#include <string>

class ConcreteSCSIDevice : public SCSIDevice {
public:
    explicit ConcreteSCSIDevice(const std::string& descriptor) : m_descriptor(descriptor) {}

    bool Submit(ScsiCommand& command) override;
    bool Rescan() override;
    bool IsExpander() override;
    bool SubmitSMP(SMPCommand& command) override;
    bool ResetAdapter(std::uint32_t resetType) override;
    std::string GetDescriptor() const { return m_descriptor; }

private:
    std::string m_descriptor;
};

class ConcreteBMICDevice : public BMICDevice {
public:
    ConcreteBMICDevice(const std::string& descriptor, const std::uint16_t& maxLogicalDevices,
                       const std::uint16_t& maxPhysicalDevices)
        : m_descriptor(descriptor), m_maxLogicalDevices(maxLogicalDevices), m_maxPhysicalDevices(maxPhysicalDevices) {}

    std::uint16_t GetMaxLogicalDevices() override { return m_maxLogicalDevices; }
    std::uint16_t GetMaxPhysicalDevices() override { return m_maxPhysicalDevices; }
    bool Submit(BmicCommand& command) override;
    // An opcode never set reads 0 and is remembered with 0.
    std::uint32_t GetTransferLength(const std::uint8_t& opcode) override { return m_transferLengths[opcode]; }
    void SetTransferLength(const std::uint8_t& opcode, const std::uint32_t& length) override {
        m_transferLengths[opcode] = length;
    }
    std::string GetDescriptor() const { return m_descriptor; }
    bool HasTransferLength(std::uint8_t opcode) const { return m_transferLengths.count(opcode) != 0; }

private:
    std::string m_descriptor;
    std::uint16_t m_maxLogicalDevices;
    std::uint16_t m_maxPhysicalDevices;
    std::map<std::uint8_t, std::uint32_t> m_transferLengths;
};

class ConcreteATADevice : public ATADevice {
public:
    explicit ConcreteATADevice(const std::string& descriptor) : m_descriptor(descriptor) {}
    bool Submit(ATACommand& command) override;
    std::string GetDescriptor() const { return m_descriptor; }

private:
    std::string m_descriptor;
};

class ConcreteCSMIDevice : public CSMIDevice {
public:
    explicit ConcreteCSMIDevice(const std::string& descriptor) : m_descriptor(descriptor) {}
    bool Submit(Interface::SysMod::Command::CSMIRequest* request) override;
    std::string GetDescriptor() const { return m_descriptor; }

private:
    std::string m_descriptor;
};

class ConcreteNVMEDevice : public NVMEDevice {
public:
    explicit ConcreteNVMEDevice(const std::string& descriptor) : m_descriptor(descriptor) {}
    bool Submit(NVMECommand& command) override;
    std::string GetDescriptor() const { return m_descriptor; }

private:
    std::string m_descriptor;
};

class ConcreteLogicalIODevice : public LogicalIODevice {
public:
    explicit ConcreteLogicalIODevice(const std::string& descriptor) : m_descriptor(descriptor) {}
    bool Submit(LogicalIOCommand& command) override;
    std::string GetDescriptor() const { return m_descriptor; }

private:
    std::string m_descriptor;
};
