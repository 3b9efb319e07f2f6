#include "SchemaTree.h"

#include "core/KeelMod.h"

#include <gtest/gtest.h>

namespace {

using schematest::Tree;
const std::string kAC = std::string("AC:") + Tree::kIdentity;

std::string idOf(const Core::DevicePtr& device) { return device->GetUniqueId(); }

TEST(SchemaIdentifiers, EveryForm) {
    Tree tree;
    struct Case {
        Core::DevicePtr device;
        std::string id;
    };
    const Case cases[] = {
        {tree.controller, kAC},
        {tree.failed, std::string("FAC:") + Tree::kIdentity},
        {tree.hba, "HBA:0_11_0_0"},
        {tree.drive, kAC + ",PD:5"},
        {tree.cagedDrive, kAC + ",PD:0"},   // neither cage nor enclosure takes part
        {tree.enclosure, kAC + ",SE:ENC-SN12"},
        {tree.cage, kAC + ",DC:121I"},
        {tree.phy, kAC + ",PD:5,PY:0"},
        {tree.port, kAC + ",Port:3"},
        {tree.sensor, kAC + ",Sensor:0"},
        {tree.tape, kAC + ",TD:7"},
        {tree.expander, kAC + ",E:9"},
        {tree.sep, kAC + ",S:12"},
        {tree.external, kAC + ",EAC:12"},
        {tree.remote, "RV:600508B1,V:4"},
        {tree.volume, kAC + ",SV:3600508b1"},
        {tree.extent, kAC + ",SV:3600508b1,DE:2"},
        {tree.array, kAC + ",A:0"},
        {tree.logicalDrive, kAC + ",LD:3"},   // the array does not take part
        {tree.parityGroup, kAC + ",LD:3,PG:1"},
        {tree.mirrorGroup, kAC + ",LD:3,MG:0"},
        {tree.hbaDrive, "NONVAPD:5001C5E0ABCDEF01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idOf(c.device), c.id);
        // The tree published the same text when the device joined.
        EXPECT_EQ(c.device->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID), c.id);
    }
}

TEST(SchemaIdentifiers, DevicesOutsideATree) {
    EXPECT_EQ(Schema::Port("d", 1).GetUniqueId(), "xxx");
    EXPECT_EQ(Schema::Sensor("d", 1).GetUniqueId(), "xxx");
    EXPECT_EQ(Schema::RemoteVolume().GetUniqueId(), "RV:");
    EXPECT_EQ(Schema::NonVelarArrayPhysicalDrive("a", "b").GetUniqueId(), "NONVAPD:");
    EXPECT_EQ(Schema::HostBusAdapter("h").GetUniqueId(), "HBA::Fallthru:");
    EXPECT_EQ(schematest::attributesOf(Schema::HostBusAdapter("h")), "ATTR_NAME_TYPE=ATTR_VALUE_TYPE_HBA\n");
}

TEST(SchemaIdentifiers, PartsThatMayBeMissingOrRunTogether) {
    Tree tree;
    auto remoteWith = [](const char* uid, const char* number) {
        Schema::RemoteVolume volume;
        if (uid) volume.SetAttribute(Core::AttributePair("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", Core::AttributeValue(uid)));
        if (number) volume.SetAttribute(Core::AttributePair("ATTR_NAME_VOLUME_NUMBER", Core::AttributeValue(number)));
        return volume.GetUniqueId();
    };
    EXPECT_EQ(remoteWith("600508B1", nullptr), "RV:600508B1");
    EXPECT_EQ(remoteWith(nullptr, "4"), "RV:,V:4");

    PhysicalDriveMap bays;
    auto cageA = Tree::addTo(tree.enclosure, new Schema::DriveCage(12, 3, "2E", bays));
    auto cageB = Tree::addTo(tree.enclosure, new Schema::DriveCage(1, 23, "2E", bays));
    EXPECT_NE(cageA.get(), cageB.get());   // not the same cage
    EXPECT_EQ(idOf(cageA), kAC + ",DC:1232E");
    EXPECT_EQ(idOf(cageB), idOf(cageA));

    // A group without its number ends in the bare tag and matches no group.
    tree.parityGroup->RemoveAttribute("ATTR_NAME_PARITY_GROUP_NUMBER");
    EXPECT_EQ(idOf(tree.parityGroup), kAC + ",LD:3,PG:");
    Schema::ParityGroup numbered(std::uint8_t(1), schematest::drives({}));
    EXPECT_FALSE(tree.parityGroup->IsSameDevice(&numbered));
    EXPECT_FALSE(numbered.IsSameDevice(tree.parityGroup.get()));
}

TEST(SchemaIdentifiers, HostBusAdapterRanksItsAttributes) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string id;
    };
    const Case cases[] = {
        {{{"ATTR_NAME_PCI_BUS", "3"}, {"ATTR_NAME_PCI_FUNCTION", "1"}}, "HBA:3_1"},
        {{{"ATTR_NAME_DEVICE_ID", "323A"}, {"ATTR_NAME_PCI_DOMAIN", "0"}}, "HBA:0_"},
        {{{"ATTR_NAME_WWN_PORT", "50014380"}, {"ATTR_NAME_PCI_BUS", "3"}}, "HBA:50014380"},
        {{{"ATTR_NAME_SAS_ADDRESS", "not a list"}, {"ATTR_NAME_PCI_BUS", "3"}}, "HBA:"},
        {{{"ATTR_NAME_SUBSYSTEM_ID", "3241"}, {"ATTR_NAME_MARKETING_NAME", "M"}}, "HBA:3241"},
    };
    for (const auto& c : cases) {
        Schema::HostBusAdapter hba("h");
        for (const auto& a : c.attributes) hba.SetAttribute(Core::AttributePair(a.first, Core::AttributeValue(a.second)));
        EXPECT_EQ(hba.GetUniqueId(), c.id);
    }
    Schema::HostBusAdapter listed("h");
    Common::list<Core::AttributeValue> addresses;
    addresses.push_back(Core::AttributeValue("500143801234"));
    listed.SetAttribute(Core::AttributePair("ATTR_NAME_SAS_ADDRESS", Core::AttributeValue(addresses)));
    EXPECT_EQ(listed.GetUniqueId(), "HBA:500143801234");
}

TEST(SchemaSameness, RediscoveredTwins) {
    using namespace Schema;
    const std::uint16_t l = 32, p = 128;
    LogicalDriveMap ld3, ld4;
    ld3.SetRepresentation(0, 4, true, 0);
    ld4.SetRepresentation(0, 4, true, 0);
    ld3.SetDrive(3);
    ld4.SetDrive(4);
    PhysicalDriveMap d56, d67, d89, empty;
    for (auto* m : {&d56, &d67, &d89, &empty}) m->SetRepresentation(0, 16, true, 0);
    d56.SetDrive(5), d56.SetDrive(6), d67.SetDrive(6), d67.SetDrive(7), d89.SetDrive(8), d89.SetDrive(9);
    auto array = [&](const LogicalDriveMap& lds, const PhysicalDriveMap& data) {
        return Core::DevicePtr(new Array(0, lds, data, empty, empty, empty, empty, {}, 0, false));
    };
    auto dev = [](Core::Device* d) { return Core::DevicePtr(d); };
    struct Case {
        const char* what;
        Core::DevicePtr a, b;
        bool same;
    };
    const Case cases[] = {
        {"controllers, same identity", dev(new ArrayController("x", false, l, p, "T")), dev(new ArrayController("y", false, l, p, "T")), true},
        {"controller and failed one", dev(new ArrayController("x", false, l, p, "T")), dev(new FailedArrayController("T")), false},
        {"drive and 4K-native drive", dev(new PhysicalDrive("a", 4, 0)), dev(new PhysicalDrive4KN("b", 4, 7)), true},
        {"4K-native drive and drive", dev(new PhysicalDrive4KN("b", 4, 7)), dev(new PhysicalDrive("a", 4, 0)), true},
        {"drive and tape drive", dev(new PhysicalDrive("a", 7, 0)), dev(new TapeDrive("a", 7)), false},
        {"tape and drive", dev(new TapeDrive("a", 7)), dev(new PhysicalDrive("a", 7, 0)), false},
        {"drives, other numbers", dev(new PhysicalDrive("a", 4, 0)), dev(new PhysicalDrive("a", 5, 0)), false},
        {"arrays, same data drives", array(ld3, d56), array(ld4, d56), true},
        {"arrays, same drives and a common one", array(ld3, d56), array(ld3, d67), true},
        {"arrays, same drives, none common", array(ld3, d56), array(ld3, d89), false},
        {"arrays, both empty", array(ld3, empty), array(ld4, empty), true},
        {"arrays, both maps of no bytes", array(ld3, PhysicalDriveMap()), array(ld4, PhysicalDriveMap()), true},
        {"arrays, same drives, map lengths differ", array(ld3, d56), array(ld4, [&] {
             PhysicalDriveMap wide;
             wide.SetRepresentation(0, 32, true, 0);
             wide.SetDrive(5), wide.SetDrive(6);
             return wide;
         }()), false},
        {"logical drives, same number", dev(new LogicalDrive(3, "a")), dev(new LogicalDrive(3, "b")), true},
        {"logical drives, other numbers", dev(new LogicalDrive(3, "a")), dev(new LogicalDrive(4, "a")), false},
        {"parity groups, other drives", dev(new ParityGroup(0, schematest::drives({1, 2}))), dev(new ParityGroup(0, schematest::drives({3}))), true},
        {"parity and mirror group", dev(new ParityGroup(0, schematest::drives({}))), dev(new MirrorGroup(0, schematest::drives({}))), false},
        {"cages, same port, box, name", dev(new DriveCage(1, 2, "1I", empty)), dev(new DriveCage(1, 2, "1I", d56)), true},
        {"cages, other name", dev(new DriveCage(1, 2, "1I", empty)), dev(new DriveCage(1, 2, "2I", empty)), false},
        {"enclosures, same identity", dev(new StorageEnclosure(1, "a", "ID", 0)), dev(new StorageEnclosure(2, "b", "ID", 1)), true},
        {"SEPs, other address", dev(new SEP(schematest::descriptor("K", 1, "A"))), dev(new SEP(schematest::descriptor("K", 1, "B"))), false},
        {"SEPs, other key", dev(new SEP(schematest::descriptor("K", 1, "A"))), dev(new SEP(schematest::descriptor("L", 1, "A"))), false},
        {"SEPs, other number", dev(new SEP(schematest::descriptor("K", 1, "A"))), dev(new SEP(schematest::descriptor("K", 2, "A"))), true},
        {"external controllers, other number", dev(new ExternalArrayController(schematest::descriptor("K", 1, "A"))),
         dev(new ExternalArrayController(schematest::descriptor("K", 2, "A"))), true},
        {"external controllers, other address", dev(new ExternalArrayController(schematest::descriptor("K", 1, "A"))),
         dev(new ExternalArrayController(schematest::descriptor("K", 1, "B"))), false},
        {"expander and SEP", dev(new Expander(schematest::descriptor("K", 1, "A"))), dev(new SEP(schematest::descriptor("K", 1, "A"))), false},
        {"phys, same number", dev(new Phy(std::uint16_t(2))), dev(new Phy(std::uint16_t(2))), true},
        {"extents, same number", dev(new DiskExtent(1u, 0ull, 1ull, "/")), dev(new DiskExtent(1u, 9ull, 9ull, "")), true},
        {"volumes, same serial", dev(new StorageVolume("a", "", "m", " S1 ")), dev(new StorageVolume("b", "", "n", "S1")), true},
        {"volumes, case", dev(new StorageVolume("a", "abc", "m", "")), dev(new StorageVolume("a", "ABC", "m", "")), false},
        {"drives outside controllers", dev(new NonVelarArrayPhysicalDrive("a", "a")), dev(new NonVelarArrayPhysicalDrive("b", "b")), true},
        {"drive outside and drive", dev(new NonVelarArrayPhysicalDrive("a", "a")), dev(new PhysicalDrive("a", 0, 0)), false},
        {"adapters without identity", dev(new HostBusAdapter("a")), dev(new HostBusAdapter("b")), true},
        {"adapter and failed controller", dev(new HostBusAdapter("a")), dev(new FailedArrayController("T")), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a->IsSameDevice(c.b.get()), c.same) << c.what;
        EXPECT_FALSE(c.a->IsSameDevice(nullptr)) << c.what;
    }
    // Logical drives compare their number texts as they are, absent ones too.
    LogicalDrive bare(1, "a"), alsoBare(2, "b");
    bare.RemoveAttribute("ATTR_NAME_DRIVE_NUMBER");
    EXPECT_FALSE(bare.IsSameDevice(&alsoBare));
    alsoBare.RemoveAttribute("ATTR_NAME_DRIVE_NUMBER");
    EXPECT_TRUE(bare.IsSameDevice(&alsoBare));
}

TEST(SchemaSameness, PortsAndSensorsAreNeverFoundAgain) {
    Tree tree;
    // A new port has no parent yet: its identifier "xxx" matches no known port.
    tree.controller->OnDeviceAdded(Core::DevicePtr(new Schema::Port("ctl", 3)));
    int ports = 0;
    for (auto it = tree.controller->ChildrenBegin(); it != tree.controller->ChildrenEnd(); ++it)
        ports += (*it)->HasAttributeValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT");
    EXPECT_EQ(ports, 2);
}

TEST(SchemaChildren, ArraysStayLast) {
    const std::uint16_t l = 32, p = 128;
    Core::DevicePtr controller(new Schema::ArrayController("c", false, l, p, "T"));
    PhysicalDriveMap none;
    LogicalDriveMap noLds;
    none.SetRepresentation(0, 16, true, 0);
    noLds.SetRepresentation(0, 4, true, 0);
    auto drive = Tree::addTo(controller, new Schema::PhysicalDrive("d", 1, 0));
    auto array = Tree::addTo(controller, new Schema::Array(0, noLds, none, none, none, none, none, {}, 0, false));
    auto port = Tree::addTo(controller, new Schema::Port("c", 0));
    none.SetDrive(1);
    noLds.SetDrive(1);
    auto array2 = Tree::addTo(controller, new Schema::Array(1, noLds, none, none, none, none, none, {}, 0, false));
    auto sensor = Tree::addTo(controller, new Schema::Sensor("c", 0));
    std::vector<Core::Device*> order;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it) order.push_back(it->get());
    EXPECT_EQ(order, (std::vector<Core::Device*>{drive.get(), port.get(), sensor.get(), array.get(), array2.get()}));
}

TEST(SchemaUpdates, TwinsHandOverWhatRediscoveryCanChange) {
    Tree tree;
    tree.drive->SetAttribute(Core::AttributePair("ATTR_NAME_OLD", Core::AttributeValue("x")));
    tree.controller->OnDeviceAdded(Core::DevicePtr(new Schema::PhysicalDrive("pd5b", 5, 1)));
    auto* drive = dynamic_cast<Schema::PhysicalDrive*>(tree.drive.get());
    EXPECT_EQ(drive->GetDriveTypeCode(), 1);
    EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_OLD"));   // emptied before the merge
    EXPECT_EQ(drive->GetValueAsString("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_SPARE");
    EXPECT_EQ(drive->GetValueAsString("ATTR_NAME_UNIQUE_ID"), kAC + ",PD:5");

    tree.tape->SetAttribute(Core::AttributePair("ATTR_NAME_OLD", Core::AttributeValue("x")));
    tree.controller->OnDeviceAdded(Core::DevicePtr(new Schema::TapeDrive("td2", 7)));
    EXPECT_TRUE(tree.tape->HasAttribute("ATTR_NAME_OLD"));   // tape drives keep theirs

    auto* array = dynamic_cast<Schema::Array*>(tree.array.get());
    array->SetDeleted(true);
    LogicalDriveMap lds;
    lds.SetRepresentation(0, 4, true, 0);
    lds.SetDrive(3);
    PhysicalDriveMap data, spares;
    data.SetRepresentation(0, 16, true, 0);
    spares.SetRepresentation(0, 16, true, 0);
    data.SetDrive(5);
    data.SetDrive(6);
    spares.SetDrive(9);
    tree.controller->OnDeviceAdded(Core::DevicePtr(new Schema::Array(10, lds, data, spares, spares, spares, spares, {}, 2, true)));
    EXPECT_FALSE(array->IsDeleted());
    EXPECT_EQ(array->GetArrayNumber(), 10);
    EXPECT_TRUE(array->GetSpareDriveMap().HasDrive(9));
    EXPECT_EQ(array->GetSpareRebuildMode(), 2);
    EXPECT_EQ(array->GetValueAsString("ATTR_NAME_UNIQUE_ID"), kAC + ",A:10");
}

TEST(SchemaClone, CopiesWithoutChildrenOrParent) {
    Tree tree;
    Core::DevicePtr copy = tree.logicalDrive->Clone();
    EXPECT_NE(dynamic_cast<Schema::LogicalDrive*>(copy.get()), nullptr);
    EXPECT_FALSE(copy->HasParent());
    EXPECT_EQ(copy->ChildrenBegin(), copy->ChildrenEnd());
    EXPECT_EQ(schematest::attributesOf(*copy), schematest::attributesOf(*tree.logicalDrive));

    Schema::PhysicalDrive4KN native("d", 4, 7);
    Core::DevicePtr nativeCopy = native.Clone();
    auto* asDrive = dynamic_cast<Schema::PhysicalDrive*>(nativeCopy.get());
    ASSERT_NE(asDrive, nullptr);
    EXPECT_EQ(dynamic_cast<Schema::PhysicalDrive4KN*>(nativeCopy.get()), nullptr);
    EXPECT_TRUE(asDrive->Is4KNative());
    EXPECT_EQ(asDrive->GetValueAsString("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    EXPECT_EQ(asDrive->GetValueAsString("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_4KN");

    auto* array = dynamic_cast<Schema::Array*>(tree.array.get());
    array->SetDeleted(true);
    Core::DevicePtr arrayCopy = tree.array->Clone();
    EXPECT_TRUE(dynamic_cast<Schema::Array*>(arrayCopy.get())->IsDeleted());
    EXPECT_TRUE(dynamic_cast<Schema::Array*>(arrayCopy.get())->GetDataDriveMap().HasDrive(5));

    Core::DevicePtr controllerCopy = tree.controller->Clone();
    auto* controller = dynamic_cast<Schema::ArrayController*>(controllerCopy.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetMaxPhysicalDevices(), 128);
    EXPECT_EQ(controller->GetIdentity(), Tree::kIdentity);
}

class DriveOnlyVisitor : public Core::DeviceOperation, public Schema::VisitorPhysicalDrive, public Schema::VisitorArray {
public:
    DriveOnlyVisitor() : DeviceOperation(7) {}
    std::string NameImpl() const override { return "OPERATION_TEST"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override {
        seen = "drive " + std::to_string(drive.GetDeviceNumber());
        return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    }
    Core::OperationReturn visit(Schema::Array& array) override {
        seen = "array " + std::to_string(array.GetArrayNumber());
        return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    }
    using Core::DeviceOperation::visit;
    std::string seen;
};

TEST(SchemaDispatch, EachDeviceFindsItsOwnVisitor) {
    Tree tree;
    DriveOnlyVisitor visitor;
    struct Case {
        Core::DevicePtr device;
        const char* status;
        std::string seen;
    };
    Core::DevicePtr native(new Schema::PhysicalDrive4KN("d", 8, 7));
    const Case cases[] = {
        {tree.drive, "ATTR_VALUE_STATUS_SUCCESS", "drive 5"},
        {native, "ATTR_VALUE_STATUS_SUCCESS", "drive 8"},
        {tree.array, "ATTR_VALUE_STATUS_FAILURE", "array 0"},
        {tree.controller, "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE", ""},
        {tree.tape, "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE", ""},
        {tree.failed, "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE", ""},
    };
    for (const auto& c : cases) {
        visitor.seen.clear();
        Core::OperationReturn result = c.device->DispatchVisit(&visitor);
        EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), c.status);
        EXPECT_EQ(visitor.seen, c.seen);
    }
}

TEST(SchemaRegistry, OneListPerClassSharedByItsDevices) {
    Tree tree;
    auto& drives = dynamic_cast<Core::OperationRegistry&>(*tree.drive);
    auto& caged = dynamic_cast<Core::OperationRegistry&>(*tree.cagedDrive);
    Schema::PhysicalDrive4KN native("n", 1, 7);
    auto& nativeList = dynamic_cast<Core::OperationRegistry&>(static_cast<Core::Device&>(native));
    auto& sensors = dynamic_cast<Core::OperationRegistry&>(*tree.sensor);
    EXPECT_EQ(sensors.Begin(), sensors.End());
    Core::OperationPtr operation(new DriveOnlyVisitor());
    drives.AddOperation(operation);
    drives.AddOperation(operation);
    std::size_t count = 0;
    for (auto it = caged.Begin(); it != caged.End(); ++it) count += it->get() == operation.get();
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(nativeList.Begin(), caged.Begin());
    EXPECT_EQ(operation.useCount(), 3u);
    EXPECT_EQ(sensors.Begin(), sensors.End());
    DeviceOperationRegistry<Schema::PhysicalDrive>::sm_operations.clear();
}

TEST(SchemaDevices, ArrayModifiersChangeOnlyTheirMember) {
    LogicalDriveMap lds;
    lds.SetRepresentation(0, 4, true, 0);
    PhysicalDriveMap none;
    Schema::Array array(0, lds, none, none, none, none, none, {}, 0, false);
    const std::string published = schematest::attributesOf(array);
    array.AddLogicalDrive(32);   // beyond a 4-byte map
    EXPECT_EQ(array.GetLogicalDriveMap().CountDrives(), 0u);
    array.AddLogicalDrive(31);
    EXPECT_EQ(array.GetLogicalDriveMap().GetBytes()[3], 0x80);
    EXPECT_EQ(lds.CountDrives(), 0u);   // the array holds its own copy

    PhysicalDriveMap spares;
    spares.SetRepresentation(250, 17, false, 2);
    spares.SetDrive(130);
    array.SetSpareDriveMap(spares);
    const PhysicalDriveMap& held = array.GetSpareDriveMap();
    EXPECT_TRUE(held.HasDrive(130));
    EXPECT_EQ(held.GetLength(), 17u);
    EXPECT_EQ(held.GetOffsetInStructure(), 250u);
    EXPECT_EQ(held.GetOffsetWidth(), 2);
    EXPECT_FALSE(held.IsByteSwapped());
    array.GetSpareDriveMap().ClearDrive(130);   // by reference, not a copy
    EXPECT_FALSE(array.GetSpareDriveMap().HasDrive(130));
    EXPECT_TRUE(spares.HasDrive(130));
    array.SetSpareRebuildMode(1);
    array.SetAccelerated(true);
    EXPECT_EQ(schematest::attributesOf(array), published);   // modifiers publish nothing
}

TEST(SchemaDevices, DriveTypeCodes) {
    const char* const texts[] = {"ATTR_VALUE_DRIVE_TYPE_DATA",     "ATTR_VALUE_DRIVE_TYPE_SPARE",
                                 "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE",
                                 "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING", "ATTR_VALUE_DRIVE_TYPE_DATA",
                                 "ATTR_VALUE_DRIVE_TYPE_SPARE",    "ATTR_VALUE_DRIVE_TYPE_4KN"};
    for (int code = -1; code <= 8; ++code) {
        SCOPED_TRACE(code);
        Schema::PhysicalDrive drive("d", 1, code);
        EXPECT_EQ(drive.GetDriveTypeCode(), code);
        if (code < 0 || code > 7) EXPECT_FALSE(drive.HasAttribute("ATTR_NAME_DRIVE_TYPE"));
        else EXPECT_EQ(drive.GetValueAsString("ATTR_NAME_DRIVE_TYPE"), texts[code]);
    }
}

TEST(SchemaDevices, ConstructorsPublishTheirAttributes) {
    Schema::PhysicalDrive unknownType("d", 65535, 8);
    EXPECT_FALSE(unknownType.HasAttribute("ATTR_NAME_DRIVE_TYPE"));
    EXPECT_EQ(unknownType.GetValueAsString("ATTR_NAME_DEVICE_NUMBER"), "65535");
    Schema::PhysicalDrive dataOfEmptyArray("d", 1, 5);
    EXPECT_EQ(dataOfEmptyArray.GetValueAsString("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_DATA");
    EXPECT_EQ(dataOfEmptyArray.GetDriveTypeCode(), 5);

    PhysicalDriveMap none;
    LogicalDriveMap noLds;
    Schema::Array roaming(10, noLds, none, none, none, none, none, {}, 1, false);
    EXPECT_EQ(roaming.GetValueAsString("ATTR_NAME_ARRAY_NUMBER"), "10");
    EXPECT_EQ(roaming.GetValueAsString("ATTR_NAME_SPARE_REBUILD_MODE"), "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING");
    Schema::Array odd(1, noLds, none, none, none, none, none, {}, 2, false);
    EXPECT_FALSE(odd.HasAttribute("ATTR_NAME_SPARE_REBUILD_MODE"));

    Schema::StorageEnclosure enclosure(255, "", "ID", 0);
    EXPECT_EQ(enclosure.GetValueAsString("ATTR_NAME_BOX"), "255");
    EXPECT_TRUE(enclosure.HasAttribute("ATTR_NAME_SERIAL_NUMBER"));

    Schema::DiskExtent extent(0u, 0ull, 18446744073709551615ull, "");
    EXPECT_EQ(extent.GetValueAsString("ATTR_NAME_DISK_EXTENT_SIZE"), "18446744073709551615");
    EXPECT_EQ(extent.GetValueAsString("ATTR_NAME_DISK_EXTENT_OFFSET"), "0");
    EXPECT_EQ(extent.GetValueAsString("ATTR_NAME_DISK_EXTENT_MOUNT_POINT"), "Offline");

    Schema::StorageVolume bySerial("d", "", "m", "  SER  ");
    EXPECT_EQ(bySerial.GetVolumeIdentity(), "VSN_SER");
    EXPECT_EQ(bySerial.GetValueAsString("ATTR_NAME_VOLUME_SERIAL_NUMBER"), "  SER  ");
    Schema::StorageVolume blanks("d", "", "m", "   ");
    EXPECT_EQ(blanks.GetVolumeIdentity(), "VSN_");
    // CRC-32 of "123456789" is the check value 0xCBF43926.
    Schema::StorageVolume byChecksum("123456789", "", "m", "");
    EXPECT_EQ(byChecksum.GetVolumeIdentity(), "CHK_3421780262");

    Schema::ExternalArrayController external(schematest::descriptor("K", 12, "A"));
    EXPECT_EQ(external.GetValueAsString("ATTR_NAME_DEVICE_NUMBER"), "12");
    Schema::ParityGroup group(std::uint8_t(255), schematest::drives({}));
    EXPECT_EQ(group.GetValueAsString("ATTR_NAME_PARITY_GROUP_NUMBER"), "255");

    Schema::Phy phy(std::uint16_t(4));
    EXPECT_EQ(phy.GetValueAsString("ATTR_NAME_PHY_NUMBER"), "4");
    Schema::Port port("d", 1);
    EXPECT_FALSE(port.HasAttribute("ATTR_NAME_PORT_ID"));
}

TEST(SchemaDevices, ControllersAndLogicalDrivesPublishOnlyTheirOwnAttributes) {
    const std::uint16_t l = 32, p = 128;
    struct Case {
        Core::DevicePtr device;
        const char* attributes;
    };
    const Case cases[] = {
        {Core::DevicePtr(new Schema::ArrayController("c", false, l, p, "T")),
         "ATTR_NAME_TYPE=ATTR_VALUE_TYPE_ARRAY_CONTROLLER\n"},
        {Core::DevicePtr(new Schema::FailedArrayController("T")), "ATTR_NAME_TYPE=ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER\n"},
        {Core::DevicePtr(new Schema::ExternalArrayController(schematest::descriptor("K", 3, "A"))),
         "ATTR_NAME_DEVICE_NUMBER=3\nATTR_NAME_TYPE=ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER\n"},
        {Core::DevicePtr(new Schema::LogicalDrive(65535, "d")),
         "ATTR_NAME_DRIVE_NUMBER=65535\nATTR_NAME_TYPE=ATTR_VALUE_TYPE_LOGICAL_DRIVE\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(schematest::attributesOf(*c.device), c.attributes);
}

} // namespace
