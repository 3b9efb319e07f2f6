#include "core/DeviceOperation.h"

namespace Core {

using CapabilityNames = Interface::KeelMod::Capability;

DeviceOperation::~DeviceOperation() = default;

CapabilityPtr DeviceOperation::BuildCapability(DevicePtr) { return CapabilityPtr(new Capability()); }

Common::shared_ptr<Filter> DeviceOperation::pFilterImpl() const { return Common::shared_ptr<Filter>(new NullFilter()); }

namespace {

// Same action and name, and both values hold equal objects of one type.
bool sameEntry(const DeviceOperation::Argument& a, const DeviceOperation::Argument& b) {
    return a.first == b.first && a.second.first == b.second.first && a.second.second.value() == b.second.second.value();
}

} // namespace

void DeviceOperation::SetArgument(const Argument& argument) {
    RemoveArgument(argument);
    m_arguments.push_back(argument);
}

void DeviceOperation::RemoveArgument(const Argument& argument) {
    for (auto it = m_arguments.begin(); it != m_arguments.end(); ++it) {
        if (sameEntry(*it, argument)) {
            m_arguments.erase(it);
            return;
        }
    }
}

bool DeviceOperation::HasArgument(const std::string& name) const {
    for (auto it = m_arguments.begin(); it != m_arguments.end(); ++it)
        if (it->second.first == name)
            return true;
    return false;
}

std::string DeviceOperation::GetArgumentAsString(const std::string& name) const {
    for (auto it = m_arguments.begin(); it != m_arguments.end(); ++it)
        if (it->second.first == name)
            return it->second.second.text();
    return std::string();
}

bool DeviceOperation::HasArgumentValue(const std::string& name, const std::string& text) const {
    return HasArgument(name) && GetArgumentAsString(name) == text;
}

AttributeValue DeviceOperation::GetArgumentValue(const std::string& name) const {
    for (auto it = m_arguments.begin(); it != m_arguments.end(); ++it)
        if (it->second.first == name)
            return it->second.second;
    return AttributeValue();
}

void DeviceOperation::ClearArguments() { m_arguments.clear(); }

void DeviceOperation::SetOperationContext(const OperationContextPtr& context) { m_context = context; }

bool DeviceOperation::operator==(const DeviceOperation& other) const {
    return Name() == other.Name() && Category() == other.Category();
}

std::int32_t DeviceOperation::ValidateArguments(const DevicePtr& device) {
    std::int32_t verdict = 0;
    CapabilityPtr capability = BuildCapability(device);
    if (capability)
        validateNode(capability, verdict);
    return verdict;
}

void DeviceOperation::validateNode(const CapabilityPtr& node, std::int32_t& verdict) {
    const AttributePair isDefault(CapabilityNames::ATTR_NAME_DEFAULT_VALUE,
                                  AttributeValue(CapabilityNames::ATTR_VALUE_DEFAULT_VALUE_TRUE));
    for (auto klass = node->InstancesBegin(); klass != node->InstancesEnd(); ++klass) {
        const CapabilityPtr& k = *klass;
        const std::string name = k->GetValueAsString(CapabilityNames::ATTR_NAME_ATTRIBUTE_NAME);
        const std::string action = k->GetValueAsString(CapabilityNames::ATTR_NAME_ACTION);

        if (HasArgument(name)) {
            // Rate every given value; walk on below the instance it chose. The
            // walk may add entries, so collect the values first.
            Common::list<std::string> values;
            for (auto it = m_arguments.begin(); it != m_arguments.end(); ++it)
                if (it->second.first == name)
                    values.push_back(it->second.second.text());
            for (auto value = values.begin(); value != values.end(); ++value) {
                CapabilityFinder finder(k);
                finder.AddCriterion(AttributePair(name, AttributeValue(*value)));
                CapabilityPtr instance = finder.FindFirst();
                if (!instance)
                    verdict = 2;
                else
                    validateNode(instance, verdict);
            }
        } else if (action == CapabilityNames::ATTR_VALUE_ACTION_ABSOLUTE || action == CapabilityNames::ATTR_VALUE_ACTION_BOTH) {
            CapabilityFinder finder(k);
            finder.AddCriterion(isDefault);
            CapabilityList defaults;
            finder.FindAllInto(defaults);
            if (defaults.empty()) {
                if (verdict == 0)
                    verdict = 1;
            }
            for (auto it = defaults.begin(); it != defaults.end(); ++it) {
                SetArgument(Argument(ACTION_ABSOLUTE_SET, AttributePair(name, AttributeValue((*it)->GetValueAsString(name)))));
                validateNode(*it, verdict);
            }
        } else if (action == CapabilityNames::ATTR_VALUE_ACTION_RELATIVE) {
            for (auto it = k->InstancesBegin(); it != k->InstancesEnd(); ++it) {
                const bool chosen = (*it)->GetValueAsString(CapabilityNames::ATTR_NAME_DEFAULT_VALUE) ==
                                    CapabilityNames::ATTR_VALUE_DEFAULT_VALUE_TRUE;
                SetArgument(Argument(chosen ? ACTION_RELATIVE_ADD : ACTION_RELATIVE_REMOVE,
                                     AttributePair(name, AttributeValue((*it)->GetValueAsString(name)))));
                validateNode(*it, verdict);
            }
        } else {
            for (auto it = k->InstancesBegin(); it != k->InstancesEnd(); ++it)
                if ((*it)->GetValueAsString(CapabilityNames::ATTR_NAME_DEFAULT_VALUE) ==
                    CapabilityNames::ATTR_VALUE_DEFAULT_VALUE_TRUE)
                    validateNode(*it, verdict);
        }
    }
}

} // namespace Core
