// The facade itself: construction, the relations between devices, the small
// tests of texts and argument lists, and the check of an operation's result.

#include "cli/facade/CMFacade.h"

#include "cli/facade/FacadeNames.h"

#include "common/Convertible.h"

#include <cmath>
#include <cstdio>
#include <limits>

using namespace FacadeNames;

namespace {

// The first device of the named association; null when the association holds
// none.
CMFacade::DevicePtr firstAssociated(const CMFacade::DevicePtr& device, const char* association) {
    Core::AssociationPtr found = device->FindAssociation(association);
    if (found.isNull() || found->DevicesBegin() == found->DevicesEnd()) return CMFacade::DevicePtr();
    return *found->DevicesBegin();
}

// Whole-number text of a value moved by one. Values outside the 32-bit range
// (or not a number at all) are held at its ends rather than converted blindly.
std::string shiftedNumberText(const std::string& text, double step) {
    double value = Common::Convertible::toDouble(text) + step;
    std::int32_t whole = 0;
    if (std::isnan(value))
        whole = 0;
    else if (value >= 2147483647.0)
        whole = std::numeric_limits<std::int32_t>::max();
    else if (value <= -2147483648.0)
        whole = std::numeric_limits<std::int32_t>::min();
    else
        whole = static_cast<std::int32_t>(value);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", whole);
    return buffer;
}

} // namespace

CMFacade::CMFacade(const CLIPrinter& printer) : m_printer(printer) {}

CMFacade::CMFacade(const CMFacade& other) : m_printer(other.m_printer) {}

CMFacade& CMFacade::operator=(const CMFacade& other) {
    if (this != &other) m_printer = other.m_printer;
    return *this;
}

CMFacade::~CMFacade() = default;

CMFacade::DevicePtr CMFacade::GetController(DevicePtr device) {
    if (device.isNull()) return device;
    DevicePtr current = device;
    while (current->HasParent()) {
        if (current->HasAttribute(ATTR_NAME_CONTROLLER_NAME)) break;
        current = current->GetParent();
    }
    return current;
}

CMFacade::DevicePtr CMFacade::GetArray(DevicePtr device) const {
    if (device.isNull()) return device;
    DevicePtr candidate = device;
    for (const char* association :
         {ASSOCIATION_DATA_DRIVE, ASSOCIATION_TRANSIENT_DATA_DRIVE, ASSOCIATION_SPARE_DRIVE}) {
        if (!device->HasAssociation(association)) continue;
        DevicePtr first = firstAssociated(device, association);
        if (!first.isNull()) candidate = first;
        break;
    }
    if (candidate->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        return device->HasParent() ? device->GetParent() : device;
    if (candidate->HasAttribute(ATTR_NAME_TYPE) &&
        !candidate->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY))
        return device;
    return candidate;
}

CMFacade::DevicePtr CMFacade::GetPort(DevicePtr device) const {
    if (device.isNull() || !device->HasAssociation(ASSOCIATION_PORT_DEVICE)) return device;
    DevicePtr port = firstAssociated(device, ASSOCIATION_PORT_DEVICE);
    return port.isNull() ? device : port;
}

CMFacade::DevicePtr CMFacade::GetEnclosure(DevicePtr device) const {
    if (device.isNull()) return device;
    DevicePtr current = device;
    while (current->HasParent() && current->HasAttribute(ATTR_NAME_TYPE) &&
           !current->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE))
        current = current->GetParent();
    if (current->HasAttribute(ATTR_NAME_TYPE) &&
        !current->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE))
        return device;
    return current;
}

bool CMFacade::HaveSameInterface(DevicePtr first, DevicePtr second) const {
    if (first.isNull() || second.isNull()) return false;
    if (!first->HasAttribute(ATTR_NAME_INTERFACE) || !second->HasAttribute(ATTR_NAME_INTERFACE)) return false;
    return first->GetValueAsString(ATTR_NAME_INTERFACE) == second->GetValueAsString(ATTR_NAME_INTERFACE);
}

bool CMFacade::HasNonAsciiCharacters(const std::string& text) const {
    for (unsigned char c : text)
        if (c >= 0x80) return true;
    return false;
}

bool CMFacade::IsAllBlanks(const std::string& text) const {
    if (text.empty()) return false;
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

bool CMFacade::IsRapidParityInitAllowed(const std::string& methodValue,
                                        const ParameterList& arguments) const {
    if (methodValue != ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID) return true;
    // Only the parity levels can initialise their parity in the background.
    for (std::uint64_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[static_cast<unsigned long>(i)];
        if (argument.first != ATTR_NAME_RAID) continue;
        for (const char* level : {ATTR_VALUE_RAID_4, ATTR_VALUE_RAID_5, ATTR_VALUE_RAID_6, ATTR_VALUE_RAID_50,
                                  ATTR_VALUE_RAID_60})
            if (argument.second == level) return true;
    }
    return false;
}

bool CMFacade::CapabilityOffers(CapabilityPtr node, const std::string& attributeName,
                                const std::string& value) const {
    if (node.isNull()) return false;
    for (auto it = node->InstancesBegin(); it != node->InstancesEnd(); ++it)
        if (!(*it).isNull() && (*it)->HasAttributeValue(attributeName, value)) return true;
    return false;
}

std::string CMFacade::IncrementNumberText(const std::string& text) {
    return shiftedNumberText(text, 1.0);
}

std::string CMFacade::DecrementNumberText(const std::string& text) {
    return shiftedNumberText(text, -1.0);
}

std::string CMFacade::TextBeforeAsterisk(const std::string& text) const {
    return text.substr(0, text.find('*'));
}

void CMFacade::CheckResult(const Core::OperationReturn& result) {
    if (result.IsSuccess()) return;
    m_printer.PrintError(
        "This command did not complete properly. Please check your configuration for possible "
        "hardware or configuration problems. Use the \"show\" command on devices to show "
        "additional details about the configuration.",
        "", 1);
}
