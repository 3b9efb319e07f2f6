// Numeric parameters held against the range an operation publishes for them,
// the current cache ratio marked in its option list, and the names of
// enclosure processors and expanders.

#include "cli/facade/CMFacade.h"

#include "cli/facade/FacadeNames.h"
#include "cli/strings/StringMapper.h"

#include "common/Convert.h"
#include "core/Attributes.h"

#include <cstdint>

using namespace FacadeNames;

namespace {

bool allDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A decimal text (digits only) as a number, held at the largest 64-bit value
// rather than wrapped: a long string of digits must not come out small.
std::uint64_t digitsValue(const std::string& text) {
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

// The first entry below the governing value whose instances carry the ranged
// attribute.
CMFacade::CapabilityPtr findRangeHolder(const CMFacade::CapabilityPtr& governing,
                                        const std::string& governingName, const std::string& governingValue,
                                        const std::string& rangedAttribute) {
    for (auto v = governing->InstancesBegin(); v != governing->InstancesEnd(); ++v) {
        if ((*v).isNull() || !(*v)->HasAttributeValue(governingName, governingValue)) continue;
        for (auto holder = (*v)->InstancesBegin(); holder != (*v)->InstancesEnd(); ++holder) {
            if ((*holder).isNull()) continue;
            for (auto i = (*holder)->InstancesBegin(); i != (*holder)->InstancesEnd(); ++i)
                if (!(*i).isNull() && (*i)->HasAttribute(rangedAttribute)) return *holder;
        }
    }
    return CMFacade::CapabilityPtr();
}

} // namespace

bool CMFacade::ValidateRangeParameter(DevicePtr device, const std::string& operationName,
                                      const std::string& rangedAttribute, std::string& value,
                                      const std::string& displayName, const std::string& governingName,
                                      const std::string& governingValue) {
    if (device.isNull()) return true;
    OperationPtr operation = device->GetOperation(operationName);
    if (operation.isNull()) return true;
    CapabilityPtr capability = operation->BuildCapability(device);
    if (capability.isNull()) return true;

    Core::CapabilityFinder finder(capability);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_ATTRIBUTE_NAME, Core::AttributeValue(governingName)));
    CapabilityPtr governing = finder.FindFirst();
    if (governing.isNull()) return true;
    CapabilityPtr holder = findRangeHolder(governing, governingName, governingValue, rangedAttribute);
    if (holder.isNull()) return true;

    if (value.empty()) {
        value = holder->GetValueAsString(ATTR_NAME_MINIMUM_VALUE);
        return true;
    }

    std::string message = value == "?" ? displayName + "\nAvailable options are:"
                                       : "Invalid parameters. " + displayName + "\nAvailable options are:";
    if (holder->HasAttribute(ATTR_NAME_MINIMUM_VALUE))
        message += "\n   min: " + holder->GetValueAsString(ATTR_NAME_MINIMUM_VALUE);
    if (holder->HasAttribute(ATTR_NAME_MAXIMUM_VALUE))
        message += "\n   max: " + holder->GetValueAsString(ATTR_NAME_MAXIMUM_VALUE);

    if (!allDigits(value)) {
        m_printer.PrintLine(message, 0);
        return false;
    }
    std::uint64_t number = digitsValue(value);
    std::uint64_t minimum = digitsValue(holder->GetValueAsString(ATTR_NAME_MINIMUM_VALUE));
    std::uint64_t maximum = digitsValue(holder->GetValueAsString(ATTR_NAME_MAXIMUM_VALUE));
    if (number < minimum || number > maximum) {
        m_printer.PrintLine(message, 0);
        return false;
    }
    return true;
}

void CMFacade::MarkCurrentCacheRatio(std::string& optionsText, DevicePtr controller) const {
    if (controller.isNull() || !controller->HasAttribute(ATTR_NAME_CACHE_RATIO)) return;
    const std::string value = controller->GetValueAsString(ATTR_NAME_CACHE_RATIO);
    // "ATTR_VALUE_CACHE_RATIO_" + read + "_" + write
    const std::string::size_type prefix = std::string(ATTR_NAME_CACHE_RATIO).size() + 2;
    if (value.size() <= prefix) return;
    std::string ratio = value.substr(prefix);
    ReplaceAll(ratio, "_", "% read / ");
    ratio += "% write";

    // The lowest and the highest ratio have lines of their own; any other
    // stands between the dotted lines.
    std::string anchor;
    std::string insertion;
    if (value == ATTR_VALUE_CACHE_RATIO_0_100) {
        anchor = "100% write";
        insertion = " (current value)";
    } else if (value == ATTR_VALUE_CACHE_RATIO_100_0) {
        anchor = " 0% write";
        insertion = " (current value)";
    } else {
        anchor = ".";
        insertion = "\n   .\n   " + ratio + " (current value)\n   .";
    }
    std::string::size_type at = optionsText.find(anchor);
    if (at == std::string::npos) return;
    optionsText.insert(at + anchor.size(), insertion);
}

std::string CMFacade::GetSEPOrExpanderName(DevicePtr device) {
    if (device.isNull()) return "";
    const std::string number = Common::trimRight(device->GetValueAsString(ATTR_NAME_DEVICE_NUMBER));
    if (!device->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP)) return "Expander " + number;

    std::string name = device->HasAttribute(ATTR_NAME_MARKETING_NAME)
                           ? device->GetValueAsString(ATTR_NAME_MARKETING_NAME)
                           : std::string("SEP");
    if (name != "SEP") return name;
    if (device->HasParent()) {
        DevicePtr parent = device->GetParent();
        if (!parent.isNull() && parent->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE))
            name = "Enclosure SEP";
    }
    std::string vendor;
    if (device->HasAttribute(ATTR_NAME_VENDOR_ID))
        vendor = Common::trimRight(GetDisplayText(ATTR_NAME_VENDOR_ID) + " " +
                                   device->GetValueAsString(ATTR_NAME_VENDOR_ID)) +
                 ", ";
    std::string model;
    if (device->HasAttribute(ATTR_NAME_PRODUCT_ID))
        model = Common::trimRight(GetDisplayText(ATTR_NAME_PRODUCT_ID) + " " +
                                  device->GetValueAsString(ATTR_NAME_PRODUCT_ID));
    return name + " (" + vendor + model + ") " + number;
}
