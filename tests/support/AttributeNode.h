#pragma once
// A device of any kind for tests that only read attributes: a node that takes
// its attributes as (name, text) pairs and can hold children, so tests can
// build the small tree that a display walks.

#include "core/Device.h"
#include "core/KeelMod.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace testnodes {

using NodeAttributes = std::initializer_list<std::pair<const char*, const char*>>;

class AttributeNode : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, AttributeNode> {
public:
    AttributeNode(std::string id, NodeAttributes attributes) : m_id(std::move(id)) {
        for (const auto& [name, text] : attributes)
            SetAttribute(Core::AttributePair(name, Core::AttributeValue(text)));
    }
    std::string UniqueIdImpl() override { return m_id; }
    bool IsSameDevice(const Core::Device* other) override {
        auto* same = dynamic_cast<const AttributeNode*>(other);
        return same != nullptr && same->m_id == m_id;
    }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override {
        return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }

private:
    std::string m_id;
};

inline Core::DevicePtr Node(const std::string& id, NodeAttributes attributes) {
    return Core::DevicePtr(new AttributeNode(id, attributes));
}

// Adds the child below the parent and returns the child.
inline Core::DevicePtr Attach(const Core::DevicePtr& parent, const Core::DevicePtr& child) {
    parent->OnDeviceAdded(child);
    return child;
}

} // namespace testnodes
