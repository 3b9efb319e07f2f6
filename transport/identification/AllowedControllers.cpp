#include "transport/identification/AllowedControllers.h"

#include <algorithm>

namespace {

std::string& maskType() {
    static std::string mask = AllowedControllerMask::kDisabled;
    return mask;
}

std::vector<std::string>& names() {
    static std::vector<std::string> list;
    return list;
}

bool listed(const std::string& name) {
    const auto& list = names();
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

bool IsControllerDiscoveryAllowed(const std::string& controllerName) {
    if (maskType() == AllowedControllerMask::kEnabled) return listed(controllerName);
    if (maskType() == AllowedControllerMask::kDisabled) return !listed(controllerName);
    return false;
}

const std::string& AllowedControllerMaskType() { return maskType(); }

const std::vector<std::string>& AllowedControllerNames() { return names(); }

void SetAllowedControllerDiscovery(const std::string& mask, const std::vector<std::string>& newNames) {
    maskType() = mask;
    names().clear();
    for (const auto& name : newNames)
        if (!listed(name)) names().push_back(name);
}
