#include "schema/OwningDevice.h"

#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "schema/RizededAraNames.h"

#include <string>

namespace {

namespace RA = Interface::RizededAra;

Core::AttributePair typeIs(const char* type) {
    return Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(type));
}

// Whether the device's type attribute holds the text, as a finder's type
// criterion compares it.
bool holdsType(const Core::Device& device, const std::string& typeName, const char* type) {
    const Core::AttributeMap& attributes = device.Attributes();
    const auto it = attributes.find(typeName);
    if (it == attributes.end()) return false;
    if (const std::string* held = it->second.value().valuePtr<std::string>()) return *held == type;
    return it->second.text() == type;
}

// Each type is a complete upward search of its own, in the order given, as a
// finder walks up: a device gone ends the walk, and so does a parent that
// cannot give its own pointer. Walked here without building a finder and its
// criteria for every look-up: every reader and discovery asks it.
Core::DevicePtr findUpwards(const Core::DevicePtr& device, std::initializer_list<const char*> types) {
    if (!device) return Core::DevicePtr();
    static const std::string typeName = Interface::KeelMod::Device::ATTR_NAME_TYPE;
    for (const char* type : types) {
        for (Core::DevicePtr at = device; at;) {
            if (!at->IsPresent()) break;
            if (holdsType(*at, typeName, type)) return at;
            at = at->HasParent() ? at->GetParent() : Core::DevicePtr();
        }
    }
    return Core::DevicePtr();
}

void setIfNotEmpty(Core::OperationReturn& result, const char* name, const char* text) {
    if (text == nullptr || *text == '\0') return;
    result.SetAttribute(Core::AttributePair(name, Core::AttributeValue(std::string(text))));
}

} // namespace

Core::DevicePtr FindOwningController(Core::DevicePtr device) {
    return findUpwards(device, {RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                RA::HostBusAdapter::ATTR_VALUE_TYPE_HBA,
                                RA::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER});
}

Core::DevicePtr FindOwningArrayController(Core::DevicePtr device) {
    return findUpwards(device, {RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                RA::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER});
}

Core::DeviceList FindLogicalDrives(Core::DevicePtr device) {
    Core::DeviceList drives;
    if (!device) return drives;
    Core::DeviceFinder finder(device);
    finder.AddCriterion(typeIs("ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.FindAll(drives, Core::DeviceFinder::DOWN);
    return drives;
}

void PublishArgumentStatus(const char* status, const char* argumentName, Core::OperationReturn& result) {
    setIfNotEmpty(result, Interface::KeelMod::OperationReturn::ATTR_NAME_STATUS, status);
    setIfNotEmpty(result, Interface::KeelMod::OperationReturn::ATTR_NAME_ARGUMENT_NAME, argumentName);
}
