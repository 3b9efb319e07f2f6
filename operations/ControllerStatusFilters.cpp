#include "operations/ControllerStatusFilters.h"

#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "registry/OwningDevice.h"
#include "schema/RizededAraNames.h"

namespace {
namespace AC = Interface::RizededAra::ArrayController;
namespace PD = Interface::RizededAra::PhysicalDrive;
namespace Reason = Interface::RizededAra::UnavailableOperationReason;
} // namespace

Core::FilterReturn FilterControllerStatusNoEncryptionLockoutCheck::Apply(Common::shared_ptr<Core::Device> device) {
    Core::FilterReturn verdict;
    Core::DevicePtr controller = device ? FindOwningArrayController(device) : Core::DevicePtr();
    // A controller without a status has not been read successfully either.
    if (!controller || !controller->HasAttributeValue(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK)) {
        verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK);
        verdict.SetUnavailableReasonComment("Controller attr ATTR_NAME_STATUS is not OK");
    }
    return verdict;
}

Core::FilterReturn FilterControllerStatusHBAMode::Apply(Common::shared_ptr<Core::Device> device) {
    Core::FilterReturn verdict;
    Core::DevicePtr controller = device ? FindOwningArrayController(device) : Core::DevicePtr();
    if (!controller) return verdict;
    if (controller->HasAttributeValue(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA) ||
        controller->IsAttributeTrue(AC::ATTR_NAME_HBA_MODE_ENABLED)) {
        verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
        verdict.SetUnavailableReasonComment(
            "Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot");
        return verdict;
    }
    if (!controller->IsAttributeTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) return verdict;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
    finder.AddCriterion(Core::AttributePair(PD::ATTR_NAME_DRIVE_PORTS_MATCH,
                                            Core::AttributeValue(PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE)));
    if (finder.Find(Core::DeviceFinder::DOWN)) {
        verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS);
        verdict.SetUnavailableReasonComment("The controller has connected physical drives with mismatched port modes.");
    }
    return verdict;
}
