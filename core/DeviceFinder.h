#pragma once
// The general search of the device tree: from a start device, for devices that
// carry given attribute values, offer given operations, have given
// associations and pass given filters; the start device only (direction 0),
// it and its ancestors (1), or it and its descendants depth first (2).

#include "core/Attributes.h"
#include "core/Device.h"
#include "core/Filter.h"

#include "common/Containers.h"
#include "common/Pointers.h"

#include <string>

namespace Core {

class DeviceFinder {
public:
    enum Direction : int { SELF = 0, UP = 1, DOWN = 2 };

    explicit DeviceFinder(const DevicePtr& start) : m_start(start) {}
    DeviceFinder(const DeviceFinder&) = delete;
    DeviceFinder& operator=(const DeviceFinder&) = delete;

    // A second criterion of one name replaces the first.
    void AddCriterion(const AttributePair& criterion);
    void AddRequiredOperation(const std::string& name);
    void AddRequiredAssociation(const std::string& name);
    void AddFilter(const Common::shared_ptr<Filter>& filter);

    // The first present match, or null; nothing below or above a deleted
    // device is looked at.
    DevicePtr Find(int direction);
    // Appends every match in search order; the list is not cleared.
    void FindAll(DeviceList& out, int direction);
    bool Matches(const DevicePtr& device);

protected:
    virtual void FindAllImpl(const DevicePtr& device, DeviceList& out, int direction);
    void continueSearch(const DevicePtr& device, DeviceList& out, int direction);

private:
    DevicePtr find(const DevicePtr& device, int direction);

    DevicePtr m_start;
    AttributeMap m_criteria;
    const AttributeValue* m_type = nullptr;   // the type criterion, in m_criteria
    Common::list<std::string> m_operations;
    Common::list<std::string> m_associations;
    Common::list<Common::shared_ptr<Filter>> m_filters;
};

// Also returns, and searches through, devices marked deleted (FindAll only).
class DeletedDeviceFinder : public DeviceFinder {
public:
    explicit DeletedDeviceFinder(const DevicePtr& start) : DeviceFinder(start) {}

protected:
    void FindAllImpl(const DevicePtr& device, DeviceList& out, int direction) override;
};

} // namespace Core
