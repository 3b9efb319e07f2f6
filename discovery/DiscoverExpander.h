#pragma once
// Expander discovery: the SAS expanders an array controller reports hang
// below the controller when they belong to no enclosure, or below the
// storage enclosure whose box index they carry, each with the port, box,
// identity and active path its identify data gives.

#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

class BMICDevice;
class ConcreteSCSIDevice;

namespace Operations {

class DiscoverExpander : public Schema::VisitorArrayController,
                         public Schema::VisitorStorageEnclosure,
                         public Core::DeviceOperation {
public:
    DiscoverExpander() : Core::DeviceOperation(7) {}
    ~DiscoverExpander() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_EXPANDERS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
    // Available on controllers and on enclosures that carry a box index.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The expanders whose box index equals the given one become children of
    // the parent; 0xFF marks the controller's own.
    static Core::OperationReturn DiscoverInBox(Core::Device& parent, BMICDevice& transport,
                                               const ConcreteSCSIDevice& scsi, const std::string& descriptor,
                                               std::uint8_t boxIndex);
};

} // namespace Operations
