#pragma once
// The shape every device class shares: a composite tree node that clones
// itself through its most derived class's copy constructor, hands itself
// typed to its visitor, and builds its identifier from its owner's. Each
// class adds its transports, its identity data, its sameness test and its
// identifier on top.

#include "core/Device.h"
#include "core/KeelMod.h"
#include "core/OperationReturn.h"
#include "core/Registry.h"
#include "schema/RizededAraNames.h"
#include "schema/Visitors.h"

#include "common/Pointers.h"

#include <cstdint>
#include <string>

namespace Schema {

namespace detail {

// The identifier of the controller that owns the device's parent, or of the
// nearest array controller (or failed one) when arrayOwnerOnly; empty when
// there is none.
std::string OwnerId(Core::Device& device, bool arrayOwnerOnly = false);
// The parent's identifier; empty without a parent.
std::string ParentId(Core::Device& device);
// The other device carries the type and both carry the attribute with equal texts.
bool SameTypeAndAttribute(const Core::Device& self, const Core::Device* other, const char* type,
                          const char* attribute);
// Both devices' identifiers are equal texts.
bool SameUniqueId(const Core::Device& self, const Core::Device* other);
std::string Decimal(std::uint64_t value);

} // namespace detail

template <class X, class V>
class DeviceBase : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, X> {
public:
    Core::OperationReturn DispatchVisit(Core::VisitorDevice* visitor) override {
        Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
        if (auto* typed = dynamic_cast<V*>(visitor)) result = typed->visit(static_cast<X&>(*this));
        return result;
    }

protected:
    void Publish(const char* name, const std::string& text) {
        this->SetAttribute(Core::AttributePair(name, Core::AttributeValue(text)));
    }
    void PublishType(const char* type) { Publish(Interface::KeelMod::Device::ATTR_NAME_TYPE, type); }
    // The other device as this class, or null.
    static const X* AsThisClass(const Core::Device* other) { return dynamic_cast<const X*>(other); }
};

} // namespace Schema
