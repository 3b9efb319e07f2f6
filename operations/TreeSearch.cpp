#include "operations/TreeSearch.h"

#include "core/DeviceFinder.h"

namespace treesearch {

namespace {
void addAll(Core::DeviceFinder& finder, Criteria criteria) {
    for (const auto& [name, value] : criteria)
        finder.AddCriterion(Core::AttributePair(name, Core::AttributeValue(value)));
}
} // namespace

Core::DeviceList Below(const Core::DevicePtr& start, Criteria criteria) {
    Core::DeviceList found;
    if (!start) return found;
    Core::DeviceFinder finder(start);
    addAll(finder, criteria);
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

Core::DevicePtr FirstBelow(const Core::DevicePtr& start, Criteria criteria) {
    if (!start) return Core::DevicePtr();
    Core::DeviceFinder finder(start);
    addAll(finder, criteria);
    return finder.Find(Core::DeviceFinder::DOWN);
}

Core::DevicePtr FirstAbove(const Core::DevicePtr& start, Criteria criteria) {
    if (!start) return Core::DevicePtr();
    Core::DeviceFinder finder(start);
    addAll(finder, criteria);
    return finder.Find(Core::DeviceFinder::UP);
}

Core::DeviceList LogicalDrivesBelow(const Core::DevicePtr& start) {
    return Below(start, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}});
}

bool Is(const Core::DevicePtr& device, const char* name, const char* value) {
    return device && device->HasAttributeValue(name, value);
}

} // namespace treesearch
