#pragma once
// Phy discovery: one child per phy that the controller reports for a SAS
// expander, a physical drive or an enclosure processor, with its link rates
// and what is attached to it, all read from the device's identify data.

#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

class BMICDevice;

namespace Operations {

class DiscoverPhy : public Schema::VisitorExpander,
                    public Schema::VisitorPhysicalDrive,
                    public Schema::VisitorSEP,
                    public Core::DeviceOperation {
public:
    DiscoverPhy() : Core::DeviceOperation(7) {}
    ~DiscoverPhy() override = default;

    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_PHYS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }

    static Core::OperationReturn DiscoverPhys(Core::Device& device, BMICDevice& transport,
                                              std::uint16_t deviceNumber);
};

} // namespace Operations
