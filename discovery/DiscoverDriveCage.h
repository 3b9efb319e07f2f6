#pragma once
// Drive cage discovery: one drive cage per path through which the controller
// reaches a storage enclosure, with the port of that path and the bays
// (physical drives) on it.

#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <string>

namespace Schema {
class StorageEnclosure;
}

namespace Operations {

class DiscoverDriveCage : public Schema::VisitorStorageEnclosure, public Core::DeviceOperation {
public:
    DiscoverDriveCage() : Core::DeviceOperation(7) {}
    ~DiscoverDriveCage() override = default;

    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_DRIVE_CAGES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
};

} // namespace Operations
