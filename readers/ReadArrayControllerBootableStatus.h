#pragma once
// Whether an array controller is the machine's boot controller: the first
// controller of the boot order that the system ROM keeps.

#include "core/DeviceOperation.h"
#include "readers/ReaderFrame.h"
#include "schema/Visitors.h"

namespace Operations {

class ReadArrayControllerBootableStatus : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    ReadArrayControllerBootableStatus() : Core::DeviceOperation(ReaderFrame::kTopDownOnly) {}
    ~ReadArrayControllerBootableStatus() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    DRX_READER_NAME_AND_CATEGORY("OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS", CATEGORY_READ)
    // Only internal controllers in a known slot, and only where the system
    // ROM's boot order can be read.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
