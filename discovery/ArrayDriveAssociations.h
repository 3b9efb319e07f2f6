#pragma once
// Physical drives are children of their controller or drive cage, not of the
// arrays and parity groups that use them. These associations link them: an
// array and its data drives, spares and transient data drives point at each
// other under one name; a parity group points at its data drives, which do
// not point back.

#include "schema/DeviceAssociationOperation.h"

namespace Operations {

class AssociationArrayPhysicalDrive : public Core::DeviceAssociationOperation {
public:
    AssociationArrayPhysicalDrive();
    Core::OperationReturn visit(Core::Device& array) override;
    std::string NameImpl() const override { return "OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE"; }
};

class AssociationParityGroupPhysicalDrive : public Core::DeviceAssociationOperation {
public:
    AssociationParityGroupPhysicalDrive();
    Core::OperationReturn visit(Core::Device& parityGroup) override;
    std::string NameImpl() const override { return "OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE"; }
};

} // namespace Operations
