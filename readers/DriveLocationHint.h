#pragma once
// Where a drive sits relative to the cache memory, on the one controller
// model whose box 0 has bays 6 and 7 placed that way.

#include "core/Device.h"

#include <string>

std::string GetLocationHint(const Core::DevicePtr& owningController, const Core::Device& drive);
