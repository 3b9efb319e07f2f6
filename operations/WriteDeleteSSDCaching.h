#pragma once
// Ends the SSD caching of a cached data logical drive: the controller is told
// to destroy the cache pair of the drive's caching partner, forced (the
// default) or safe.

#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

namespace Operations {

class WriteDeleteSSDCaching : public Schema::VisitorLogicalDrive,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
public:
    WriteDeleteSSDCaching() : Core::DeviceOperation(7) {}
    ~WriteDeleteSSDCaching() override = default;

    // ATTR_VALUE_STATUS_ARGUMENT_INVALID for an unknown destroy type, and
    // nothing sent; the command's failure otherwise.
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    using Core::DeviceOperation::visit;
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override { return "OPERATION_WRITE_DELETE_SSD_CACHING"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    // Available on a cached volume whose cache is not a healthy write-back one.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
