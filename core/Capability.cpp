#include "core/Capability.h"

namespace Core {

using Names = Interface::KeelMod::Capability;

Capability::Capability() : m_kind(Names::ATTR_NAME_CAPABILITY) {}

void Capability::OnCapabilityAdded(const CapabilityPtr& child) {
    if (m_kind == Names::ATTR_NAME_CAPABILITY_CLASS && child->GetKind() == Names::ATTR_NAME_CAPABILITY_INSTANCE) {
        // Inside a class an instance carries its value under the class's
        // argument name, as text; a value is listed once, the last one wins.
        const std::string name = GetValueAsString(Names::ATTR_NAME_ATTRIBUTE_NAME);
        const std::string value = child->GetValueAsString(Names::ATTR_NAME_CAPABILITY_INSTANCE);
        child->SetAttribute(AttributePair(name, AttributeValue(value)));
        child->RemoveAttribute(Names::ATTR_NAME_CAPABILITY_INSTANCE);
        for (auto it = m_children.begin(); it != m_children.end();) {
            if ((*it)->GetValueAsString(name) == value)
                it = m_children.erase(it);
            else
                ++it;
        }
    }
    m_children.push_back(child);
}

void Capability::OnCapabilityDeleted(const CapabilityPtr& child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child.get()) {
            m_children.erase(it);
            return;
        }
    }
}

CapabilityPtr Capability::DeepCopy() const {
    CapabilityPtr copy(new Capability(*this));
    copy->m_children = CapabilityList();
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        copy->m_children.push_back((*it)->DeepCopy());
    return copy;
}

CapabilityClass::CapabilityClass(const AttributeValue& attributeName, const AttributeValue& instanceType,
                                 const AttributeValue& cardinality, const AttributeValue& action,
                                 const AttributeValue& instanceRange)
    : Capability(Names::ATTR_NAME_CAPABILITY_CLASS) {
    SetAttribute(AttributePair(Names::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
    SetAttribute(AttributePair(Names::ATTR_NAME_INSTANCE_TYPE, instanceType));
    SetAttribute(AttributePair(Names::ATTR_NAME_CARDINALITY, cardinality));
    SetAttribute(AttributePair(Names::ATTR_NAME_ACTION, action));
    SetAttribute(AttributePair(Names::ATTR_NAME_INSTANCE_RANGE, instanceRange));
}

CapabilityInstance::CapabilityInstance(const AttributeValue& value, const bool& isDefault, const bool& isCurrent)
    : Capability(Names::ATTR_NAME_CAPABILITY_INSTANCE) {
    SetAttribute(AttributePair(Names::ATTR_NAME_CAPABILITY_INSTANCE, value));
    if (isCurrent)
        SetAttribute(AttributePair(Names::ATTR_NAME_CURRENT_VALUE, AttributeValue(Names::ATTR_VALUE_CURRENT_VALUE_TRUE)));
    if (isDefault)
        SetAttribute(AttributePair(Names::ATTR_NAME_DEFAULT_VALUE, AttributeValue(Names::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
}

void CapabilityFinder::AddCriterion(const AttributePair& criterion) { m_criteria.insert(criterion); }

bool CapabilityFinder::Matches(const CapabilityPtr& node) const {
    for (auto it = m_criteria.begin(); it != m_criteria.end(); ++it) {
        if (!node->HasAttribute(it->first) || node->GetValueAsString(it->first) != it->second.text())
            return false;
    }
    return true;
}

void CapabilityFinder::FindAllInto(CapabilityList& out) const {
    for (auto it = m_root->InstancesBegin(); it != m_root->InstancesEnd(); ++it)
        if (Matches(*it))
            out.push_back(*it);
}

CapabilityPtr CapabilityFinder::FindFirst() const {
    for (auto it = m_root->InstancesBegin(); it != m_root->InstancesEnd(); ++it)
        if (Matches(*it))
            return *it;
    return CapabilityPtr();
}

void CapabilityFinder::FindAll(CapabilityList& out) const {
    for (auto it = m_root->InstancesBegin(); it != m_root->InstancesEnd(); ++it) {
        if (Matches(*it)) {
            out.push_back(*it);
            continue;
        }
        for (auto inner = (*it)->InstancesBegin(); inner != (*it)->InstancesEnd(); ++inner)
            if (Matches(*inner))
                out.push_back(*inner);
    }
}

namespace {

std::string label(const Capability& node) {
    const std::string kind = node.GetKind();
    if (kind == Names::ATTR_NAME_CAPABILITY)
        return "ROOT";
    if (kind == Names::ATTR_NAME_CAPABILITY_CLASS)
        return node.GetValueAsString(Names::ATTR_NAME_ATTRIBUTE_NAME);
    if (kind == Names::ATTR_NAME_CAPABILITY_INSTANCE) {
        for (auto it = node.AttributesBegin(); it != node.AttributesEnd(); ++it)
            if (it->first != Names::ATTR_NAME_CURRENT_VALUE && it->first != Names::ATTR_NAME_DEFAULT_VALUE)
                return it->second.text();
    }
    return std::string();
}

} // namespace

void CapabilityFinder::FindAllWithPaths(CapabilityList& out, Common::list<std::string>& paths) const {
    findWithPaths(m_root, label(*m_root), out, paths);
}

void CapabilityFinder::findWithPaths(const CapabilityPtr& node, const std::string& prefix, CapabilityList& out,
                                     Common::list<std::string>& paths) const {
    for (auto it = node->InstancesBegin(); it != node->InstancesEnd(); ++it) {
        const std::string path = prefix + "|" + label(**it);
        if (Matches(*it)) {
            out.push_back(*it);
            paths.push_back(path);
        } else {
            findWithPaths(*it, path, out, paths);
        }
    }
}

} // namespace Core
