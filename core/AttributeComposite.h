#pragma once
// A tree of named values for results that a flat attribute set cannot hold:
// a decoded controller structure with its members, each member with its bit
// meanings, and so on. Each node is a (name, value) pair with an ordered list
// of children shared by pointer; the tree must stay acyclic.

#include "core/Attributes.h"

#include "common/Containers.h"
#include "common/Pointers.h"

namespace Core {

class AttributeComposite;
using AttributeCompositePtr = Common::shared_ptr<AttributeComposite>;

class AttributeCompositeSubscriber {
public:
    virtual ~AttributeCompositeSubscriber() = default;
    virtual void OnAttributeCompositeAdded(const AttributeCompositePtr& child) = 0;
    virtual void OnAttributeCompositeDeleted(const AttributeCompositePtr& child) = 0;
};

class AttributeComposite : public AttributePair, public AttributeCompositeSubscriber {
public:
    using iterator = Common::list<AttributeCompositePtr>::iterator;

    AttributeComposite() = default;
    AttributeComposite(const std::string& name, const AttributeValue& value) : AttributePair(name, value) {}
    explicit AttributeComposite(const AttributePair& pair) : AttributePair(pair) {}
    // The copy shares the children of its source.
    AttributeComposite(const AttributeComposite& other) = default;
    AttributeComposite& operator=(const AttributeComposite& other) = default;
    ~AttributeComposite() override = default;

    iterator ChildrenBegin() { return m_children.begin(); }
    iterator ChildrenEnd() { return m_children.end(); }

    // Appends without looking for an earlier entry.
    void OnAttributeCompositeAdded(const AttributeCompositePtr& child) override { m_children.push_back(child); }
    // Removes the first entry that is the same object.
    void OnAttributeCompositeDeleted(const AttributeCompositePtr& child) override;

private:
    Common::list<AttributeCompositePtr> m_children;
};

// Marks the operations that return composite trees.
class AttributeCompositePublisher {
public:
    virtual ~AttributeCompositePublisher() = default;
};

} // namespace Core
