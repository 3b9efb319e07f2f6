#include "scripting/capture/DriveEntries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Scripting;

namespace {

class Node : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Node> {
public:
    explicit Node(std::string id, const std::map<std::string, std::string>& attributes) : m_id(std::move(id)) {
        for (const auto& [name, value] : attributes)
            SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }
    std::string UniqueIdImpl() override { return m_id; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override { return Core::OperationReturn(); }

private:
    std::string m_id;
};

Core::DevicePtr node(const std::string& id, const std::map<std::string, std::string>& attributes) {
    return Core::DevicePtr(new Node(id, attributes));
}

Core::DevicePtr drive(const std::string& bay, std::map<std::string, std::string> more = {}) {
    more.emplace("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    more.emplace("ATTR_NAME_PORT", "1I");
    more.emplace("ATTR_NAME_BOX", "1");
    more.emplace("ATTR_NAME_BAY", bay);
    return node("d" + bay, more);
}

void associate(const Core::DevicePtr& device, const std::string& name, const std::vector<Core::DevicePtr>& drives) {
    auto association = Core::AssociationPtr(new Core::DeviceAssociation(name));
    for (const auto& d : drives) association->OnDeviceAdded(d);
    device->OnAssociationAdded(association);
}

} // namespace

TEST(DriveEntries, EntryForms) {
    auto sas = drive("1", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
    auto bare = drive("2", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    auto none = drive("3", {{"ATTR_NAME_STATUS", "ODD"}});
    auto array = node("a", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    associate(array, "ASSOCIATION_DATA_DRIVE", {sas, bare, none});

    EXPECT_EQ(ListDriveEntries(array, "ASSOCIATION_DATA_DRIVE", false, false),
              (std::vector<std::string>{"1I:1:1", "1I:1:2", "1I:1:3"}));
    EXPECT_EQ(ListDriveEntries(array, "ASSOCIATION_DATA_DRIVE", false, true),
              (std::vector<std::string>{"1I:1:1;SAS", "1I:1:2;", "1I:1:3"}));
    EXPECT_TRUE(ListDriveEntries(array, "ASSOCIATION_SPARE_DRIVE", true, true).empty());

    const auto detailed = ListDriveEntries(array, "ASSOCIATION_DATA_DRIVE", true, true);
    ASSERT_EQ(detailed.size(), 3u);
    EXPECT_EQ(detailed[0].substr(0, 8), "1I:1:1 (");
    EXPECT_TRUE(detailed[0].ends_with(", SAS SMR)Failed")) << detailed[0];
    EXPECT_TRUE(detailed[1].ends_with(" SMR)")) << detailed[1];
    // A status shorter than its prefix shows no words.
    EXPECT_TRUE(detailed[2].ends_with(" SMR)")) << detailed[2];

    auto predictive = drive("4", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"}});
    EXPECT_EQ(DriveStatusText(predictive), "Predictive Failure");
}

TEST(DriveEntries, UnassignedSparesAndComments) {
    auto controller = node("c", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    controller->AddChild(drive("1", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}}));
    controller->AddChild(drive("2", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}}));
    auto fourK = drive("3", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}});
    fourK->SetAttribute(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")));
    controller->AddChild(fourK);
    EXPECT_EQ(ListUnassignedDrives(controller), std::vector<std::string>{"1I:1:1"});
    EXPECT_EQ(ListUnassignedDrivesOfType(controller, false, false, true), std::vector<std::string>{"1I:1:3"});

    auto shared = drive("7");
    auto arrayA = node("A", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "A"},
                             {"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"}});
    auto arrayB = node("B", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "B"},
                             {"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"}});
    auto arrayC = node("C", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "C"},
                             {"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"}});
    associate(arrayA, "ASSOCIATION_SPARE_DRIVE", {shared});
    associate(arrayB, "ASSOCIATION_SPARE_DRIVE", {shared, drive("8")});
    associate(arrayC, "ASSOCIATION_SPARE_DRIVE", {drive("9")});
    controller->AddChild(arrayA);
    controller->AddChild(arrayB);
    controller->AddChild(arrayC);
    EXPECT_EQ(ListSpareDrives(controller, "C"), (std::vector<std::string>{"1I:1:7", "1I:1:7", "1I:1:8"}));
    EXPECT_EQ(ListSpareDrives(controller, "A"), (std::vector<std::string>{"1I:1:7", "1I:1:8"}));

    auto failedData = drive("1", {{"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL"}});
    auto failedSpare = drive("5", {{"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL"}});
    auto array = node("x", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    associate(array, "ASSOCIATION_SPARE_DRIVE", {failedSpare});
    associate(array, "ASSOCIATION_DATA_DRIVE", {drive("2"), failedData});
    EXPECT_EQ(ListUnauthenticatedDriveComments(array),
              (std::vector<std::string>{
                  "; The data hard drive located at: 1I:1:1 could not be authenticated as a genuine QZR hard drive.\n",
                  "; The spare hard drive located at: 1I:1:5 could not be authenticated as a genuine QZR hard drive.\n"}));
}

TEST(DriveEntries, ArrayDriveTypes) {
    struct Case {
        std::vector<std::map<std::string, std::string>> drives;
        const char* keyword;
        const char* display;
    };
    const std::string none = "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE";
    const Case cases[] = {
        {{{}, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
               {"ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT", none}}},
         "SAS", "SAS"},
        {{{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
           {"ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT", "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM"}}},
         "SASSMR", "SAS SMR"},
        {{{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}}}, "SATASMR", nullptr},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        auto array = node("a", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
        std::vector<Core::DevicePtr> drives;
        int bay = 1;
        for (const auto& attributes : c.drives) drives.push_back(drive(std::to_string(bay++), attributes));
        associate(array, "ASSOCIATION_DATA_DRIVE", drives);
        EXPECT_EQ(AssociationDriveType(array, "ASSOCIATION_DATA_DRIVE", false), c.keyword);
        if (c.display) { EXPECT_EQ(AssociationDriveType(array, "ASSOCIATION_DATA_DRIVE", true), c.display); }
    }
}
