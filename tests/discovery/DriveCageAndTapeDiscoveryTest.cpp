// Drive cages below the enclosures of an array controller, the enclosure
// processors of the controller and its boxes, and the tape devices on the
// controller's list, on the simulated machine.

#include "support/SimControllerTree.h"

#include "discovery/DiscoverDriveCage.h"
#include "discovery/DiscoverSEP.h"
#include "discovery/DiscoverStorageEnclosure.h"
#include "discovery/DiscoverTapeDrive.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using simtree::Tree;

// Drives 0-2, enclosure processors 3 and 4, tape devices 5-7: a tape in the
// external shelf (in its recovery boot mode), a tape outside any box and a
// 4K-native disk on the tape list.
constexpr const char* kMachine =
    "controller max-logical=32 max-physical=128\n"
    "enclosure port=1I box=1 bays=8 vendor=VELAR model=\"12G BACKPLANE\" serial=SIMBP01 firmware=1.20\n"
    "enclosure port=1E box=2 bays=12 vendor=VELAR model=\"VELAR DE12 SAS\" serial=SIMDE12 firmware=2.10 "
    "path2=2E\n"
    "drive port=1I box=1 bay=1-2 size=300GB\n"
    "drive port=1E box=2 bay=1 size=300GB\n"
    "tape port=1E box=2 bay=5 vendor=QZ model=\"LTO-8 TAPE\" serial=TAPE01 firmware=T4Q1 recovery=yes\n"
    "tape port=2I box=1 bay=1 vendor=SIMTAPE model=\"SIM LTO\" serial=TAPE02 firmware=0001\n"
    "tape port=2I box=1 bay=2 type=disk4k vendor=ATA model=\"SIM 4KN\" serial=DISK4K\n";

using Expected = std::map<std::string, std::string>;

void expectAttributes(const Core::Device& device, const Expected& expected) {
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name);
        if (value.empty())
            EXPECT_FALSE(device.HasAttribute(name));
        else
            EXPECT_EQ(device.GetValueAsString(name), value);
    }
}

template <class T> std::vector<Core::DevicePtr> childrenOf(const Core::DevicePtr& parent) {
    std::vector<Core::DevicePtr> found;
    for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
        if (dynamic_cast<T*>(it->get()) && (*it)->IsPresent()) found.push_back(*it);
    return found;
}

std::vector<unsigned> drivesIn(Schema::DriveCage& cage) {
    std::vector<unsigned> drives;
    for (unsigned n = 0; n < cage.GetDriveMap().GetEntryCount(); ++n)
        if (cage.GetDriveMap().HasDrive(std::uint16_t(n))) drives.push_back(n);
    return drives;
}

// The controller's enclosures, each with its drive cages discovered.
std::vector<Core::DevicePtr> discoverBoxesAndCages(Tree& tree) {
    Operations::DiscoverStorageEnclosure enclosures;
    EXPECT_TRUE(enclosures.visit(tree.arrayController()).IsSuccess());
    auto boxes = childrenOf<Schema::StorageEnclosure>(tree.controller);
    for (const auto& box : boxes) {
        Operations::DiscoverDriveCage cages;
        EXPECT_TRUE(cages.visit(static_cast<Schema::StorageEnclosure&>(*box)).IsSuccess());
    }
    return boxes;
}

TEST(DriveCageDiscovery, OneCagePerPathWithItsBays) {
    Tree tree(kMachine);
    auto boxes = discoverBoxesAndCages(tree);
    ASSERT_EQ(boxes.size(), 2u);
    struct Case {
        const char* id;
        const char* product;
        const char* bays;
        std::vector<unsigned> drives;
    };
    const Case cases[] = {
        {"AC:SIM1,DC:001I", "12G BACKPLANE   ", "8", {0, 1}},
        {"AC:SIM1,DC:101E", "VELAR DE12 SAS  ", "12", {2, 5}},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        auto cages = childrenOf<Schema::DriveCage>(boxes[i]);
        ASSERT_EQ(cages.size(), 1u);
        auto& cage = static_cast<Schema::DriveCage&>(*cages[0]);
        expectAttributes(cage, {{"ATTR_NAME_UNIQUE_ID", cases[i].id},
                                {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE"},
                                {"ATTR_NAME_PRODUCT_ID", cases[i].product},
                                {"ATTR_NAME_VENDOR_ID", "VELAR   "},
                                {"ATTR_NAME_DRIVE_BAYS", cases[i].bays},
                                {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
        EXPECT_EQ(drivesIn(cage), cases[i].drives);
        EXPECT_EQ(cage.GetDriveMap().GetLength(), 16u);
    }
}

// A box reported on two bus indexes with one identity: a cage per path, in
// path order; a path whose bus parameters fail yields none.
TEST(DriveCageDiscovery, TwoPathsAndAFailingOne) {
    const std::string machine = "controller max-physical=256\n"
                                "enclosure port=1E box=1 serial=AB1 bus=2 bays=4\n"
                                "enclosure port=2E box=1 serial=AB bus=12 bays=4\n"
                                "drive port=1E box=1 bay=1-2 size=300GB\n"
                                "drive port=2E box=1 bay=1 size=300GB\n";
    {
        Tree tree(machine);
        auto boxes = discoverBoxesAndCages(tree);
        ASSERT_EQ(boxes.size(), 1u);
        auto cages = childrenOf<Schema::DriveCage>(boxes[0]);
        ASSERT_EQ(cages.size(), 2u);
        EXPECT_EQ(cages[0]->GetValueAsString("ATTR_NAME_UNIQUE_ID"), "AC:SIM1,DC:201E");
        EXPECT_EQ(cages[1]->GetValueAsString("ATTR_NAME_UNIQUE_ID"), "AC:SIM1,DC:1202E");
        // More than 128 devices: the 32-byte extended map.
        auto& second = static_cast<Schema::DriveCage&>(*cages[1]);
        EXPECT_EQ(second.GetDriveMap().GetLength(), 32u);
        EXPECT_EQ(drivesIn(second), (std::vector<unsigned>{2}));
        EXPECT_EQ(drivesIn(static_cast<Schema::DriveCage&>(*cages[0])), (std::vector<unsigned>{0, 1}));
    }
    {
        Tree tree(machine);
        Operations::DiscoverStorageEnclosure enclosures;
        enclosures.visit(tree.arrayController());
        auto boxes = childrenOf<Schema::StorageEnclosure>(tree.controller);
        ASSERT_EQ(boxes.size(), 1u);
        auto withFault = simtree::machineOf(machine + "fault bmic=0x65 block=2 sense=4/44/0\n");
        platform::ScopedPlatform scope(withFault->platform());
        Operations::DiscoverDriveCage cages;
        EXPECT_TRUE(cages.visit(static_cast<Schema::StorageEnclosure&>(*boxes[0])).IsSuccess());
        auto found = childrenOf<Schema::DriveCage>(boxes[0]);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->GetValueAsString("ATTR_NAME_PORT"), "2E");
    }
}

// An extended bay map said to lie beyond the reply is not read: the cage
// shows no bays, and the box's bus adds nothing to the drives the tape
// discovery leaves to cages.
TEST(DriveCageDiscovery, ABayMapOutsideTheReplyReadsAsEmpty) {
    for (const char* offset : {"1620", "65535"}) {
        SCOPED_TRACE(offset);
        Tree tree(std::string("controller max-physical=256\n"
                              "enclosure port=1E box=1 serial=SHELF bays=4 bus-map-offset=") +
                  offset +
                  "\n"
                  "drive port=1E box=1 bay=1 size=300GB\n"
                  "tape port=1E box=1 bay=2\n");
        auto boxes = discoverBoxesAndCages(tree);
        ASSERT_EQ(boxes.size(), 1u);
        auto cages = childrenOf<Schema::DriveCage>(boxes[0]);
        ASSERT_EQ(cages.size(), 1u);
        EXPECT_TRUE(drivesIn(static_cast<Schema::DriveCage&>(*cages[0])).empty());
        Operations::DiscoverTapeDrive tapes;
        EXPECT_TRUE(tapes.visit(tree.arrayController()).IsSuccess());
        EXPECT_EQ(childrenOf<Schema::TapeDrive>(tree.controller).size(), 1u);
    }
}

TEST(DriveCageDiscovery, AnEnclosureWithoutPathsHasNoCages) {
    Tree tree("controller\n");
    Core::DevicePtr box(new Schema::StorageEnclosure(1, "S", "S", 0));
    tree.controller->OnDeviceAdded(box);
    Operations::DiscoverDriveCage cages;
    EXPECT_TRUE(cages.visit(static_cast<Schema::StorageEnclosure&>(*box)).IsSuccess());
    EXPECT_TRUE(childrenOf<Schema::DriveCage>(box).empty());
}

// Processors 0 and 1 of two boxes whose models read their subcomponent
// versions, one from its element descriptors, one from its own buffer.
constexpr const char* kProcessors =
    "controller max-logical=32 max-physical=128\n"
    "enclosure port=1I box=1 bays=8 vendor=VELAR model=\"VELAR QE2450 12G\" serial=SIMBP01 firmware=1.20\n"
    "enclosure port=1E box=2 bays=12 vendor=VELAR model=\"VELAR QE1200 SAS\" serial=SIMDE12 firmware=2.10 "
    "path2=2E\n";

TEST(SEPDiscovery, ProcessorsHangUnderTheirBox) {
    Tree tree(kProcessors);
    tree.setOnController("ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE");
    Operations::DiscoverSEP seps;
    // Every processor carries a box index: none belongs to the controller.
    EXPECT_TRUE(seps.visit(tree.arrayController()).IsSuccess());
    EXPECT_TRUE(childrenOf<Schema::SEP>(tree.controller).empty());

    auto boxes = discoverBoxesAndCages(tree);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
        EXPECT_TRUE(seps.visit(static_cast<Schema::StorageEnclosure&>(*box)).IsSuccess());
    auto first = childrenOf<Schema::SEP>(boxes[0]);
    auto second = childrenOf<Schema::SEP>(boxes[1]);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    expectAttributes(*first[0], {
                                    {"ATTR_NAME_UNIQUE_ID", "AC:SIM1,S:0"},
                                    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"},
                                    {"ATTR_NAME_PORT", "1I"},
                                    {"ATTR_NAME_BOX", "1"},
                                    {"ATTR_NAME_VENDOR_ID", "VELAR   "},
                                    {"ATTR_NAME_PRODUCT_ID", "VELAR QE2450 12G"},
                                    {"ATTR_NAME_FIRMWARE_REVISION", "1.20"},
                                    {"ATTR_NAME_MARKETING_NAME", "QE2450 Enclosure Processor"},
                                    // Read from the element descriptors.
                                    {"ATTR_NAME_SEP_VERSION", "(1) 1.20"},
                                    {"ATTR_NAME_POWER_SUPPLY_VERSION", "(1) 1.20"},
                                    {"ATTR_NAME_DRIVE_BAY_VERSION", ""},
                                    // The controller reports no path map for this processor.
                                    {"ATTR_NAME_ACTIVE_PATH_PORT", ""},
                                });
    const std::string wwid = first[0]->GetValueAsString("ATTR_NAME_WWID");
    EXPECT_EQ(wwid.size(), 16u);
    EXPECT_EQ(wwid.substr(0, 8), "50014C50");
    expectAttributes(*second[0], {
                                     {"ATTR_NAME_UNIQUE_ID", "AC:SIM1,S:1"},
                                     {"ATTR_NAME_PORT", "1E"},
                                     {"ATTR_NAME_BOX", "2"},
                                     {"ATTR_NAME_MARKETING_NAME", "QE1200 Enclosure Processor"},
                                     // The active one of its two paths.
                                     {"ATTR_NAME_ACTIVE_PATH_PORT", "1E"},
                                     {"ATTR_NAME_ACTIVE_PATH_BOX", "2"},
                                     // Read from the subcomponent buffer.
                                     {"ATTR_NAME_SEP_VERSION", "(1) 2.10"},
                                     {"ATTR_NAME_BPM_VERSION", "(1) 2.10"},
                                 });

    // A second visit refreshes the processor it already holds.
    const Core::Device* before = first[0].get();
    seps.visit(static_cast<Schema::StorageEnclosure&>(*boxes[0]));
    auto again = childrenOf<Schema::SEP>(boxes[0]);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].get(), before);
}

// A model that reads no versions, and one unknown to the name table.
TEST(SEPDiscovery, ModelsWithoutVersionsOrName) {
    Tree tree("controller\n"
              "enclosure port=1I box=1 vendor=VELAR model=\"12G BACKPLANE\" firmware=1.20\n"
              "enclosure port=2I box=1 vendor=OTHER model=\"SOME BOX\" firmware=3.00\n");
    auto boxes = discoverBoxesAndCages(tree);
    ASSERT_EQ(boxes.size(), 2u);
    Operations::DiscoverSEP seps;
    const char* const names[] = {"12G Backplane Processor", "SEP"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(seps.visit(static_cast<Schema::StorageEnclosure&>(*boxes[i])).IsSuccess());
        auto found = childrenOf<Schema::SEP>(boxes[i]);
        ASSERT_EQ(found.size(), 1u);
        expectAttributes(*found[0], {{"ATTR_NAME_MARKETING_NAME", names[i]}, {"ATTR_NAME_SEP_VERSION", ""}});
    }
}

TEST(SEPDiscovery, IdentifyFailureEndsTheWalk) {
    Tree tree(std::string(kMachine) + "fault bmic=0x15 sense=4/44/0\n");
    Operations::DiscoverStorageEnclosure enclosures;
    enclosures.visit(tree.arrayController());
    auto boxes = childrenOf<Schema::StorageEnclosure>(tree.controller);
    ASSERT_EQ(boxes.size(), 2u);
    Operations::DiscoverSEP seps;
    EXPECT_FALSE(seps.visit(static_cast<Schema::StorageEnclosure&>(*boxes[0])).IsSuccess());
    EXPECT_TRUE(childrenOf<Schema::SEP>(boxes[0]).empty());
}

TEST(SEPDiscoveryFilter, Applicability) {
    Tree tree("controller\n");
    Core::DevicePtr indexed(new Schema::StorageEnclosure(1, "S", "S1", 0));
    indexed->SetAttribute(Core::AttributePair("ATTR_NAME_BOX_INDEX", Core::AttributeValue(std::uint8_t(3))));
    Core::DevicePtr plain(new Schema::StorageEnclosure(1, "T", "T1", 0));
    tree.controller->OnDeviceAdded(indexed);
    tree.controller->OnDeviceAdded(plain);
    Core::DevicePtr drive(new Schema::PhysicalDrive("", 1, 2));
    tree.controller->OnDeviceAdded(drive);
    struct Case {
        Core::DevicePtr device;
        bool available;
    };
    const Case cases[] = {{tree.controller, true}, {indexed, true}, {plain, false}, {drive, false}};
    for (const auto& c : cases) {
        auto verdict = Operations::DiscoverSEPFilter().Apply(c.device);
        EXPECT_EQ(verdict.IsAvailable(), c.available);
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"),
                  c.available ? "" : "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    }
}

TEST(TapeDriveDiscovery, TapesGoToTheCageThatHoldsThemOrToTheController) {
    Tree tree(kMachine);
    Operations::DiscoverTapeDrive tapes;
    EXPECT_TRUE(tapes.visit(tree.arrayController()).IsSuccess());
    auto onController = childrenOf<Schema::TapeDrive>(tree.controller);
    ASSERT_EQ(onController.size(), 1u);
    expectAttributes(*onController[0], {
                                           {"ATTR_NAME_UNIQUE_ID", "AC:SIM1,TD:6"},
                                           {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"},
                                           {"ATTR_NAME_DEVICE_NUMBER", "6"},
                                           {"ATTR_NAME_PORT", "2I"},
                                           {"ATTR_NAME_BOX", "ATTR_VALUE_BOX_UNKNOWN"},
                                           {"ATTR_NAME_BAY", "ATTR_VALUE_BAY_UNKNOWN"},
                                           {"ATTR_NAME_VENDOR_ID", "SIMTAPE "},
                                           {"ATTR_NAME_PRODUCT_ID", "SIM LTO         "},
                                           {"ATTR_NAME_REVISION_LEVEL", "0001"},
                                           {"ATTR_NAME_TREVIAN_VENDOR_ID", "VELAR   "},
                                           {"ATTR_NAME_TREVIAN_PRODUCT_ID", "SIM LTO         "},
                                           {"ATTR_NAME_TREVIAN_REVISION_LEVEL", "0001"},
                                           {"ATTR_NAME_SERIAL_NUMBER", "TAPE02"},
                                           {"ATTR_NAME_QTDR_MODE", "ATTR_VALUE_QTDR_MODE_NOT_SUPPORTED"},
                                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                                           {"ATTR_NAME_MULTI_DOMAIN_STATUS", ""},
                                       });
    // The 4K-native disk on the tape list is a physical drive.
    auto disks = childrenOf<Schema::PhysicalDrive>(tree.controller);
    ASSERT_EQ(disks.size(), 1u);
    expectAttributes(*disks[0], {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"},
                                 {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_4KN"},
                                 {"ATTR_NAME_DEVICE_NUMBER", "7"}});

    auto boxes = discoverBoxesAndCages(tree);
    auto cages = childrenOf<Schema::DriveCage>(boxes[1]);
    ASSERT_EQ(cages.size(), 1u);
    EXPECT_TRUE(tapes.visit(static_cast<Schema::DriveCage&>(*cages[0])).IsSuccess());
    auto inCage = childrenOf<Schema::TapeDrive>(cages[0]);
    ASSERT_EQ(inCage.size(), 1u);
    expectAttributes(*inCage[0], {
                                     {"ATTR_NAME_UNIQUE_ID", "AC:SIM1,TD:5"},
                                     {"ATTR_NAME_PORT", "1E"},
                                     {"ATTR_NAME_BOX", "2"},
                                     {"ATTR_NAME_BAY", "5"},
                                     {"ATTR_NAME_VENDOR_ID", "QZ      "},
                                     {"ATTR_NAME_PRODUCT_ID", "LTO-8 TAPE      "},
                                     {"ATTR_NAME_QTDR_MODE", "ATTR_VALUE_QTDR_MODE_SUPPORTED_ENABLED"},
                                     {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK_QTDR_MODE"},
                                 });
    // The other cage holds no tape.
    auto otherCage = childrenOf<Schema::DriveCage>(boxes[0]);
    ASSERT_EQ(otherCage.size(), 1u);
    tapes.visit(static_cast<Schema::DriveCage&>(*otherCage[0]));
    EXPECT_TRUE(childrenOf<Schema::TapeDrive>(otherCage[0]).empty());

    // A second visit keeps the tape object.
    const Core::Device* before = onController[0].get();
    tapes.visit(tree.arrayController());
    auto again = childrenOf<Schema::TapeDrive>(tree.controller);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].get(), before);
}

// The disaster-recovery boot mode needs the maker's vendor text and "DR-".
TEST(TapeDriveDiscovery, RecoveryBootMode) {
    struct Case {
        const char* tape;
        const char* mode;
        const char* status;
    };
    const Case cases[] = {
        {"vendor=QZ recovery=yes", "ATTR_VALUE_QTDR_MODE_SUPPORTED_ENABLED",
         "ATTR_VALUE_STATUS_OK_QTDR_MODE"},
        {"vendor=TREVIAN recovery=yes", "ATTR_VALUE_QTDR_MODE_SUPPORTED_ENABLED",
         "ATTR_VALUE_STATUS_OK_QTDR_MODE"},
        {"vendor=OTHER recovery=yes", "ATTR_VALUE_QTDR_MODE_NOT_SUPPORTED", "ATTR_VALUE_STATUS_OK"},
        {"vendor=QZ recovery=no", "ATTR_VALUE_QTDR_MODE_NOT_SUPPORTED", "ATTR_VALUE_STATUS_OK"},
        {"vendor=TREVIAN type=optical", "ATTR_VALUE_QTDR_MODE_NOT_SUPPORTED", "ATTR_VALUE_STATUS_OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tape);
        Tree tree(std::string("controller\ntape port=1I bay=1 ") + c.tape + "\n");
        Operations::DiscoverTapeDrive tapes;
        EXPECT_TRUE(tapes.visit(tree.arrayController()).IsSuccess());
        auto found = childrenOf<Schema::TapeDrive>(tree.controller);
        ASSERT_EQ(found.size(), 1u);
        expectAttributes(*found[0], {{"ATTR_NAME_QTDR_MODE", c.mode}, {"ATTR_NAME_STATUS", c.status}});
    }
}

TEST(TapeDriveDiscovery, Failures) {
    struct Case {
        const char* fault;
        bool success;
        std::size_t tapes;
    };
    const Case cases[] = {
        {"fault bmic=0x11 sense=5/24/0\n", false, 0},
        {"fault bmic=0x92 sense=4/44/0\n", true, 0},
        // Identify fails: the tape is still added, without a place.
        {"fault bmic=0x15 sense=4/44/0\n", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Tree tree(std::string("controller\ntape port=1I bay=3\n") + c.fault);
        Operations::DiscoverTapeDrive tapes;
        EXPECT_EQ(tapes.visit(tree.arrayController()).IsSuccess(), c.success);
        auto found = childrenOf<Schema::TapeDrive>(tree.controller);
        ASSERT_EQ(found.size(), c.tapes);
        if (c.tapes)
            expectAttributes(*found[0],
                             {{"ATTR_NAME_PORT", ""}, {"ATTR_NAME_BOX", "0"}, {"ATTR_NAME_BAY", "0"}});
    }
}

} // namespace

#include "core/ModRoot.h"
#include "core/Registry.h"
#include "registry/OperationSets.h"
#include "transport/identification/AllowedControllers.h"

namespace {

// The whole tree of the demo machine: its one enclosure shows a cage that
// holds the drives of box 1 on port 1I; the drives on 2I stay with the
// controller.
TEST(EnclosureTree, DemoMachineShowsItsEnclosureWithItsCage) {
    auto machine = sim::Machine::fromText(sim::defaultMachineText());
    platform::ScopedPlatform scope(machine->platform());
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
    registerDiscoveryOperations();
    Core::DevicePtr root = Core::Device::CloneTree(Core::DeviceFactory().GetRoot());
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    ASSERT_NE(root->ChildrenBegin(), root->ChildrenEnd());
    Core::DevicePtr controller = *root->ChildrenBegin();
    auto boxes = childrenOf<Schema::StorageEnclosure>(controller);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->GetValueAsString("ATTR_NAME_SERIAL_NUMBER"), "SIMBP01001");
    EXPECT_EQ(boxes[0]->GetValueAsString("ATTR_NAME_MARKETING_NAME"), "12G SAS Drive Backplane");
    auto cages = childrenOf<Schema::DriveCage>(boxes[0]);
    ASSERT_EQ(cages.size(), 1u);
    EXPECT_EQ(cages[0]->GetValueAsString("ATTR_NAME_PORT"), "1I");
    std::vector<unsigned> inCage, onController;
    for (const auto& [number, drive] : Tree::drivesBelow(cages[0]))
        inCage.push_back(number);
    for (const auto& [number, drive] : Tree::drivesBelow(controller))
        onController.push_back(number);
    EXPECT_EQ(inCage, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(onController, (std::vector<unsigned>{7, 8}));
}

} // namespace
