#include "core/OperationReturn.h"

#include "core/Device.h"

namespace Core {

using Names = Interface::KeelMod::OperationReturn;

OperationReturn::OperationReturn() : OperationReturn(Names::ATTR_VALUE_STATUS_SUCCESS) {}

OperationReturn::OperationReturn(const std::string& status) {
    SetAttribute(AttributePair(Names::ATTR_NAME_STATUS, AttributeValue(status)));
}

bool OperationReturn::IsSuccess() const {
    return GetValueAsString(Names::ATTR_NAME_STATUS) == Names::ATTR_VALUE_STATUS_SUCCESS;
}

// The default visit dispatches to the code written for the device's class.
OperationReturn VisitorDevice::visit(Device& device) { return device.DispatchVisit(this); }

} // namespace Core
