#include "cli/interpreter/TargetResolver.h"
#include "cli/strings/ControllerDescription.h"

#include "core/ControllerLock.h"

namespace {
bool isArrayController(const Core::DevicePtr& device) {
    return !device.isNull() && device->HasAttributeValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
}
} // namespace

bool CTargetResolver::IsLockedByOtherInstance(const Common::shared_ptr<Core::Device>& device) const {
    if (!m_configurationCommand || !isArrayController(device)) return false;
    return DRXCOMMON::IsControllerLockedByOther(device);
}

void CTargetResolver::CheckConfigurationLock() {
    if (!m_resolved.empty() && m_resolved.begin()->first.isNull()) return;
    if (!m_configurationCommand) return;
    for (const auto& controller : m_selectedControllers) {
        if (!isArrayController(controller)) continue;
        if (DRXCOMMON::AcquireControllerLock(controller))
            m_lockedControllers.push_back(controller);
        else
            ReportIf(true, GetControllerDescription(controller) +
                               " is locked by another instance of QZDRX or QZDRXCLI.");
    }
}

void CTargetResolver::ReleaseConfigurationLocks() {
    if (!m_configurationCommand) return;
    for (const auto& controller : m_lockedControllers)
        if (controller->IsPresent() && isArrayController(controller)) DRXCOMMON::ReleaseControllerLock(controller);
    m_lockedControllers.clear();
}
