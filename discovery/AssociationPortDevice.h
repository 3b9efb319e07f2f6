#pragma once
// Links each controller port with the physical drives that hang from it, in
// both directions: by connector name, or, on controllers that mix HBA and
// array mode, by the connection numbers in a drive's identify data.

#include "schema/DeviceAssociationOperation.h"

namespace Operations {

class AssociationPortDevice : public Core::DeviceAssociationOperation {
public:
    AssociationPortDevice();
    Core::OperationReturn visit(Core::Device& port) override;
    std::string NameImpl() const override { return "OPERATION_ASSOCIATION_PORT_DEVICE"; }
};

} // namespace Operations
