#pragma once
// The controller-level settings that every change of a controller's logical
// drives performs again: the controller parameters, the advanced parameters,
// the spare mode and the array accelerator, each with the values its
// capability gives when the caller sets none, each only where the controller
// offers it.

#include "core/Device.h"
#include "core/OperationReturn.h"

// Success, or the failure of one of the two parameter operations; the others'
// outcomes are not reported. withSpareMode: with predictive spare rebuild on,
// the RAID 0 logical drives lose their spares first.
Core::OperationReturn ReapplyControllerSettings(const Core::DevicePtr& controller, bool withSpareMode);
