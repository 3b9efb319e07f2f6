#pragma once
// Gives every array its logical drives: from the list the array discovery
// handed the array, or, in a re-enumeration started on the array itself,
// from the array's logical-drive map (which configuration operations change)
// and the controller's operating-system logical devices.

#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <string>

namespace Operations {

class DiscoverLogicalDrive : public Schema::VisitorArray, public Core::DeviceOperation {
public:
    DiscoverLogicalDrive() : Core::DeviceOperation(7) {}
    ~DiscoverLogicalDrive() override = default;

    // Always a success.
    Core::OperationReturn visit(Schema::Array& array) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_LOGICAL_DRIVES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
};

} // namespace Operations
