// Ordering of device and target lists for display, and the ordering keys.
//
// A key groups a device under its controller and, below it, under its
// enclosure (physical view) or its array (logical view). A spare drive that
// serves several arrays is listed once under each: the keys hand out its
// (array, spare) pairs one after the other, and the process-wide record of the
// pairs already handed out lets displays walk the same arrays.

#include "cli/utils/StorageUTILS.h"

#include "common/DeviceSortPredicate.h"

#include <algorithm>
#include <vector>

namespace {

// The pairs listed in the current display, and the working list of the spare
// selection (the listed pairs plus those handed out since its last restart).
std::vector<std::string>& listedPairs() {
    static std::vector<std::string> pairs;
    return pairs;
}

std::vector<std::string>& pairsInUse() {
    static std::vector<std::string> pairs;
    return pairs;
}

bool holds(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Names need no printing; a facade on a printer that writes nowhere serves them.
CMFacade& namingFacade() {
    static CLIPrinter printer(nullptr);
    static CMFacade facade(printer);
    return facade;
}

const char* const kType = "ATTR_NAME_TYPE";
const char* const kDriveType = "ATTR_NAME_DRIVE_TYPE";
const char* const kArrayNumber = "ATTR_NAME_ARRAY_NUMBER";
const char* const kSpareAssociation = "ASSOCIATION_SPARE_DRIVE";

std::string pairEntry(const Common::shared_ptr<Core::Device>& array, const Common::shared_ptr<Core::Device>& drive) {
    return array->GetValueAsString(kArrayNumber) + ":" + namingFacade().GetDeviceName(drive, 0);
}

// The key text of the name comparison: controller, array and own name.
struct NameKey {
    CLIPrinter printer;
    std::string operator()(const Common::shared_ptr<Core::Device>& device) const {
        CMFacade facade(printer);
        return facade.GetDeviceName(facade.GetController(device), 0) + " " +
               facade.GetDeviceName(facade.GetArray(device), 6) + " " + facade.GetDeviceName(device, 6) + " ";
    }
};

} // namespace

void StorageUTILS::ClearSortKeys() {
    listedPairs().clear();
    pairsInUse().clear();
}

void StorageUTILS::MarkSpareListed(Common::shared_ptr<Core::Device> drive, Common::shared_ptr<Core::Device> array) {
    if (!array || !drive || !array->HasAttribute(kArrayNumber)) return;
    const std::string entry = pairEntry(array, drive);
    if (!holds(listedPairs(), entry)) listedPairs().push_back(entry);
}

Common::shared_ptr<Core::Device> StorageUTILS::SelectSpareArray(Common::shared_ptr<Core::Device> device, bool restart) {
    Common::shared_ptr<Core::Device> result = device;
    if (restart) pairsInUse().clear();
    if (!device || !device->HasAttributeValue(kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") ||
        !device->HasAttribute(kDriveType) ||
        device->HasAttributeValue(kDriveType, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") ||
        !device->HasAssociation(kSpareAssociation))
        return result;
    for (const std::string& entry : listedPairs()) pairsInUse().push_back(entry);
    Core::AssociationPtr arrays = device->FindAssociation(kSpareAssociation);
    if (!arrays) return result;
    for (auto it = arrays->DevicesBegin(); it != arrays->DevicesEnd(); ++it) {
        const Common::shared_ptr<Core::Device>& array = *it;
        if (!array || !array->HasAttribute(kArrayNumber)) continue;
        const std::string entry = pairEntry(array, device);
        if (holds(pairsInUse(), entry)) continue;
        pairsInUse().push_back(entry);
        return array;
    }
    return result;
}

std::string StorageUTILS::GetSortKey(Common::shared_ptr<Core::Device> device, bool physicalView) {
    CMFacade& facade = namingFacade();
    std::string key = facade.GetDeviceName(facade.GetController(device), 0) + " ";
    if (device->HasAttributeValue(kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
        if (device->HasAttribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"))
            key += device->GetValueAsString("ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
        return key;
    }

    Common::shared_ptr<Core::Device> group = device;
    if (physicalView) {
        Common::shared_ptr<Core::Device> enclosure = facade.GetEnclosure(device);
        if (device->HasAttribute(kDriveType) &&
            !device->HasAttributeValue(kDriveType, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"))
            key += "AAA ";
        key += facade.GetDeviceName(enclosure, 6) + " ";
    } else {
        group = SelectSpareArray(device, true);
        key += facade.GetDeviceName(facade.GetArray(group), 6) + " ";
        MarkSpareListed(device, group);
    }

    std::string own = facade.GetDeviceName(device, 6) + " ";
    if (device->HasAttributeValue(kType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") && device->HasAssociation(kSpareAssociation))
        own = "z" + own;
    else if (device->HasAttributeValue(kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        own = facade.GetArrayName(device, 6) + " " +
              facade.ZeroPad(device->GetValueAsString("ATTR_NAME_DATA_OFFSET"), 32) + own;

    if (device->HasAttributeValue(kType, "ATTR_VALUE_TYPE_SEP") ||
        device->HasAttributeValue(kType, "ATTR_VALUE_TYPE_EXPANDER"))
        return "z" + facade.GetDeviceName(facade.GetArray(group), 6) + " ";
    return key + own;
}

void StorageUTILS::SortDevices(DeviceVector& devices, bool physicalView) {
    const std::uint64_t count = devices.size();
    // A key can depend on the keys computed before it (the record of listed
    // spare pairs), so the keys are computed once, from a cleared record, in
    // list order; devices with equal keys keep their list order. The record
    // as each key left it is noted: the listed pairs only grow, so their
    // count tells them; the working list is kept where it holds anything.
    std::vector<std::string> keys;
    std::vector<std::size_t> listedAfter;
    std::vector<std::vector<std::string>> inUseAfter(count);
    keys.reserve(count);
    listedAfter.reserve(count);
    ClearSortKeys();
    for (std::uint64_t i = 0; i < count; ++i) {
        keys.push_back(GetSortKey(devices[i], physicalView));
        listedAfter.push_back(listedPairs().size());
        if (!pairsInUse().empty()) inUseAfter[i] = pairsInUse();
    }
    std::vector<std::uint64_t> order(count);
    for (std::uint64_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::uint64_t a, std::uint64_t b) { return keys[a] < keys[b]; });

    // The record is left as the keys of the list up to the device placed
    // last make it, for the displays that walk the spare pairs afterwards.
    if (count == 0) {
        ClearSortKeys();
    } else {
        listedPairs().resize(listedAfter[order.back()]);
        pairsInUse() = std::move(inUseAfter[order.back()]);
    }

    DeviceVector result;
    for (std::uint64_t i : order) result.push_back(devices[i]);
    devices.clear();
    for (std::uint64_t i = 0; i < result.size(); ++i) devices.push_back(result[i]);
}

void StorageUTILS::SortTargetList(TargetList& targets, bool physicalView) {
    DeviceVector devices;
    for (std::uint64_t i = 0; i < targets.size(); ++i) devices.push_back(targets[i].first);
    SortDevices(devices, physicalView);
    std::vector<bool> taken(targets.size(), false);
    TargetList result;
    for (std::uint64_t d = 0; d < devices.size(); ++d) {
        for (std::uint64_t i = 0; i < targets.size(); ++i) {
            if (taken[i] || targets[i].first.get() != devices[d].get()) continue;
            taken[i] = true;
            result.push_back(targets[i]);
            break;
        }
    }
    targets.clear();
    for (std::uint64_t i = 0; i < result.size(); ++i) targets.push_back(result[i]);
}

void StorageUTILS::SortDevicesByName(DeviceVector& devices) {
    DeviceSortPredicate<Common::shared_ptr<Core::Device>, NameKey> ascending(0, NameKey{m_printer});
    Common::sort(devices.begin(), devices.end(), ascending);
}
