#pragma once
// The operating system's view of the storage: one storage volume per block
// device below an array controller or host bus adapter, one disk extent per
// mounted piece of a volume, and the link between a volume and the logical
// drive, remote volume or physical drive that it shows.

#include "core/DeviceOperation.h"
#include "schema/DeviceAssociationOperation.h"
#include "schema/Visitors.h"

#include <string>

namespace Operations {

class DiscoverStorageVolume : public Schema::VisitorArrayController,
                              public Schema::VisitorHostBusAdapter,
                              public Core::DeviceOperation {
public:
    DiscoverStorageVolume() : Core::DeviceOperation(7) {}
    ~DiscoverStorageVolume() override = default;

    // Always a success.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_STORAGE_VOLUMES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
};

class DiscoverDiskExtent : public Schema::VisitorStorageVolume, public Core::DeviceOperation {
public:
    DiscoverDiskExtent() : Core::DeviceOperation(7) {}
    ~DiscoverDiskExtent() override = default;

    // Always a success.
    Core::OperationReturn visit(Schema::StorageVolume& volume) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_DISK_EXTENTS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
};

// The volume and the devices behind it list each other.
class AssociationStorageVolumeDevice : public Core::DeviceAssociationOperation {
public:
    AssociationStorageVolumeDevice() : Core::DeviceAssociationOperation(std::string()) {}
    Core::OperationReturn visit(Core::Device& volume) override;
    std::string NameImpl() const override { return "OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE"; }
};

} // namespace Operations
