#include "discovery/StorageVolumes.h"

#include "common/Convert.h"
#include "core/KeelMod.h"
#include "readers/ControllerPublishing.h"
#include "schema/Controllers.h"
#include "schema/OwningDevice.h"
#include "schema/Volumes.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/scan/DeviceTables.h"

namespace Operations {

namespace {

namespace RA = Interface::RizededAra;
namespace SV = Interface::RizededAra::StorageVolume;
namespace PD = Interface::RizededAra::PhysicalDrive;
namespace AC = Interface::RizededAra::ArrayController;
using Success = Interface::KeelMod::OperationReturn;

constexpr const char kBusRaid[] = "ATTR_VALUE_VOLUME_BUS_TYPE_RAID";
constexpr const char kBusScsi[] = "ATTR_VALUE_VOLUME_BUS_TYPE_SCSI";
constexpr const char kBusAta[] = "ATTR_VALUE_VOLUME_BUS_TYPE_ATA";
constexpr const char kBusNvme[] = "ATTR_VALUE_VOLUME_BUS_TYPE_NVME";
constexpr const char kBusOther[] = "ATTR_VALUE_VOLUME_BUS_TYPE_OTHER";
constexpr const char kInUseFalse[] = "ATTR_VALUE_VOLUME_IN_USE_FALSE";
constexpr const char kControllerModeMixed[] = "ATTR_VALUE_CONTROLLER_MODE_MIXED";
constexpr const char kLogicalDriveIdentifier[] = "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER";

using Operations::ControllerPublishing::Publish;

std::string busType(const std::string& field) {
    if (field == "RAID") return kBusRaid;
    if (field == "SCSI" || field == "SCSIPT") return kBusScsi;
    if (field == "ATA") return kBusAta;
    if (field == "NVME") return kBusNvme;
    return kBusOther;
}

void discoverVolumes(Core::Device& adapter, const std::string& adapterDescriptor) {
    const Core::SysMod::BlockDeviceList blockDevices(adapterDescriptor);
    for (const std::string& descriptor : blockDevices) {
        DescriptorFields fields;
        ParseDeviceDescriptor(descriptor, fields);
        auto* volume =
            new Schema::StorageVolume(descriptor, fields[Descriptor::kUniqueVolumeId],
                                      fields[Descriptor::kProductText], fields[Descriptor::kSerialNumber]);
        Core::DevicePtr held(volume);
        Publish(*volume, SV::ATTR_NAME_DRIVE_ACCESS_NAME, fields[Descriptor::kAccessName]);
        Publish(*volume, SV::ATTR_NAME_VOLUME_BUS_TYPE, busType(fields[Descriptor::kVolumeBusType]));
        Publish(*volume, SV::ATTR_NAME_VOLUME_IN_USE,
                fields[Descriptor::kInUse] == "YES" ? SV::ATTR_VALUE_VOLUME_IN_USE_TRUE : kInUseFalse);
        BlockDeviceGeometry geometry;
        if (readBlockDeviceGeometry(descriptor, geometry)) {
            const struct {
                std::uint16_t flag;
                const char* name;
                std::uint64_t value;
            } kQuantities[] = {
                {GEOMETRY_LOGICAL_SECTOR_VALID, SV::ATTR_NAME_BLOCK_SIZE, geometry.logicalSectorSize},
                {GEOMETRY_CYLINDERS_VALID, SV::ATTR_NAME_CYLINDERS, geometry.cylinders},
                {GEOMETRY_HEADS_VALID, SV::ATTR_NAME_HEADS, geometry.heads},
                {GEOMETRY_SECTORS_VALID, SV::ATTR_NAME_SECTORS, geometry.sectorsPerTrack},
                {GEOMETRY_SIZE_VALID, SV::ATTR_NAME_USEABLE_BLOCKS, geometry.size},
                {GEOMETRY_PHYSICAL_SECTOR_VALID, SV::ATTR_NAME_NATIVE_BLOCK_SIZE,
                 geometry.physicalSectorSize},
            };
            for (const auto& quantity : kQuantities)
                if (geometry.flags & quantity.flag)
                    Publish(*volume, quantity.name, std::to_string(quantity.value));
        }
        adapter.OnDeviceAdded(held);
    }
}

std::string text(const Core::DevicePtr& device, const char* name) {
    return device->HasAttribute(name) ? device->GetValueAsString(name) : std::string();
}

// The device that a volume shows: the same volume identifier for logical
// drives and remote volumes; the same model and serial number, else a
// world-wide id equal to the volume identifier, for drives.
class StorageVolumeLogicalDrivePredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    StorageVolumeLogicalDrivePredicate()
        : AssociationPredicate(RA::LogicalDrive::ASSOCIATION_STORAGE_VOLUME_DEVICE, BOTH) {}
    bool Matches(Core::DevicePtr volume, Core::DevicePtr candidate) override {
        // Each pair of volume and device of the controller is tried: the
        // candidate's type is compared where it lies, without copies.
        const char* kType = Interface::KeelMod::Device::ATTR_NAME_TYPE;
        const std::string identifier = text(volume, SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
        if (candidate->HasAttributeValue(kType, RA::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE) ||
            candidate->HasAttributeValue(kType, RA::RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME))
            return candidate->HasAttributeValue(kLogicalDriveIdentifier, identifier);
        if (!candidate->HasAttributeValue(kType, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
            !candidate->HasAttributeValue(
                kType, RA::NonVelarArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE))
            return false;
        const std::string model = text(volume, SV::ATTR_NAME_VOLUME_MODEL);
        const std::string serial = text(volume, SV::ATTR_NAME_VOLUME_SERIAL_NUMBER);
        if (!model.empty() && !serial.empty() && candidate->HasAttribute(PD::ATTR_NAME_DRIVE_MODEL) &&
            Common::trim(candidate->GetValueAsString(PD::ATTR_NAME_DRIVE_MODEL)) == model &&
            Common::trim(text(candidate, PD::ATTR_NAME_SERIAL_NUMBER)) == serial)
            return true;
        return !identifier.empty() && candidate->HasAttribute(PD::ATTR_NAME_WWID) &&
               candidate->GetValueAsString(PD::ATTR_NAME_WWID) == identifier;
    }
};

} // namespace

Core::OperationReturn DiscoverStorageVolume::visit(Schema::ArrayController& controller) {
    discoverVolumes(controller, controller.ConcreteSCSIDevice::GetDescriptor());
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::HostBusAdapter& adapter) {
    discoverVolumes(adapter, adapter.ConcreteSCSIDevice::GetDescriptor());
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

Core::OperationReturn DiscoverDiskExtent::visit(Schema::StorageVolume& volume) {
    const Core::SysMod::DiskExtentList extents(volume.ConcreteSCSIDevice::GetDescriptor());
    for (const auto& extent : extents)
        volume.OnDeviceAdded(Core::DevicePtr(
            new Schema::DiskExtent(extent.partitionNumber, extent.start, extent.size, extent.mountPoints)));
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

Core::OperationReturn AssociationStorageVolumeDevice::visit(Core::Device& volume) {
    Core::DevicePtr self = volume.SharedFromThis();
    StorageVolumeLogicalDrivePredicate predicate;
    const Core::DevicePtr owner = FindOwningController(self);
    auto attempt = [&](const char* type) { return AssociateNamed(self, predicate, type, owner); };
    const char* kLogical = RA::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
    const char* kPhysical = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;

    if (!owner ||
        text(owner, Interface::KeelMod::Device::ATTR_NAME_TYPE) != AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
        attempt(RA::NonVelarArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE);
        return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
    }
    bool hba = false, mixed = false;
    if (owner->HasAttribute(AC::ATTR_NAME_CONTROLLER_MODE)) {
        const std::string mode = owner->GetValueAsString(AC::ATTR_NAME_CONTROLLER_MODE);
        hba = mode == AC::ATTR_VALUE_CONTROLLER_MODE_HBA;
        mixed = mode == kControllerModeMixed;
    } else {
        hba = text(owner, AC::ATTR_NAME_HBA_MODE_ENABLED) == AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE;
    }
    std::int32_t count = 0;
    if (hba) {
        count = attempt(kPhysical);
    } else if (mixed) {
        attempt(kPhysical);
        count = attempt(kLogical);
    } else {
        count = attempt(kLogical);
    }
    if (count == 0) attempt(RA::RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME);
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

} // namespace Operations
