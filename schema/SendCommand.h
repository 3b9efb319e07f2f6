#pragma once
// The one path by which operations send a BMIC command and turn its outcome
// into their result. A chain of commands on one result stops at the first
// failure: once the result is not a success, later sends are skipped and
// answer true.

#include "commands/BmicCommand.h"
#include "commands/transport/Transports.h"
#include "core/OperationReturn.h"

// Writes the failure attributes of a command whose send failed and answers
// whether the status text written is the success text.
bool TranslateCommandFailure(const SCSIStatus& status, Core::OperationReturn& result);

// Device is BMICDevice itself or a device class with a BMICDevice base.
template <class Command, class Device>
bool SendCommand(Command& command, Device& device, Core::OperationReturn& result) {
    if (!result.IsSuccess()) return true;
    BMICDevice& transport = device;
    if (command.Send(transport)) return true;
    return TranslateCommandFailure(command, result);
}
