#pragma once
// A serial-management-protocol request to an expander.

#include "commands/transport/RequestBlocks.h"

class SCSIDevice;

class SMPCommand {
public:
    SMPCommand() = default;
    virtual ~SMPCommand() = default;
    SMPCommand(const SMPCommand&) = delete;
    SMPCommand& operator=(const SMPCommand&) = delete;

    virtual bool Execute(SCSIDevice& device);
    bool Send(SCSIDevice& device);
    Interface::SysMod::Command::SMPRequest* GetRequest() { return &m_request; }

protected:
    Interface::SysMod::Command::SMPRequest m_request{};
};
