#pragma once
// The application service layer's entry points: set-up and shut-down of the
// library for an application, the system information list and the device
// selection of a front end.

#include "common/Containers.h"

#include <string>

namespace DRXKAL {

// Only the first call has an effect. Enables the configuration set for
// "qzdrx" and "qzdrxcli", the diagnostic set for "qzdrxcli", the discovery
// set always and the offline set when offline; then sets up the device
// manager, which discovers the controllers, and fills the hint table.
void Initialize(const std::string& applicationName, bool debugLog, bool offline, bool discoveryRescanDisabled);
// Ends LED blinking requested without a time limit; with the debug log on,
// removes every debug-log stream.
void Shutdown();

// (name, value) pairs describing the build, the machine and the features.
Common::vector<Common::pair<std::string, std::string>> GetSystemInformation();

bool SelectDevice(const std::string& key);
bool SelectDevices(const Common::vector<std::string>& keys);
bool DeselectDevice(const std::string& key);
void ClearSelection(bool resetToRoot);

} // namespace DRXKAL
