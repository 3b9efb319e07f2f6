// The model name users see for a controller. Every controller name that
// controller identification can give has its display text, the product line
// followed by the model's designation, so that one model carries one name
// wherever it appears.

#include "readers/ReadArrayControllerInfo.h"

#include "core/Device.h"
#include "schema/Controllers.h"
#include "transport/identification/ControllerIdentification.h"

#include <map>
#include <string>

namespace Operations {

namespace {

DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_NAME);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_VENDOR_ID);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_PRODUCT_ID);

constexpr const char* kProductLine = "Velar Array";
constexpr const char* kModelNamePrefix = "ATTR_VALUE_CONTROLLER_NAME_VELAR_";

void AddModel(std::map<std::string, std::string>& table, const std::string& controllerName) {
    const std::string prefix = kModelNamePrefix;
    if (controllerName.size() <= prefix.size() || controllerName.compare(0, prefix.size(), prefix) != 0)
        return;
    table.emplace(controllerName, std::string(kProductLine) + " " + controllerName.substr(prefix.size()));
}

// Filled once, from the identification tables, on first use.
const std::map<std::string, std::string>& DisplayNames() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> names;
        for (const auto& [name, family] : FirmwareFamilyByControllerName())
            AddModel(names, name);
        for (const auto& row : PciIdControllerTable())
            AddModel(names, row.controllerName);
        return names;
    }();
    return table;
}

} // namespace

std::string ReadArrayControllerInfo::GetMarketingName(Core::DevicePtr controller) {
    std::string name = kProductLine;
    if (!controller || !controller->HasAttribute(ATTR_NAME_CONTROLLER_NAME)) return name;
    const auto& table = DisplayNames();
    const auto found = table.find(controller->GetValueAsString(ATTR_NAME_CONTROLLER_NAME));
    if (found != table.end()) return found->second;
    if (controller->HasAttribute(ATTR_NAME_CONTROLLER_VENDOR_ID) &&
        controller->HasAttribute(ATTR_NAME_CONTROLLER_PRODUCT_ID))
        return controller->GetValueAsString(ATTR_NAME_CONTROLLER_VENDOR_ID) + " " +
               controller->GetValueAsString(ATTR_NAME_CONTROLLER_PRODUCT_ID);
    return name;
}

} // namespace Operations
