#pragma once
// Small hand-built device trees and capabilities for the facade's tests: a
// generic device node whose type and attributes the test sets, operations
// that hand out a prepared capability, and a printer that records output.

#include "cli/facade/CMFacade.h"

#include "common/OutputStream.h"
#include "core/ModRoot.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace facadetest {

using Attrs = std::initializer_list<std::pair<const char*, std::string>>;

class Node : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Node> {
public:
    explicit Node(const std::string& id) : m_id(id) {}
    bool IsSameDevice(const Core::Device* other) override {
        auto* same = dynamic_cast<const Node*>(other);
        return same != nullptr && same->m_id == m_id;
    }
    std::string UniqueIdImpl() override { return m_id; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override {
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    }
    // Operations are handed out from a plain table rather than a registry.
    bool HasOperation(const std::string& name) override { return m_operations.count(name) != 0; }
    Core::OperationPtr GetOperation(const std::string& name) override {
        auto it = m_operations.find(name);
        return it == m_operations.end() ? Core::OperationPtr() : it->second;
    }
    std::map<std::string, Core::OperationPtr> m_operations;

private:
    std::string m_id;
};

// An operation whose capability is prepared by the test.
class PreparedOperation : public Core::DeviceOperation {
public:
    PreparedOperation(const std::string& name, Core::CapabilityPtr capability)
        : Core::DeviceOperation(0), m_name(name), m_capability(capability) {}
    Core::CapabilityPtr BuildCapability(Core::DevicePtr) override { return m_capability; }
    std::string NameImpl() const override { return m_name; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }

private:
    std::string m_name;
    Core::CapabilityPtr m_capability;
};

inline void setAttrs(Core::AttributeSource& source, Attrs attrs) {
    for (const auto& [name, value] : attrs)
        source.SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
}

inline Core::DevicePtr makeRoot() {
    return (new Schema::ModRoot())->SharedFromThis();
}

// A new device below the parent.
inline Core::DevicePtr add(const Core::DevicePtr& parent, const std::string& id, Attrs attrs) {
    Core::DevicePtr device(new Node(id));
    setAttrs(*device, attrs);
    parent->OnDeviceAdded(device);
    return device;
}

inline void associate(const Core::DevicePtr& device, const char* name,
                      std::initializer_list<Core::DevicePtr> others) {
    Core::AssociationPtr association(new Core::DeviceAssociation(name));
    for (const auto& other : others)
        association->OnDeviceAdded(other);
    device->OnAssociationAdded(association);
}

// A capability node with attributes, appended below the parent when given.
inline Core::CapabilityPtr cap(Attrs attrs, const Core::CapabilityPtr& parent = Core::CapabilityPtr()) {
    Core::CapabilityPtr node(new Core::Capability());
    setAttrs(*node, attrs);
    if (!parent.isNull()) parent->OnCapabilityAdded(node);
    return node;
}

inline void offer(const Core::DevicePtr& device, const std::string& name,
                  const Core::CapabilityPtr& capability) {
    dynamic_cast<Node&>(*device).m_operations[name] =
        Core::OperationPtr(new PreparedOperation(name, capability));
}

class RecordingStream : public Common::OutputStream {
public:
    void write(const char* data, const std::size_t& length) override { text.append(data, length); }
    std::string text;
};

// A facade printing into a recorded stream, with the error code reset.
struct Printed {
    RecordingStream stream;
    CLIPrinter printer{&stream};
    CMFacade facade{printer};
    Printed() { CError::m_nErrorCode = 0; }
    ~Printed() { CError::m_nErrorCode = 0; }
};

} // namespace facadetest
