#include "scripting/helpers/DeviceReferences.h"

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

Core::DevicePtr logicalDrive(const std::string& number, const std::string& identifier) {
    return node("ld" + number, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
                                {"ATTR_NAME_DRIVE_NUMBER", number},
                                {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", identifier}});
}

const std::string kId0 = "600508B1001C5E0A10000000000000A0";
const std::string kId1 = "600508B1001C5E0A10000000000000A1";

std::vector<std::string> ids(const std::vector<Core::DevicePtr>& devices) {
    std::vector<std::string> out;
    for (const auto& d : devices) out.push_back(d->GetUniqueId());
    return out;
}

} // namespace

TEST(DeviceReferences, DriveLocations) {
    EXPECT_EQ(JoinDriveLocation({"1I", "1", "5", "9"}), "1I:1:5");
    EXPECT_EQ(JoinDriveLocation({"2"}), "2");
    EXPECT_EQ(JoinDriveLocation({}), "");

    auto controller = node("c", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    EXPECT_FALSE(FirstDriveHasPort(controller, false));
    EXPECT_FALSE(FirstDriveHasBoxAndBay(controller, false));
    auto enclosure = node("e", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}});
    controller->AddChild(enclosure);
    enclosure->AddChild(node("d1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_BOX", "1"}}));
    enclosure->AddChild(node("d2", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                                    {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "2"}}));
    EXPECT_FALSE(FirstDriveHasPort(controller, false));
    EXPECT_FALSE(FirstDriveHasBoxAndBay(controller, false));
    EXPECT_FALSE(FirstDriveHasPort(controller, true));
}

TEST(DeviceReferences, LogicalDriveNumbersAndIdentifiers) {
    auto controller = node("c", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    auto array = node("a", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    controller->AddChild(array);
    array->AddChild(logicalDrive("0", kId0));
    array->AddChild(logicalDrive("1", kId1));

    struct Case {
        std::string reference;
        std::string identifier;
    };
    const Case toIdentifier[] = {
        {"1", kId0}, {" 2", kId1}, {"0", ""}, {"7", ""}, {kId1.substr(1), ""}, {kId0, kId0},
        {"00000000000000000000000000000001", "00000000000000000000000000000001"},
    };
    for (const auto& c : toIdentifier) EXPECT_EQ(LogicalDriveUniqueId(controller, c.reference), c.identifier) << c.reference;

    const Case toNumber[] = {
        {kId1, kId1},
        {"00000000000000000000000000000000", ""},
        {"", ""},
        {"600508B1", ""},
    };
    for (const auto& c : toNumber) EXPECT_EQ(LogicalDriveScriptNumber(controller, c.reference), c.identifier) << c.reference;
    auto shortIds = node("c2", {});
    shortIds->AddChild(logicalDrive("4", "17"));
    EXPECT_EQ(LogicalDriveScriptNumber(shortIds, "17"), "5");

    // A logical drive that offers no extension says nothing.
    EXPECT_EQ(ExtendMaximumBlocks(logicalDrive("9", kId0)), "");
    EXPECT_EQ(ExtendMaximumBlocks(nullptr), "");
}

TEST(DeviceReferences, DecrementDecimalText) {
    const std::pair<const char*, const char*> cases[] = {{"3", "2"}, {"2.5", "1"}, {"", "-1"}, {"0x10", "15"}};
    for (const auto& [text, result] : cases) EXPECT_EQ(DecrementDecimalText(text), result) << text;
}

TEST(DeviceReferences, RelatedDevicesAndCapitalize) {
    auto array = node("a", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    auto drive = [](const std::string& id) { return node(id, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}}); };
    auto spares = Core::AssociationPtr(new Core::DeviceAssociation("ASSOCIATION_SPARE_DRIVE"));
    spares->OnDeviceAdded(drive("spare"));
    auto data = Core::AssociationPtr(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    data->OnDeviceAdded(drive("data1"));
    data->OnDeviceAdded(drive("data2"));
    auto other = Core::AssociationPtr(new Core::DeviceAssociation("ASSOCIATION_OTHER"));
    other->OnDeviceAdded(drive("elsewhere"));
    array->OnAssociationAdded(spares);
    array->OnAssociationAdded(data);
    array->OnAssociationAdded(other);
    array->AddChild(logicalDrive("0", kId0));
    EXPECT_EQ(ids(RelatedDevices(array, "")), (std::vector<std::string>{"spare", "data1", "data2", "ld0"}));
    EXPECT_EQ(ids(RelatedDevices(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")), std::vector<std::string>{"ld0"});

    const std::pair<const char*, const char*> words[] = {
        {"FAILED", "Failed"}, {"predictive failure", "Predictive Failure"}, {"a  b", "A  B"},
        {"1st try again", "1st Try Again"}, {"", ""},
    };
    for (const auto& [text, result] : words) {
        std::string value = text;
        Capitalize(value);
        EXPECT_EQ(value, result);
    }

    auto bareRoot = node("root", {});
    EnableScriptingCapability(bareRoot);
    EnableOfflineCapability(bareRoot);
    EnableSplitJoinCapability(bareRoot);
    EnableCommandCache(bareRoot);
    EnableScriptingCapability(nullptr);
}
