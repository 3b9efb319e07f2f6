#include "discovery/DiscoverNonVelarArrayPhysicalDrive.h"

#include "common/Convert.h"
#include "core/KeelMod.h"
#include "discovery/DriveIdentity.h"
#include "schema/Controllers.h"
#include "schema/Drives.h"
#include "schema/Enclosures.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/scan/DeviceTables.h"

#include <set>

namespace {

constexpr const char kAdapterType[] = "ATTR_NAME_ADAPTER_TYPE";
constexpr const char kCsmiAdapter[] = "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA";
constexpr const char kNvmeAdapter[] = "ATTR_VALUE_ADAPTER_TYPE_NVME";

using Table = Core::SysMod::PhysicalDeviceTable;

std::string ownKey(const std::string& descriptor) {
    return Common::toHexByte(Table::GetPort(descriptor)) + Table::GetDeviceAddress(descriptor);
}

std::string attachedKey(const std::string& descriptor) {
    return Common::toHexByte(Table::GetAttachedPort(descriptor)) + Table::GetSASAddress(descriptor);
}

Core::OperationReturn success() {
    return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

// Offered on every adapter and every enclosure.
class DiscoverNonVelarArrayPhysicalDriveFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

enum class Identification { None, Scsi, Ata, Nvme };

} // namespace

Core::OperationReturn DiscoverAdapterBlockDevices(Schema::HostBusAdapter& adapter,
                                                  const std::string& adapterDescriptor, bool nvme) {
    Core::SysMod::BlockDeviceList blockDevices(adapterDescriptor);
    for (const auto& entry : blockDevices)
        DiscoverBlockDevice(adapter, entry, nvme, adapterDescriptor);
    return success();
}

void DiscoverBlockDevice(Schema::HostBusAdapter& adapter, const std::string& blockDescriptor, bool nvme,
                         const std::string& adapterDescriptor) {
    DescriptorFields fields;
    ParseDeviceDescriptor(blockDescriptor, fields);
    const std::string& kind = fields[Descriptor::kVolumeBusType];
    Identification identification = Identification::None;
    if (nvme || kind == "NVME")
        identification = Identification::Nvme;
    else if (kind == "SCSI")
        identification = Identification::Scsi;
    else if (kind == "SCSIPT" || kind == "ATA")
        identification = Identification::Ata;
    if (identification == Identification::None) return;

    Core::DevicePtr drive(new Schema::NonVelarArrayPhysicalDrive(blockDescriptor, adapterDescriptor));
    bool keep = false;
    switch (identification) {
    case Identification::Scsi:
        keep = ReadSCSIDriveIdentity(drive, false, false);
        break;
    case Identification::Ata:
        keep = ReadATADriveIdentity(drive);
        break;
    case Identification::Nvme:
        keep = ReadNVMEDriveIdentity(drive);
        break;
    case Identification::None:
        break;
    }
    if (keep) adapter.OnDeviceAdded(drive);
}

namespace Operations {

Common::shared_ptr<Core::Filter> DiscoverNonVelarArrayPhysicalDrive::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DiscoverNonVelarArrayPhysicalDriveFilter());
}

Core::OperationReturn DiscoverNonVelarArrayPhysicalDrive::visit(Schema::HostBusAdapter& adapter) {
    Core::OperationReturn result = success();
    if (adapter.HasAttributeValue(kAdapterType, kCsmiAdapter)) {
        Table table(adapter);
        std::set<std::string> expanders, enclosureExpanders;
        for (auto it = table.DescriptorsBegin(Descriptor::kKindExpander);
             it != table.DescriptorsEnd(Descriptor::kKindExpander); ++it)
            expanders.insert(ownKey(*it));
        for (auto it = table.DescriptorsBegin(Descriptor::kKindSep);
             it != table.DescriptorsEnd(Descriptor::kKindSep); ++it) {
            const std::string key = attachedKey(*it);
            if (expanders.count(key)) enclosureExpanders.insert(key);
        }
        for (auto it = table.DescriptorsBegin(Descriptor::kKindPhysicalDrive);
             it != table.DescriptorsEnd(Descriptor::kKindPhysicalDrive); ++it) {
            // A drive behind an enclosure's expander is the enclosure's.
            if (enclosureExpanders.count(attachedKey(*it))) continue;
            Core::DevicePtr drive(new Schema::NonVelarArrayPhysicalDrive(*it, *it));
            if (ReadSCSIDriveIdentity(drive, false, false)) adapter.OnDeviceAdded(drive);
        }
        return result;
    }
    const std::string descriptor = adapter.GetDescriptor();
    return DiscoverAdapterBlockDevices(adapter, descriptor,
                                       adapter.HasAttributeValue(kAdapterType, kNvmeAdapter));
}

Core::OperationReturn DiscoverNonVelarArrayPhysicalDrive::visit(Schema::StorageEnclosure& enclosure) {
    // A copy: handing drives to the enclosure must not disturb the walk.
    const Common::list<std::string> descriptors = enclosure.m_descriptors;
    for (const auto& descriptor : descriptors) {
        Core::DevicePtr drive(new Schema::NonVelarArrayPhysicalDrive(descriptor, descriptor));
        if (ReadSCSIDriveIdentity(drive, false, false)) enclosure.OnDeviceAdded(drive);
    }
    return success();
}

} // namespace Operations
