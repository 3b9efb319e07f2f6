#pragma once
// Clearing a controller's whole configuration, and the filter that tells
// whether a controller has one.

#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "schema/Visitors.h"

namespace Schema {
class ArrayController;
}

// Available when the controller (of the device) has logical drives and a
// physical drive in good order.
class FilterConfiguredController : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

namespace Operations {

// Deletes every logical drive and array of the controller: in one command
// where the controller offers it, drive by drive otherwise. Refused while a
// volume is mounted unless ATTR_NAME_CLEAR_CONFIGURATION_FORCED is given.
// When the clear fails after the boot records were spoiled, they are put back.
class WriteClearConfiguration : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    WriteClearConfiguration() : Core::DeviceOperation(7) {}
    ~WriteClearConfiguration() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_WRITE_CLEAR_CONFIGURATION"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
