#pragma once
// The groups inside a logical drive of a nested or mirrored RAID level, as
// the controller's mirror-pair table describes them: the two or three
// mirror groups of a mirrored drive, the parity groups of a RAID 50 or 60
// drive, and the link from each mirror group to its physical drives.

#include "core/DeviceOperation.h"
#include "schema/DeviceAssociationOperation.h"
#include "schema/Visitors.h"

#include <string>

namespace Operations {

class DiscoverMirrorGroup : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
public:
    DiscoverMirrorGroup() : Core::DeviceOperation(7) {}
    ~DiscoverMirrorGroup() override = default;

    // Always a success; a drive that cannot be split simply gets no group.
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_MIRROR_GROUPS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
};

class DiscoverParityGroup : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
public:
    DiscoverParityGroup() : Core::DeviceOperation(7) {}
    ~DiscoverParityGroup() override = default;

    // Always a success.
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_PARITY_GROUPS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
};

// The mirror group lists its drives; the drives do not list the group.
class AssociationMirrorGroupPhysicalDrive : public Core::DeviceAssociationOperation {
public:
    AssociationMirrorGroupPhysicalDrive();
    Core::OperationReturn visit(Core::Device& mirrorGroup) override;
    std::string NameImpl() const override { return "OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE"; }
};

} // namespace Operations
