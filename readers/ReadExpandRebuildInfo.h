#pragma once
// The progress of a rebuild or an expansion (also a re-key or an encryption
// migration) of one logical drive, read anew from the controller on request:
// blocks left and percentage done, on the drive and in the result. Offered
// only while the logical drive reader has found such work under way; never
// run by re-enumeration.

#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Schema {
class LogicalDrive;
}

namespace Operations {

class ReadExpandRebuildInfo : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
public:
    ReadExpandRebuildInfo() : Core::DeviceOperation(0) {}
    ~ReadExpandRebuildInfo() override = default;

    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_READ_EXPAND_REBUILD_INFO"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
