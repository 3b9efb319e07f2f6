#pragma once
// A device tree built by hand for the facade's tests: plain nodes carrying
// the attributes a test gives them, associations between them, and operations
// whose capability the test prepares. Output goes into a text the test reads.

#include "cli/facade/CMFacade.h"
#include "cli/shell/CLIPrinter.h"

#include "core/Capability.h"
#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/ModRoot.h"

#include "common/OutputStream.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace facadetree {

using DevicePtr = Core::DevicePtr;
using CapabilityPtr = Core::CapabilityPtr;
using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

class Node : public Core::DeviceComposite {
public:
    explicit Node(std::string id) : m_id(std::move(id)) {}
    std::string UniqueIdImpl() override { return m_id; }
    bool IsSameDevice(const Core::Device* other) override { return other == this; }
    Core::DevicePtr Clone() const override { return Core::DevicePtr(); }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override {
        return Core::OperationReturn("ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
    }
    // Operations the test offers on this node.
    bool HasOperation(const std::string& name) override { return m_operations.count(name) != 0; }
    Core::OperationPtr GetOperation(const std::string& name) override {
        auto it = m_operations.find(name);
        return it == m_operations.end() ? Core::OperationPtr() : it->second;
    }
    void Offer(const Core::OperationPtr& operation) { m_operations[operation->Name()] = operation; }

private:
    std::string m_id;
    std::map<std::string, Core::OperationPtr> m_operations;
};

// An operation whose capability is whatever the test built; performing it
// only counts.
class FakeOperation : public Core::DeviceOperation {
public:
    FakeOperation(std::string name, CapabilityPtr capability)
        : Core::DeviceOperation(0), m_name(std::move(name)), m_capability(std::move(capability)) {}
    std::string NameImpl() const override { return m_name; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    CapabilityPtr BuildCapability(Core::DevicePtr) override { return m_capability; }
    Core::OperationReturn visit(Core::Device&) override {
        ++performed;
        return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    }
    int performed = 0;

private:
    std::string m_name;
    CapabilityPtr m_capability;
};

inline void set(const DevicePtr& device, Attributes attributes) {
    for (const auto& [name, value] : attributes)
        device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
}

// A device finds its parent through the parent's own parent, so a root stays
// alive for the whole test program, whatever the test keeps of it.
inline DevicePtr root() {
    static std::vector<DevicePtr> roots;
    roots.push_back((new Schema::ModRoot())->SharedFromThis());
    return roots.back();
}

inline DevicePtr add(const DevicePtr& parent, const std::string& id, Attributes attributes) {
    DevicePtr node(new Node(id));
    parent->OnDeviceAdded(node);
    set(node, attributes);
    return node;
}

inline void associate(const DevicePtr& device, const std::string& name,
                      std::initializer_list<DevicePtr> members) {
    Core::AssociationPtr association(new Core::DeviceAssociation(name));
    for (const auto& member : members)
        association->OnDeviceAdded(member);
    device->OnAssociationAdded(association);
}

inline DevicePtr drive(const DevicePtr& parent, const std::string& id, const std::string& port,
                       const std::string& box, const std::string& bay, Attributes more = {}) {
    DevicePtr d = add(parent, id,
                      {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                       {"ATTR_NAME_PORT", port},
                       {"ATTR_NAME_BOX", box},
                       {"ATTR_NAME_BAY", bay}});
    set(d, more);
    return d;
}

// Capability nodes.
inline CapabilityPtr entry(const char* attribute, bool openRange = false) {
    return CapabilityPtr(new Core::CapabilityClass(
        attribute, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
        "ATTR_VALUE_ACTION_ABSOLUTE",
        openRange ? "ATTR_VALUE_INSTANCE_RANGE_OPEN" : "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

inline CapabilityPtr offer(const CapabilityPtr& klass, const std::string& value, bool isDefault = false,
                           bool isCurrent = false) {
    CapabilityPtr instance(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, isCurrent));
    klass->OnCapabilityAdded(instance);
    return instance;
}

// An open range entry with one instance, as operations describe sizes and ratios.
inline CapabilityPtr range(const char* attribute, const std::string& minimum, const std::string& maximum) {
    CapabilityPtr klass = entry(attribute, true);
    klass->SetAttribute(Core::AttributePair("ATTR_NAME_MINIMUM_VALUE", Core::AttributeValue(minimum)));
    klass->SetAttribute(Core::AttributePair("ATTR_NAME_MAXIMUM_VALUE", Core::AttributeValue(maximum)));
    offer(klass, minimum);
    return klass;
}

class StringStream : public Common::OutputStream {
public:
    void write(const char* data, const std::size_t& length) override { text.append(data, length); }
    std::string text;
};

// A facade printing into a text, with the command's error code reset.
struct Printed {
    Printed() : printer(&stream), facade(printer) { CError::m_nErrorCode = 0; }
    ~Printed() { CError::m_nErrorCode = 0; }
    StringStream stream;
    CLIPrinter printer;
    CMFacade facade;
    const std::string& out() const { return stream.text; }
};

} // namespace facadetree
