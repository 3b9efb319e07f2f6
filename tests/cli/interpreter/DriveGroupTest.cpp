// Drive kinds the simulated machines do not build: transient data drives,
// drives in host-bus-adapter mode, 4K-native drives and controllers inside a
// storage system. A
// small hand-built tree stands in for them.

#include "TargetMachine.h"

#include "core/Device.h"
#include "core/ModRoot.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

using namespace targettest;

class Node : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Node> {
public:
    Node(std::string id, const char* type) : m_id(std::move(id)) {
        SetAttribute(Core::AttributePair("ATTR_NAME_TYPE", type));
    }
    std::string UniqueIdImpl() override { return m_id; }
    bool IsSameDevice(const Core::Device* other) override {
        const auto* node = dynamic_cast<const Node*>(other);
        return node != nullptr && node->m_id == m_id;
    }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override { return Core::OperationReturn(); }

private:
    std::string m_id;
};

Core::DevicePtr add(const Core::DevicePtr& parent, const std::string& id, const char* type,
                    std::initializer_list<std::pair<const char*, const char*>> attributes = {}) {
    Core::DevicePtr node(new Node(id, type));
    for (const auto& a : attributes) node->SetAttribute(Core::AttributePair(a.first, a.second));
    if (parent) parent->OnDeviceAdded(node);
    return node;
}

Core::DevicePtr drive(const Core::DevicePtr& parent, const char* bay, const char* driveType,
                      const char* type = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
    return add(parent, std::string("PD:") + bay, type,
               {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", bay},
                {"ATTR_NAME_DRIVE_TYPE", driveType}});
}

// Children find their parent through it, so the root must be the model's own.
Core::DevicePtr newRoot() { return (new Schema::ModRoot())->SharedFromThis(); }

void link(const Core::DevicePtr& from, const char* name, std::initializer_list<Core::DevicePtr> to) {
    Core::AssociationPtr association(new Core::DeviceAssociation(name));
    for (const Core::DevicePtr& d : to) association->OnDeviceAdded(d);
    from->OnAssociationAdded(association);
}

// A controller below the model root: a data drive (bay 1), a transient data
// drive (2), drives in HBA mode and pending it (3, 4), a 4K-native drive (5),
// an unassigned drive (6), the spare (7) and array A.
struct ControllerTree {
    Core::DevicePtr root = newRoot();
    Core::DevicePtr controller = add(root, "AC", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                     {{"ATTR_NAME_CONTROLLER_NAME", "C"}, {"ATTR_NAME_SLOT", "0"}});
    Core::DevicePtr data = drive(controller, "1", "ATTR_VALUE_DRIVE_TYPE_DATA");
    Core::DevicePtr transient = drive(controller, "2", "ATTR_VALUE_DRIVE_TYPE_DATA");
    Core::DevicePtr hba = drive(controller, "3", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE");
    Core::DevicePtr pending = drive(controller, "4", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING");
    Core::DevicePtr native = drive(controller, "5", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED",
                                   "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    Core::DevicePtr unassigned = drive(controller, "6", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    Core::DevicePtr spare = drive(controller, "7", "ATTR_VALUE_DRIVE_TYPE_SPARE");
    Core::DevicePtr array = add(controller, "A", "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}});

    ControllerTree() {
        link(data, "ASSOCIATION_DATA_DRIVE", {array});
        link(transient, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {array});
        link(spare, "ASSOCIATION_SPARE_DRIVE", {array});
        link(array, "ASSOCIATION_SPARE_DRIVE", {spare});
    }
};

TEST(DriveGroups, AllListsEachKindInItsGroup) {
    CError::m_nErrorCode = 0;
    ControllerTree tree;
    Resolution r;
    r.startAt(tree.controller);
    EXPECT_TRUE(r.resolver.ResolvePhysicalDrives("all", "", false));
    // Spares, transient data drives, unassigned, HBA mode, 4K-native, data.
    EXPECT_EQ(r.devices(), (Names{"PD 1I:1:7", "PD 1I:1:2", "PD 1I:1:6", "PD 1I:1:3", "PD 1I:1:4", "PD 1I:1:5",
                                  "PD 1I:1:1"}));
    EXPECT_EQ(r.output(), "");
}

TEST(DriveGroups, AnArrayKeepsItsDataTransientAndSpareDrives) {
    CError::m_nErrorCode = 0;
    ControllerTree tree;
    Resolution r;
    r.startAt(tree.array);
    EXPECT_TRUE(r.resolver.ResolvePhysicalDrives("all", "A", false));
    // The 4K-native drive is of another type and is not searched.
    EXPECT_EQ(r.devices(), (Names{"PD 1I:1:1", "PD 1I:1:2", "PD 1I:1:7"}));
    EXPECT_EQ(r.resolver.GetArrayLabelFilter(), "A");
    EXPECT_TRUE(r.allUnrefreshed());
    EXPECT_EQ(r.output(), "");
}

TEST(DriveGroups, AStorageSystemIsSearchedWhole) {
    CError::m_nErrorCode = 0;
    Core::DevicePtr root = newRoot();
    Core::DevicePtr system = add(root, "SS", "ATTR_VALUE_TYPE_STORAGE_SYSTEM");
    Core::DevicePtr first = add(system, "AC1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    Core::DevicePtr second = add(system, "AC2", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    drive(first, "1", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    drive(second, "2", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    add(second, "TD", "ATTR_VALUE_TYPE_TAPE_DRIVE", {{"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BOX", "3"},
                                                    {"ATTR_NAME_BAY", "4"}});

    Resolution r;
    r.startAt(first);
    EXPECT_TRUE(r.resolver.ResolveTapeDrives("all"));
    EXPECT_EQ(r.devices(), Names{"Tape 2E:3:4"});

    r.startAt(first);
    EXPECT_TRUE(r.resolver.ResolvePhysicalDrives("all", "", false));
    EXPECT_EQ(r.devices(), (Names{"PD 1I:1:1", "PD 1I:1:2"}));

    // A controller straight below the root looks only below itself.
    ControllerTree plain;
    r.startAt(plain.controller);
    EXPECT_FALSE(r.resolver.ResolveTapeDrives("all"));
    EXPECT_EQ(r.output(), error("The specified controller does not have any tape drives identified by\n       'all'"));
    CError::m_nErrorCode = 0;
}

// Remote volumes keep their own numbers; one volume reached twice, or seen
// both as a logical drive and as a remote volume, is listed once.
TEST(RemoteVolumes, ListedOnceAndNamedByTheirOwnNumber) {
    CError::m_nErrorCode = 0;
    Core::DevicePtr root = newRoot();
    Core::DevicePtr controller = add(root, "AC", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    add(controller, "LD:0", "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
        {{"ATTR_NAME_DRIVE_NUMBER", "0"}, {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "L"}});
    const auto remote = [&](const char* id, const char* number, const char* volume) {
        add(controller, id, "ATTR_VALUE_TYPE_REMOTE_VOLUME",
            {{"ATTR_NAME_VOLUME_NUMBER", number}, {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", volume}});
    };
    remote("RV:2", "2", "R2");
    remote("RV:10", "10", "R10");
    remote("RV:10b", "10", "R10");
    remote("RV:3", "3", "L");

    const auto resolve = [&](const std::string& word) {
        Resolution r;
        r.startAt(controller);
        r.resolver.ResolveLogicalDrives(word);
        EXPECT_EQ(r.output(), "") << word;
        return r.devices();
    };
    EXPECT_EQ(resolve("all"), Names{"LD 1"});
    EXPECT_EQ(resolve("10"), Names{"Remote 10"});
    EXPECT_EQ(resolve("2"), Names{"Remote 2"});
    EXPECT_EQ(resolve("1"), Names{"LD 1"});
    DRXKCL_PRIVATE::_gIsOfflineCLI = true;
    EXPECT_EQ(resolve("all"), (Names{"LD 1", "Remote 2", "Remote 10"}));
    DRXKCL_PRIVATE::_gIsOfflineCLI = false;
}

} // namespace
