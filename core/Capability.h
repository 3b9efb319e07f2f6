#pragma once
// The arguments an operation accepts on a device, as a tree whose levels
// alternate: the root holds classes (one per argument), a class holds
// instances (its allowed values), an instance may hold the classes of the
// arguments that open up once that value is chosen.

#include "core/Attributes.h"
#include "core/KeelMod.h"

#include "common/Pointers.h"

#include <string>

namespace Core {

class Capability;
using CapabilityPtr = Common::shared_ptr<Capability>;
using CapabilityList = Common::list<CapabilityPtr>;

class CapabilitySubscriber {
public:
    virtual ~CapabilitySubscriber() = default;
    virtual void OnCapabilityAdded(const CapabilityPtr& child) = 0;
    virtual void OnCapabilityDeleted(const CapabilityPtr& child) = 0;
};

// Marker base of the operations that describe their arguments.
class CapabilityPublisher {
public:
    virtual ~CapabilityPublisher() = default;
};

class Capability : public AttributePublisher, public AttributeSource, public CapabilitySubscriber {
public:
    using iterator = CapabilityList::iterator;

    // A root: kind ATTR_NAME_CAPABILITY, no attributes, no children.
    Capability();
    // The copy shares the children of its source.
    Capability(const Capability& other) = default;
    Capability& operator=(const Capability& other) = default;
    ~Capability() override = default;

    std::string GetKind() const { return m_kind; }
    iterator InstancesBegin() { return m_children.begin(); }
    iterator InstancesEnd() { return m_children.end(); }

    void OnCapabilityAdded(const CapabilityPtr& child) override;
    void OnCapabilityDeleted(const CapabilityPtr& child) override;

    // An independent copy of the whole subtree.
    CapabilityPtr DeepCopy() const;

protected:
    explicit Capability(const char* kind) : m_kind(kind) {}

private:
    std::string m_kind;
    CapabilityList m_children;
};

class CapabilityClass : public Capability {
public:
    CapabilityClass(const AttributeValue& attributeName, const AttributeValue& instanceType,
                    const AttributeValue& cardinality, const AttributeValue& action, const AttributeValue& instanceRange);
};

class CapabilityInstance : public Capability {
public:
    CapabilityInstance(const AttributeValue& value, const bool& isDefault, const bool& isCurrent);
};

// A search over the children of one node.
class CapabilityFinder {
public:
    explicit CapabilityFinder(const CapabilityPtr& root) : m_root(root) {}

    void AddCriterion(const AttributePair& criterion);
    bool Matches(const CapabilityPtr& node) const;
    void FindAllInto(CapabilityList& out) const;
    CapabilityPtr FindFirst() const;
    // Matching children, and the matching children of children that do not match.
    void FindAll(CapabilityList& out) const;
    // The topmost matches at any depth, each with its "ROOT|...|..." path.
    void FindAllWithPaths(CapabilityList& out, Common::list<std::string>& paths) const;

private:
    void findWithPaths(const CapabilityPtr& node, const std::string& prefix, CapabilityList& out,
                       Common::list<std::string>& paths) const;

    CapabilityPtr m_root;
    AttributeMap m_criteria;
};

} // namespace Core
