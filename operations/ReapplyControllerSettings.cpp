#include "operations/ReapplyControllerSettings.h"

#include "core/DeviceOperation.h"
#include "core/KeelMod.h"
#include "operations/WriteSetSpareMode.h"
#include "schema/Controllers.h"

namespace {

// Completes the operation's arguments from its capability and performs it.
Core::OperationReturn performWithDefaults(const Core::DevicePtr& controller, const char* name) {
    Core::OperationPtr operation = controller->GetOperation(name);
    auto* device = dynamic_cast<Core::DeviceOperation*>(operation.get());
    if (device != nullptr) device->ValidateArguments(controller);
    return controller->PerformOperation(operation);
}

} // namespace

Core::OperationReturn ReapplyControllerSettings(const Core::DevicePtr& controller, bool withSpareMode) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    if (!controller) return result;
    for (const char* name : {"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS"})
        if (result.IsSuccess() && controller->HasOperation(name)) result = performWithDefaults(controller, name);
    if (!result.IsSuccess()) return result;

    auto* arrayController = dynamic_cast<Schema::ArrayController*>(controller.get());
    if (withSpareMode && arrayController != nullptr &&
        controller->HasAttributeValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED")) {
        Core::OperationReturn ignored(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
        Operations::ApplySpareModeToLogicalDrives(*arrayController, ignored, true);
        controller->Reenumerate(Core::Device::ReenumeratePredicate());
    }
    if (controller->HasOperation("OPERATION_WRITE_SET_SPARE_MODE"))
        performWithDefaults(controller, "OPERATION_WRITE_SET_SPARE_MODE");
    if (controller->HasOperation("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR"))
        performWithDefaults(controller, "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR");
    return result;
}
