#pragma once
// Physical drive discovery: turns the drive maps of a controller's identify
// data, bus parameters and logical drive configurations into the controller's
// physical drives (or a drive cage's), each with its device number and role.

#include "commands/payload/PayloadLayouts.h"
#include "common/Pointers.h"
#include "core/DeviceOperation.h"
#include "schema/DriveMap.h"
#include "schema/Visitors.h"

#include <string>

class BMICDevice;

namespace Schema {
class ArrayController;
class DriveCage;
} // namespace Schema

namespace Operations {

class DiscoverPhysicalDrive : public Schema::VisitorArrayController,
                              public Schema::VisitorDriveCage,
                              public Core::DeviceOperation {
public:
    DiscoverPhysicalDrive() : Core::DeviceOperation(7) {}
    ~DiscoverPhysicalDrive() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_PHYSICAL_DRIVES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }

    // Builds the parent's drives from the controller reached through the
    // transport.
    Core::OperationReturn DiscoverDrives(Core::Device& parent, BMICDevice& transport);

    // Walks the configured logical drives: their data drives, spares and
    // active spares, and the data drives of their original configuration
    // while a transformation runs. The first failing command ends the walk
    // and stays in the result.
    static void CollectConfiguredDriveMaps(BMICDevice& transport,
                                           const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify,
                                           PhysicalDriveMap& dataDrives, PhysicalDriveMap& originalDataDrives,
                                           PhysicalDriveMap& spareDrives, PhysicalDriveMap& activeSpares,
                                           Core::OperationReturn& result);
};

} // namespace Operations
