#pragma once
// The one-line name of a controller: model, slot or blade bay, location and
// mode. Any device of the tree is described by the controller above it.

#include <string>

#include "cli/strings/StringMapper.h"
#include "core/Device.h"

std::string GetControllerDescription(const Common::shared_ptr<Core::Device>& device);
std::string GetControllerDescription(const Common::shared_ptr<Core::Device>& device,
                                     const Common::shared_ptr<QZWMTCOMMON::StringMapper>& mapper);
