#pragma once
// Look-ups that every device operation shares: the controller that owns a
// device, the logical drives at or below it, and the argument status of a
// result.

#include "core/Device.h"
#include "core/OperationReturn.h"

// The nearest array controller at or above the device; failing that the
// nearest host bus adapter; failing that the nearest failed array controller.
Core::DevicePtr FindOwningController(Core::DevicePtr device);
// The same without the host bus adapter step.
Core::DevicePtr FindOwningArrayController(Core::DevicePtr device);
// Every logical drive at or below the device, depth first.
Core::DeviceList FindLogicalDrives(Core::DevicePtr device);
// Writes the status and the argument name, each only when not empty.
void PublishArgumentStatus(const char* status, const char* argumentName, Core::OperationReturn& result);
