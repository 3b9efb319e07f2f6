#pragma once
// A small in-memory device tree: one array controller with an enclosure, a
// drive cage, drives, an array with a logical drive and its groups, ports,
// sensors, volumes and extents; a failed controller; a host bus adapter with
// a drive outside any array controller.

#include "schema/Schema.h"
#include "transport/scan/DeviceDescriptor.h"

#include <string>

namespace schematest {

inline std::string descriptor(const std::string& key, unsigned number, const std::string& address) {
    DescriptorFields fields;
    fields[Descriptor::kControllerKey] = key;
    fields[Descriptor::kDeviceNumber] = std::to_string(number);
    fields[Descriptor::kAddress] = address;
    return BuildDeviceDescriptor(fields);
}

inline Common::list<unsigned short> drives(std::initializer_list<unsigned short> numbers) {
    Common::list<unsigned short> list;
    for (auto n : numbers) list.push_back(n);
    return list;
}

// Every attribute as "name=text" lines.
inline std::string attributesOf(const Core::Device& device) {
    std::string text;
    for (auto it = device.Attributes().begin(); it != device.Attributes().end(); ++it)
        text += it->first + "=" + it->second.text() + "\n";
    return text;
}

struct Tree {
    static constexpr const char* kIdentity = "SN1:1:0000:0b:00.0:/sys/x";
    Core::DevicePtr root;
    Core::DevicePtr controller, failed, hba;
    Core::DevicePtr enclosure, cage, cagedDrive, drive, array, logicalDrive, parityGroup, mirrorGroup;
    Core::DevicePtr port, sensor, tape, expander, sep, external, remote, volume, extent, phy, hbaDrive;

    Tree() {
        root = (new Schema::ModRoot())->SharedFromThis();
        const std::uint16_t maxLogical = 32, maxPhysical = 128;
        controller = addTo(root, new Schema::ArrayController("ctl", false, maxLogical, maxPhysical, kIdentity));
        failed = addTo(root, new Schema::FailedArrayController(kIdentity));
        hba = Core::DevicePtr(new Schema::HostBusAdapter("hba"));
        hba->SetAttribute(Core::AttributePair("ATTR_NAME_PCI_DOMAIN", Core::AttributeValue("0")));
        hba->SetAttribute(Core::AttributePair("ATTR_NAME_PCI_BUS", Core::AttributeValue("11")));
        hba->SetAttribute(Core::AttributePair("ATTR_NAME_PCI_DEVICE", Core::AttributeValue("0")));
        hba->SetAttribute(Core::AttributePair("ATTR_NAME_PCI_FUNCTION", Core::AttributeValue("0")));
        root->OnDeviceAdded(hba);

        drive = addTo(controller, new Schema::PhysicalDrive("pd5", 5, 0));
        enclosure = addTo(controller, new Schema::StorageEnclosure(2, "ENC-SN", "ENC-SN12", 0x20));
        PhysicalDriveMap bays;
        bays.SetRepresentation(0, 16, false, 0);
        bays.SetDrive(0);
        cage = addTo(enclosure, new Schema::DriveCage(1, 2, "1I", bays));
        cagedDrive = addTo(cage, new Schema::PhysicalDrive("pd0", 0, 2));
        phy = addTo(drive, new Schema::Phy(std::uint16_t(0)));
        port = addTo(controller, new Schema::Port("ctl", 3));
        sensor = addTo(controller, new Schema::Sensor("ctl", 0));
        tape = addTo(controller, new Schema::TapeDrive("td", 7));
        expander = addTo(controller, new Schema::Expander(descriptor("K1", 9, "0x5000")));
        sep = addTo(enclosure, new Schema::SEP(descriptor("K1", 12, "0x5001")));
        external = addTo(controller, new Schema::ExternalArrayController(descriptor("K1", 12, "0x6000")));
        remote = Core::DevicePtr(new Schema::RemoteVolume());
        remote->SetAttribute(Core::AttributePair("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", Core::AttributeValue("600508B1")));
        remote->SetAttribute(Core::AttributePair("ATTR_NAME_VOLUME_NUMBER", Core::AttributeValue("4")));
        controller->OnDeviceAdded(remote);
        volume = addTo(controller, new Schema::StorageVolume("sda", "3600508b1", "VA LOGICAL DRV", "SER1"));
        extent = addTo(volume, new Schema::DiskExtent(std::uint32_t(2), std::uint64_t(2048), std::uint64_t(4096), ""));

        LogicalDriveMap logical;
        logical.SetRepresentation(0, 4, true, 0);
        logical.SetDrive(3);
        PhysicalDriveMap data, none;
        data.SetRepresentation(0, 16, true, 0);
        none.SetRepresentation(0, 16, true, 0);
        data.SetDrive(5);
        array = addTo(controller, new Schema::Array(0, logical, data, none, none, none, none, {}, 0, false));
        logicalDrive = addTo(array, new Schema::LogicalDrive(3, "sda"));
        parityGroup = addTo(logicalDrive, new Schema::ParityGroup(std::uint8_t(1), drives({5})));
        mirrorGroup = addTo(logicalDrive, new Schema::MirrorGroup(std::uint8_t(0), drives({5})));

        hbaDrive = Core::DevicePtr(new Schema::NonVelarArrayPhysicalDrive("sdb", "nvme0"));
        static_cast<Schema::NonVelarArrayPhysicalDrive*>(hbaDrive.get())->SetIdentity("5001C5E0ABCDEF01");
        hba->OnDeviceAdded(hbaDrive);
    }

    static Core::DevicePtr addTo(const Core::DevicePtr& parent, Core::Device* device) {
        Core::DevicePtr held(device);
        parent->OnDeviceAdded(held);
        return held;
    }
};

} // namespace schematest
