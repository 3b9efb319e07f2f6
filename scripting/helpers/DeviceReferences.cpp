#include "scripting/helpers/DeviceReferences.h"

#include "common/Convert.h"
#include "core/Capability.h"
#include "core/DeviceFinder.h"
#include "core/DeviceOperation.h"
#include "registry/service/ModelRootSettings.h"
#include "scripting/helpers/ScriptConverters.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace Scripting {
namespace {

using Core::DevicePtr;

constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kTypeLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr const char* kNoVolume = "00000000000000000000000000000000";

Core::AttributePair criterion(const std::string& name, const std::string& value) {
    return Core::AttributePair(name, Core::AttributeValue(value));
}

DevicePtr firstDrive(const DevicePtr& device, bool tapeDrive) {
    if (!device) return DevicePtr();
    Core::DeviceFinder finder(device);
    finder.AddCriterion(criterion(kType, tapeDrive ? "ATTR_VALUE_TYPE_TAPE_DRIVE" : "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    return finder.Find(Core::DeviceFinder::DOWN);
}

void runOnRoot(const DevicePtr& root, const char* operationName,
               std::initializer_list<std::pair<const char*, const char*>> arguments) {
    if (!root || !root->HasOperation(operationName)) return;
    auto operation = root->GetOperation(operationName);
    if (!operation) return;
    for (const auto& [name, value] : arguments)
        operation->SetArgument(Core::DeviceOperation::Argument(Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                                                               criterion(name, value)));
    root->PerformOperation(operation);
}

} // namespace

std::string JoinDriveLocation(const std::vector<std::string>& parts) {
    std::string location;
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i) location += (i ? ":" : "") + parts[i];
    return location;
}

bool FirstDriveHasPort(Common::shared_ptr<Core::Device> device, bool tapeDrive) {
    const DevicePtr drive = firstDrive(device, tapeDrive);
    return drive && drive->HasAttribute("ATTR_NAME_PORT");
}

bool FirstDriveHasBoxAndBay(Common::shared_ptr<Core::Device> device, bool tapeDrive) {
    const DevicePtr drive = firstDrive(device, tapeDrive);
    return drive && drive->HasAttribute("ATTR_NAME_BOX") && drive->HasAttribute("ATTR_NAME_BAY");
}

std::string LogicalDriveUniqueId(Common::shared_ptr<Core::Device> controller, const std::string& reference) {
    std::string result;
    std::string digits = reference;
    if (controller && Common::isNumeric(digits) && reference.size() != 32) {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(criterion(kType, kTypeLogicalDrive));
        finder.AddCriterion(criterion("ATTR_NAME_DRIVE_NUMBER", DecrementNumberText(reference)));
        if (DevicePtr drive = finder.Find(Core::DeviceFinder::DOWN))
            result = drive->GetValueAsString("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    }
    if (result.empty() && reference.size() == 32) result = reference;
    return result;
}

std::string LogicalDriveScriptNumber(Common::shared_ptr<Core::Device> controller, const std::string& value) {
    std::string result;
    if (controller && std::strtol(value.c_str(), nullptr, 10) != 0 && value.size() != 32) {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(criterion(kType, kTypeLogicalDrive));
        Core::DeviceList drives;
        finder.FindAll(drives, Core::DeviceFinder::DOWN);
        for (auto drive = drives.begin(); drive != drives.end() && result.empty(); ++drive)
            if ((*drive)->GetValueAsString("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER") == value)
                result = IncrementNumberText((*drive)->GetValueAsString("ATTR_NAME_DRIVE_NUMBER"));
    }
    if (result.empty() && value.size() == 32 && value != kNoVolume) result = value;
    return result;
}

std::string ExtendMaximumBlocks(Common::shared_ptr<Core::Device> logicalDrive) {
    constexpr const char* kExtend = "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE";
    if (!logicalDrive || !logicalDrive->HasOperation(kExtend)) return std::string();
    auto operation = logicalDrive->GetOperation(kExtend);
    if (!operation) return std::string();
    const Core::CapabilityPtr capability = operation->BuildCapability(logicalDrive);
    if (!capability) return std::string();
    Core::CapabilityFinder finder(capability);
    finder.AddCriterion(criterion("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_USEABLE_BLOCKS"));
    const Core::CapabilityPtr size = finder.FindFirst();
    if (!size || !size->HasAttribute("ATTR_NAME_MAXIMUM_VALUE")) return std::string();
    return size->GetValueAsString("ATTR_NAME_MAXIMUM_VALUE");
}

std::string DecrementDecimalText(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr) - 1.0;
    // Out of the 32-bit range the conversion is undefined; hold it at the ends.
    if (!(value > -2147483649.0)) return std::to_string(-2147483647 - 1);
    if (!(value < 2147483648.0)) return std::to_string(2147483647);
    return std::to_string(static_cast<int>(value));
}

void EnableScriptingCapability(Common::shared_ptr<Core::Device> root) {
    runOnRoot(root, "OPERATION_WRITE_SET_CAPABILITY_MASK",
              {{"ATTR_NAME_CAPABILITY_MASK_DRX_SCRIPTING", "ATTR_VALUE_CAPABILITY_MASK_DRX_SCRIPTING_ENABLE"}});
}

void EnableOfflineCapability(Common::shared_ptr<Core::Device> root) {
    runOnRoot(root, "OPERATION_WRITE_SET_CAPABILITY_MASK",
              {{"ATTR_NAME_CAPABILITY_MASK_OFFLINE", "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE"}});
}

void EnableSplitJoinCapability(Common::shared_ptr<Core::Device> root) {
    runOnRoot(root, "OPERATION_WRITE_SET_CAPABILITY_MASK",
              {{"ATTR_NAME_CAPABILITY_MASK_DRX_SCRIPTING_SPLITJOIN",
                "ATTR_VALUE_CAPABILITY_MASK_DRX_SCRIPTING_SPLITJOIN_ENABLE"}});
}

void EnableCommandCache(Common::shared_ptr<Core::Device> root) {
    if (root) enableCommandCache(root);
}

std::vector<Common::shared_ptr<Core::Device>> RelatedDevices(Common::shared_ptr<Core::Device> device,
                                                              const std::string& typeFilter) {
    static const std::string kRelations[] = {
        "ATTR_VALUE_TYPE_ARRAYATTR_VALUE_TYPE_PHYSICAL_DRIVEASSOCIATION_SPARE_DRIVE",
        "ATTR_VALUE_TYPE_ARRAYATTR_VALUE_TYPE_PHYSICAL_DRIVEASSOCIATION_DATA_DRIVE",
        "ATTR_VALUE_TYPE_STORAGE_SYSTEMATTR_VALUE_TYPE_PHYSICAL_DRIVEASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE",
        "ATTR_VALUE_TYPE_ARRAY_CONTROLLERATTR_VALUE_TYPE_PHYSICAL_DRIVEASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE",
    };
    std::vector<Common::shared_ptr<Core::Device>> related;
    if (!device) return related;
    const std::string type = device->GetValueAsString(kType);
    for (auto association = device->AssociationsBegin(); association != device->AssociationsEnd(); ++association) {
        for (auto other = (*association)->DevicesBegin(); other != (*association)->DevicesEnd(); ++other) {
            const std::string otherType = (*other)->GetValueAsString(kType);
            const std::string key = type + otherType + (*association)->GetName();
            const bool known = std::find(std::begin(kRelations), std::end(kRelations), key) != std::end(kRelations);
            if (known && (typeFilter.empty() || typeFilter == otherType)) related.push_back(*other);
        }
    }
    for (auto child = device->ChildrenBegin(); child != device->ChildrenEnd(); ++child)
        if (typeFilter.empty() || (*child)->GetValueAsString(kType) == typeFilter) related.push_back(*child);
    return related;
}

void Capitalize(std::string& text) {
    text = Common::toLower(text);
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((i == 0 || text[i - 1] == ' ') && text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

} // namespace Scripting
