#pragma once
// How long a controller's identify (blink) period lasts, how much of it has
// passed and how many devices blink, returned in the result only. A write
// category operation, so re-enumeration never runs it; callers perform it by
// name.

#include "core/DeviceOperation.h"
#include "readers/ReaderFrame.h"
#include "schema/Visitors.h"

namespace Operations {

class ReadDeviceLEDInfo : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    ReadDeviceLEDInfo() : Core::DeviceOperation(ReaderFrame::kTopDownOnly) {}
    ~ReadDeviceLEDInfo() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    DRX_READER_NAME_AND_CATEGORY("OPERATION_READ_DEVICE_LED_INFO", CATEGORY_WRITE)
};

} // namespace Operations
