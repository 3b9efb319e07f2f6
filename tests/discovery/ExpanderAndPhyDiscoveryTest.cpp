// Expander and phy discovery on the simulated machine: where each expander
// lands (controller, enclosure, nowhere), what it carries, the phys of
// drives, expanders and enclosure processors, and what failing identify
// commands leave.

#include "support/SimControllerTree.h"

#include "core/Filter.h"
#include "discovery/DiscoverExpander.h"
#include "discovery/DiscoverPhy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using simtree::Tree;

// Drives 0-1 in the box on 1E, drive 2 on 1I; the enclosure processor is
// device 3, the controller's own expander 4, the enclosure's expander 5 and
// another of the controller's 6.
constexpr const char* kTopology =
    "controller ports=1I,1E\n"
    "enclosure port=1E box=1 bays=4\n"
    "drive port=1E box=1 bay=1-2 size=300GB\n"
    "drive port=1I bay=1 size=300GB interface=sata\n"
    "expander port=1I box=0 phys=24\n"
    "expander port=1E box=1 phys=300 vendor=VELAR model=\"12G EXPANDER\" firmware=2.10\n"
    "expander port=1I box=0 phys=8\n";

template <class T> std::vector<Core::DevicePtr> childrenOf(const Core::DevicePtr& parent) {
    std::vector<Core::DevicePtr> found;
    for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
        if (dynamic_cast<T*>(it->get())) found.push_back(*it);
    return found;
}

Core::DevicePtr addEnclosure(Tree& tree, const char* boxIndex) {
    Core::DevicePtr enclosure(new Schema::StorageEnclosure(1, "SIME11E1", "SIME11E1", 0x10));
    if (boxIndex)
        enclosure->SetAttribute(Core::AttributePair("ATTR_NAME_BOX_INDEX", Core::AttributeValue(boxIndex)));
    tree.controller->OnDeviceAdded(enclosure);
    return enclosure;
}

std::string attr(const Core::DevicePtr& device, const char* name) {
    return device->GetValueAsString(name);
}

TEST(ExpanderDiscovery, ControllerExpandersCarryTheirIdentifyData) {
    Tree tree(kTopology);
    Operations::DiscoverExpander operation;
    ASSERT_TRUE(operation.visit(tree.arrayController()).IsSuccess());
    auto expanders = childrenOf<Schema::Expander>(tree.controller);
    ASSERT_EQ(expanders.size(), 2u);
    const Core::DevicePtr& first = expanders[0];
    EXPECT_EQ(attr(first, "ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_EXPANDER");
    EXPECT_EQ(attr(first, "ATTR_NAME_UNIQUE_ID"), "AC:SIM1,E:4");
    EXPECT_EQ(attr(first, "ATTR_NAME_DEVICE_NUMBER"), "4");
    EXPECT_EQ(attr(first, "ATTR_NAME_PORT"), "1I");
    EXPECT_FALSE(first->HasAttribute("ATTR_NAME_BOX"));        // box 0
    EXPECT_EQ(attr(first, "ATTR_NAME_VENDOR_ID"), "SIMEXP  "); // untrimmed
    EXPECT_EQ(attr(first, "ATTR_NAME_PRODUCT_ID"), "SIM EXPANDER");
    EXPECT_EQ(attr(first, "ATTR_NAME_FIRMWARE_REVISION"), "0100");
    EXPECT_EQ(attr(first, "ATTR_NAME_WWID").size(), 16u);
    EXPECT_EQ(attr(first, "ATTR_NAME_WWID").substr(0, 8), "50014C50");
    EXPECT_FALSE(first->HasAttribute("ATTR_NAME_ACTIVE_PATH_PORT"));
    EXPECT_EQ(attr(expanders[1], "ATTR_NAME_UNIQUE_ID"), "AC:SIM1,E:6");

    // With multi-path support the active path shows; a second run keeps the
    // same objects and refreshes them.
    tree.setOnController("ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE");
    ASSERT_TRUE(operation.visit(tree.arrayController()).IsSuccess());
    auto again = childrenOf<Schema::Expander>(tree.controller);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].get(), first.get());
    EXPECT_EQ(attr(first, "ATTR_NAME_ACTIVE_PATH_PORT"), "1I");
    EXPECT_EQ(attr(first, "ATTR_NAME_ACTIVE_PATH_BOX"), "0");
}

TEST(ExpanderDiscovery, EnclosureExpandersGoToTheEnclosureOfTheirBoxIndex) {
    struct Case {
        const char* boxIndex;
        std::size_t expanders;
    };
    const Case cases[] = {{"0", 1}, {"5", 0}, {"256", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxIndex);
        Tree tree(kTopology);
        Core::DevicePtr enclosure = addEnclosure(tree, c.boxIndex);
        Operations::DiscoverExpander operation;
        ASSERT_TRUE(operation.visit(static_cast<Schema::StorageEnclosure&>(*enclosure)).IsSuccess());
        auto expanders = childrenOf<Schema::Expander>(enclosure);
        ASSERT_EQ(expanders.size(), c.expanders);
        EXPECT_TRUE(childrenOf<Schema::Expander>(tree.controller).empty());
        if (c.expanders == 0) continue;
        EXPECT_EQ(attr(expanders[0], "ATTR_NAME_UNIQUE_ID"), "AC:SIM1,E:5");
        EXPECT_EQ(attr(expanders[0], "ATTR_NAME_PORT"), "1E");
        EXPECT_EQ(attr(expanders[0], "ATTR_NAME_BOX"), "1");
        EXPECT_EQ(attr(expanders[0], "ATTR_NAME_VENDOR_ID"), "VELAR   ");
        EXPECT_EQ(attr(expanders[0], "ATTR_NAME_PRODUCT_ID"), "12G EXPANDER");
        EXPECT_EQ(attr(expanders[0], "ATTR_NAME_FIRMWARE_REVISION"), "2.10");
    }

    // An enclosure outside any controller cannot be asked.
    Core::DevicePtr lone(new Schema::StorageEnclosure(1, "X", "X", 0x10));
    Operations::DiscoverExpander operation;
    EXPECT_EQ(
        operation.visit(static_cast<Schema::StorageEnclosure&>(*lone)).GetValueAsString("ATTR_NAME_STATUS"),
        "ATTR_VALUE_STATUS_FAILURE");
}

TEST(ExpanderDiscovery, AFailingIdentifyEndsTheWalk) {
    Tree tree(std::string(kTopology) + "fault bmic=0x15 target=device:5 times=always\n");
    Operations::DiscoverExpander operation;
    Core::OperationReturn result = operation.visit(tree.arrayController());
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    auto expanders = childrenOf<Schema::Expander>(tree.controller);
    ASSERT_EQ(expanders.size(), 1u); // 4 found, 5 failed, 6 never asked
    EXPECT_EQ(attr(expanders[0], "ATTR_NAME_DEVICE_NUMBER"), "4");
}

TEST(ExpanderDiscovery, FilterAnswersByDeviceType) {
    Tree tree(kTopology);
    struct Case {
        Core::DevicePtr device;
        bool available;
    };
    const Case cases[] = {
        {tree.controller, true},
        {addEnclosure(tree, "0"), true},
        {addEnclosure(tree, nullptr), false},
        {Core::DevicePtr(new Schema::PhysicalDrive("", 0, 0)), false},
    };
    Operations::DiscoverExpander operation;
    for (const Case& c : cases) {
        SCOPED_TRACE(attr(c.device, "ATTR_NAME_TYPE"));
        Core::FilterReturn verdict = operation.pFilterImpl()->Apply(c.device);
        EXPECT_EQ(verdict.IsAvailable(), c.available);
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"),
                  c.available ? "" : "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    }
}

struct PhyExpected {
    unsigned number;
    const char* status;
    const char* type;
    const char* index;
    const char* negotiated;
    const char* maximum;
};

void expectPhys(const Core::DevicePtr& parent, std::size_t count, const std::vector<PhyExpected>& expected) {
    auto phys = childrenOf<Schema::Phy>(parent);
    ASSERT_EQ(phys.size(), count);
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "phy " << e.number);
        const Core::DevicePtr& phy = phys[e.number];
        EXPECT_EQ(attr(phy, "ATTR_NAME_PHY_NUMBER"), std::to_string(e.number));
        EXPECT_EQ(attr(phy, "ATTR_NAME_UNIQUE_ID"),
                  attr(parent, "ATTR_NAME_UNIQUE_ID") + ",PY:" + std::to_string(e.number));
        EXPECT_EQ(attr(phy, "ATTR_NAME_STATUS"), e.status);
        EXPECT_EQ(attr(phy, "ATTR_NAME_ATTACHED_DEVICE_TYPE"), e.type);
        EXPECT_EQ(attr(phy, "ATTR_NAME_ATTACHED_BMIC_INDEX"), e.index);
        EXPECT_EQ(attr(phy, "ATTR_NAME_NEGOTIATED_LINK_RATE"), e.negotiated);
        EXPECT_EQ(attr(phy, "ATTR_NAME_MAXIMUM_LINK_RATE"), e.maximum);
    }
}

constexpr const char* kOk = "ATTR_VALUE_STATUS_OK";
constexpr const char* kNotAttached = "ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED";
constexpr const char* kNeg12 = "ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS";
constexpr const char* kNeg6 = "ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS";
constexpr const char* kNegUnknown = "ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN";
constexpr const char* kMax12 = "ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS";
constexpr const char* kMax6 = "ATTR_VALUE_MAXIMUM_LINK_RATE_6_0_GBPS";

TEST(PhyDiscovery, DrivesAndExpandersGetOnePhyPerReportedPhy) {
    Tree tree(kTopology);
    Core::DevicePtr sasDrive(new Schema::PhysicalDrive("", 0, 0));
    Core::DevicePtr sataDrive(new Schema::PhysicalDrive("", 2, 0));
    tree.controller->OnDeviceAdded(sasDrive);
    tree.controller->OnDeviceAdded(sataDrive);
    Operations::DiscoverPhy operation;
    ASSERT_TRUE(operation.visit(static_cast<Schema::PhysicalDrive&>(*sasDrive)).IsSuccess());
    ASSERT_TRUE(operation.visit(static_cast<Schema::PhysicalDrive&>(*sataDrive)).IsSuccess());
    // The SAS drive's first phy links to the enclosure's expander (device 5);
    // its second waits for a second path.
    expectPhys(sasDrive, 2,
               {{0, kOk, "2", "5", kNeg12, kMax12}, {1, kNotAttached, "255", "0", kNegUnknown, kMax12}});
    // The SATA drive hangs on the controller itself.
    expectPhys(sataDrive, 1, {{0, kOk, "1", "65535", kNeg6, kMax6}});

    Core::DevicePtr enclosure = addEnclosure(tree, "0");
    Operations::DiscoverExpander expanders;
    ASSERT_TRUE(expanders.visit(tree.arrayController()).IsSuccess());
    ASSERT_TRUE(expanders.visit(static_cast<Schema::StorageEnclosure&>(*enclosure)).IsSuccess());
    auto own = childrenOf<Schema::Expander>(tree.controller);
    auto boxed = childrenOf<Schema::Expander>(enclosure);
    ASSERT_EQ(own.size(), 2u);
    ASSERT_EQ(boxed.size(), 1u);
    ASSERT_TRUE(operation.visit(static_cast<Schema::Expander&>(*own[0])).IsSuccess());
    expectPhys(own[0], 24,
               {{0, kNotAttached, "255", "0", kNegUnknown, kMax12},
                {23, kNotAttached, "255", "0", kNegUnknown, kMax12}});
    // 300 phys claimed, 256 held by the reply.
    ASSERT_TRUE(operation.visit(static_cast<Schema::Expander&>(*boxed[0])).IsSuccess());
    expectPhys(boxed[0], 256,
               {{0, kOk, "1", "0", kNeg12, kMax12},
                {1, kOk, "1", "1", kNeg12, kMax12},
                {2, kNotAttached, "255", "0", kNegUnknown, kMax12},
                {255, kNotAttached, "255", "0", kNegUnknown, kMax12}});
}

TEST(PhyDiscovery, AFailingIdentifyLeavesTheDeviceWithoutPhys) {
    DescriptorFields fields;
    fields[Descriptor::kDeviceNumber] = "3"; // the enclosure processor
    const std::string descriptor = BuildDeviceDescriptor(fields);
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "answering");
        Tree tree(std::string(kTopology) + (failing ? "fault bmic=0x15 target=device:3 times=always\n" : ""));
        Core::DevicePtr sep(new Schema::SEP(descriptor));
        tree.controller->OnDeviceAdded(sep);
        Operations::DiscoverPhy operation;
        Core::OperationReturn result = operation.visit(static_cast<Schema::SEP&>(*sep));
        // The processor reports no phys: success without children either way.
        EXPECT_EQ(result.IsSuccess(), !failing);
        if (failing) { EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE"); }
        EXPECT_TRUE(childrenOf<Schema::Phy>(sep).empty());
    }
}

} // namespace
