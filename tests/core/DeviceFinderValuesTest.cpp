// A search criterion matches a device whose attribute of that name has the
// criterion's text, whatever type each value is held as.

#include "FakeTree.h"

#include "core/DeviceFinder.h"

#include <gtest/gtest.h>

namespace {

using Core::AttributePair;
using Core::AttributeValue;
using Core::DevicePtr;

DevicePtr addDrive(const DevicePtr& controller, const std::string& id, const AttributeValue& slot) {
    DevicePtr drive(new fake::Drive(id));
    drive->SetAttribute(AttributePair("ATTR_NAME_SLOT", slot));
    controller->OnDeviceAdded(drive);
    return drive;
}

std::vector<std::string> idsOf(const Core::DeviceList& devices) {
    std::vector<std::string> ids;
    for (auto it = devices.begin(); it != devices.end(); ++it) ids.push_back((*it)->GetUniqueId());
    return ids;
}

TEST(DeviceFinder, CriteriaCompareTextsOfAnyHeldType) {
    fake::Tree tree = fake::MakeTree("C1");
    AttributeValue pointer;
    pointer = "5";  // held as the pointer itself
    addDrive(tree.controller, "number", AttributeValue(5u));
    addDrive(tree.controller, "text", AttributeValue("5"));
    addDrive(tree.controller, "padded", AttributeValue("05"));
    addDrive(tree.controller, "pointer", pointer);
    addDrive(tree.controller, "other", AttributeValue(6u));

    const struct {
        AttributeValue wanted;
        std::vector<std::string> found;
    } cases[] = {
        {AttributeValue("5"), {"number", "text", "pointer"}},
        {AttributeValue(5u), {"number", "text", "pointer"}},
        {AttributeValue(5), {"number", "text", "pointer"}},
        {AttributeValue("6"), {"other"}},
        {AttributeValue(""), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted.text());
        Core::DeviceFinder finder(tree.root);
        finder.AddCriterion(AttributePair("ATTR_NAME_SLOT", c.wanted));
        Core::DeviceList found;
        finder.FindAll(found, Core::DeviceFinder::DOWN);
        EXPECT_EQ(idsOf(found), c.found);
    }
}

TEST(DeviceFinder, EveryCriterionMustHold) {
    fake::Tree tree = fake::MakeTree("C1");
    DevicePtr first = addDrive(tree.controller, "first", AttributeValue("1"));
    DevicePtr second = addDrive(tree.controller, "second", AttributeValue("2"));
    second->SetAttribute(AttributePair("ATTR_NAME_BAY", AttributeValue("9")));

    Core::DeviceFinder both(tree.root);
    both.AddCriterion(AttributePair("ATTR_NAME_BAY", AttributeValue("9")));
    both.AddCriterion(AttributePair("ATTR_NAME_SLOT", AttributeValue("2")));
    EXPECT_TRUE(both.Find(Core::DeviceFinder::DOWN) == second);

    // The first criterion in name order fails on one drive, the second on
    // the other: neither matches.
    Core::DeviceFinder crossed(tree.root);
    crossed.AddCriterion(AttributePair("ATTR_NAME_BAY", AttributeValue("9")));
    crossed.AddCriterion(AttributePair("ATTR_NAME_SLOT", AttributeValue("1")));
    EXPECT_TRUE(crossed.Find(Core::DeviceFinder::DOWN).isNull());
    EXPECT_FALSE(crossed.Matches(first));
    EXPECT_FALSE(crossed.Matches(second));
}

// The type is the criterion every search asks first: whatever changes it,
// the search sees the type the device holds now.
TEST(DeviceFinder, TheTypeCriterionFollowsEveryChangeOfTheType) {
    fake::Tree tree = fake::MakeTree("C1");
    DevicePtr drive = addDrive(tree.controller, "drive", AttributeValue("1"));
    auto drivesFound = [&tree](const char* type) {
        Core::DeviceFinder finder(tree.root);
        finder.AddCriterion(AttributePair("ATTR_NAME_SLOT", AttributeValue("1")));
        finder.AddCriterion(AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, AttributeValue(type)));
        Core::DeviceList found;
        finder.FindAll(found, Core::DeviceFinder::DOWN);
        return idsOf(found);
    };
    const std::vector<std::string> none, one{"drive"};
    EXPECT_EQ(drivesFound(fake::kDriveType), one);

    drive->SetAttribute(AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, AttributeValue("OTHER")));
    EXPECT_EQ(drivesFound(fake::kDriveType), none);
    EXPECT_EQ(drivesFound("OTHER"), one);

    AttributeValue pointer;
    pointer = "HELD AS A POINTER";
    drive->SetAttribute(AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, pointer));
    EXPECT_EQ(drivesFound("HELD AS A POINTER"), one);

    drive->RemoveAttribute(Interface::KeelMod::Device::ATTR_NAME_TYPE);
    EXPECT_EQ(drivesFound("HELD AS A POINTER"), none);

    // Attribute sets copied and assigned carry their own type.
    Core::AttributeSource typed;
    typed.SetAttribute(AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, AttributeValue("ASSIGNED")));
    typed.SetAttribute(AttributePair("ATTR_NAME_SLOT", AttributeValue("1")));
    {
        Core::AttributeSource copy(typed);
        static_cast<Core::AttributeSource&>(*drive) = copy;
    }
    EXPECT_EQ(drivesFound("ASSIGNED"), one);
    typed.ClearAttributes();
    EXPECT_EQ(typed.TypeValue(), nullptr);
    EXPECT_EQ(drivesFound("ASSIGNED"), one);
    drive->ClearAttributes();
    EXPECT_EQ(drivesFound("ASSIGNED"), none);
}

} // namespace
