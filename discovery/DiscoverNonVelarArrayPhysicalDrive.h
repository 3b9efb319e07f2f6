#pragma once
// Discovery of the drives that no array controller owns: the drives of a
// host bus adapter (through its physical device table on a CSMI adapter, its
// block devices otherwise) and those of a storage enclosure behind a CSMI
// adapter. A drive is handed to its parent only when its identification
// succeeds; the parent keeps a drive it holds under the same identity.

#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "schema/Visitors.h"

#include <string>

namespace Schema {
class HostBusAdapter;
class StorageEnclosure;
} // namespace Schema

namespace Operations {

class DiscoverNonVelarArrayPhysicalDrive : public Schema::VisitorHostBusAdapter,
                                           public Schema::VisitorStorageEnclosure,
                                           public Core::DeviceOperation {
public:
    DiscoverNonVelarArrayPhysicalDrive() : Core::DeviceOperation(7) {}
    ~DiscoverNonVelarArrayPhysicalDrive() override = default;

    // Both always succeed.
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_NON_VELARARRAY_PHYSICAL_DRIVES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations

// The block devices of a non-CSMI adapter, each identified as its transport
// kind says (every one as NVMe on an NVMe adapter).
Core::OperationReturn DiscoverAdapterBlockDevices(Schema::HostBusAdapter& adapter,
                                                  const std::string& adapterDescriptor, bool nvme);
void DiscoverBlockDevice(Schema::HostBusAdapter& adapter, const std::string& blockDescriptor, bool nvme,
                         const std::string& adapterDescriptor);
