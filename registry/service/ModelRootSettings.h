#pragma once
// Process-wide settings reached through the model root's operations: the
// controller models discovery may report, and the command cache. Each asks
// the device for the operation, gives it its arguments and performs it; a
// device without the operation is left alone, and results are not examined.

#include "core/Device.h"

#include <span>

// Restricts controller discovery to the supported models.
void registerSupportedControllers(Core::DevicePtr root);
// Switches the command cache on, with the device-cache default on.
void enableCommandCache(Core::DevicePtr root);
// Throws cached command results away: on the model root every device's (the
// cache is switched off and on again), on a controller its own.
void clearDeviceCache(Core::DevicePtr device);

namespace DRXKAL_PRIVATE {
// The controller-name constants of the supported models.
std::span<const char* const> SupportedControllerNames();
} // namespace DRXKAL_PRIVATE
