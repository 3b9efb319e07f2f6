#pragma once
// Which controller models discovery may report: a mask type and a list of
// controller-name constants, process-wide. The model root's allowed-controller
// operation replaces the setting; discovery and the adapter predicate ask
// IsControllerDiscoveryAllowed.

#include <string>
#include <vector>

namespace AllowedControllerMask {
inline constexpr const char* kEnabled = "ATTR_VALUE_MASK_TYPE_ENABLED";
inline constexpr const char* kDisabled = "ATTR_VALUE_MASK_TYPE_DISABLED";
} // namespace AllowedControllerMask

// ENABLED: only listed names are allowed. DISABLED (the start-up setting,
// with an empty list): every name but the listed ones. Any other mask text
// refuses every name. Comparisons are exact.
bool IsControllerDiscoveryAllowed(const std::string& controllerName);

// The current setting.
const std::string& AllowedControllerMaskType();
const std::vector<std::string>& AllowedControllerNames();

// Replaces the whole setting. The mask type is stored unchecked; a name
// given twice is kept once, at its first place.
void SetAllowedControllerDiscovery(const std::string& maskType, const std::vector<std::string>& names);
