#pragma once
// Explains why a controller runs only part of its stored configuration, or
// none of it: the controller's disabled-configuration status and the drives
// that belong to an unsupported logical drive.

#include "cli/shell/CLIPrinter.h"

#include "core/Device.h"

// True when the configuration is disabled or a drive belongs to an unsupported
// logical drive. The print flag governs the status message only; the drive
// list is always printed.
bool CheckControllerConfigurationStatus(CLIPrinter printer, const Common::shared_ptr<Core::Device>& controller,
                                        bool print);
