#include "cli/strings/ControllerDescription.h"

#include <iterator>

#include "schema/RizededAraNames.h"

namespace {

DRX_RIZEDED_NAME(ATTR_NAME_TYPE);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_HBA);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_NAME);
DRX_RIZEDED_NAME(ATTR_NAME_MARKETING_NAME);
DRX_RIZEDED_NAME(ATTR_NAME_SLOT);
DRX_RIZEDED_NAME(ATTR_VALUE_SLOT_UNKNOWN);
DRX_RIZEDED_NAME(ATTR_NAME_BLADE_SLOT);
DRX_RIZEDED_NAME(ATTR_NAME_CABINET);
DRX_RIZEDED_NAME(ATTR_NAME_CELL);
DRX_RIZEDED_NAME(ATTR_NAME_IO_CABINET);
DRX_RIZEDED_NAME(ATTR_NAME_IO_BAY);
DRX_RIZEDED_NAME(ATTR_NAME_IO_CHASSIS);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_MODE);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_HBA);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_VELARARRAY);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_MODE_MIXED);
DRX_RIZEDED_NAME(ATTR_NAME_HBA_MODE_SUPPORTED);
DRX_RIZEDED_NAME(ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE);
DRX_RIZEDED_NAME(ATTR_NAME_ADAPTER_TYPE);
DRX_RIZEDED_NAME(ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA);
DRX_RIZEDED_NAME(STR_CONTROLLER_NAME_SLOT);
DRX_RIZEDED_NAME(STR_CONTROLLER_NAME_UNKNOWN_SLOT);
DRX_RIZEDED_NAME(STR_CONTROLLER_NAME_EMBEDDED_SLOT);
DRX_RIZEDED_NAME(STR_CONTROLLER_NAME_BLADE_SLOT);
DRX_RIZEDED_NAME(STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT);
DRX_RIZEDED_NAME(STR_NON_VELAR_ARRAY_CONTROLLER_NAME);
DRX_RIZEDED_NAME(STR_UNKNOWN_CONTROLLER);

using Mapper = QZWMTCOMMON::StringMapper;

std::string Fill(Mapper& mapper, const char* key, const std::string& a0, const std::string& a1 = std::string(),
                 const std::string& a2 = std::string()) {
    const std::string none;
    return mapper.GetFormattedString(key, a0, a1, a2, none, none, none, none, none, none, none);
}

std::string DescribeHostBusAdapter(Core::Device& adapter, Mapper& mapper) {
    std::string description = mapper.GetString(ATTR_VALUE_TYPE_HBA);
    if (adapter.HasAttribute(ATTR_NAME_MARKETING_NAME)) {
        const std::string model = adapter.GetValueAsString(ATTR_NAME_MARKETING_NAME);
        if (!model.empty()) description = Fill(mapper, STR_NON_VELAR_ARRAY_CONTROLLER_NAME, model);
    }
    return description;
}

std::string DescribePlace(Core::Device& controller, Mapper& mapper) {
    const std::string model = mapper.GetString(controller.GetValueAsString(ATTR_NAME_MARKETING_NAME));
    if (!controller.HasAttribute(ATTR_NAME_SLOT)) return mapper.GetString(STR_UNKNOWN_CONTROLLER);

    const std::string slot = controller.GetValueAsString(ATTR_NAME_SLOT);
    const bool inBladeBay =
        controller.HasAttribute(ATTR_NAME_BLADE_SLOT) && controller.GetValueAsString(ATTR_NAME_BLADE_SLOT) != "0";
    const std::string bay = inBladeBay ? controller.GetValueAsString(ATTR_NAME_BLADE_SLOT) : std::string();
    std::string description;
    if (slot == ATTR_VALUE_SLOT_UNKNOWN)
        description = Fill(mapper, STR_CONTROLLER_NAME_UNKNOWN_SLOT, model);
    else if (slot == "0")
        description = inBladeBay ? Fill(mapper, STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT, model, bay)
                                 : Fill(mapper, STR_CONTROLLER_NAME_EMBEDDED_SLOT, model, slot);
    else
        description = inBladeBay ? Fill(mapper, STR_CONTROLLER_NAME_BLADE_SLOT, model, bay, slot)
                                 : Fill(mapper, STR_CONTROLLER_NAME_SLOT, model, slot);

    const char* location[] = {ATTR_NAME_CABINET, ATTR_NAME_CELL, ATTR_NAME_IO_CABINET, ATTR_NAME_IO_BAY,
                              ATTR_NAME_IO_CHASSIS};
    for (const char* part : location)
        if (!controller.HasAttribute(part)) return description;
    description += " (";
    for (std::size_t i = 0; i < std::size(location); ++i) {
        if (i != 0) description += ",";
        description += controller.GetValueAsString(location[i]);
    }
    return description + ")";
}

std::string ModeSuffix(Core::Device& controller) {
    if (controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA)) return " (HBA Mode)";
    if (!controller.HasAttributeValue(ATTR_NAME_HBA_MODE_SUPPORTED, ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE) ||
        !controller.HasAttributeValue(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA))
        return "";
    if (controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_VELARARRAY))
        return " (RAID Mode)";
    if (!controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED))
        return " (Unsupported Mode)";
    return "";
}

} // namespace

std::string GetControllerDescription(const Common::shared_ptr<Core::Device>& device,
                                     const Common::shared_ptr<QZWMTCOMMON::StringMapper>& mapper) {
    if (!device) return mapper->GetString(STR_UNKNOWN_CONTROLLER);
    if (device->GetValueAsString(ATTR_NAME_TYPE) == ATTR_VALUE_TYPE_HBA) return DescribeHostBusAdapter(*device, *mapper);

    // Every device under a controller carries the controller's own description.
    Common::shared_ptr<Core::Device> controller = device;
    while (controller->HasParent() && !controller->HasAttribute(ATTR_NAME_CONTROLLER_NAME)) {
        Common::shared_ptr<Core::Device> parent = controller->GetParent();
        if (!parent) break;
        controller = parent;
    }

    const std::string type = controller->GetValueAsString(ATTR_NAME_TYPE);
    if (type == ATTR_VALUE_TYPE_ARRAY_CONTROLLER || type == ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER)
        return DescribePlace(*controller, *mapper) + ModeSuffix(*controller);
    if (type == ATTR_VALUE_TYPE_HBA) return DescribeHostBusAdapter(*controller, *mapper);
    return mapper->GetString(STR_UNKNOWN_CONTROLLER);
}

std::string GetControllerDescription(const Common::shared_ptr<Core::Device>& device) {
    const Common::shared_ptr<QZWMTCOMMON::StringMapper> mapper = defaultStringMapper;
    return GetControllerDescription(device, mapper);
}
