#pragma once
// Small pieces the diagnostic operations share: closed string capabilities,
// the firmware-family and configured-controller tests of their filters.

#include "core/Capability.h"
#include "core/Device.h"
#include "core/Filter.h"

#include <initializer_list>

namespace diag {

// A class of string values, single, absolute and closed.
Core::CapabilityPtr closedClass(const char* attributeName);
Core::CapabilityPtr valueInstance(const char* value, bool isDefault);

// Whether the controller's firmware family is one of the given values.
bool familyIn(const Core::Device& device, std::initializer_list<const char*> families);

// Unavailable unless the owning controller holds at least one logical drive.
void requireConfiguredController(const Core::DevicePtr& device, Core::FilterReturn& verdict);

constexpr const char* kFirmwareFamily = "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY";

} // namespace diag
