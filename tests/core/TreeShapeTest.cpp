// Searches by type may reuse what they found while the tree's shape count
// stands still: every change that can alter such a search moves it, and the
// frequent changes that cannot (other attributes, results) leave it alone.

#include "FakeTree.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Core::AttributePair;
using Core::AttributeValue;
using Core::DevicePtr;

constexpr const char* kType = Interface::KeelMod::Device::ATTR_NAME_TYPE;

bool moves(const std::function<void()>& change) {
    const std::uint64_t before = Core::TreeShapeGeneration();
    change();
    return Core::TreeShapeGeneration() != before;
}

TEST(TreeShape, ChangesThatAlterATypeSearchMoveTheCountOthersDoNot) {
    fake::Tree tree = fake::MakeTree("C1");
    DevicePtr drive(new fake::Drive("D1"));

    EXPECT_TRUE(moves([&] { tree.controller->OnDeviceAdded(drive); }));
    EXPECT_TRUE(moves([&] { tree.controller->OnDeviceAdded(DevicePtr(new fake::Drive("D1"))); }));  // found again
    EXPECT_TRUE(moves([&] { drive->SetAttribute(AttributePair(kType, AttributeValue("ATTR_VALUE_TYPE_OTHER"))); }));
    EXPECT_TRUE(moves([&] { drive->RemoveAttribute(kType); }));
    EXPECT_TRUE(moves([&] { Core::Device::DeleteChildren(tree.controller); }));
    EXPECT_TRUE(moves([&] { tree.controller->OnDeviceAdded(drive); }));
    EXPECT_TRUE(moves([&] { tree.controller->OnDeviceDeleted(drive); }));

    EXPECT_FALSE(moves([&] { drive->SetAttribute(AttributePair("ATTR_NAME_SLOT", AttributeValue("3"))); }));
    EXPECT_FALSE(moves([&] { drive->RemoveAttribute("ATTR_NAME_SLOT"); }));
    EXPECT_FALSE(moves([&] {
        Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
        result = Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    }));
}

} // namespace
