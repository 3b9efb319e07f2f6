// The associations between arrays or parity groups and their physical
// drives, on a hand-made tree: the drives are children of the controller or
// of a drive cage, as drive discovery places them.

#include "discovery/ArrayDriveAssociations.h"

#include "core/ModRoot.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace AR = Interface::RizededAra::Array;
namespace PG = Interface::RizededAra::ParityGroup;
using Numbers = std::vector<unsigned>;

Core::DevicePtr add(const Core::DevicePtr& parent, Core::Device* child) {
    Core::DevicePtr pointer(child);
    parent->OnDeviceAdded(pointer);
    return pointer;
}

PhysicalDriveMap mapOf(std::initializer_list<std::uint16_t> drives) {
    PhysicalDriveMap map;
    map.SetRepresentation(0, 16, false, 0);
    for (auto n : drives) map.SetDrive(n);
    return map;
}

// Device numbers of the physical drives, or "array" entries, in a device's association.
Numbers associated(const Core::DevicePtr& device, const char* name) {
    Numbers numbers;
    if (!device->HasAssociation(name)) return numbers;
    Core::AssociationPtr association = device->FindAssociation(name);
    for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it) {
        if (auto* drive = dynamic_cast<Schema::PhysicalDrive*>(it->get())) numbers.push_back(drive->GetDeviceNumber());
        else numbers.push_back(1000);   // the array
    }
    return numbers;
}

struct Tree {
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr controller = add(root, new Schema::ArrayController("c", false, 32, 128, "T"));
    Core::DevicePtr array, group;
    std::vector<Core::DevicePtr> drives;

    Tree() {
        LogicalDriveMap logical;
        logical.SetRepresentation(0, 4, true, 0);
        logical.SetDrive(0);
        array = add(controller, new Schema::Array(0, logical, mapOf({0, 1, 2, 3, 7}), mapOf({5}), mapOf({4}), mapOf({}),
                                                  mapOf({}), {}, 0, false));
        Core::DevicePtr logicalDrive = add(array, new Schema::LogicalDrive(0, ""));
        Common::list<unsigned short> members;
        for (unsigned short n : {0, 4, 2}) members.push_back(n);
        group = add(logicalDrive, new Schema::ParityGroup(0, members));
        Core::DevicePtr enclosure = add(controller, new Schema::StorageEnclosure(1, "E", "E1", 0x20));
        Core::DevicePtr cage = add(enclosure, new Schema::DriveCage(1, 1, "1I", mapOf({2})));
        for (std::uint16_t n : {0, 1, 3, 4, 5, 6, 128}) drives.push_back(add(controller, new Schema::PhysicalDrive("", n, 0)));
        drives.push_back(add(cage, new Schema::PhysicalDrive("", 2, 0)));
        // Another type of device with a number the array names.
        drives.push_back(add(controller, new Schema::PhysicalDrive4KN("", 7, 7)));
    }
    Core::DevicePtr drive(unsigned number) {
        for (auto& d : drives)
            if (dynamic_cast<Schema::PhysicalDrive&>(*d).GetDeviceNumber() == number) return d;
        return Core::DevicePtr();
    }
};

TEST(ArrayDriveAssociations, AnArrayAndItsDrivesPointAtEachOtherByRole) {
    Tree tree;
    Operations::AssociationArrayPhysicalDrive association;
    for (int run = 0; run < 2; ++run) {   // a second run adds nothing twice
        EXPECT_TRUE(association.visit(*tree.array).IsSuccess());
        // Tree order: the caged drive 2 comes first, as the enclosure is the
        // controller's first child. The 4K-native drive 7 and drive 128
        // (beyond the 16-byte map) are not taken.
        EXPECT_EQ(associated(tree.array, AR::ASSOCIATION_DATA_DRIVE), (Numbers{2, 0, 1, 3}));
        EXPECT_EQ(associated(tree.array, AR::ASSOCIATION_SPARE_DRIVE), (Numbers{4}));
        EXPECT_EQ(associated(tree.array, AR::ASSOCIATION_TRANSIENT_DATA_DRIVE), (Numbers{5}));
    }
    struct Back {
        unsigned drive;
        const char* name;
        Numbers arrays;
    };
    const Back backs[] = {{0, AR::ASSOCIATION_DATA_DRIVE, {1000}}, {2, AR::ASSOCIATION_DATA_DRIVE, {1000}},
                          {4, AR::ASSOCIATION_SPARE_DRIVE, {1000}}, {4, AR::ASSOCIATION_DATA_DRIVE, {}},
                          {5, AR::ASSOCIATION_TRANSIENT_DATA_DRIVE, {1000}}, {6, AR::ASSOCIATION_DATA_DRIVE, {}},
                          {128, AR::ASSOCIATION_DATA_DRIVE, {}}};
    for (const Back& b : backs) {
        SCOPED_TRACE(std::to_string(b.drive) + " " + b.name);
        EXPECT_EQ(associated(tree.drive(b.drive), b.name), b.arrays);
    }
    EXPECT_FALSE(tree.drives.back()->HasAssociation(AR::ASSOCIATION_DATA_DRIVE));
}

TEST(ArrayDriveAssociations, AParityGroupListsItsDrivesWhichDoNotListIt) {
    Tree tree;
    Operations::AssociationParityGroupPhysicalDrive association;
    EXPECT_TRUE(association.visit(*tree.group).IsSuccess());
    EXPECT_TRUE(association.visit(*tree.group).IsSuccess());
    EXPECT_EQ(associated(tree.group, PG::ASSOCIATION_DATA_DRIVE), (Numbers{2, 0, 4}));
    for (unsigned n : {0u, 2u, 4u}) EXPECT_FALSE(tree.drive(n)->HasAssociation(PG::ASSOCIATION_DATA_DRIVE)) << n;
}

TEST(ArrayDriveAssociations, AssociationsHaveTheirNamesAndRunInTheAssociationPass) {
    Operations::AssociationArrayPhysicalDrive arrays;
    Operations::AssociationParityGroupPhysicalDrive groups;
    EXPECT_EQ(arrays.Name(), "OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE");
    EXPECT_EQ(groups.Name(), "OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE");
    EXPECT_EQ(arrays.Category(), 3);
    EXPECT_EQ(arrays.GetPhaseFlags(), 7);
}

} // namespace
