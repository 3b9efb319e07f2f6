#include "core/Capability.h"
#include "core/DeviceOperation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Core::AttributePair;
using Core::AttributeValue;
using Core::Capability;
using Core::CapabilityClass;
using Core::CapabilityInstance;
using Core::CapabilityPtr;
using Core::DeviceOperation;
using Names = Interface::KeelMod::Capability;

namespace {

CapabilityPtr makeClass(const char* argument, const char* action, const char* range = Names::ATTR_VALUE_INSTANCE_RANGE_CLOSED) {
    return CapabilityPtr(new CapabilityClass(AttributeValue(argument), AttributeValue(Names::ATTR_VALUE_INSTANCE_TYPE_STRING),
                                             AttributeValue(Names::ATTR_VALUE_CARDINALITY_SINGLE), AttributeValue(action),
                                             AttributeValue(range)));
}

CapabilityPtr makeInstance(const AttributeValue& value, bool isDefault = false, bool isCurrent = false) {
    return CapabilityPtr(new CapabilityInstance(value, isDefault, isCurrent));
}

std::size_t count(const CapabilityPtr& node) {
    return static_cast<std::size_t>(std::distance(node->InstancesBegin(), node->InstancesEnd()));
}

// An operation whose capability the test builds.
class ScriptedOperation : public DeviceOperation {
public:
    ScriptedOperation() : DeviceOperation(7) {}
    std::string NameImpl() const override { return "OPERATION_WRITE_TEST"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    CapabilityPtr BuildCapability(Core::DevicePtr) override { return build ? build() : CapabilityPtr(new Capability()); }

    std::function<CapabilityPtr()> build;
};

std::vector<std::string> arguments(const DeviceOperation& operation) {
    std::vector<std::string> result;
    for (auto it = operation.ArgumentsBegin(); it != operation.ArgumentsEnd(); ++it)
        result.push_back(std::to_string(it->first) + " " + it->second.first + "=" + it->second.second.text());
    return result;
}

DeviceOperation::Argument arg(DeviceOperation::EnAction action, const char* name, const AttributeValue& value) {
    return DeviceOperation::Argument(action, AttributePair(name, value));
}

} // namespace

TEST(Capability, InstancesTakeTheirClassArgumentNameAndTheLastWins) {
    Capability root;
    EXPECT_EQ(root.GetKind(), "ATTR_NAME_CAPABILITY");
    EXPECT_TRUE(root.AttributesBegin() == root.AttributesEnd());

    CapabilityPtr raid = makeClass("ATTR_NAME_RAID", Names::ATTR_VALUE_ACTION_ABSOLUTE);
    CapabilityPtr first = makeInstance(AttributeValue(5u));
    CapabilityPtr second = makeInstance(AttributeValue(std::string("5")), true, true);
    raid->OnCapabilityAdded(first);
    EXPECT_EQ(first->GetValueAsString("ATTR_NAME_RAID"), "5");
    EXPECT_FALSE(first->HasAttribute(Names::ATTR_NAME_CAPABILITY_INSTANCE));
    raid->OnCapabilityAdded(makeInstance(AttributeValue("1")));
    raid->OnCapabilityAdded(second);
    ASSERT_EQ(count(raid), 2u);
    EXPECT_TRUE(*std::next(raid->InstancesBegin()) == second);

    // An instance under the root is appended unchanged.
    CapabilityPtr loose = makeInstance(AttributeValue("x"));
    root.OnCapabilityAdded(loose);
    EXPECT_TRUE(loose->HasAttribute(Names::ATTR_NAME_CAPABILITY_INSTANCE));
}

TEST(CapabilityFinder, SearchesChildrenGrandchildrenAndPaths) {
    CapabilityPtr root(new Capability());
    CapabilityPtr raid = makeClass("ATTR_NAME_RAID", Names::ATTR_VALUE_ACTION_ABSOLUTE);
    CapabilityPtr level5 = makeInstance(AttributeValue("5"), true);
    CapabilityPtr groups = makeClass("ATTR_NAME_PARITY_GROUPS", Names::ATTR_VALUE_ACTION_ABSOLUTE);
    root->OnCapabilityAdded(raid);
    raid->OnCapabilityAdded(makeInstance(AttributeValue("1")));
    raid->OnCapabilityAdded(level5);
    level5->OnCapabilityAdded(groups);
    groups->OnCapabilityAdded(makeInstance(AttributeValue("2"), true));

    Core::CapabilityFinder defaults(raid);
    defaults.AddCriterion(AttributePair(Names::ATTR_NAME_DEFAULT_VALUE, AttributeValue(Names::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
    EXPECT_TRUE(defaults.FindFirst() == level5);
    Core::CapabilityFinder none(root);
    none.AddCriterion(AttributePair(Names::ATTR_NAME_DEFAULT_VALUE, AttributeValue(Names::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
    EXPECT_TRUE(none.FindFirst().isNull());
    Core::CapabilityList grandchildren;
    none.FindAll(grandchildren);
    ASSERT_EQ(grandchildren.size(), 1u);
    EXPECT_TRUE(*grandchildren.begin() == level5);

    Core::CapabilityFinder byName(root);
    byName.AddCriterion(AttributePair(Names::ATTR_NAME_ATTRIBUTE_NAME, AttributeValue("ATTR_NAME_PARITY_GROUPS")));
    Core::CapabilityList found;
    Common::list<std::string> paths;
    byName.FindAllWithPaths(found, paths);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(*paths.begin(), "ROOT|ATTR_NAME_RAID|5|ATTR_NAME_PARITY_GROUPS");
    EXPECT_TRUE(*found.begin() == groups);

    CapabilityPtr copy = root->DeepCopy();
    EXPECT_FALSE(*copy->InstancesBegin() == raid);
    EXPECT_EQ((*copy->InstancesBegin())->GetValueAsString(Names::ATTR_NAME_ATTRIBUTE_NAME), "ATTR_NAME_RAID");
}

TEST(DeviceOperation, ArgumentsAccumulateUnlessTheyRepeat) {
    ScriptedOperation operation;
    EXPECT_FALSE(operation.HasArgument("A"));
    EXPECT_EQ(operation.GetArgumentAsString("A"), "");
    EXPECT_EQ(operation.GetArgumentValue("A").text(), "");
    EXPECT_TRUE(operation.GetOperationContext().isNull());
    EXPECT_EQ(operation.GetPhaseFlags(), 7);
    EXPECT_FALSE(operation.HasArgumentValue("A", ""));

    operation.SetArgument(arg(DeviceOperation::ACTION_ABSOLUTE_SET, "A", AttributeValue("1")));
    operation.SetArgument(arg(DeviceOperation::ACTION_ABSOLUTE_SET, "B", AttributeValue("")));
    operation.SetArgument(arg(DeviceOperation::ACTION_ABSOLUTE_SET, "A", AttributeValue("2")));
    operation.SetArgument(arg(DeviceOperation::ACTION_ABSOLUTE_SET, "A", AttributeValue("1")));
    operation.SetArgument(arg(DeviceOperation::ACTION_RELATIVE_ADD, "C", AttributeValue("x")));
    operation.SetArgument(arg(DeviceOperation::ACTION_RELATIVE_REMOVE, "C", AttributeValue("x")));
    EXPECT_EQ(arguments(operation), (std::vector<std::string>{"8 B=", "8 A=2", "8 A=1", "1 C=x", "4 C=x"}));
    EXPECT_EQ(operation.GetArgumentAsString("A"), "2");
    EXPECT_TRUE(operation.HasArgumentValue("A", "2"));
    EXPECT_FALSE(operation.HasArgumentValue("A", "1"));
    EXPECT_TRUE(operation.HasArgumentValue("B", ""));
    EXPECT_FALSE(operation.pFilter().get() == operation.pFilter().get());

    operation.ClearArguments();
    EXPECT_TRUE(operation.ArgumentsBegin() == operation.ArgumentsEnd());
}

TEST(DeviceOperation, ValidateArgumentsFillsDefaultsAndRates) {
    // A root with: an absolute class without default (RAID, open to 1 and 5),
    // a relative class of three instances (one default), and a class whose
    // default instance opens an absolute class with a default.
    auto build = [] {
        CapabilityPtr root(new Capability());
        CapabilityPtr raid = makeClass("ATTR_NAME_RAID", Names::ATTR_VALUE_ACTION_ABSOLUTE);
        raid->OnCapabilityAdded(makeInstance(AttributeValue("1")));
        raid->OnCapabilityAdded(makeInstance(AttributeValue("5")));
        root->OnCapabilityAdded(raid);
        CapabilityPtr cache = makeClass("ATTR_NAME_CACHE", Names::ATTR_VALUE_ACTION_RELATIVE);
        cache->OnCapabilityAdded(makeInstance(AttributeValue("L1")));
        cache->OnCapabilityAdded(makeInstance(AttributeValue("L2"), true));
        cache->OnCapabilityAdded(makeInstance(AttributeValue("L3")));
        root->OnCapabilityAdded(cache);
        CapabilityPtr group = makeClass("ATTR_NAME_GROUP", Names::ATTR_VALUE_ACTION_NONE);
        CapabilityPtr chosen = makeInstance(AttributeValue("G"), true);
        CapabilityPtr size = makeClass("ATTR_NAME_SIZE", Names::ATTR_VALUE_ACTION_BOTH, Names::ATTR_VALUE_INSTANCE_RANGE_OPEN);
        size->OnCapabilityAdded(makeInstance(AttributeValue("100"), true));
        chosen->OnCapabilityAdded(size);
        group->OnCapabilityAdded(chosen);
        root->OnCapabilityAdded(group);
        return root;
    };
    struct Case {
        const char* what;
        std::vector<const char*> raid;
        int verdict;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"no raid given", {}, 1, {"4 ATTR_NAME_CACHE=L1", "1 ATTR_NAME_CACHE=L2", "4 ATTR_NAME_CACHE=L3", "8 ATTR_NAME_SIZE=100"}},
        {"raid listed", {"5"}, 0,
         {"8 ATTR_NAME_RAID=5", "4 ATTR_NAME_CACHE=L1", "1 ATTR_NAME_CACHE=L2", "4 ATTR_NAME_CACHE=L3", "8 ATTR_NAME_SIZE=100"}},
        {"raid not listed", {"6"}, 2,
         {"8 ATTR_NAME_RAID=6", "4 ATTR_NAME_CACHE=L1", "1 ATTR_NAME_CACHE=L2", "4 ATTR_NAME_CACHE=L3", "8 ATTR_NAME_SIZE=100"}},
        {"one of two not listed", {"5", "7"}, 2,
         {"8 ATTR_NAME_RAID=5", "8 ATTR_NAME_RAID=7", "4 ATTR_NAME_CACHE=L1", "1 ATTR_NAME_CACHE=L2", "4 ATTR_NAME_CACHE=L3",
          "8 ATTR_NAME_SIZE=100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedOperation operation;
        operation.build = build;
        for (const char* value : c.raid)
            operation.SetArgument(arg(DeviceOperation::ACTION_ABSOLUTE_SET, "ATTR_NAME_RAID", AttributeValue(value)));
        EXPECT_EQ(operation.ValidateArguments(Core::DevicePtr()), c.verdict);
        EXPECT_EQ(arguments(operation), c.arguments);
    }

    ScriptedOperation plain;
    EXPECT_EQ(plain.ValidateArguments(Core::DevicePtr()), 0);
    EXPECT_TRUE(plain.ArgumentsBegin() == plain.ArgumentsEnd());
}
