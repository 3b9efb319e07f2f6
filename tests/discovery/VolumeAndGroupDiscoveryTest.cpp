// Mirror and parity groups, storage volumes and their extents, external
// controllers and remote volumes, and the associations between them, found
// by a whole re-enumeration of a simulated machine.

#include "core/ModRoot.h"
#include "core/Registry.h"
#include "discovery/ControllerDriveAssociations.h"
#include "discovery/LogicalDriveGroups.h"
#include "discovery/StorageVolumes.h"
#include "registry/OperationSets.h"
#include "schema/Schema.h"
#include "sim/Machine.h"
#include "sim/MachineState.h"
#include "transport/cache/CommandCache.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/scan/AdapterEnumeration.h"
#include "transport/scan/DeviceDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
namespace LD = Interface::RizededAra::LogicalDrive;

// The machine re-enumerated from a fresh model root with every discovery
// operation registered.
struct Enumerated {
    std::unique_ptr<sim::Machine> machine;
    std::unique_ptr<platform::ScopedPlatform> scope;
    Core::DevicePtr root;

    explicit Enumerated(const std::string& topology, const std::vector<sim::FaultSpec>& faults = {}) {
        std::string error;
        machine = sim::Machine::fromText(topology, &error);
        if (!machine) {
            ADD_FAILURE() << error;
            return;
        }
        scope = std::make_unique<platform::ScopedPlatform>(machine->platform());
        for (const auto& fault : faults)
            machine->injectFault(fault);
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        setCommandCacheEnabled(false);
        registerDiscoveryOperations();
        root = Core::Device::CloneTree(Core::DeviceFactory().GetRoot());
        reenumerate();
    }
    void reenumerate() {
        Core::Device::ReenumeratePredicate everything;
        root->Reenumerate(everything);
    }

    // The present device of that unique id, or null.
    Core::DevicePtr find(const std::string& id) const { return findBelow(root, id); }
    static Core::DevicePtr findBelow(const Core::DevicePtr& device, const std::string& id) {
        if (device->IsPresent() && device->GetUniqueId() == id) return device;
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
            if (Core::DevicePtr found = findBelow(*it, id)) return found;
        return Core::DevicePtr();
    }
    // Unique ids of the present children of a device with that type.
    static Strings children(const Core::DevicePtr& device, const std::string& type) {
        Strings ids;
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
            if ((*it)->IsPresent() && (*it)->GetValueAsString("ATTR_NAME_TYPE") == type)
                ids.push_back((*it)->GetUniqueId());
        return ids;
    }
    // Unique ids of a device's association of that name.
    static Strings associated(const Core::DevicePtr& device, const std::string& name) {
        Strings ids;
        if (!device || !device->HasAssociation(name)) return ids;
        Core::AssociationPtr association = device->FindAssociation(name);
        for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it)
            ids.push_back((*it)->GetUniqueId());
        return ids;
    }
};

// Drives 0-25 without an enclosure (so they sit below the controller):
// drive 2 has failed and spare 24 stands in for it; 23 and 25 belong to no
// array. Logical drive 0 is mounted; three external controllers in boxes 2
// and 3 present three remote volumes.
const char kMachine[] = R"(machine name=vols
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PVOLS0001 firmware=1.04 model="C310" max-logical=64 max-physical=128 mode=raid
drive port=1I box=1 bay=1-2 vendor=VELAR model=SIM600SAS serial=SIMV firmware=VQA4 size=600GB interface=sas rpm=15000
drive port=1I box=1 bay=3 vendor=VELAR model=SIM600SAS serial=SIMF firmware=VQA4 size=600GB interface=sas rpm=15000 status=failed
drive port=1I box=1 bay=4-26 vendor=VELAR model=SIM600SAS serial=SIMW firmware=VQA4 size=600GB interface=sas rpm=15000
array name=A drives=1I:1:1-4 spares=1I:1:25
array name=B drives=1I:1:5-10
array name=C drives=1I:1:11-12
array name=D drives=1I:1:13-20
array name=E drives=1I:1:21-23
logicaldrive number=0 array=A raid=10 mounts=1:/boot,2:/
logicaldrive number=1 array=B raid=50
logicaldrive number=2 array=C raid=1
logicaldrive number=3 array=D raid=60
logicaldrive number=4 array=E raid=5
external box=2 number=100 port=1E volumes=2
external box=2 number=101 port=2E
external box=3 number=102 port=1E volumes=1
)";

std::string controllerId(const Enumerated& e) {
    return (*e.root->ChildrenBegin())->GetUniqueId();
}

Strings sorted(Strings ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Drive ids of the controller for device numbers.
Strings drives(const std::string& controller, const std::vector<unsigned>& numbers) {
    Strings ids;
    for (unsigned n : numbers)
        ids.push_back(controller + ",PD:" + std::to_string(n));
    return sorted(ids);
}

TEST(GroupDiscovery, MirroredAndNestedLogicalDrivesGetTheirGroupsAndGroupsTheirDrives) {
    Enumerated e(kMachine);
    ASSERT_TRUE(e.root);
    const std::string ac = controllerId(e);
    struct Group {
        const char* id; // after the controller's id
        std::vector<unsigned> drives;
    };
    struct Case {
        unsigned logicalDrive;
        std::vector<Group> mirrorGroups, parityGroups;
    };
    // RAID 10 on 0-3 pairs 0 with 2 and 1 with 3; RAID 50 and 60 split
    // their drives into two parity groups in drive order.
    const Case cases[] = {
        {0,
         {{",LD:0,MG:0", {0, 1}}, {",LD:0,MG:1", {2, 3}}},
         {{",LD:0,PG:0", {0, 2}}, {",LD:0,PG:1", {1, 3}}}},
        {1, {}, {{",LD:1,PG:0", {4, 5, 6}}, {",LD:1,PG:1", {7, 8, 9}}}},
        {2, {{",LD:2,MG:0", {10}}, {",LD:2,MG:1", {11}}}, {}},
        {3, {}, {{",LD:3,PG:0", {12, 13, 14, 15}}, {",LD:3,PG:1", {16, 17, 18, 19}}}},
        {4, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("logical drive " + std::to_string(c.logicalDrive));
        Core::DevicePtr drive = e.find(ac + ",LD:" + std::to_string(c.logicalDrive));
        ASSERT_TRUE(drive);
        Strings mirrorIds, parityIds;
        for (const Group& g : c.mirrorGroups)
            mirrorIds.push_back(ac + g.id);
        for (const Group& g : c.parityGroups)
            parityIds.push_back(ac + g.id);
        EXPECT_EQ(Enumerated::children(drive, "ATTR_VALUE_TYPE_MIRROR_GROUP"), mirrorIds);
        EXPECT_EQ(Enumerated::children(drive, "ATTR_VALUE_TYPE_PARITY_GROUP"), parityIds);
        for (const auto* groups : {&c.mirrorGroups, &c.parityGroups})
            for (const Group& g : *groups) {
                Core::DevicePtr group = e.find(ac + g.id);
                ASSERT_TRUE(group) << g.id;
                EXPECT_EQ(sorted(Enumerated::associated(group, "ASSOCIATION_DATA_DRIVE")),
                          drives(ac, g.drives))
                    << g.id;
            }
    }
    EXPECT_EQ(e.find(ac + ",LD:0,MG:1")->GetValueAsString("ATTR_NAME_MIRROR_GROUP_NUMBER"), "1");
    // The drives do not point back at their groups, only at their array.
    EXPECT_EQ(Enumerated::associated(e.find(ac + ",PD:0"), "ASSOCIATION_DATA_DRIVE"), Strings{ac + ",A:0"});
}

TEST(ControllerDriveAssociations, UnassignedDrivesAndAnActiveSpareWithTheDriveItReplaces) {
    Enumerated e(kMachine);
    ASSERT_TRUE(e.root);
    const std::string ac = controllerId(e);
    Core::DevicePtr controller = e.find(ac);
    EXPECT_EQ(sorted(Enumerated::associated(controller, "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE")),
              drives(ac, {23, 25}));
    EXPECT_FALSE(e.find(ac + ",PD:23")->HasAssociation("ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"));
    EXPECT_EQ(Enumerated::associated(e.find(ac + ",PD:24"), "ASSOCIATION_ACTIVE_SPARE"), drives(ac, {2}));
    EXPECT_EQ(Enumerated::associated(e.find(ac + ",PD:2"), "ASSOCIATION_ACTIVE_SPARE"), drives(ac, {24}));
    EXPECT_FALSE(e.find(ac + ",PD:0")->HasAssociation("ASSOCIATION_ACTIVE_SPARE"));
}

TEST(StorageVolumeDiscovery, EachLogicalDrivesBlockDeviceIsAVolumeLinkedBothWaysWithItsMountedExtents) {
    Enumerated e(kMachine);
    ASSERT_TRUE(e.root);
    const std::string ac = controllerId(e);
    Core::DevicePtr controller = e.find(ac);
    const Strings volumes = Enumerated::children(controller, "ATTR_VALUE_TYPE_STORAGE_VOLUME");
    ASSERT_EQ(volumes.size(), 5u);
    for (unsigned n = 0; n < 5; ++n) {
        SCOPED_TRACE("logical drive " + std::to_string(n));
        Core::DevicePtr drive = e.find(ac + ",LD:" + std::to_string(n));
        const std::string identifier = drive->GetValueAsString("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
        ASSERT_EQ(identifier.size(), 32u);
        Core::DevicePtr volume = e.find(ac + ",SV:" + identifier);
        ASSERT_TRUE(volume);
        EXPECT_EQ(Enumerated::associated(volume, "ASSOCIATION_STORAGE_VOLUME_DEVICE"),
                  Strings{drive->GetUniqueId()});
        EXPECT_EQ(Enumerated::associated(drive, "ASSOCIATION_STORAGE_VOLUME_DEVICE"),
                  Strings{volume->GetUniqueId()});
        EXPECT_EQ(volume->GetValueAsString("ATTR_NAME_DRIVE_ACCESS_NAME"),
                  std::string("/dev/sd") + char('a' + n));
        EXPECT_EQ(volume->GetValueAsString("ATTR_NAME_VOLUME_BUS_TYPE"), "ATTR_VALUE_VOLUME_BUS_TYPE_RAID");
        EXPECT_EQ(volume->GetValueAsString("ATTR_NAME_VOLUME_IN_USE"),
                  n == 0 ? "ATTR_VALUE_VOLUME_IN_USE_TRUE" : "ATTR_VALUE_VOLUME_IN_USE_FALSE");
        EXPECT_EQ(volume->GetValueAsString("ATTR_NAME_BLOCK_SIZE"), "512");
        EXPECT_TRUE(volume->HasAttribute("ATTR_NAME_USEABLE_BLOCKS"));
        EXPECT_EQ(Enumerated::children(volume, "ATTR_VALUE_TYPE_DISK_EXTENT").size(), n == 0 ? 2u : 0u);
    }
    // The partitions of the mounted volume, in 512-byte units.
    struct Extent {
        const char* number;
        const char* offset;
        const char* size;
        const char* mountPoint;
    };
    const Extent extents[] = {{"1", "2048", "2097152", "/boot"}, {"2", "2099200", "2097152", "/"}};
    Core::DevicePtr mounted =
        e.find(ac + ",SV:" + e.find(ac + ",LD:0")->GetValueAsString("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"));
    for (const Extent& x : extents) {
        Core::DevicePtr extent = e.find(mounted->GetUniqueId() + ",DE:" + x.number);
        ASSERT_TRUE(extent) << x.number;
        EXPECT_EQ(extent->GetValueAsString("ATTR_NAME_DISK_EXTENT_OFFSET"), x.offset);
        EXPECT_EQ(extent->GetValueAsString("ATTR_NAME_DISK_EXTENT_SIZE"), x.size);
        EXPECT_EQ(extent->GetValueAsString("ATTR_NAME_DISK_EXTENT_MOUNT_POINT"), x.mountPoint);
    }
    // A second re-enumeration keeps the same devices.
    Core::Device* before = mounted.get();
    e.reenumerate();
    EXPECT_EQ(e.find(mounted->GetUniqueId()).get(), before);
    EXPECT_EQ(Enumerated::children(controller, "ATTR_VALUE_TYPE_STORAGE_VOLUME").size(), 5u);
}

TEST(ExternalControllerDiscovery, ExternalControllersAndRemoteVolumesOfABoxListEachOther) {
    Enumerated e(kMachine);
    ASSERT_TRUE(e.root);
    const std::string ac = controllerId(e);
    Core::DevicePtr controller = e.find(ac);
    EXPECT_EQ(Enumerated::children(controller, "ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER"),
              (Strings{ac + ",EAC:100", ac + ",EAC:101", ac + ",EAC:102"}));
    struct Case {
        const char* number;
        const char* port;
        const char* box;
        const char* tbm;
    };
    const Case cases[] = {
        {"100", "1E", "2", "10.0.2.100"}, {"101", "2E", "2", "10.0.2.101"}, {"102", "1E", "3", "10.0.3.102"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Core::DevicePtr external = e.find(ac + ",EAC:" + c.number);
        ASSERT_TRUE(external);
        EXPECT_EQ(external->GetValueAsString("ATTR_NAME_DEVICE_NUMBER"), c.number);
        EXPECT_EQ(external->GetValueAsString("ATTR_NAME_VENDOR_ID"), "VELAR");
        EXPECT_EQ(external->GetValueAsString("ATTR_NAME_PRODUCT_ID"), "SIM EXTERNAL");
        EXPECT_EQ(external->GetValueAsString("ATTR_NAME_FIRMWARE_REVISION"), "0100");
        EXPECT_EQ(external->GetValueAsString("ATTR_NAME_CONTROLLER_PORT"), c.port);
        EXPECT_EQ(external->GetValueAsString("ATTR_NAME_ACTIVE_PORT"), c.port);
        EXPECT_EQ(external->GetValueAsString("ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX"), c.box);
        EXPECT_EQ(external->GetValueAsString("ATTR_NAME_TBM_ADDRESS"), c.tbm);
        const std::string wwid = external->GetValueAsString("ATTR_NAME_WWID");
        const std::string enclosure = external->GetValueAsString("ATTR_NAME_ENCLOSURE_ADDRESS");
        // Both are names the controller's maker gave (50014C50 and a serial
        // hash); the page's first name is the controller's own, not the
        // enclosure's.
        EXPECT_EQ(wwid.substr(0, 8), "50014C50");
        EXPECT_EQ(enclosure.substr(0, 8), "50014C50");
        EXPECT_EQ(enclosure.size(), 16u);
        EXPECT_NE(enclosure, wwid);
    }

    Strings box2, box3;
    for (const std::string& id : Enumerated::children(controller, "ATTR_VALUE_TYPE_REMOTE_VOLUME")) {
        Core::DevicePtr volume = e.find(id);
        const std::string box = volume->GetValueAsString("ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX");
        const std::string identifier = volume->GetValueAsString("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
        EXPECT_EQ(id, "RV:" + identifier + ",V:" + volume->GetValueAsString("ATTR_NAME_VOLUME_NUMBER"));
        EXPECT_EQ(identifier.size(), 32u);
        (box == "2" ? box2 : box3).push_back(volume->GetValueAsString("ATTR_NAME_VOLUME_NUMBER"));
        const Strings externals =
            box == "2" ? Strings{ac + ",EAC:100", ac + ",EAC:101"} : Strings{ac + ",EAC:102"};
        EXPECT_EQ(Enumerated::associated(volume, "ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER"), externals)
            << id;
        for (const std::string& external : externals) {
            const Strings back =
                Enumerated::associated(e.find(external), "ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER");
            EXPECT_NE(std::find(back.begin(), back.end(), id), back.end()) << external;
        }
    }
    EXPECT_EQ(box2, (Strings{"0", "1"}));
    EXPECT_EQ(box3, (Strings{"0"}));
    EXPECT_EQ(Enumerated::associated(e.find(ac + ",EAC:101"), "ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER")
                  .size(),
              2u);
}

TEST(VolumeAndGroupDiscovery, FailuresRemoveOnlyWhatTheFailingCommandWouldHaveFound) {
    struct Case {
        const char* name;
        sim::FaultSpec fault;
        Strings gone, kept;        // ids after the controller's
        const char* lostAttribute; // on EAC:100, null: none
        bool fresh;                // on the first enumeration, else on a second one
    };
    auto bmic = [](std::uint8_t opcode, const char* target) {
        sim::FaultSpec f;
        f.bmicOpcode = opcode;
        f.target = target;
        return f;
    };
    sim::FaultSpec inquiry;
    inquiry.scsiOpcode = 0x12;
    inquiry.target = "external:100";
    const Case cases[] = {
        // No pair table for logical drive 0: its groups vanish, drive 2's stay.
        {"pair table",
         bmic(0x5D, "ld:0"),
         {",LD:0,MG:0", ",LD:0,MG:1", ",LD:0,PG:0", ",LD:0,PG:1"},
         {",LD:2,MG:0"},
         nullptr,
         false},
        // The identify of the second external controller fails: the walk ends there.
        {"identify", bmic(0x15, "external:101"), {",EAC:101", ",EAC:102"}, {",EAC:100"}, nullptr, false},
        // Its identification page cannot be read: it is found without
        // addresses (a known controller would keep those it had).
        {"identification page", inquiry, {}, {",EAC:100", ",EAC:101"}, "ATTR_NAME_ENCLOSURE_ADDRESS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enumerated e(kMachine,
                     c.fresh ? std::vector<sim::FaultSpec>{c.fault} : std::vector<sim::FaultSpec>{});
        ASSERT_TRUE(e.root);
        const std::string ac = controllerId(e);
        if (!c.fresh) {
            e.machine->injectFault(c.fault);
            e.reenumerate();
        }
        for (const std::string& id : c.gone)
            EXPECT_FALSE(e.find(ac + id)) << id;
        for (const std::string& id : c.kept)
            EXPECT_TRUE(e.find(ac + id)) << id;
        if (c.lostAttribute) {
            EXPECT_FALSE(e.find(ac + ",EAC:100")->HasAttribute(c.lostAttribute));
            EXPECT_FALSE(e.find(ac + ",EAC:100")->HasAttribute("ATTR_NAME_TBM_ADDRESS"));
            EXPECT_TRUE(e.find(ac + ",EAC:101")->HasAttribute(c.lostAttribute));
        }
    }
    // No status for the logical drive that the spare serves: no replacement is known.
    Enumerated e(kMachine);
    const std::string ac = controllerId(e);
    e.machine->injectFault(bmic(0x12, "ld:0"));
    e.reenumerate();
    EXPECT_EQ(Enumerated::associated(e.find(ac + ",PD:24"), "ASSOCIATION_ACTIVE_SPARE"), Strings{});
}

TEST(VolumeAndGroupDiscovery, TheDemoMachinesMirroredDriveHasMirrorGroupsAndItsVolumesTheirLogicalDrives) {
    Enumerated e(sim::defaultMachineText());
    ASSERT_TRUE(e.root);
    const std::string ac = controllerId(e);
    EXPECT_EQ(Enumerated::children(e.find(ac + ",LD:1"), "ATTR_VALUE_TYPE_MIRROR_GROUP"),
              (Strings{ac + ",LD:1,MG:0", ac + ",LD:1,MG:1"}));
    EXPECT_EQ(Enumerated::children(e.find(ac + ",LD:0"), "ATTR_VALUE_TYPE_MIRROR_GROUP"), Strings{});
    EXPECT_EQ(Enumerated::children(e.find(ac + ",LD:0"), "ATTR_VALUE_TYPE_PARITY_GROUP"), Strings{});
    EXPECT_EQ(Enumerated::children(e.find(ac), "ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER"), Strings{});
    EXPECT_EQ(Enumerated::children(e.find(ac), "ATTR_VALUE_TYPE_REMOTE_VOLUME"), Strings{});
    for (const char* drive : {",LD:0", ",LD:1"}) {
        Core::DevicePtr logical = e.find(ac + drive);
        const Strings volumes = Enumerated::associated(logical, "ASSOCIATION_STORAGE_VOLUME_DEVICE");
        ASSERT_EQ(volumes.size(), 1u) << drive;
        EXPECT_EQ(Enumerated::associated(e.find(volumes[0]), "ASSOCIATION_STORAGE_VOLUME_DEVICE"),
                  Strings{logical->GetUniqueId()});
    }
}

// Pairs of drives numbered beyond 255 come from the extended pair table.
TEST(GroupDiscovery, DrivesBeyondTheFixedPairTableArePairedThroughTheExtendedOne) {
    Enumerated e(R"(machine name=many
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PMANY0001 firmware=1.04 model="C310" max-logical=64 max-physical=512 mode=raid
drive port=1I box=1 bay=1-256 vendor=VELAR model=SIM600SAS serial=SIMM firmware=VQA4 size=600GB interface=sas rpm=15000
drive port=1I box=1 bay=257 vendor=VELAR model=SIM600SAS serial=SIMF firmware=VQA4 size=600GB interface=sas rpm=15000 status=failed
drive port=1I box=1 bay=258-260 vendor=VELAR model=SIM600SAS serial=SIMN firmware=VQA4 size=600GB interface=sas rpm=15000
array name=A drives=1I:1:255-258 spares=1I:1:260
logicaldrive number=0 array=A raid=10
)");
    ASSERT_TRUE(e.root);
    const std::string ac = controllerId(e);
    // Drives 254-257: 254 with 256 and 255 with 257.
    EXPECT_EQ(sorted(Enumerated::associated(e.find(ac + ",LD:0,MG:0"), "ASSOCIATION_DATA_DRIVE")),
              drives(ac, {254, 255}));
    EXPECT_EQ(sorted(Enumerated::associated(e.find(ac + ",LD:0,MG:1"), "ASSOCIATION_DATA_DRIVE")),
              drives(ac, {256, 257}));
    EXPECT_EQ(sorted(Enumerated::associated(e.find(ac + ",LD:0,PG:1"), "ASSOCIATION_DATA_DRIVE")),
              drives(ac, {255, 257}));
    // Spare 259 stands in for the failed drive 256, both read in full from
    // the status's extended forms.
    EXPECT_EQ(Enumerated::associated(e.find(ac + ",PD:259"), "ASSOCIATION_ACTIVE_SPARE"), drives(ac, {256}));
    EXPECT_EQ(Enumerated::associated(e.find(ac + ",PD:256"), "ASSOCIATION_ACTIVE_SPARE"), drives(ac, {259}));
}

// A controller handing its drives to the host, seen as a host bus adapter:
// its drives' block devices become volumes with their mounted partitions,
// linked to drives outside array controllers by model and serial number.
TEST(StorageVolumeDiscovery, AHostBusAdaptersBlockDeviceShowsItsPartitionsAndItsDrive) {
    auto machine = sim::Machine::fromText(R"(machine name=hba
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PHBA0001 firmware=1.04 model="C310" mode=hba
drive port=1I box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMH1 firmware=VQA4 size=600GB interface=sas rpm=15000 mounts=1:/srv,3:/var/lib/data
drive port=1I box=1 bay=2 vendor=VELAR model=SIM600SAS serial=SIMH2 firmware=VQA4 size=600GB interface=sas rpm=15000
)");
    ASSERT_TRUE(machine);
    platform::ScopedPlatform scope(machine->platform());
    std::list<std::string> arrays, csmi, nvme, other;
    class All final : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
    public:
        bool operator()(const DescriptorFields&,
                        Interface::SysMod::Discovery::EnStorageAdapterType& type) const override {
            type = Interface::SysMod::Discovery::ADAPTER_ARRAY_CONTROLLER;
            return true;
        }
    };
    enumerateAdapters(arrays, csmi, nvme, other, All());
    ASSERT_EQ(arrays.size(), 1u);
    DescriptorFields fields;
    ParseDeviceDescriptor(arrays.front(), fields);
    fields[Descriptor::kDeviceKind] = "CSMI_HBA";
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr hba(new Schema::HostBusAdapter(BuildDeviceDescriptor(fields)));
    root->OnDeviceAdded(hba);
    struct DriveOutside {
        const char* model;
        const char* serial;
    };
    // Trailing blanks of the drive's texts do not count.
    const DriveOutside outside[] = {{"VELAR   SIM600SAS  ", "SIMH1 "}, {"VELAR   SIM300SAS", "SIMH2"}};
    std::vector<Core::DevicePtr> drivesOutside;
    for (const DriveOutside& d : outside) {
        auto* made = new Schema::NonVelarArrayPhysicalDrive("", "");
        made->SetIdentity(d.serial);
        Core::DevicePtr drive(made);
        drive->SetAttribute(Core::AttributePair("ATTR_NAME_DRIVE_MODEL", Core::AttributeValue(d.model)));
        drive->SetAttribute(Core::AttributePair("ATTR_NAME_SERIAL_NUMBER", Core::AttributeValue(d.serial)));
        hba->OnDeviceAdded(drive);
        drivesOutside.push_back(drive);
    }

    Operations::DiscoverStorageVolume volumes;
    EXPECT_TRUE(volumes.visit(static_cast<Schema::HostBusAdapter&>(*hba)).IsSuccess());
    std::map<std::string, Core::DevicePtr> byNode;
    for (auto it = hba->ChildrenBegin(); it != hba->ChildrenEnd(); ++it)
        if ((*it)->GetValueAsString("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_STORAGE_VOLUME")
            byNode[(*it)->GetValueAsString("ATTR_NAME_DRIVE_ACCESS_NAME")] = *it;
    ASSERT_EQ(byNode.size(), 2u);
    Core::DevicePtr first = byNode.begin()->second, second = std::next(byNode.begin())->second;
    EXPECT_EQ(first->GetValueAsString("ATTR_NAME_VOLUME_MODEL"), "VELAR   SIM600SAS");
    EXPECT_EQ(first->GetValueAsString("ATTR_NAME_VOLUME_SERIAL_NUMBER"), "SIMH1");
    EXPECT_EQ(first->GetValueAsString("ATTR_NAME_VOLUME_BUS_TYPE"), "ATTR_VALUE_VOLUME_BUS_TYPE_SCSI");
    EXPECT_EQ(first->GetValueAsString("ATTR_NAME_VOLUME_IN_USE"), "ATTR_VALUE_VOLUME_IN_USE_TRUE");
    EXPECT_EQ(second->GetValueAsString("ATTR_NAME_VOLUME_IN_USE"), "ATTR_VALUE_VOLUME_IN_USE_FALSE");
    // No unique identifier: the volume is known by its serial number.
    EXPECT_EQ(first->GetUniqueId(), hba->GetUniqueId() + ",SV:VSN_SIMH1");

    Operations::DiscoverDiskExtent extents;
    EXPECT_TRUE(extents.visit(static_cast<Schema::StorageVolume&>(*first)).IsSuccess());
    EXPECT_TRUE(extents.visit(static_cast<Schema::StorageVolume&>(*second)).IsSuccess());
    EXPECT_EQ(Enumerated::children(first, "ATTR_VALUE_TYPE_DISK_EXTENT"),
              (Strings{first->GetUniqueId() + ",DE:1", first->GetUniqueId() + ",DE:3"}));
    EXPECT_EQ(Enumerated::children(second, "ATTR_VALUE_TYPE_DISK_EXTENT"), Strings{});
    Core::DevicePtr third = Enumerated::findBelow(first, first->GetUniqueId() + ",DE:3");
    EXPECT_EQ(third->GetValueAsString("ATTR_NAME_DISK_EXTENT_OFFSET"), "4196352");
    EXPECT_EQ(third->GetValueAsString("ATTR_NAME_DISK_EXTENT_MOUNT_POINT"), "/var/lib/data");

    Operations::AssociationStorageVolumeDevice association;
    for (const auto& volume : {first, second})
        association.visit(*volume);
    EXPECT_EQ(Enumerated::associated(first, "ASSOCIATION_STORAGE_VOLUME_DEVICE"),
              Strings{drivesOutside[0]->GetUniqueId()});
    EXPECT_EQ(Enumerated::associated(drivesOutside[0], "ASSOCIATION_STORAGE_VOLUME_DEVICE"),
              Strings{first->GetUniqueId()});
    EXPECT_EQ(Enumerated::associated(second, "ASSOCIATION_STORAGE_VOLUME_DEVICE"), Strings{});
}

// Which devices a volume below an array controller is linked with, by the
// controller's mode, on a hand-made tree: a logical drive with identifier
// LDID, a drive SIMDRIVE/SER1 with world wide id WWID, a remote volume RVID.
TEST(StorageVolumeAssociation, TheControllersModeDecidesWhichDevicesAreTried) {
    struct Case {
        const char* mode;       // ATTR_NAME_CONTROLLER_MODE value, null: absent
        const char* hbaEnabled; // ATTR_NAME_HBA_MODE_ENABLED value, null: absent
        const char* identifier;
        const char* model;
        const char* serial;
        Strings linked; // of "LD", "PD", "RV"
    };
    const char* kHba = "ATTR_VALUE_CONTROLLER_MODE_HBA";
    const char* kMixed = "ATTR_VALUE_CONTROLLER_MODE_MIXED";
    const char* kRaid = "ATTR_VALUE_CONTROLLER_MODE_RAID";
    const Case cases[] = {
        {kRaid, nullptr, "LDID", "SIMDRIVE", "SER1", {"LD"}},
        {kRaid, nullptr, "RVID", "SIMDRIVE", "SER1", {"RV"}},
        {nullptr, nullptr, "XXXX", "SIMDRIVE", "SER1", {}},
        {kHba, nullptr, "LDID", "SIMDRIVE", "SER1", {"PD"}},
        {nullptr, "ATTR_VALUE_HBA_MODE_ENABLED_TRUE", "LDID", "SIMDRIVE", "SER1", {"PD"}},
        {kRaid, "ATTR_VALUE_HBA_MODE_ENABLED_TRUE", "LDID", "SIMDRIVE", "SER1", {"LD"}},
        {kHba, nullptr, "RVID", "OTHER", "SER1", {"RV"}},
        {kMixed, nullptr, "RVID", "SIMDRIVE", "SER1", {"PD", "RV"}},
        {kMixed, nullptr, "LDID", "SIMDRIVE", "SER1", {"LD", "PD"}},
        {kHba, nullptr, "WWID", "OTHER", "SER1", {"PD"}},
        {kHba, nullptr, "", "SIMDRIVE", "", {}},
        {kHba, nullptr, "", "SIMDRIVE ", "SER1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode ? c.mode : "-") + " " + c.identifier + " " + c.model + "/" +
                     c.serial);
        Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
        Core::DevicePtr controller(new Schema::ArrayController("c", false, 32, 128, "T"));
        root->OnDeviceAdded(controller);
        auto set = [](const Core::DevicePtr& d, const char* name, const char* value) {
            if (value) d->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
        };
        set(controller, "ATTR_NAME_CONTROLLER_MODE", c.mode);
        set(controller, "ATTR_NAME_HBA_MODE_ENABLED", c.hbaEnabled);
        std::map<std::string, Core::DevicePtr> devices;
        devices["LD"] = Core::DevicePtr(new Schema::LogicalDrive(0, ""));
        set(devices["LD"], "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "LDID");
        devices["PD"] = Core::DevicePtr(new Schema::PhysicalDrive("", 3, 0));
        set(devices["PD"], "ATTR_NAME_DRIVE_MODEL", "SIMDRIVE  ");
        set(devices["PD"], "ATTR_NAME_SERIAL_NUMBER", " SER1");
        set(devices["PD"], "ATTR_NAME_WWID", "WWID");
        devices["RV"] = Core::DevicePtr(new Schema::RemoteVolume());
        set(devices["RV"], "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "RVID");
        for (const auto& [key, device] : devices)
            controller->OnDeviceAdded(device);
        Core::DevicePtr volume(new Schema::StorageVolume("d", c.identifier, c.model, c.serial));
        controller->OnDeviceAdded(volume);

        Operations::AssociationStorageVolumeDevice association;
        for (int run = 0; run < 2; ++run)
            EXPECT_TRUE(association.visit(*volume).IsSuccess());
        Strings linked;
        for (const auto& [key, device] : devices) {
            const Strings back = Enumerated::associated(device, "ASSOCIATION_STORAGE_VOLUME_DEVICE");
            if (back.empty()) continue;
            EXPECT_EQ(back, Strings{volume->GetUniqueId()}) << key;
            linked.push_back(key);
        }
        EXPECT_EQ(linked, c.linked);
        EXPECT_EQ(Enumerated::associated(volume, "ASSOCIATION_STORAGE_VOLUME_DEVICE").size(),
                  c.linked.size());
    }
}

TEST(ControllerDriveAssociations, TheActiveSpareAssociationRunsOnlyOnSparesOfAConfiguredController) {
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr controller(new Schema::ArrayController("c", false, 32, 128, "T"));
    root->OnDeviceAdded(controller);
    Core::DevicePtr drive(new Schema::PhysicalDrive("", 5, 0));
    controller->OnDeviceAdded(drive);
    Core::DevicePtr volume(new Schema::RemoteVolume());
    controller->OnDeviceAdded(volume);
    struct Case {
        const char* count;     // ATTR_NAME_LOGICAL_DRIVE_COUNT, null: absent
        const char* driveType; // null: absent
        bool onDrive;          // else on a device of another type
        const char* reason;    // null: available
        const char* comment;   // null: none
    };
    const char* kNotApplicable = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";
    const char* kNotConfigured = "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED";
    const char* kNotSpare =
        "Device is not a spare drive - ATTR_NAME_DRIVE_TYPE != ATTR_VALUE_DRIVE_TYPE_SPARE";
    const Case cases[] = {
        {"2", "ATTR_VALUE_DRIVE_TYPE_SPARE", true, nullptr, nullptr},
        {"2", "ATTR_VALUE_DRIVE_TYPE_DATA", true, kNotApplicable, kNotSpare},
        {"2", nullptr, true, kNotApplicable, kNotSpare},
        {"0", "ATTR_VALUE_DRIVE_TYPE_SPARE", true, kNotConfigured, nullptr},
        {nullptr, "ATTR_VALUE_DRIVE_TYPE_SPARE", true, kNotConfigured, nullptr},
        {"2", nullptr, false, kNotApplicable,
         "Device is not a physical drive - ATTR_NAME_TYPE == ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
    };
    Operations::AssociationPhysicalDrivePhysicalDrive operation;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count ? c.count : "-") + " " + (c.driveType ? c.driveType : "-"));
        if (c.count)
            controller->SetAttribute(
                Core::AttributePair("ATTR_NAME_LOGICAL_DRIVE_COUNT", Core::AttributeValue(c.count)));
        else
            controller->RemoveAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT");
        if (c.driveType)
            drive->SetAttribute(
                Core::AttributePair("ATTR_NAME_DRIVE_TYPE", Core::AttributeValue(c.driveType)));
        else
            drive->RemoveAttribute("ATTR_NAME_DRIVE_TYPE");
        const Core::FilterReturn verdict = operation.pFilter()->Apply(c.onDrive ? drive : volume);
        EXPECT_EQ(verdict.IsAvailable(), c.reason == nullptr);
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"), c.reason ? c.reason : "");
        EXPECT_EQ(verdict.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment != nullptr);
        if (c.comment) { EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment); }
    }
    // The unassigned-drive association needs a controller whose status is OK.
    Operations::AssociationArrayControllerPhysicalDrive unassigned;
    controller->SetAttribute(
        Core::AttributePair("ATTR_NAME_STATUS", Core::AttributeValue("ATTR_VALUE_STATUS_NOT_OK")));
    const Core::FilterReturn verdict = unassigned.pFilter()->Apply(controller);
    EXPECT_FALSE(verdict.IsAvailable());
    EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
}

// The groups of logical drive 1 (data drives 4-9) for pair tables the
// controller might return, read as a RAID level of the test's choice.
TEST(GroupDiscovery, GroupsFollowThePairTableOfEachRaidLevel) {
    using Lists = std::vector<std::vector<unsigned>>;
    struct Case {
        const char* raid;
        std::vector<std::uint16_t> entries; // of drives 4-9
        Lists mirrorGroups, parityGroups;   // drive numbers by group number
    };
    const std::uint16_t kNone = 0xFFFF;
    const Case cases[] = {
        // Of each mirror set the lowest drive goes to group 2, the highest to 0.
        {"ATTR_VALUE_RAID_1YDM", {0, 0, 0, 1, 1, 1}, {{6, 9}, {5, 8}, {4, 7}}, {}},
        {"ATTR_VALUE_RAID_10YDM", {1, 1, 1, 0, 0, 0}, {{9, 6}, {8, 5}, {7, 4}}, {{7, 8, 9}, {4, 5, 6}}},
        // Set 1 is empty; a set of four; a set number above 95: no group.
        {"ATTR_VALUE_RAID_1YDM", {0, 0, 0, 2, 2, 2}, {}, {}},
        {"ATTR_VALUE_RAID_1YDM", {0, 0, 0, 0, 1, 1}, {}, {}},
        {"ATTR_VALUE_RAID_1YDM", {0, 0, 0, 96, 96, 96}, {}, {}},
        // Only the low byte names a parity group.
        {"ATTR_VALUE_RAID_60", {0x0102, 0, 0x0102, 0, 1, 1}, {}, {{5, 7}, {8, 9}, {4, 6}}},
        // Each pair once, numbered by its lower drive; a partner outside the
        // data drives still forms a group with it.
        {"ATTR_VALUE_RAID_10",
         {6, 40, 4, 9, 3, 7},
         {{4, 5, 7, 8}, {6, 40, 9, 3}},
         {{4, 6}, {5, 40}, {7, 9}, {8, 3}}},
        {"ATTR_VALUE_RAID_1",
         {kNone, kNone, kNone, kNone, kNone, kNone},
         {{4, 5, 6, 7, 8, 9}, {kNone, kNone, kNone, kNone, kNone, kNone}},
         {}},
        {"ATTR_VALUE_RAID_5", {0, 0, 0, 1, 1, 1}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.raid) + " " + std::to_string(c.entries[0]) + "," +
                     std::to_string(c.entries[3]));
        Enumerated e(kMachine);
        ASSERT_TRUE(e.root);
        const std::string ac = controllerId(e);
        Core::DevicePtr drive = e.find(ac + ",LD:1");
        ASSERT_TRUE(drive);
        for (auto it = drive->ChildrenBegin(); it != drive->ChildrenEnd();) {
            const Core::DevicePtr child = *it;
            it = drive->OnDeviceDeleted(child);
        }
        std::vector<std::uint8_t> table(1024, 0xFF);
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            table[2 * (4 + i)] = std::uint8_t(c.entries[i] & 0xFF);
            table[2 * (4 + i) + 1] = std::uint8_t(c.entries[i] >> 8);
        }
        table[512] = table[513] = 0; // no extended table
        e.machine->state(0).stored["5D.01"] = table;
        drive->SetAttribute(Core::AttributePair("ATTR_NAME_RAID", Core::AttributeValue(c.raid)));
        auto& logical = static_cast<Schema::LogicalDrive&>(*drive);
        EXPECT_TRUE(Operations::DiscoverMirrorGroup().visit(logical).IsSuccess());
        EXPECT_TRUE(Operations::DiscoverParityGroup().visit(logical).IsSuccess());
        auto listsOf = [&](const char* type) {
            Lists lists;
            for (auto it = drive->ChildrenBegin(); it != drive->ChildrenEnd(); ++it) {
                if ((*it)->GetValueAsString("ATTR_NAME_TYPE") != type) continue;
                Common::list<unsigned short>* numbers = nullptr;
                if (auto* m = dynamic_cast<Schema::MirrorGroup*>(it->get())) numbers = &m->GetDriveList();
                if (auto* p = dynamic_cast<Schema::ParityGroup*>(it->get())) numbers = &p->GetDriveList();
                lists.emplace_back(numbers->begin(), numbers->end());
            }
            return lists;
        };
        EXPECT_EQ(listsOf("ATTR_VALUE_TYPE_MIRROR_GROUP"), c.mirrorGroups);
        EXPECT_EQ(listsOf("ATTR_VALUE_TYPE_PARITY_GROUP"), c.parityGroups);
    }
}

// The spare replacement map of a controller with 200 physical devices reads
// the extended active-spare map and replacement array where the status
// places them, and only when they lie wholly inside the reply.
TEST(ControllerDriveAssociations, ExtendedSpareMapsAreReadOnlyInsideTheStatusReply) {
    Enumerated e(R"(machine name=wide
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PWIDE0001 firmware=1.04 model="C310" max-logical=64 max-physical=200 mode=raid
drive port=1I box=1 bay=1-4 vendor=VELAR model=SIM600SAS serial=SIMW firmware=VQA4 size=600GB interface=sas rpm=15000
array name=A drives=1I:1:1-2
logicaldrive number=0 array=A raid=1
)");
    ASSERT_TRUE(e.root);
    Core::DevicePtr drive = e.find(controllerId(e) + ",LD:0");
    ASSERT_TRUE(drive);
    struct Case {
        unsigned mapAt, arrayAt; // the offsets the status gives
        std::map<unsigned short, unsigned short> expected;
    };
    // 200 drives: a 25-byte map and 200 two-byte entries. The reply is the
    // status structure with the room its extended maps take, well below 4000
    // bytes.
    const Case cases[] = {
        {1100, 1130, {{150, 258}}},
        {1100, 4000, {}}, // the array lies beyond the reply
        {4050, 1130, {}}, // the map lies beyond the reply
        {1100, 65535, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mapAt) + "/" + std::to_string(c.arrayAt));
        std::vector<std::uint8_t> status(1536, 0);
        status[1008] = std::uint8_t(c.mapAt & 0xFF);
        status[1009] = std::uint8_t(c.mapAt >> 8);
        status[1012] = std::uint8_t(c.arrayAt & 0xFF);
        status[1013] = std::uint8_t(c.arrayAt >> 8);
        status[(c.mapAt < 1500 ? c.mapAt : 1100) + 150 / 8] = 1u << (150 % 8);
        if (c.arrayAt + 302 <= status.size()) {
            status[c.arrayAt + 300] = 0x02;
            status[c.arrayAt + 301] = 0x01;
        }
        e.machine->state(0).stored["12.00"] = status;
        EXPECT_EQ(Operations::BuildActiveSpareReplacementMap(drive), c.expected);
    }
}

} // namespace
