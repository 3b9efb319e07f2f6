#pragma once
// Tape drive discovery: the tape (and optical) devices on a controller's
// physical device list, hung under the drive cage whose bays hold them or
// under the controller when no enclosure carries them. A direct-access device
// on that list with 4K native sectors becomes a physical drive instead.

#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "schema/Visitors.h"

#include <string>

class BMICDevice;

namespace Schema {
class ArrayController;
class DriveCage;
} // namespace Schema

namespace Operations {

class DiscoverTapeDriveFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class DiscoverTapeDrive : public Schema::VisitorArrayController,
                          public Schema::VisitorDriveCage,
                          public Core::DeviceOperation {
public:
    DiscoverTapeDrive() : Core::DeviceOperation(7) {}
    ~DiscoverTapeDrive() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_TAPE_DRIVES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    Core::OperationReturn Discover(Core::Device& device, BMICDevice& transport);
};

} // namespace Operations
