#include "readers/DriveLocationHint.h"

#include "readers/PhysicalDriveInfoNames.h"

namespace {
namespace PDN = Operations::PhysicalDriveNames;
namespace AC = Operations::DriveControllerNames;
} // namespace

std::string GetLocationHint(const Core::DevicePtr& owningController, const Core::Device& drive) {
    std::string hint = PDN::ATTR_VALUE_LOCATION_HINT_NONE;
    if (!owningController || !owningController->HasAttributeValue(AC::ATTR_NAME_CONTROLLER_NAME,
                                                                  AC::ATTR_VALUE_CONTROLLER_NAME_VELAR_B210))
        return hint;
    if (!drive.HasAttribute(PDN::ATTR_NAME_BOX) || !drive.HasAttribute(PDN::ATTR_NAME_BAY)) return hint;
    if (drive.GetValueAsString(PDN::ATTR_NAME_BOX) != "0") return hint;
    const std::string bay = drive.GetValueAsString(PDN::ATTR_NAME_BAY);
    if (bay == "6")
        hint = PDN::ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY;
    else if (bay == "7")
        hint = PDN::ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY;
    return hint;
}
