// Mirror and parity groups, storage volumes and their extents, external
// controllers and remote volumes, and the associations between them, found
// by a whole re-enumeration of a simulated machine.

#include "core/ModRoot.h"
#include "core/Registry.h"
#include "discovery/AllowedControllers.h"
#include "registry/OperationSets.h"
#include "schema/Schema.h"
#include "sim/Machine.h"
#include "transport/CommandCache.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    explicit Enumerated(const std::string& topology) {
        std::string error;
        machine = sim::Machine::fromText(topology, &error);
        if (!machine) {
            ADD_FAILURE() << error;
            return;
        }
        scope = std::make_unique<platform::ScopedPlatform>(machine->platform());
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
            if ((*it)->IsPresent() && (*it)->GetValueAsString("ATTR_NAME_TYPE") == type) ids.push_back((*it)->GetUniqueId());
        return ids;
    }
    // Unique ids of a device's association of that name.
    static Strings associated(const Core::DevicePtr& device, const std::string& name) {
        Strings ids;
        if (!device || !device->HasAssociation(name)) return ids;
        Core::AssociationPtr association = device->FindAssociation(name);
        for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it) ids.push_back((*it)->GetUniqueId());
        return ids;
    }
};


// Drives 0-25 without an enclosure (so they sit below the controller):
// drive 2 has failed and spare 24 stands in for it; 23 and 25 belong to no
// array. Logical drive 0 is mounted; three external controllers in boxes 2
// and 3 present three remote volumes.
const char kMachine[] = R"(machine name=vols
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PVOLS0001 firmware=1.04 model="C310" max-logical=64 max-physical=128 mode=raid
drive port=1I box=1 bay=1-2 vendor=VELAR model=SIM600SAS serial=SIMV firmware=HPD4 size=600GB interface=sas rpm=15000
drive port=1I box=1 bay=3 vendor=VELAR model=SIM600SAS serial=SIMF firmware=HPD4 size=600GB interface=sas rpm=15000 status=failed
drive port=1I box=1 bay=4-26 vendor=VELAR model=SIM600SAS serial=SIMW firmware=HPD4 size=600GB interface=sas rpm=15000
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

std::string controllerId(const Enumerated& e) { return (*e.root->ChildrenBegin())->GetUniqueId(); }

Strings sorted(Strings ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Drive ids of the controller for device numbers.
Strings drives(const std::string& controller, const std::vector<unsigned>& numbers) {
    Strings ids;
    for (unsigned n : numbers) ids.push_back(controller + ",PD:" + std::to_string(n));
    return sorted(ids);
}

TEST(GroupDiscovery, MirroredAndNestedLogicalDrivesGetTheirGroupsAndGroupsTheirDrives) {
    Enumerated e(kMachine);
    ASSERT_TRUE(e.root);
    const std::string ac = controllerId(e);
    struct Group {
        const char* id;   // after the controller's id
        std::vector<unsigned> drives;
    };
    struct Case {
        unsigned logicalDrive;
        std::vector<Group> mirrorGroups, parityGroups;
    };
    // RAID 10 on 0-3 pairs 0 with 2 and 1 with 3; RAID 50 and 60 split
    // their drives into two parity groups in drive order.
    const Case cases[] = {
        {0, {{",LD:0,MG:0", {0, 1}}, {",LD:0,MG:1", {2, 3}}}, {{",LD:0,PG:0", {0, 2}}, {",LD:0,PG:1", {1, 3}}}},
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
        for (const Group& g : c.mirrorGroups) mirrorIds.push_back(ac + g.id);
        for (const Group& g : c.parityGroups) parityIds.push_back(ac + g.id);
        EXPECT_EQ(Enumerated::children(drive, "ATTR_VALUE_TYPE_MIRROR_GROUP"), mirrorIds);
        EXPECT_EQ(Enumerated::children(drive, "ATTR_VALUE_TYPE_PARITY_GROUP"), parityIds);
        for (const auto* groups : {&c.mirrorGroups, &c.parityGroups})
            for (const Group& g : *groups) {
                Core::DevicePtr group = e.find(ac + g.id);
                ASSERT_TRUE(group) << g.id;
                EXPECT_EQ(sorted(Enumerated::associated(group, "ASSOCIATION_DATA_DRIVE")), drives(ac, g.drives)) << g.id;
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
    EXPECT_EQ(sorted(Enumerated::associated(controller, "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE")), drives(ac, {23, 25}));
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
        EXPECT_EQ(Enumerated::associated(volume, "ASSOCIATION_STORAGE_VOLUME_DEVICE"), Strings{drive->GetUniqueId()});
        EXPECT_EQ(Enumerated::associated(drive, "ASSOCIATION_STORAGE_VOLUME_DEVICE"), Strings{volume->GetUniqueId()});
        EXPECT_EQ(volume->GetValueAsString("ATTR_NAME_DRIVE_ACCESS_NAME"), std::string("/dev/sd") + char('a' + n));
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
    const Case cases[] = {{"100", "1E", "2", "10.0.2.100"}, {"101", "2E", "2", "10.0.2.101"}, {"102", "1E", "3", "10.0.3.102"}};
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
        const Strings externals = box == "2" ? Strings{ac + ",EAC:100", ac + ",EAC:101"} : Strings{ac + ",EAC:102"};
        EXPECT_EQ(Enumerated::associated(volume, "ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER"), externals) << id;
        for (const std::string& external : externals) {
            const Strings back = Enumerated::associated(e.find(external), "ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER");
            EXPECT_NE(std::find(back.begin(), back.end(), id), back.end()) << external;
        }
    }
    EXPECT_EQ(box2, (Strings{"0", "1"}));
    EXPECT_EQ(box3, (Strings{"0"}));
    EXPECT_EQ(Enumerated::associated(e.find(ac + ",EAC:101"), "ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER").size(), 2u);
}

} // namespace
