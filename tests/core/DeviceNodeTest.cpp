#include "FakeTree.h"

#include "core/Capability.h"
#include "core/DeviceOperation.h"

#include "common/DebugLog.h"
#include "common/OutputStream.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

using Core::AttributePair;
using Core::AttributeValue;
using Core::CapabilityPtr;
using Core::DeviceOperation;
using Core::DevicePtr;
using Strings = std::vector<std::string>;
using CapabilityNames = Interface::KeelMod::Capability;

namespace {

// A device that cannot have children.
class Plain : public Common::CloneableInherit<Core::Device, DevicePtr, Plain> {
public:
    explicit Plain(const std::string& id) : m_id(id) {}
    std::string UniqueIdImpl() override { return m_id; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override {
        return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }

private:
    std::string m_id;
};

class Probe : public DeviceOperation {
public:
    explicit Probe(std::int32_t category = CATEGORY_WRITE, const char* name = "OPERATION_PROBE")
        : DeviceOperation(0), m_category(category), m_name(name) {}
    std::string NameImpl() const override { return m_name; }
    std::int32_t CategoryImpl() const override { return m_category; }
    Core::OperationReturn visit(Core::Device&) override {
        ++runs;
        return Core::OperationReturn();
    }
    CapabilityPtr BuildCapability(DevicePtr) override { return build ? build() : CapabilityPtr(new Core::Capability()); }

    int runs = 0;
    std::function<CapabilityPtr()> build;

private:
    std::int32_t m_category;
    std::string m_name;
};

Strings ids(const DevicePtr& device) { return fake::ChildIds(device); }

struct Collector : Core::VisitorDevice {
    Strings seen;
    Core::OperationReturn visit(Core::Device& device) override {
        seen.push_back(device.GetUniqueId());
        return Core::OperationReturn();
    }
};

CapabilityPtr makeClass(const char* argument, const char* action, const char* range = CapabilityNames::ATTR_VALUE_INSTANCE_RANGE_CLOSED) {
    return CapabilityPtr(new Core::CapabilityClass(AttributeValue(argument),
                                                   AttributeValue(CapabilityNames::ATTR_VALUE_INSTANCE_TYPE_STRING),
                                                   AttributeValue(CapabilityNames::ATTR_VALUE_CARDINALITY_SINGLE),
                                                   AttributeValue(action), AttributeValue(range)));
}

CapabilityPtr addInstance(const CapabilityPtr& klass, const char* value, bool isDefault = false) {
    CapabilityPtr instance(new Core::CapabilityInstance(AttributeValue(value), isDefault, false));
    klass->OnCapabilityAdded(instance);
    return instance;
}

Strings arguments(const DeviceOperation& operation) {
    Strings result;
    for (auto it = operation.ArgumentsBegin(); it != operation.ArgumentsEnd(); ++it)
        result.push_back(std::to_string(it->first) + " " + it->second.first + "=" + it->second.second.text());
    return result;
}

DeviceOperation::Argument absolute(const char* name, const char* value) {
    return DeviceOperation::Argument(DeviceOperation::ACTION_ABSOLUTE_SET, AttributePair(name, AttributeValue(value)));
}

} // namespace

TEST(DeviceNode, APlainDeviceHasNoChildrenAndMatchesAnyDevice) {
    DevicePtr plain(new Plain("P"));
    DevicePtr other(new Plain("Q"));
    EXPECT_FALSE(plain->AddChild(other));
    EXPECT_TRUE(plain->ChildrenBegin() == plain->ChildrenEnd());
    EXPECT_TRUE(plain->IsSameDevice(other.get()));
    EXPECT_FALSE(plain->HasChild(other));
    Collector collector;
    plain->Accept(collector);
    EXPECT_EQ(collector.seen, (Strings{"P"}));

    // The given device's IsSameDevice is asked about each child, not the reverse.
    DevicePtr controller(new fake::Controller("C"));
    controller->OnDeviceAdded(DevicePtr(new fake::Drive("D")));
    EXPECT_TRUE(controller->HasChild(plain));
    EXPECT_FALSE(controller->HasChild(DevicePtr(new fake::Drive("E"))));
    EXPECT_TRUE(controller->HasChild(DevicePtr(new fake::Drive("D"))));
}

TEST(DeviceNode, RemovingAChildDetachesAndMarksItsWholeSubtree) {
    DevicePtr controller(new fake::Controller("C"));
    DevicePtr d1(new fake::Drive("D1"));
    DevicePtr d2(new fake::Drive("D2"));
    DevicePtr g1(new fake::Drive("G1"));
    DevicePtr g2(new fake::Drive("G2"));
    controller->OnDeviceAdded(d1);
    controller->OnDeviceAdded(d2);
    d1->OnDeviceAdded(g1);
    d1->OnDeviceAdded(g2);
    EXPECT_TRUE(g1->TreeLock() == controller->TreeLock());
    EXPECT_EQ(g1->GetValueAsString("ATTR_NAME_UNIQUE_ID"), "G1");

    auto next = controller->OnDeviceDeleted(d1);
    ASSERT_TRUE(next != controller->ChildrenEnd());
    EXPECT_TRUE(*next == d2);
    EXPECT_EQ(ids(controller), (Strings{"D2"}));
    EXPECT_TRUE(ids(d1).empty());
    EXPECT_TRUE(d1->GetParent().isNull());
    // The caller marks the child itself; its subtree is marked here.
    EXPECT_TRUE(d1->IsPresent());
    for (const DevicePtr& grandchild : {g1, g2}) {
        EXPECT_FALSE(grandchild->IsPresent());
        EXPECT_FALSE(grandchild->HasParent());
        EXPECT_TRUE(grandchild->SharedFromThis().isNull());
    }
    // Removing a device that is not a child changes nothing.
    EXPECT_TRUE(controller->RemoveChild(g1) == controller->ChildrenEnd());
    EXPECT_EQ(ids(controller), (Strings{"D2"}));

    Core::Device::DeleteChildren(controller);
    EXPECT_TRUE(ids(controller).empty());
    EXPECT_FALSE(d2->IsPresent());
}

TEST(DeviceNode, SharedFromThisIsTheParentsEntryWhereverTheChildGoes) {
    // A parent's own pointer is its entry in the root: the root keeps both.
    DevicePtr root(new fake::Controller("R"));
    DevicePtr first(new fake::Controller("C1"));
    DevicePtr second(new fake::Controller("C2"));
    root->OnDeviceAdded(first);
    root->OnDeviceAdded(second);
    DevicePtr drive(new fake::Drive("D"));
    DevicePtr other(new fake::Drive("E"));
    first->OnDeviceAdded(other);
    first->OnDeviceAdded(drive);
    DevicePtr self = drive->SharedFromThis();
    EXPECT_TRUE(self == drive);
    EXPECT_EQ(drive.useCount(), 3u);   // the test, the parent's entry and self
    EXPECT_TRUE(other->GetParent() == first);

    // Taken out of the list alone, the parent pointer stays: nothing is found.
    first->RemoveChild(drive);
    EXPECT_TRUE(drive->HasParent());
    EXPECT_TRUE(drive->SharedFromThis().isNull());

    // Into another parent, then moved to the end of that one's list.
    second->OnDeviceAdded(drive);
    EXPECT_TRUE(drive->GetParent() == second);
    EXPECT_TRUE(drive->SharedFromThis() == drive);
    DevicePtr third(new fake::Drive("F"));
    second->OnDeviceAdded(third);
    second->RemoveChild(drive);
    second->AddChild(drive);
    EXPECT_EQ(ids(second), (Strings{"F", "D"}));
    EXPECT_TRUE(drive->SharedFromThis() == drive);
    EXPECT_TRUE(third->SharedFromThis() == third);

    // A parent that goes leaves its children nothing to point into.
    DevicePtr kept(new fake::Drive("K"));
    {
        DevicePtr gone(new fake::Controller("C3"));
        gone->OnDeviceAdded(kept);
        EXPECT_TRUE(kept->SharedFromThis() == kept);
    }
    EXPECT_EQ(kept.useCount(), 1u);
}

TEST(DeviceNode, ADeletedDevicePerformsNothingAndLogsItsResult) {
    DevicePtr controller(new fake::Controller("C"));
    DevicePtr drive(new fake::Drive("D"));
    controller->OnDeviceAdded(drive);
    Core::Device::DeleteChildren(controller);
    ASSERT_FALSE(drive->IsPresent());

    auto* buffer = new Common::OutputStreamToBuffer();
    DebugLogAddStream(1, Common::shared_ptr<Common::OutputStream>(buffer));
    Common::shared_ptr<Probe> probe(new Probe());
    probe->SetArgument(absolute("ATTR_NAME_X", "1"));
    Core::OperationReturn result = drive->PerformOperation(probe);
    std::string text = buffer->getString();
    DebugLogClear();

    EXPECT_EQ(probe->runs, 0);
    EXPECT_TRUE(probe->ArgumentsBegin() == probe->ArgumentsEnd());
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_DELETED");
    // Each line starts with "[YYYY-MM-DD HH:MM:SS] ".
    std::string lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines += text.substr(at + 22, end - at - 22) + "|";
        at = end + 1;
    }
    EXPECT_EQ(lines, "ATTR_NAME_OPERATION_NAME = OPERATION_PROBE|"
                     "ATTR_NAME_STATUS = ATTR_VALUE_STATUS_DEVICE_DELETED|"
                     "ATTR_NAME_UNIQUE_ID = D||");

    // An operation that stands in no list of the device runs all the same.
    EXPECT_TRUE(controller->PerformOperation(probe).IsSuccess());
    EXPECT_EQ(probe->runs, 1);
    EXPECT_TRUE(controller->GetOperation("OPERATION_PROBE").isNull());
    EXPECT_TRUE(controller->GetUnavailableOperation("OPERATION_PROBE").isNull());
    EXPECT_FALSE(controller->HasUnavailableOperation(""));

    // No operation at all: nothing runs and the device answers all the same.
    Core::OperationReturn none = controller->PerformOperation(Core::OperationPtr());
    EXPECT_EQ(none.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
    EXPECT_EQ(none.GetValueAsString("ATTR_NAME_UNIQUE_ID"), "C");
}

TEST(DeviceNode, AssociationsRemoveOnlyWhatTheyHold) {
    DevicePtr a(new Plain("A"));
    DevicePtr b(new Plain("B"));
    Core::DeviceAssociation association("ASSOCIATION_X");
    EXPECT_EQ(association.DeviceCount(), 0u);
    association.OnDeviceAdded(a);
    // Another device that IsSameDevice would match is not the held one.
    EXPECT_TRUE(association.OnDeviceDeleted(b) == association.DevicesEnd());
    EXPECT_EQ(association.DeviceCount(), 1u);

    DevicePtr owner(new fake::Controller("C"));
    owner->RemoveAssociation("ASSOCIATION_X");
    Core::AssociationPtr stranger(new Core::DeviceAssociation("ASSOCIATION_X"));
    EXPECT_TRUE(owner->OnAssociationDeleted(stranger) == owner->AssociationsEnd());
    EXPECT_TRUE(owner->FindAssociation("ASSOCIATION_X").isNull());
}

TEST(OperationContext, KindsAndValues) {
    struct Case {
        std::int32_t kind;
        bool valid;
        bool kind2;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {3, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Core::OperationContext context(c.kind);
        EXPECT_EQ(context.IsValidKind(), c.valid);
        EXPECT_EQ(context.IsKind2(), c.kind2);
    }
    Core::OperationContext context(1);
    const std::string& key = Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID;
    EXPECT_EQ(key, "ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID");
    EXPECT_FALSE(context.HasValue(key));
    EXPECT_EQ(context.GetValue(key), "");
    context.SetValue(key, "C1");
    context.SetValue(key, "C2");
    EXPECT_TRUE(context.HasValue(key));
    EXPECT_EQ(context.GetValue(key), "C2");
    context.SetKind(2);
    EXPECT_TRUE(context.IsKind2());
    EXPECT_EQ(Core::DefaultOperationContext()->GetKind(), 1);
}

TEST(DeviceOperation, EmptyValuesAccumulateAndEqualityIsNameAndCategory) {
    Probe operation;
    const DeviceOperation::Argument empty(DeviceOperation::ACTION_ABSOLUTE_SET,
                                          AttributePair("A", AttributeValue(Common::Any())));
    operation.SetArgument(empty);
    operation.SetArgument(empty);
    EXPECT_EQ(arguments(operation), (Strings{"8 A=", "8 A="}));
    operation.RemoveArgument(empty);
    EXPECT_EQ(arguments(operation).size(), 2u);
    operation.SetArgument(absolute("B", "1"));
    operation.RemoveArgument(absolute("B", "1"));
    EXPECT_FALSE(operation.HasArgument("B"));
    // Same text, other held type: another value.
    operation.SetArgument(DeviceOperation::Argument(DeviceOperation::ACTION_ABSOLUTE_SET, AttributePair("N", AttributeValue(5))));
    operation.SetArgument(absolute("N", "5"));
    EXPECT_EQ(arguments(operation), (Strings{"8 A=", "8 A=", "8 N=5", "8 N=5"}));

    EXPECT_TRUE(Probe(DeviceOperation::CATEGORY_READ) == Probe(DeviceOperation::CATEGORY_READ));
    EXPECT_FALSE(Probe(DeviceOperation::CATEGORY_READ) == Probe(DeviceOperation::CATEGORY_WRITE));
    EXPECT_FALSE(Probe(DeviceOperation::CATEGORY_READ) == Probe(DeviceOperation::CATEGORY_READ, "OPERATION_OTHER"));

    Core::OperationContextPtr context(new Core::OperationContext(2));
    operation.SetOperationContext(context);
    EXPECT_TRUE(operation.GetOperationContext() == context);
}

TEST(DeviceOperation, ValidateArgumentsWalksOnlyChosenInstances) {
    // RAID: absolute, "1" and "5" listed, no default; "1" opens MIRROR
    // (absolute, default "2"), "5" opens GROUPS (absolute, "3" without
    // default). SIZE: open range with one listed default "100". SPARE:
    // absolute, default "s0". NOTE: absolute, "n" without default.
    auto build = [] {
        CapabilityPtr root(new Core::Capability());
        CapabilityPtr raid = makeClass("ATTR_NAME_RAID", CapabilityNames::ATTR_VALUE_ACTION_ABSOLUTE);
        CapabilityPtr one = addInstance(raid, "1");
        CapabilityPtr five = addInstance(raid, "5");
        CapabilityPtr mirror = makeClass("ATTR_NAME_MIRROR", CapabilityNames::ATTR_VALUE_ACTION_ABSOLUTE);
        addInstance(mirror, "2", true);
        one->OnCapabilityAdded(mirror);
        CapabilityPtr groups = makeClass("ATTR_NAME_GROUPS", CapabilityNames::ATTR_VALUE_ACTION_ABSOLUTE);
        addInstance(groups, "3");
        five->OnCapabilityAdded(groups);
        root->OnCapabilityAdded(raid);
        CapabilityPtr size = makeClass("ATTR_NAME_SIZE", CapabilityNames::ATTR_VALUE_ACTION_BOTH,
                                       CapabilityNames::ATTR_VALUE_INSTANCE_RANGE_OPEN);
        addInstance(size, "100", true);
        root->OnCapabilityAdded(size);
        CapabilityPtr spare = makeClass("ATTR_NAME_SPARE", CapabilityNames::ATTR_VALUE_ACTION_ABSOLUTE);
        addInstance(spare, "s0", true);
        addInstance(spare, "s1");
        root->OnCapabilityAdded(spare);
        CapabilityPtr note = makeClass("ATTR_NAME_NOTE", CapabilityNames::ATTR_VALUE_ACTION_ABSOLUTE);
        addInstance(note, "n");
        root->OnCapabilityAdded(note);
        return root;
    };
    struct Case {
        const char* what;
        Strings given;  // "name=value"
        int verdict;
        Strings arguments;
    };
    const Case cases[] = {
        {"level one fills its mirror", {"ATTR_NAME_RAID=1", "ATTR_NAME_NOTE=n"}, 0,
         {"8 ATTR_NAME_RAID=1", "8 ATTR_NAME_NOTE=n", "8 ATTR_NAME_MIRROR=2", "8 ATTR_NAME_SIZE=100", "8 ATTR_NAME_SPARE=s0"}},
        {"level five needs groups, which have no default", {"ATTR_NAME_RAID=5", "ATTR_NAME_NOTE=n"}, 1,
         {"8 ATTR_NAME_RAID=5", "8 ATTR_NAME_NOTE=n", "8 ATTR_NAME_SIZE=100", "8 ATTR_NAME_SPARE=s0"}},
        {"a chosen nested value is rated", {"ATTR_NAME_RAID=5", "ATTR_NAME_GROUPS=3", "ATTR_NAME_NOTE=n"}, 0,
         {"8 ATTR_NAME_RAID=5", "8 ATTR_NAME_GROUPS=3", "8 ATTR_NAME_NOTE=n", "8 ATTR_NAME_SIZE=100", "8 ATTR_NAME_SPARE=s0"}},
        {"an open range rates values other than its instance", {"ATTR_NAME_RAID=1", "ATTR_NAME_SIZE=150", "ATTR_NAME_NOTE=n"}, 2,
         {"8 ATTR_NAME_RAID=1", "8 ATTR_NAME_SIZE=150", "8 ATTR_NAME_NOTE=n", "8 ATTR_NAME_MIRROR=2", "8 ATTR_NAME_SPARE=s0"}},
        {"a 2 is never lowered to 1", {"ATTR_NAME_RAID=6"}, 2,
         {"8 ATTR_NAME_RAID=6", "8 ATTR_NAME_SIZE=100", "8 ATTR_NAME_SPARE=s0"}},
        {"unknown names are left alone", {"ATTR_NAME_OTHER=z", "ATTR_NAME_RAID=1", "ATTR_NAME_NOTE=n"}, 0,
         {"8 ATTR_NAME_OTHER=z", "8 ATTR_NAME_RAID=1", "8 ATTR_NAME_NOTE=n", "8 ATTR_NAME_MIRROR=2", "8 ATTR_NAME_SIZE=100",
          "8 ATTR_NAME_SPARE=s0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe operation;
        operation.build = build;
        for (const std::string& given : c.given) {
            const std::size_t equals = given.find('=');
            operation.SetArgument(absolute(given.substr(0, equals).c_str(), given.substr(equals + 1).c_str()));
        }
        EXPECT_EQ(operation.ValidateArguments(DevicePtr()), c.verdict);
        EXPECT_EQ(arguments(operation), c.arguments);
    }
}

TEST(Capability, ShallowCopiesShareChildrenAndSearchesStopAtMatches) {
    CapabilityPtr root(new Core::Capability());
    CapabilityPtr raid = makeClass("ATTR_NAME_RAID", CapabilityNames::ATTR_VALUE_ACTION_ABSOLUTE);
    root->OnCapabilityAdded(raid);
    CapabilityPtr level = addInstance(raid, "5", true);
    addInstance(raid, "6");

    // A class added under an instance is appended unchanged.
    CapabilityPtr nested = makeClass("ATTR_NAME_GROUPS", CapabilityNames::ATTR_VALUE_ACTION_NONE);
    level->OnCapabilityAdded(nested);
    EXPECT_EQ(nested->GetValueAsString(CapabilityNames::ATTR_NAME_ATTRIBUTE_NAME), "ATTR_NAME_GROUPS");
    EXPECT_EQ(nested->GetKind(), "ATTR_NAME_CAPABILITY_CLASS");

    // No criteria: every child matches, so no grandchild is examined.
    Core::CapabilityList all;
    Core::CapabilityFinder(root).FindAll(all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(*all.begin() == raid);

    Core::CapabilityFinder byName(root);
    byName.AddCriterion(AttributePair(CapabilityNames::ATTR_NAME_ATTRIBUTE_NAME, AttributeValue("ATTR_NAME_RAID")));
    Core::CapabilityList found;
    Common::list<std::string> paths;
    byName.FindAllWithPaths(found, paths);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(*paths.begin(), "ROOT|ATTR_NAME_RAID");

    Core::Capability copy(*raid);
    raid->OnCapabilityAdded(makeClass("ATTR_NAME_LATE", CapabilityNames::ATTR_VALUE_ACTION_NONE));
    EXPECT_EQ(std::distance(copy.InstancesBegin(), copy.InstancesEnd()), 2);
    EXPECT_TRUE(*copy.InstancesBegin() == level);

    // Removal goes by identity: an equal-looking node is not the child.
    CapabilityPtr lookalike(new Core::CapabilityInstance(AttributeValue("5"), true, false));
    raid->OnCapabilityDeleted(lookalike);
    EXPECT_EQ(std::distance(raid->InstancesBegin(), raid->InstancesEnd()), 3);
    raid->OnCapabilityDeleted(level);
    EXPECT_EQ(std::distance(raid->InstancesBegin(), raid->InstancesEnd()), 2);
    EXPECT_EQ((*raid->InstancesBegin())->GetValueAsString("ATTR_NAME_RAID"), "6");
}

TEST(DeviceNode, ACloneOfASubtreeSharesOneLockAtEveryDepth) {
    struct Loner : fake::Drive {
        explicit Loner(const std::string& id) : fake::Drive(id) { m_adoptParentLock = false; }
    };
    DevicePtr controller(new fake::Controller("C"));
    DevicePtr drive(new fake::Drive("D"));
    DevicePtr loner(new Loner("L"));
    controller->OnDeviceAdded(drive);
    controller->OnDeviceAdded(loner);
    drive->OnDeviceAdded(DevicePtr(new fake::Drive("G")));
    loner->OnDeviceAdded(DevicePtr(new fake::Drive("H")));

    DevicePtr copy = Core::Device::CloneTree(controller);
    ASSERT_EQ(ids(copy), (Strings{"D", "L"}));
    DevicePtr driveCopy = *copy->ChildrenBegin();
    DevicePtr lonerCopy = *std::next(copy->ChildrenBegin());
    DevicePtr grandchild = *driveCopy->ChildrenBegin();
    EXPECT_TRUE(grandchild->GetParent() == driveCopy);
    EXPECT_TRUE(driveCopy->TreeLock() == copy->TreeLock());
    EXPECT_TRUE(grandchild->TreeLock() == copy->TreeLock());
    EXPECT_FALSE(copy->TreeLock() == controller->TreeLock());
    // A node that keeps its own lock keeps it in the copy, for its subtree.
    EXPECT_FALSE(lonerCopy->TreeLock() == copy->TreeLock());
    EXPECT_TRUE((*lonerCopy->ChildrenBegin())->TreeLock() == lonerCopy->TreeLock());
}
