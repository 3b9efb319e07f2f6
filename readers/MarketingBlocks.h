#pragma once
// The block count whose size, counted in powers of 1024, equals the decimal
// capacity printed on a drive's label.

#include "common/Containers.h"
#include "core/Device.h"

#include <string>

// Reported total blocks -> marketing blocks, for the drives whose label
// capacity the rounding rule does not reproduce. Filled on first use.
extern Common::map<std::string, std::string> gMarketingBlocksTable;

// From the device's total blocks and block size; empty without a total.
std::string GetMarketingBlocks(const Core::Device& device);
