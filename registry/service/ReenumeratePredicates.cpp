#include "registry/service/ReenumeratePredicates.h"

#include "core/KeelMod.h"
#include "schema/RizededAraNames.h"

namespace Interface::RizededAra {

DefaultReenumeratePredicate::DefaultReenumeratePredicate(const Core::DevicePtr& device)
    : m_IsModRoot(!device.isNull() &&
                  device->HasAttributeValue(Interface::KeelMod::Device::ATTR_NAME_TYPE, Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT)) {}

bool DefaultReenumeratePredicate::ShouldRunDiscoverOperation(Core::DevicePtr device, std::string) const {
    if (device.isNull()) return false;
    if (!m_IsModRoot) return true;
    const std::string type = device->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_TYPE);
    return type != ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER && type != HostBusAdapter::ATTR_VALUE_TYPE_HBA;
}

} // namespace Interface::RizededAra

namespace DRXCOMMON {

namespace {

bool report(DeviceCallback callback, const Core::DevicePtr& device, bool processing) {
    if (processing && callback != nullptr) callback(device);
    return true;
}

} // namespace

bool TopLevelReenumeratePredicateWithCallback::ShouldDescendInto(Core::DevicePtr device, bool processing) const {
    return report(m_Callback, device, processing);
}

bool ReenumeratePredicateWithCallback::ShouldDescendInto(Core::DevicePtr device, bool processing) const {
    return report(m_Callback, device, processing);
}

} // namespace DRXCOMMON
