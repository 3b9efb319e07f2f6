// The paths of a device reachable over two domains: the active one and the
// redundant ones, a failed path marked.

#include "cli/show/ShowOp.h"

#include "cli/strings/StringMapper.h"

#include "core/Attributes.h"

namespace {
const char* const kPaths = "ATTR_NAME_MULTI_DOMAIN_PATHS";

// The text of a held value; an empty value reads as the empty text.
std::string textOf(const Core::AttributeValue& value) {
    return value.text();
}
} // namespace

void CShowOp::ShowMultipathInformation(DevicePtr device) {
    if (device.isNull() || !device->HasAttribute(kPaths)) return;
    const Core::AttributeValue paths = device->GetValue(kPaths);
    const Common::list<Core::AttributeValue> none;
    const auto* list = paths.value().valuePtr<Common::list<Core::AttributeValue>>();
    const Common::list<Core::AttributeValue>& elements = list != nullptr ? *list : none;

    std::string active;
    std::string redundant;
    for (const Core::AttributeValue& element : elements) {
        std::string port, box, bay, status;
        bool isActive = false;
        if (const auto* map = element.value().valuePtr<Core::AttributeMap>()) {
            for (const auto& entry : *map) {
                const std::string& key = entry.first;
                const std::string value = textOf(entry.second);
                const std::string piece = GetDisplayText(key) + ": " + value + " ";
                if (key == "ATTR_NAME_PORT")
                    port = piece;
                else if (key == "ATTR_NAME_BOX")
                    box = piece;
                else if (key == "ATTR_NAME_BAY")
                    bay = piece;
                else if (key == "ATTR_NAME_STATUS")
                    status = piece;
                else if (key == "ATTR_NAME_IS_PATH_ACTIVE")
                    isActive = value == "ATTR_VALUE_IS_PATH_ACTIVE_TRUE";
                else if (key == "ATTR_NAME_MULTI_DOMAIN_STATUS" &&
                         value == "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE")
                    status += " " + GetDisplayText("ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
            }
        }
        std::string entryText = "\n" + std::string(12, ' ') + port + box + bay;
        if (!status.empty()) entryText += " - " + status;
        (isActive ? active : redundant) += entryText;
    }

    std::string output;
    if (!active.empty()) output = std::string(9, ' ') + "Active Path:" + active;
    if (!redundant.empty()) {
        if (!output.empty()) output += "\n";
        output += std::string(9, ' ') + "Redundant Path(s):" + redundant;
    }
    if (!output.empty()) m_printer.PrintLine(output, 0);
}
