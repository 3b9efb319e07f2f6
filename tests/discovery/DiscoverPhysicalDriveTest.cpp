// Physical drive discovery on the simulated machine: which drives appear
// below the controller and below drive cages, with which device number,
// unique id and role, and what a failing command leaves.

#include "support/SimControllerTree.h"

#include "commands/FakeTransports.h"
#include "discovery/DiscoverPhysicalDrive.h"
#include "sim/Machine.h"

#include <gtest/gtest.h>

namespace {

using simtree::Tree;

// What a test expects of one drive.
struct Role {
    unsigned number;
    const char* driveType;
    int kind;
    const char* activeSpare; // "" when the attribute must be absent
    const char* transient;   // "" when the attribute must be absent
};

void expectDrives(const Core::DevicePtr& parent, const std::vector<Role>& roles) {
    auto drives = Tree::drivesBelow(parent);
    ASSERT_EQ(drives.size(), roles.size());
    for (const auto& role : roles) {
        SCOPED_TRACE(testing::Message() << "drive " << role.number);
        ASSERT_TRUE(drives.count(role.number));
        auto& drive = static_cast<Schema::PhysicalDrive&>(*drives[role.number]);
        EXPECT_EQ(drive.GetValueAsString("ATTR_NAME_DEVICE_NUMBER"), std::to_string(role.number));
        EXPECT_EQ(drive.GetValueAsString("ATTR_NAME_DRIVE_TYPE"), role.driveType);
        EXPECT_EQ(drive.GetDriveTypeCode(), role.kind);
        EXPECT_EQ(drive.GetValueAsString("ATTR_NAME_UNIQUE_ID"), "AC:SIM1,PD:" + std::to_string(role.number));
        EXPECT_EQ(drive.GetValueAsString("ATTR_NAME_IS_ACTIVE_SPARE"), role.activeSpare);
        EXPECT_EQ(drive.GetValueAsString("ATTR_NAME_TRANSIENT_DATA_DRIVE"), role.transient);
    }
}

Core::OperationReturn discover(Tree& tree) {
    Operations::DiscoverPhysicalDrive operation;
    return operation.visit(tree.arrayController());
}

// A cage below an enclosure of the controller holding the given drives.
Core::DevicePtr addCage(Tree& tree, std::initializer_list<unsigned> drives, std::uint16_t maxPhysical = 128) {
    Core::DevicePtr enclosure(new Schema::StorageEnclosure(1, "SIMBP01001", "SIMBP01001", 0x10));
    tree.controller->OnDeviceAdded(enclosure);
    PhysicalDriveMap bays;
    bays.SetRepresentation(0, maxPhysical > 128 ? (maxPhysical + 7) / 8 : 16, false, 0);
    for (unsigned n : drives)
        bays.SetDrive(std::uint16_t(n));
    Core::DevicePtr cage(new Schema::DriveCage(0, 1, "1I", bays));
    enclosure->OnDeviceAdded(cage);
    return cage;
}

constexpr const char* kData = "ATTR_VALUE_DRIVE_TYPE_DATA";
constexpr const char* kSpare = "ATTR_VALUE_DRIVE_TYPE_SPARE";
constexpr const char* kUnassigned = "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";

// The demo machine: drives 0-6 sit in the box on 1I (array A on 0-3 with
// spare 6, array B on 4-5), drives 7-8 on 2I in no box.
TEST(DiscoverPhysicalDrive, DemoControllerKeepsBoxDrivesForTheirCage) {
    Tree tree(sim::defaultMachineText());
    EXPECT_TRUE(discover(tree).IsSuccess());
    expectDrives(tree.controller, {{7, kUnassigned, 2, "", ""}, {8, kUnassigned, 2, "", ""}});

    Core::DevicePtr cage = addCage(tree, {0, 1, 2, 3, 4, 5, 6});
    Operations::DiscoverPhysicalDrive operation;
    EXPECT_TRUE(operation.visit(static_cast<Schema::DriveCage&>(*cage)).IsSuccess());
    expectDrives(cage, {{0, kData, 0, "", ""},
                        {1, kData, 0, "", ""},
                        {2, kData, 0, "", ""},
                        {3, kData, 0, "", ""},
                        {4, kData, 0, "", ""},
                        {5, kData, 0, "", ""},
                        {6, kSpare, 1, "ATTR_VALUE_IS_ACTIVE_SPARE_FALSE", ""}});
    // The cage's own run places nothing on the controller.
    EXPECT_EQ(Tree::drivesBelow(tree.controller).size(), 2u);
}

// Without enclosures every drive belongs to the controller. A failed data
// drive makes its array's spare an active spare; the enclosure processor
// of no box and the non-disk map play no part.
TEST(DiscoverPhysicalDrive, SpareStandingInForAFailedDriveIsAnActiveSpare) {
    Tree tree("controller max-logical=32 max-physical=128\n"
              "drive port=1I bay=1-3 size=300GB\n"
              "drive port=1I bay=4 size=300GB status=failed\n"
              "drive port=1I bay=5-6 size=300GB\n"
              "drive port=1I bay=7 size=300GB\n"
              "array name=A drives=1I:1:1-4 spares=1I:1:5-6\n"
              "ld number=0 array=A raid=5\n");
    EXPECT_TRUE(discover(tree).IsSuccess());
    expectDrives(tree.controller, {{0, kData, 0, "", ""},
                                   {1, kData, 0, "", ""},
                                   {2, kData, 0, "", ""},
                                   {3, kData, 0, "", ""},
                                   {4, kSpare, 1, "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE", ""},
                                   {5, kSpare, 1, "ATTR_VALUE_IS_ACTIVE_SPARE_FALSE", ""},
                                   {6, kUnassigned, 2, "", ""}});
}

// The unassigned drive's role follows the controller's mode as its reader
// left it; data drives keep theirs.
TEST(DiscoverPhysicalDrive, UnassignedDrivesFollowTheControllerMode) {
    struct Case {
        const char* name;
        const char* value;
        const char* driveType;
        int kind;
    };
    const Case cases[] = {
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE", 3},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE",
         3},
        {"ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA",
         "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING", 4},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_RAID", kUnassigned, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Tree tree("controller mode=hba\n"
                  "drive port=1I bay=1-2 size=300GB\n"
                  "drive port=1I bay=3 size=300GB\n"
                  "array name=A drives=1I:1:1-2\n"
                  "ld number=0 array=A raid=1\n");
        tree.setOnController(c.name, c.value);
        EXPECT_TRUE(discover(tree).IsSuccess());
        expectDrives(tree.controller,
                     {{0, kData, 0, "", ""}, {1, kData, 0, "", ""}, {2, c.driveType, c.kind, "", ""}});
    }
}

// An array that holds no logical drive lends its drives the roles of kind 5
// and 6, unless it is flagged deleted.
TEST(DiscoverPhysicalDrive, ArraysWithoutLogicalDrivesGiveTheirOwnRoles) {
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "kept");
        Tree tree("controller\ndrive port=1I bay=1-3 size=300GB\n");
        LogicalDriveMap logical;
        logical.SetRepresentation(0, 4, true, 0);
        PhysicalDriveMap data, spares, none;
        for (auto* map : {&data, &spares, &none})
            map->SetRepresentation(0, 16, true, 0);
        data.SetDrive(0);
        data.SetDrive(1);
        spares.SetDrive(2);
        auto* array = new Schema::Array(0, logical, data, none, spares, none, none, {}, 0, false);
        array->SetDeleted(deleted);
        tree.controller->OnDeviceAdded(Core::DevicePtr(array));
        EXPECT_TRUE(discover(tree).IsSuccess());
        if (deleted)
            expectDrives(
                tree.controller,
                {{0, kUnassigned, 2, "", ""}, {1, kUnassigned, 2, "", ""}, {2, kUnassigned, 2, "", ""}});
        else
            expectDrives(tree.controller, {{0, kData, 5, "", ""},
                                           {1, kData, 5, "", ""},
                                           {2, kSpare, 6, "ATTR_VALUE_IS_ACTIVE_SPARE_FALSE", ""}});
    }
}

// Above 128 devices every map is the extended form behind its offset field.
TEST(DiscoverPhysicalDrive, ExtendedMapsOfTheLargeMachine) {
    std::string error;
    Tree tree(R"(controller max-logical=64 max-physical=256
drive port=1I bay=1-4 size=1TB
drive port=1I bay=5 size=1TB
array name=A drives=1I:1:1-2 spares=1I:1:3
ld number=0 array=A raid=1
)");
    EXPECT_TRUE(discover(tree).IsSuccess());
    expectDrives(tree.controller, {{0, kData, 0, "", ""},
                                   {1, kData, 0, "", ""},
                                   {2, kSpare, 1, "ATTR_VALUE_IS_ACTIVE_SPARE_FALSE", ""},
                                   {3, kUnassigned, 2, "", ""},
                                   {4, kUnassigned, 2, "", ""}});
}

// The identify command or a logical drive command fails: the result carries
// the failure and no drive is created.
TEST(DiscoverPhysicalDrive, AFailingCommandCreatesNoDrive) {
    for (std::uint8_t opcode : {std::uint8_t(0x11), std::uint8_t(0x50), std::uint8_t(0x12)}) {
        SCOPED_TRACE(int(opcode));
        Tree tree(sim::defaultMachineText());
        sim::FaultSpec fault;
        fault.bmicOpcode = opcode;
        fault.senseKey = 5;
        fault.asc = 0x24;
        tree.machine->injectFault(fault);
        const auto result = discover(tree);
        EXPECT_FALSE(result.IsSuccess());
        EXPECT_EQ(result.GetValueAsString("ATTR_NAME_SCSI_SENSE_KEY"), "5");
        EXPECT_TRUE(Tree::drivesBelow(tree.controller).empty());
    }
}

// Buses are asked until as many boxes as the controller reports have
// answered, never beyond bus 15.
TEST(DiscoverPhysicalDrive, BusScanStopsAtTheReportedBoxCount) {
    Tree tree(sim::defaultMachineText());
    tree.machine->clearLog();
    discover(tree);
    unsigned busSenses = 0;
    for (const auto& entry : tree.machine->log())
        if (entry.cdb.size() > 6 && entry.cdb[0] == 0x26 && entry.cdb[6] == 0x65) ++busSenses;
    EXPECT_EQ(busSenses, 1u);

    // Box 2 on a port never answers: all sixteen buses are asked.
    Tree wanting(
        "controller\nenclosure port=1I box=1\nenclosure port=1I box=2\ndrive port=1I bay=1 size=1TB\n");
    sim::FaultSpec fault;
    fault.bmicOpcode = 0x65;
    wanting.machine->injectFault(fault);
    wanting.machine->clearLog();
    EXPECT_TRUE(discover(wanting).IsSuccess());
    busSenses = 0;
    for (const auto& entry : wanting.machine->log())
        if (entry.cdb.size() > 6 && entry.cdb[0] == 0x26 && entry.cdb[6] == 0x65) ++busSenses;
    EXPECT_EQ(busSenses, 16u);
    // No box answered, so the drive is the controller's.
    EXPECT_EQ(Tree::drivesBelow(wanting.controller).size(), 1u);
}

} // namespace

namespace {

// Replies come from the controller: a map whose offset field points past
// the reply, or whose extent runs past it, is not read.
std::vector<std::uint8_t> identifyReply(std::uint16_t presentMapOffset) {
    std::vector<std::uint8_t> bytes(1024, 0);
    bytes[54] = 0x01;                                   // drive 0 in the 16-byte map
    bytes[162] = std::uint8_t(presentMapOffset & 0xFF); // extended map
    bytes[163] = std::uint8_t(presentMapOffset >> 8);
    return bytes;
}

TEST(DiscoverPhysicalDrive, MapsOutsideTheReplyAreNotRead) {
    struct Case {
        std::uint16_t maxPhysical;
        std::uint16_t offset;
        std::size_t drives;
    };
    const Case cases[] = {
        {128, 2000, 1}, // the 16-byte map is read; the offset field is not looked at
        {256, 2000, 0}, // beyond the reply
        {256, 1000, 0}, // 32 bytes from 1000 run past the 1024-byte reply
        {256, 0, 0},    // no extended map given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxPhysical << " devices, offset " << c.offset);
        auto machine = simtree::machineOf("machine name=none\n");
        platform::ScopedPlatform scope(machine->platform());
        Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
        Core::DevicePtr controller(new Schema::ArrayController("", false, 32, c.maxPhysical, "F"));
        root->OnDeviceAdded(controller);
        testsupport::FakeBmicDevice transport;
        transport.maxPhysical = c.maxPhysical;
        transport.lengths[0x11] = 1024;
        transport.replies.push_back(testsupport::dataReply(identifyReply(c.offset)));
        Operations::DiscoverPhysicalDrive operation;
        EXPECT_TRUE(operation.DiscoverDrives(*controller, transport).IsSuccess());
        EXPECT_EQ(Tree::drivesBelow(controller).size(), c.drives);
    }
}

// A logical drive under transformation: its original configuration used
// drives 0-4, its current one 0-3. Drive 4 is a transient data drive unless
// it has become a spare.
TEST(DiscoverPhysicalDrive, DriveLeavingATransformedLogicalDriveIsTransient) {
    for (bool nowSpare : {false, true}) {
        SCOPED_TRACE(nowSpare ? "now a spare" : "leaving");
        auto machine = simtree::machineOf("machine name=none\n");
        platform::ScopedPlatform scope(machine->platform());
        Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
        Core::DevicePtr controller(new Schema::ArrayController("", false, 32, 128, "SIM1"));
        root->OnDeviceAdded(controller);

        std::vector<std::uint8_t> identify(1024, 0), config(1024, 0), status(1536, 0), original(1024, 0);
        identify[0] = 1;                  // one configured logical drive
        identify[54] = 0x1F;              // drives 0-4 present
        config[10] = 4;                   // wAssignedDrives
        config[98] = 0x0F;                // data drives 0-3
        if (nowSpare) config[114] = 0x10; // spare 4
        config[57] = 0x02;                // an original configuration exists
        original[10] = 5;
        original[98] = 0x1F;
        testsupport::FakeBmicDevice transport;
        for (std::uint8_t opcode : {0x11, 0x50, 0x12, 0x55})
            transport.lengths[opcode] = opcode == 0x12 ? 1536 : 1024;
        for (const auto* reply : {&identify, &config, &status, &original})
            transport.replies.push_back(testsupport::dataReply(*reply));

        Operations::DiscoverPhysicalDrive operation;
        EXPECT_TRUE(operation.DiscoverDrives(*controller, transport).IsSuccess());
        ASSERT_EQ(transport.submissions.size(), 4u);
        EXPECT_EQ(transport.submissions[3].cdb[6], 0x55);
        if (nowSpare)
            expectDrives(controller, {{0, kData, 0, "", ""},
                                      {1, kData, 0, "", ""},
                                      {2, kData, 0, "", ""},
                                      {3, kData, 0, "", ""},
                                      {4, kSpare, 1, "ATTR_VALUE_IS_ACTIVE_SPARE_FALSE", ""}});
        else
            expectDrives(controller, {{0, kData, 0, "", ""},
                                      {1, kData, 0, "", ""},
                                      {2, kData, 0, "", ""},
                                      {3, kData, 0, "", ""},
                                      {4, kData, 0, "", "ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE"}});
    }
}

} // namespace
