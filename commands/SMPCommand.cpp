#include "commands/SMPCommand.h"

#include "commands/transport/Transports.h"

bool SMPCommand::Execute(SCSIDevice& device) {
    return device.SubmitSMP(*this) && m_request.lowLevelError == 0;
}

bool SMPCommand::Send(SCSIDevice& device) {
    m_request.lowLevelError = 0;
    const bool executed = Execute(device);
    return m_request.lowLevelError == 0 ? executed : false;
}
