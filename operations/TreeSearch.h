#pragma once
// Short forms of the device searches the configuration operations make: by
// attribute texts, from a device and below it (or at it and above).

#include "core/Device.h"

#include <initializer_list>
#include <utility>

namespace treesearch {

using Criteria = std::initializer_list<std::pair<const char*, std::string>>;

Core::DeviceList Below(const Core::DevicePtr& start, Criteria criteria);
Core::DevicePtr FirstBelow(const Core::DevicePtr& start, Criteria criteria);
Core::DevicePtr FirstAbove(const Core::DevicePtr& start, Criteria criteria);
// The logical drives at or below the device, in search order.
Core::DeviceList LogicalDrivesBelow(const Core::DevicePtr& start);
bool Is(const Core::DevicePtr& device, const char* name, const char* value);

} // namespace treesearch
