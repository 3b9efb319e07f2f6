#pragma once
// Links between a controller and its physical drives beyond the arrays: the
// controller lists the drives no array uses, and an active spare and the
// failed data drive it stands in for list each other.

#include "core/Filter.h"
#include "schema/DeviceAssociationOperation.h"

#include "common/Containers.h"

#include <map>

namespace Operations {

class AssociationArrayControllerPhysicalDrive : public Core::DeviceAssociationOperation {
public:
    AssociationArrayControllerPhysicalDrive();
    Core::OperationReturn visit(Core::Device& controller) override;
    std::string NameImpl() const override { return "OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE"; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class AssociationPhysicalDrivePhysicalDrive : public Core::DeviceAssociationOperation {
public:
    AssociationPhysicalDrivePhysicalDrive();
    Core::OperationReturn visit(Core::Device& drive) override;
    std::string NameImpl() const override { return "OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE"; }
    // Only spares of a controller that has a logical drive.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Device number of each active spare of the logical drive to the device
// number of the drive it replaces; empty when the status cannot be read.
std::map<unsigned short, unsigned short> BuildActiveSpareReplacementMap(const Core::DevicePtr& logicalDrive);

} // namespace Operations
