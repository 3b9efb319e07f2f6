#pragma once
// Enclosure processor discovery: the processors (SEPs) a controller reports,
// each hung under the controller itself or under the storage enclosure whose
// bus index it carries, with its identity, active path, subcomponent
// firmware versions and display name.

#include "common/Pointers.h"
#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

class BMICDevice;
class ConcreteSCSIDevice;

namespace Schema {
class ArrayController;
class StorageEnclosure;
class SEP;
} // namespace Schema

namespace Operations {

// Applies to array controllers, to enclosures behind a host bus adapter and
// to enclosures that know their bus index.
class DiscoverSEPFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class DiscoverSEP : public Schema::VisitorArrayController,
                    public Schema::VisitorStorageEnclosure,
                    public Core::DeviceOperation {
public:
    DiscoverSEP() : Core::DeviceOperation(7) {}
    ~DiscoverSEP() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_SEPS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The SEPs of the controller's table whose box index is the one given.
    Core::OperationReturn DiscoverSEPs(Core::Device& parent, BMICDevice& bmic, ConcreteSCSIDevice& scsi,
                                       const std::string& descriptor, std::uint8_t boxIndex);
    Core::OperationReturn AddSEP(Core::Device& parent, const Core::DevicePtr& owningController,
                                 BMICDevice& bmic, const Core::DevicePtr& sep, std::uint8_t boxIndex);
    static void ReadSEPVersions(const Core::DevicePtr& sep);
    static void SetMarketingName(Core::Device& sep);
};

} // namespace Operations
