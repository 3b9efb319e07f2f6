#include "schema/DeviceBase.h"

#include "schema/OwningDevice.h"

namespace Schema::detail {

std::string OwnerId(Core::Device& device, bool arrayOwnerOnly) {
    Core::DevicePtr parent = device.GetParent();
    if (!parent) return std::string();
    Core::DevicePtr owner = arrayOwnerOnly ? FindOwningArrayController(parent) : FindOwningController(parent);
    return owner ? owner->GetUniqueId() : std::string();
}

std::string ParentId(Core::Device& device) {
    Core::DevicePtr parent = device.GetParent();
    return parent ? parent->GetUniqueId() : std::string();
}

bool SameTypeAndAttribute(const Core::Device& self, const Core::Device* other, const char* type,
                          const char* attribute) {
    if (other == nullptr || !other->HasAttributeValue(Interface::KeelMod::Device::ATTR_NAME_TYPE, type)) return false;
    if (!self.HasAttribute(attribute) || !other->HasAttribute(attribute)) return false;
    return self.GetValueAsString(attribute) == other->GetValueAsString(attribute);
}

bool SameUniqueId(const Core::Device& self, const Core::Device* other) {
    return other != nullptr &&
           const_cast<Core::Device&>(self).GetUniqueId() == const_cast<Core::Device*>(other)->GetUniqueId();
}

std::string Decimal(std::uint64_t value) { return std::to_string(value); }

} // namespace Schema::detail
