#include "core/DeviceFinder.h"

#include "core/KeelMod.h"

namespace Core {

void DeviceFinder::AddCriterion(const AttributePair& criterion) {
    m_criteria.insert(criterion);
    const auto type = m_criteria.findText(Interface::KeelMod::Device::ATTR_NAME_TYPE);
    m_type = type == m_criteria.end() ? nullptr : &type->second;
}

void DeviceFinder::AddRequiredOperation(const std::string& name) { m_operations.push_back(name); }

void DeviceFinder::AddRequiredAssociation(const std::string& name) { m_associations.push_back(name); }

void DeviceFinder::AddFilter(const Common::shared_ptr<Filter>& filter) { m_filters.push_back(filter); }

namespace {

// Whether a held value has the criterion's text. Text values are compared
// where they lie; others through their text form.
bool sameText(const AttributeValue& value, const AttributeValue& wanted) {
    const std::string* held = value.value().valuePtr<std::string>();
    const std::string* text = wanted.value().valuePtr<std::string>();
    if (held != nullptr && text != nullptr)
        return *held == *text;
    if (held != nullptr)
        return *held == wanted.text();
    if (text != nullptr)
        return value.text() == *text;
    return value.text() == wanted.text();
}

// Whether the device holds the attribute with the criterion's text.
bool holdsValue(const Device& device, const std::string& name, const AttributeValue& wanted) {
    const AttributeMap& attributes = device.Attributes();
    const auto it = attributes.find(name);
    return it != attributes.end() && sameText(it->second, wanted);
}

} // namespace

bool DeviceFinder::Matches(const DevicePtr& device) {
    // Attribute look-ups have no side effects, so the first criterion
    // missing ends the match, in whatever order they are asked: the type
    // first, which most devices of a search fail and which is read without
    // a look-up. The other lists are counted whole, as their tests may
    // refresh the device's operations.
    if (m_type != nullptr) {
        const AttributeValue* type = device->TypeValue();
        if (type == nullptr || !sameText(*type, *m_type))
            return false;
    }
    for (auto it = m_criteria.begin(); it != m_criteria.end(); ++it)
        if (&it->second != m_type && !holdsValue(*device, it->first, it->second))
            return false;
    std::uint64_t count = 0;
    for (auto it = m_operations.begin(); it != m_operations.end(); ++it)
        if (device->HasOperation(*it))
            ++count;
    if (count != m_operations.size())
        return false;
    count = 0;
    for (auto it = m_filters.begin(); it != m_filters.end(); ++it)
        if ((*it)->Apply(device).IsAvailable())
            ++count;
    if (count != m_filters.size())
        return false;
    count = 0;
    for (auto it = m_associations.begin(); it != m_associations.end(); ++it)
        if (device->HasAssociation(*it))
            ++count;
    return count == m_associations.size();
}

DevicePtr DeviceFinder::Find(int direction) { return m_start ? find(m_start, direction) : DevicePtr(); }

DevicePtr DeviceFinder::find(const DevicePtr& device, int direction) {
    if (!device->IsPresent())
        return DevicePtr();
    if (Matches(device))
        return device;
    if (direction == UP) {
        // A parent that cannot give its own pointer (the top of a copied
        // subtree) ends the walk.
        DevicePtr parent = device->HasParent() ? device->GetParent() : DevicePtr();
        if (parent)
            return find(parent, direction);
    } else if (direction == DOWN) {
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) {
            DevicePtr found = find(*it, direction);
            if (found)
                return found;
        }
    }
    return DevicePtr();
}

void DeviceFinder::FindAll(DeviceList& out, int direction) {
    if (m_start)
        FindAllImpl(m_start, out, direction);
}

void DeviceFinder::continueSearch(const DevicePtr& device, DeviceList& out, int direction) {
    if (Matches(device))
        out.push_back(device);
    if (direction == UP) {
        DevicePtr parent = device->HasParent() ? device->GetParent() : DevicePtr();
        if (parent)
            FindAllImpl(parent, out, direction);
    } else if (direction == DOWN) {
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
            FindAllImpl(*it, out, direction);
    }
}

void DeviceFinder::FindAllImpl(const DevicePtr& device, DeviceList& out, int direction) {
    if (!device->IsPresent())
        return;
    continueSearch(device, out, direction);
}

void DeletedDeviceFinder::FindAllImpl(const DevicePtr& device, DeviceList& out, int direction) {
    continueSearch(device, out, direction);
}

} // namespace Core
