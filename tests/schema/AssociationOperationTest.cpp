// An association with several predicates offers each of them every candidate
// below the search root, in tree order, and links the matches predicate by
// predicate.

#include "SchemaTree.h"

#include "core/KeelMod.h"
#include "schema/DeviceAssociationOperation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace PD = Interface::RizededAra::PhysicalDrive;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

class DriveAssociation : public Core::DeviceAssociationOperation {
public:
    DriveAssociation() : Core::DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}
    std::string NameImpl() const override { return "OPERATION_TEST_DRIVE_ASSOCIATION"; }
};

// Takes the drives it is told to and records every drive it is offered.
class Picking : public Predicate {
public:
    Picking(const char* name, std::int32_t directions, std::vector<Core::Device*> taken)
        : Predicate(name, directions), m_taken(std::move(taken)) {}
    bool Matches(Core::DevicePtr, Core::DevicePtr candidate) override {
        offered.push_back(candidate.get());
        for (auto* device : m_taken)
            if (device == candidate.get()) return true;
        return false;
    }
    std::vector<Core::Device*> offered;

private:
    std::vector<Core::Device*> m_taken;
};

std::vector<Core::Device*> listed(const Core::DevicePtr& device, const std::string& name) {
    std::vector<Core::Device*> devices;
    if (!device->HasAssociation(name)) return devices;
    auto association = device->FindAssociation(name);
    for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it) devices.push_back(it->get());
    return devices;
}

TEST(AssociationOperation, EveryPredicateSeesEveryCandidateInTreeOrder) {
    schematest::Tree tree;
    Core::Device* direct = tree.drive.get();       // the controller's first child
    Core::Device* caged = tree.cagedDrive.get();   // below the enclosure's cage
    Picking all("ASSOCIATION_ALL", Predicate::VISITED_LISTS_CANDIDATE, {direct, caged});
    Picking one("ASSOCIATION_ONE", Predicate::BOTH, {caged});
    Picking none("ASSOCIATION_NONE", Predicate::BOTH, {});
    Core::DeviceAssociationOperation::PredicateList predicates;
    predicates.push_back(&all);
    predicates.push_back(&one);
    predicates.push_back(&none);

    DriveAssociation operation;
    Core::DevicePtr root = tree.controller;
    EXPECT_EQ(operation.AssociateFromRoot(tree.array, predicates, root), 2 + 2);
    const std::vector<Core::Device*> inOrder{direct, caged};
    EXPECT_EQ(all.offered, inOrder);
    EXPECT_EQ(one.offered, inOrder);
    EXPECT_EQ(none.offered, inOrder);
    EXPECT_EQ(listed(tree.array, "ASSOCIATION_ALL"), inOrder);
    EXPECT_EQ(listed(tree.array, "ASSOCIATION_ONE"), std::vector<Core::Device*>{caged});
    EXPECT_EQ(listed(tree.cagedDrive, "ASSOCIATION_ONE"), std::vector<Core::Device*>{tree.array.get()});
    EXPECT_FALSE(tree.drive->HasAssociation("ASSOCIATION_ONE"));
    EXPECT_FALSE(tree.array->HasAssociation("ASSOCIATION_NONE"));

    // Without a search root the whole model is searched and the root found
    // handed back (the host bus adapter's drive is of another type). Links
    // made before are not made twice.
    Core::DevicePtr none_root;
    Picking again("ASSOCIATION_ALL", Predicate::VISITED_LISTS_CANDIDATE, {direct, caged});
    Core::DeviceAssociationOperation::PredicateList once;
    once.push_back(&again);
    EXPECT_EQ(operation.AssociateFromRoot(tree.array, once, none_root), 2);
    EXPECT_TRUE(none_root == tree.root);
    EXPECT_EQ(again.offered, inOrder);
    EXPECT_EQ(listed(tree.array, "ASSOCIATION_ALL"), inOrder);

    // No predicate: nothing is offered, nothing linked.
    Core::DeviceAssociationOperation::PredicateList empty;
    EXPECT_EQ(operation.AssociateFromRoot(tree.array, empty, root), 0);
}

} // namespace
