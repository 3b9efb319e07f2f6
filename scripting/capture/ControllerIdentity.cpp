#include "scripting/capture/ControllerIdentity.h"

#include "common/Convert.h"
#include "scripting/helpers/ScriptConverters.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

namespace Scripting {
namespace {

std::string text(const Common::shared_ptr<Core::Device>& device, const char* name) {
    std::string value;
    GetDeviceAttribute(device, name, value);
    return value;
}

// The leading decimal digits of a text; 0 when there are none.
long leadingNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

bool equalIgnoringCase(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace

void ControllerIdentity::Read(const Common::shared_ptr<Core::Device>& controller) {
    if (!controller) return;
    state = text(controller, "ATTR_NAME_CONTROLLER_STATE");

    name = controller->GetValueAsString("ATTR_NAME_MARKETING_NAME");
    hbaMode = controller->HasAttributeValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    if (hbaMode) name += " (HBA mode)";

    serialNumber = text(controller, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
    if (!serialNumber.empty()) serialNumber = "SerialNumber " + serialNumber;

    slotNumber = kUnknownSlotNumber;
    slot = text(controller, "ATTR_NAME_SLOT");
    if (slot != "ATTR_VALUE_SLOT_UNKNOWN") {
        locationText = "SLOT " + slot;
        slotNumber = static_cast<int>(leadingNumber(slot));
    } else {
        locationText = "Unknown Slot";
    }

    ioCabinet = text(controller, "ATTR_NAME_IO_CABINET");
    ioBay = text(controller, "ATTR_NAME_IO_BAY");
    ioChassis = text(controller, "ATTR_NAME_IO_CHASSIS");
    hasIoLocation = !ioCabinet.empty();
    if (hasIoLocation)
        locationText = "IOCABINET " + ioCabinet + ",IOBAY " + ioBay + ",IOCHASSIS " + ioChassis + ",SLOT " + slot;
}

bool ControllerIdentity::NameMatches(const std::string& selector) const {
    const std::string trimmed = Common::trim(selector);
    if (equalIgnoringCase(trimmed, locationText)) return true;
    if (trimmed.empty()) return true;
    if (equalIgnoringCase(trimmed, serialNumber)) return true;
    return equalIgnoringCase(withoutBlanks(trimmed), withoutBlanks(locationText));
}

bool ControllerIdentity::NeedsUpdatedVersion() const {
    return state == "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION";
}

bool ControllerIdentity::SortPredicate(const ControllerIdentity& first, const ControllerIdentity& second) {
    if (first.hasIoLocation) {
        if (leadingNumber(first.ioCabinet) > leadingNumber(second.ioCabinet)) return false;
        if (leadingNumber(first.ioBay) > leadingNumber(second.ioBay)) return false;
        if (leadingNumber(first.ioChassis) > leadingNumber(second.ioChassis)) return false;
    }
    return first.slotNumber <= second.slotNumber;
}

} // namespace Scripting
