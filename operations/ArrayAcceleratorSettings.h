#pragma once
// The controller cache (array accelerator) per logical drive, as the
// controller's cache configuration keeps it.

#include "core/Device.h"
#include "core/OperationReturn.h"

#include "common/Containers.h"

// Turns the array accelerator on (enable) or off for the listed logical
// drives; every other drive keeps what the model shows for it. The cache is
// disabled as a whole when no drive keeps it.
Core::OperationReturn SetArrayAcceleratorForLogicalDrives(const Core::DevicePtr& controller, bool enable,
                                                          const Common::list<unsigned short>& numbers);
