// Reading what an operation offers on a device: which capability instance a
// typed value selects (sizes in MB, cache ratios, keywords and plain listed
// values), whether a value or a drive is offered, and the ranges and values
// an entry carries.

#include "cli/facade/CMFacade.h"

#include "cli/facade/FacadeNames.h"

#include "common/Convertible.h"
#include "core/Attributes.h"

#include <cmath>
#include <cstdint>

using namespace FacadeNames;

namespace {

using CapabilityPtr = CMFacade::CapabilityPtr;

// Sizes typed by the user count MB of 1,048,576 bytes: 2048 blocks of 512.
double blocksToMB(const std::string& blocks) {
    return static_cast<double>(Common::Convertible::toUInt64(blocks)) / 2048.0;
}

// 2^32 blocks of 512 bytes: the largest volume an MBR partition table can
// address.
constexpr double kMaxMbrMB = 2097152.0;

bool isOpenRangeOf(const CapabilityPtr& entry, const char* attribute) {
    return entry->HasAttributeValue(ATTR_NAME_INSTANCE_RANGE, ATTR_VALUE_INSTANCE_RANGE_OPEN) &&
           entry->HasAttributeValue(ATTR_NAME_ATTRIBUTE_NAME, attribute);
}

CapabilityPtr firstInstance(const CapabilityPtr& node) {
    if (node.isNull() || node->InstancesBegin() == node->InstancesEnd()) return CapabilityPtr();
    return *node->InstancesBegin();
}

// The node's first instance whose attribute has the value.
CapabilityPtr findInstance(const CapabilityPtr& node, const std::string& attribute,
                           const std::string& value) {
    if (node.isNull()) return CapabilityPtr();
    Core::CapabilityFinder finder(node);
    finder.AddCriterion(Core::AttributePair(attribute, Core::AttributeValue(value)));
    return finder.FindFirst();
}

// The operation's capability for the device; null when there is no operation.
CapabilityPtr buildCapability(const CMFacade::DevicePtr& device, const CMFacade::OperationPtr& operation) {
    if (device.isNull() || operation.isNull()) return CapabilityPtr();
    return operation->BuildCapability(device);
}

// The whole bounds are compared in 64 bits: bounds of 2^31 MB and more would
// not fit the 32-bit numbers a narrower test uses.
bool sizeInRange(const CapabilityPtr& entry, const std::string& value) {
    double minimumMB = blocksToMB(entry->GetValueAsString(ATTR_NAME_MINIMUM_VALUE));
    double maximumMB = blocksToMB(entry->GetValueAsString(ATTR_NAME_MAXIMUM_VALUE));
    double requested = 0.0;
    if (value == "default")
        requested = 0.0;
    else if (value == "maxmbr")
        requested = kMaxMbrMB;
    else
        requested = Common::Convertible::toDouble(value);
    auto lowest = static_cast<std::int64_t>(minimumMB + 0.5);
    auto highest = static_cast<std::int64_t>(maximumMB);
    return requested <= static_cast<double>(highest) && requested >= static_cast<double>(lowest);
}

// A read/write ratio whose parts add up to 100, each within 0..100, with a
// read part on the increment's grid. An entry without a usable increment
// accepts no ratio.
bool ratioAccepted(const CapabilityPtr& entry, const std::string& value) {
    double increment =
        Common::Convertible::toDouble(entry->GetValueAsString(ATTR_NAME_CACHE_RATIO_INCREMENT));
    std::string::size_type slash = value.find('/');
    std::string readText = slash == std::string::npos ? value : value.substr(0, slash);
    std::string writeText = slash == std::string::npos ? value : value.substr(slash + 1);
    double read = Common::Convertible::toDouble(readText);
    double write = Common::Convertible::toDouble(writeText);
    if (!(read + write == 100.0)) return false;
    if (!(read >= 0.0 && read <= 100.0 && write >= 0.0 && write <= 100.0)) return false;
    if (!(increment >= 1.0) || increment > 2147483647.0) return false;
    auto step = static_cast<std::int64_t>(increment);
    return static_cast<std::int64_t>(read) % step == 0;
}

} // namespace

CMFacade::CapabilityPtr CMFacade::ResolveRangeValue(CapabilityPtr entry, const std::string& attributeName,
                                                    const std::string& value) const {
    if (entry.isNull()) return CapabilityPtr();

    if (isOpenRangeOf(entry, ATTR_NAME_USEABLE_BLOCKS)) {
        bool accepted = sizeInRange(entry, value) || value == "default" || value == "max" || value == "min";
        return accepted ? firstInstance(entry) : CapabilityPtr();
    }

    if (isOpenRangeOf(entry, ATTR_NAME_CACHE_RATIO_READ_PERCENT)) {
        bool accepted = value == "default" || value == "max" || ratioAccepted(entry, value);
        return accepted ? firstInstance(entry) : CapabilityPtr();
    }

    for (auto it = entry->InstancesBegin(); it != entry->InstancesEnd(); ++it) {
        const CapabilityPtr& instance = *it;
        if (instance.isNull()) continue;
        if (instance->HasAttributeValue(attributeName, value)) return instance;
        if (value == "default" &&
            instance->HasAttributeValue(ATTR_NAME_DEFAULT_VALUE, ATTR_VALUE_DEFAULT_VALUE_TRUE))
            return instance;
        if (value == "current" &&
            instance->HasAttributeValue(ATTR_NAME_CURRENT_VALUE, ATTR_VALUE_CURRENT_VALUE_TRUE))
            return instance;
    }
    return CapabilityPtr();
}

bool CMFacade::IsParameterSupported(DevicePtr device, OperationPtr operation,
                                    const std::string& attributeName, const std::string& value) const {
    CapabilityPtr entry =
        findInstance(buildCapability(device, operation), ATTR_NAME_ATTRIBUTE_NAME, attributeName);
    if (entry.isNull()) return false;
    for (auto it = entry->InstancesBegin(); it != entry->InstancesEnd(); ++it)
        if (!(*it).isNull() && (*it)->HasAttributeValue(attributeName, value)) return true;
    return false;
}

bool CMFacade::CapabilityIncludesDevice(DevicePtr device, OperationPtr operation,
                                        const std::string& uniqueId) const {
    // Offered drives sit four levels below the root: first entry, drive
    // interface, drive argument, drive.
    CapabilityPtr first = firstInstance(buildCapability(device, operation));
    if (first.isNull()) return false;
    for (auto a = first->InstancesBegin(); a != first->InstancesEnd(); ++a) {
        if ((*a).isNull()) continue;
        for (auto b = (*a)->InstancesBegin(); b != (*a)->InstancesEnd(); ++b) {
            if ((*b).isNull()) continue;
            for (auto c = (*b)->InstancesBegin(); c != (*b)->InstancesEnd(); ++c)
                if (!(*c).isNull() && (*c)->GetValueAsString(ATTR_NAME_UNIQUE_ID) == uniqueId) return true;
        }
    }
    return false;
}

bool CMFacade::GetSizeRange(DevicePtr device, OperationPtr operation, const std::string& raidLevel,
                            const std::string& stripSize, const std::string& sectors, std::string& minimum,
                            std::string& maximum) const {
    CapabilityPtr raidEntry =
        findInstance(buildCapability(device, operation), ATTR_NAME_ATTRIBUTE_NAME, ATTR_NAME_RAID);
    CapabilityPtr level = findInstance(raidEntry, ATTR_NAME_RAID, raidLevel);
    CapabilityPtr stripEntry = firstInstance(level);
    if (stripEntry.isNull() ||
        !stripEntry->HasAttributeValue(ATTR_NAME_ATTRIBUTE_NAME, ATTR_NAME_STRIPE_SIZE))
        return false;
    CapabilityPtr strip = findInstance(stripEntry, ATTR_NAME_STRIPE_SIZE, stripSize);
    CapabilityPtr sectorCount = findInstance(firstInstance(strip), ATTR_NAME_SECTORS, sectors);
    CapabilityPtr sizeEntry = firstInstance(sectorCount);
    if (sizeEntry.isNull() ||
        !sizeEntry->HasAttributeValue(ATTR_NAME_ATTRIBUTE_NAME, ATTR_NAME_USEABLE_BLOCKS))
        return false;
    minimum = sizeEntry->GetValueAsString(ATTR_NAME_MINIMUM_VALUE);
    maximum = sizeEntry->GetValueAsString(ATTR_NAME_MAXIMUM_VALUE);
    return true;
}

bool CMFacade::GetCapabilityValue(DevicePtr device, OperationPtr operation, const std::string& attributeName,
                                  std::string& value) const {
    CapabilityPtr root = buildCapability(device, operation);
    if (root.isNull()) return false;
    bool copied = false;
    if (root->HasAttribute(attributeName)) {
        value = root->GetValueAsString(attributeName);
        copied = true;
    }
    CapabilityPtr entry = findInstance(root, ATTR_NAME_ATTRIBUTE_NAME, attributeName);
    if (!entry.isNull()) {
        value = entry->GetValueAsString(attributeName);
        copied = true;
    }
    return copied;
}

std::string CMFacade::ZeroPad(const std::string& text, unsigned int width) const {
    // The padded text is one character short of the width; texts that long
    // already are left as they are, which keeps equal texts equal.
    if (width == 0 || text.size() + 1 >= width) return text;
    return std::string(width - 1 - text.size(), '0') + text;
}
