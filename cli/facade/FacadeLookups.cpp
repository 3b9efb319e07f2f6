// Read-only look-ups of the facade: device types, the devices related to a
// device in location order, counts of an array's drives, and the places of
// drives and logical drives found by unique id.

#include "cli/facade/CMFacade.h"

#include "core/DeviceFinder.h"

#include "common/Convertible.h"

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kTypeArray = "ATTR_VALUE_TYPE_ARRAY";
constexpr const char* kTypeArrayController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr const char* kTypeStorageSystem = "ATTR_VALUE_TYPE_STORAGE_SYSTEM";
constexpr const char* kTypeLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr const char* kTypePhysicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
constexpr const char* kTypeTapeDrive = "ATTR_VALUE_TYPE_TAPE_DRIVE";
constexpr const char* kTypeInitiator = "ATTR_VALUE_TYPE_INITIATOR";
constexpr const char* kPort = "ATTR_NAME_PORT";
constexpr const char* kBox = "ATTR_NAME_BOX";
constexpr const char* kBay = "ATTR_NAME_BAY";
constexpr const char* kUniqueId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kDriveNumber = "ATTR_NAME_DRIVE_NUMBER";
constexpr const char* kInterface = "ATTR_NAME_INTERFACE";
constexpr const char* kStatus = "ATTR_NAME_STATUS";
constexpr const char* kStatusOk = "ATTR_VALUE_STATUS_OK";
constexpr const char* kDataDrive = "ASSOCIATION_DATA_DRIVE";

using DevicePtr = CMFacade::DevicePtr;
using DeviceList = CMFacade::DeviceList;

// (device type, related type, association) rows of the associations whose
// devices count as related; each key is the three texts joined.
struct RelatedRow {
    const char* deviceType;
    const char* relatedType;
    const char* association;
};

constexpr RelatedRow kRelatedRows[] = {
    {kTypeStorageSystem, kTypeInitiator, "ASSOCIATION_INITIATOR_WITH_ACCESS"},
    {kTypeStorageSystem, kTypePhysicalDrive, "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"},
    {kTypeArrayController, kTypePhysicalDrive, "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"},
    {kTypeArray, kTypePhysicalDrive, "ASSOCIATION_SPARE_DRIVE"},
    {kTypeArray, kTypePhysicalDrive, kDataDrive},
    {kTypeArray, kTypePhysicalDrive, "ASSOCIATION_TRANSIENT_DATA_DRIVE"},
    {kTypeLogicalDrive, kTypeInitiator, "ASSOCIATION_INITIATOR_WITH_ACCESS"},
};

// Built once; a function-local static is initialised exactly once even when
// two threads reach it first together.
const std::set<std::string>& relatedKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> built;
        for (const auto& row : kRelatedRows)
            built.insert(std::string(row.deviceType) + row.relatedType + row.association);
        return built;
    }();
    return keys;
}

bool hasType(const DevicePtr& device, const char* type) {
    return device->HasAttributeValue(kType, type);
}

bool isControllerLike(const std::string& type) {
    return type == kTypeArrayController || type == kTypeStorageSystem;
}

DeviceList findBelow(const DevicePtr& start, const char* type) {
    DeviceList found;
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(type)));
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

// Passes from the front over adjacent pairs, each pass one pair shorter than
// the one before; a pair is swapped whenever the predicate refuses it. With a
// predicate that refuses both orders of equal elements the result depends on
// the number of passes, which is why the passes are kept exactly so.
void bubbleSort(DeviceList& list, bool (*inOrder)(DevicePtr, DevicePtr)) {
    std::vector<DevicePtr> items(list.begin(), list.end());
    if (items.size() < 2) return;
    for (std::size_t pairs = items.size() - 1; pairs > 0; --pairs)
        for (std::size_t i = 0; i < pairs; ++i)
            if (!inOrder(items[i], items[i + 1])) std::swap(items[i], items[i + 1]);
    list.clear();
    for (const auto& item : items)
        list.push_back(item);
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Port names order like "1I" < "2I" < "1E" < "10" < "CN0": by length, then
// letter ports by number with external ("E") ports last, then digit ports.
bool portInOrder(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    if (a.size() != 2) return a < b;
    const bool aDigit = isDigit(a[1]);
    const bool bDigit = isDigit(b[1]);
    if (aDigit && bDigit) return a < b;
    if (aDigit) return false;
    if (bDigit) return true;
    if (a[1] == b[1]) return static_cast<signed char>(a[0]) < static_cast<signed char>(b[0]);
    return a[1] != 'E';
}

} // namespace

bool CMFacade::IsType(DevicePtr device, const std::string& typeValue) const {
    return device->HasAttributeValue(kType, typeValue);
}

CMFacade::DeviceList CMFacade::ListRelatedDevices(DevicePtr device, const std::string& typeFilter) {
    const std::set<std::string>& keys = relatedKeys();
    const std::string type = device->GetValueAsString(kType);
    auto passes = [&](const DevicePtr& candidate) {
        return typeFilter.empty() || candidate->GetValueAsString(kType) == typeFilter;
    };

    DeviceList related;
    for (auto a = device->AssociationsBegin(); a != device->AssociationsEnd(); ++a) {
        const std::string name = (*a)->GetName();
        for (auto d = (*a)->DevicesBegin(); d != (*a)->DevicesEnd(); ++d)
            if (keys.count(type + (*d)->GetValueAsString(kType) + name) && passes(*d)) related.push_back(*d);
    }

    // Drives below a controller are listed through its associations and the
    // tape search below, not as children.
    const bool controller = isControllerLike(type);
    for (auto c = device->ChildrenBegin(); c != device->ChildrenEnd(); ++c) {
        if (!passes(*c)) continue;
        if (controller && (hasType(*c, kTypePhysicalDrive) || hasType(*c, kTypeTapeDrive))) continue;
        related.push_back(*c);
    }

    if (controller && (typeFilter.empty() || typeFilter == kTypeTapeDrive)) {
        DeviceList tapes = findBelow(device, kTypeTapeDrive);
        for (const auto& tape : tapes)
            related.push_back(tape);
    }

    bubbleSort(related, &CMFacade::IsInLocationOrder);
    return related;
}

bool CMFacade::IsInLocationOrder(DevicePtr a, DevicePtr b) {
    if (!a->HasAttribute(kPort) || !b->HasAttribute(kPort)) return true;
    const std::string portA = a->GetValueAsString(kPort);
    const std::string portB = b->GetValueAsString(kPort);
    if (portA != portB) return portInOrder(portA, portB);

    if (!a->HasAttribute(kBox) || !b->HasAttribute(kBox)) return true;
    const std::string boxA = a->GetValueAsString(kBox);
    const std::string boxB = b->GetValueAsString(kBox);
    if (boxA != boxB) return Common::Convertible::toInt32(boxA) < Common::Convertible::toInt32(boxB);

    if (!a->HasAttribute(kBay) || !b->HasAttribute(kBay)) return true;
    return Common::Convertible::toInt32(a->GetValueAsString(kBay)) <
           Common::Convertible::toInt32(b->GetValueAsString(kBay));
}

std::int64_t CMFacade::CountDataDrives(DevicePtr array) const {
    if (!IsType(array, kTypeArray) || !array->HasAssociation(kDataDrive)) return -1;
    Core::AssociationPtr data = array->FindAssociation(kDataDrive);
    if (!data) return -1;
    return static_cast<std::int64_t>(data->DeviceCount());
}

std::string CMFacade::GetArrayDriveInterface(DevicePtr array) const {
    if (!IsType(array, kTypeArray) || !array->HasAssociation(kDataDrive)) return std::string();
    Core::AssociationPtr data = array->FindAssociation(kDataDrive);
    if (!data || data->DevicesBegin() == data->DevicesEnd()) return std::string();
    return (*data->DevicesBegin())->GetValueAsString(kInterface);
}

int CMFacade::CountLogicalDrives(DevicePtr array) const {
    if (!IsType(array, kTypeArray)) return -1;
    return static_cast<int>(findBelow(array, kTypeLogicalDrive).size());
}

bool CMFacade::AreAllLogicalDrivesOK(DevicePtr array) const {
    if (!IsType(array, kTypeArray)) return true;
    DeviceList drives = findBelow(array, kTypeLogicalDrive);
    for (const auto& drive : drives)
        if (!drive->HasAttributeValue(kStatus, kStatusOk)) return false;
    return true;
}

std::string CMFacade::GetDriveLocationByUniqueId(DevicePtr device, const std::string& uniqueId) const {
    DevicePtr start = IsType(device, kTypeArrayController) ? device : GetController(device);
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(kTypePhysicalDrive)));
    finder.AddCriterion(Core::AttributePair(kUniqueId, Core::AttributeValue(uniqueId)));
    DevicePtr drive = finder.Find(Core::DeviceFinder::DOWN);
    if (!drive) return std::string();
    return GetPhysicalDriveName(drive, 0, false);
}

std::string CMFacade::GetLogicalDriveNumberText(DevicePtr device, const std::string& uniqueId) {
    DeviceList drives = findBelow(GetController(device), kTypeLogicalDrive);
    for (const auto& drive : drives)
        if (drive->GetValueAsString(kUniqueId) == uniqueId)
            return IncrementNumberText(drive->GetValueAsString(kDriveNumber));
    return std::string();
}

std::string CMFacade::ListCapabilityDrives(DevicePtr device, CapabilityPtr capability) const {
    if (!capability) return std::string();
    DeviceList drives = findBelow(GetController(device), kTypePhysicalDrive);
    std::string lines;
    for (auto offered = capability->InstancesBegin(); offered != capability->InstancesEnd(); ++offered) {
        const std::string id = (*offered)->GetValueAsString(kUniqueId);
        for (const auto& drive : drives) {
            if (drive->GetValueAsString(kUniqueId) != id) continue;
            lines += "   " + GetPhysicalDriveName(drive, 0, true) + "\n";
            break;
        }
    }
    return lines;
}
