#include "ServiceTestKit.h"

#include "core/Capability.h"
#include "core/GlobalCapabilityMask.h"
#include "discovery/WriteAllowedControllerDiscovery.h"
#include "discovery/WriteSetCapabilityMask.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/identification/ControllerIdentification.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Action = Core::DeviceOperation::EnAction;
using Mask = Interface::RizededAra::GlobalCapabilityMaskClass;
using Names = Interface::KeelMod::OperationReturn;

struct Arg {
    Action action;
    const char* name;
    const char* value;
};

void setArguments(Core::DeviceOperation& operation, std::initializer_list<Arg> arguments) {
    for (const Arg& a : arguments)
        operation.SetArgument(Core::DeviceOperation::Argument(a.action, Core::AttributePair(a.name, Core::AttributeValue(a.value))));
}

constexpr Action kSet = Core::DeviceOperation::ACTION_ABSOLUTE_SET;
constexpr Action kAdd = Core::DeviceOperation::ACTION_RELATIVE_ADD;

// Instances of one class node: value -> (default, current).
std::map<std::string, std::pair<bool, bool>> instancesOf(const Core::CapabilityPtr& node) {
    // An instance keeps its value under its class's argument name.
    const std::string argument = node->GetValueAsString("ATTR_NAME_ATTRIBUTE_NAME");
    std::map<std::string, std::pair<bool, bool>> marks;
    for (auto it = node->InstancesBegin(); it != node->InstancesEnd(); ++it)
        marks[(*it)->GetValueAsString(argument)] = {
            (*it)->HasAttributeValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"),
            (*it)->HasAttributeValue("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE")};
    return marks;
}

Core::CapabilityPtr classNamed(const Core::CapabilityPtr& root, const std::string& argument) {
    for (auto it = root->InstancesBegin(); it != root->InstancesEnd(); ++it)
        if ((*it)->GetValueAsString("ATTR_NAME_ATTRIBUTE_NAME") == argument) return *it;
    return Core::CapabilityPtr();
}

// Keeps the process-wide switches as they were.
class SwitchGuard {
public:
    SwitchGuard() : m_saved(all()) {}
    ~SwitchGuard() {
        auto values = all();
        for (std::size_t i = 0; i < values.size(); ++i) *values[i].first = m_saved[i].second;
    }
    static std::vector<std::pair<bool*, bool>> all() {
        std::vector<std::pair<bool*, bool>> values;
        for (bool* flag : {&Mask::m_EnableExperimental, &Mask::m_EnablePZMMasking, &Mask::m_EnableGenericControllerSupport,
                           &Mask::m_EnableOfflineSupport, &Mask::m_EnableAcousticDebug, &Mask::m_EnableVoltaraDebug,
                           &Mask::m_EnableDRXScripting, &Mask::m_EnableDRXScriptingSplitJoin, &Mask::m_EnableAnySEPFlash,
                           &Mask::m_PDriveControllerInfo, &Mask::m_EncryptionSupport, &Mask::m_VelarCacheSupport,
                           &Mask::m_VelarPathSupport, &Mask::m_SanitizeSupport})
            values.push_back({flag, *flag});
        return values;
    }

private:
    std::vector<std::pair<bool*, bool>> m_saved;
};

TEST(CapabilityMask, ArgumentsApplyInOrderUntilOneIsRefused) {
    struct Case {
        const char* what;
        std::initializer_list<Arg> arguments;
        const char* status;
        bool offline;
        bool experimental;
    };
    const Case cases[] = {
        {"no argument", {}, Names::ATTR_VALUE_STATUS_SUCCESS, false, false},
        {"offline on",
         {{kSet, "ATTR_NAME_CAPABILITY_MASK_OFFLINE", "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE"}},
         Names::ATTR_VALUE_STATUS_SUCCESS, true, false},
        {"enable then disable",
         {{kSet, "ATTR_NAME_CAPABILITY_MASK_OFFLINE", "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE"},
          {kSet, "ATTR_NAME_CAPABILITY_MASK_OFFLINE", "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_DISABLE"}},
         Names::ATTR_VALUE_STATUS_SUCCESS, false, false},
        {"unknown name after a valid one",
         {{kSet, "ATTR_NAME_CAPABILITY_MASK_OFFLINE", "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE"},
          {kSet, "ATTR_NAME_CAPABILITY_MASK_NONE", "x"},
          {kSet, "ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL", "ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE"}},
         Names::ATTR_VALUE_STATUS_FAILURE, true, false},
        {"another action stops the walk",
         {{kAdd, "ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL", "ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE"}},
         Names::ATTR_VALUE_STATUS_FAILURE, false, false},
        {"a value of neither text", {{kSet, "ATTR_NAME_CAPABILITY_MASK_OFFLINE", "on"}}, Names::ATTR_VALUE_STATUS_SUCCESS,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SwitchGuard guard;
        Mask::m_EnableOfflineSupport = false;
        Mask::m_EnableExperimental = false;
        Operations::WriteSetCapabilityMask operation;
        setArguments(operation, c.arguments);
        Schema::ModRoot root;
        Core::OperationReturn result = operation.visit(root);
        EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(Mask::m_EnableOfflineSupport, c.offline);
        EXPECT_EQ(Mask::m_EnableExperimental, c.experimental);
    }
}

TEST(CapabilityMask, CapabilityShowsDefaultsAndTheValuesInForce) {
    SwitchGuard guard;
    // The start values of the switches.
    for (auto& value : SwitchGuard::all()) *value.first = false;
    Mask::m_EnableAnySEPFlash = Mask::m_EncryptionSupport = Mask::m_VelarCacheSupport = Mask::m_VelarPathSupport =
        Mask::m_SanitizeSupport = true;

    Operations::WriteSetCapabilityMask operation;
    Core::CapabilityPtr capability = operation.BuildCapability(Core::DevicePtr());
    EXPECT_EQ(operation.PublishedCapability().get(), capability.get());

    struct Row {
        const char* stem;
        bool defaultEnable;
        bool currentEnable;
    };
    const Row rows[] = {{"EXPERIMENTAL", false, false},         {"PZM", false, false},
                        {"GENERIC_CONTROLLER", false, false},   {"OFFLINE", false, false},
                        {"ACOUSTIC_DEBUG", false, false},       {"VOLTARA_DEBUG", false, false},
                        {"DRX_SCRIPTING", false, false},        {"DRX_SCRIPTING_SPLITJOIN", false, false},
                        {"ANY_SEP_FLASH", false, true},         {"READ_PDRIVE_CONTROLLER_INFO", false, false},
                        {"ENCRYPTION_SUPPORT", true, true},     {"VELAR_CACHE_SUPPORT", true, true},
                        {"VELAR_PATH_SUPPORT", true, true},     {"SANITIZE_SUPPORT", true, true}};
    std::vector<std::string> order;
    for (auto it = capability->InstancesBegin(); it != capability->InstancesEnd(); ++it)
        order.push_back((*it)->GetValueAsString("ATTR_NAME_ATTRIBUTE_NAME"));
    ASSERT_EQ(order.size(), 14u);
    for (unsigned i = 0; i < 14; ++i) {
        const Row& row = rows[i];
        const std::string stem = row.stem;
        SCOPED_TRACE(stem);
        EXPECT_EQ(order[i], "ATTR_NAME_CAPABILITY_MASK_" + stem);
        auto marks = instancesOf(classNamed(capability, order[i]));
        const std::string enable = "ATTR_VALUE_CAPABILITY_MASK_" + stem + "_ENABLE";
        const std::string disable = "ATTR_VALUE_CAPABILITY_MASK_" + stem + "_DISABLE";
        EXPECT_EQ(marks[enable], std::make_pair(row.defaultEnable, row.currentEnable));
        EXPECT_EQ(marks[disable], std::make_pair(!row.defaultEnable, !row.currentEnable));
    }

    // The capability follows the switches of the moment.
    Mask::m_EnableOfflineSupport = true;
    auto marks = instancesOf(classNamed(operation.BuildCapability(Core::DevicePtr()), "ATTR_NAME_CAPABILITY_MASK_OFFLINE"));
    EXPECT_EQ(marks["ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE"], std::make_pair(false, true));
    EXPECT_EQ(marks["ATTR_VALUE_CAPABILITY_MASK_OFFLINE_DISABLE"], std::make_pair(true, false));
    EXPECT_TRUE(operation.pFilter()->Apply(Core::DevicePtr()).IsAvailable());
}

class AllowedControllers : public testing::Test {
protected:
    ~AllowedControllers() override { SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {}); }
    Core::OperationReturn perform(std::initializer_list<Arg> arguments) {
        setArguments(m_operation, arguments);
        Schema::ModRoot root;
        Core::OperationReturn result = m_operation.visit(root);
        m_operation.ClearArguments();
        return result;
    }
    Operations::WriteAllowedControllerDiscovery m_operation;
};

constexpr const char* kA = "ATTR_VALUE_CONTROLLER_NAME_VELAR_A110";
constexpr const char* kB = "ATTR_VALUE_CONTROLLER_NAME_VELAR_B210";

TEST_F(AllowedControllers, EachPerformanceReplacesTheWholeSetting) {
    struct Case {
        const char* what;
        std::initializer_list<Arg> arguments;
        bool allowsA, allowsB, allowsEmpty;
        std::size_t listed;
    };
    const Case cases[] = {
        {"enabled, nothing listed", {{kSet, "ATTR_NAME_MASK_TYPE", "ATTR_VALUE_MASK_TYPE_ENABLED"}}, false, false, false, 0},
        {"disabled, nothing listed", {{kSet, "ATTR_NAME_MASK_TYPE", "ATTR_VALUE_MASK_TYPE_DISABLED"}}, true, true, true, 0},
        {"enabled, A twice and B with another action",
         {{kSet, "ATTR_NAME_MASK_TYPE", "ATTR_VALUE_MASK_TYPE_ENABLED"},
          {kSet, "ATTR_NAME_CONTROLLER_NAME", kA},
          {kAdd, "ATTR_NAME_CONTROLLER_NAME", kB},
          {kSet, "ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_VELAR_A110 "},
          {kSet, "ATTR_NAME_CONTROLLER_NAME", ""}},
         true, false, true, 3},
        {"mask type of another action still counts",
         {{kAdd, "ATTR_NAME_MASK_TYPE", "ATTR_VALUE_MASK_TYPE_ENABLED"}, {kSet, "ATTR_NAME_CONTROLLER_NAME", kB}},
         false, true, false, 1},
        {"disabled with B listed", {{kSet, "ATTR_NAME_MASK_TYPE", "ATTR_VALUE_MASK_TYPE_DISABLED"}, {kSet, "ATTR_NAME_CONTROLLER_NAME", kB}},
         true, false, true, 1},
        {"mask type in other case", {{kSet, "ATTR_NAME_MASK_TYPE", "attr_value_mask_type_enabled"}}, false, false, false, 0},
        {"no mask type", {{kSet, "ATTR_NAME_CONTROLLER_NAME", kA}}, false, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What the previous case left must not matter.
        SetAllowedControllerDiscovery(AllowedControllerMask::kEnabled, {kA, kB});
        EXPECT_EQ(perform(c.arguments).GetValueAsString(Names::ATTR_NAME_STATUS), Names::ATTR_VALUE_STATUS_SUCCESS);
        EXPECT_EQ(IsControllerDiscoveryAllowed(kA), c.allowsA);
        EXPECT_EQ(IsControllerDiscoveryAllowed(kB), c.allowsB);
        EXPECT_EQ(IsControllerDiscoveryAllowed(""), c.allowsEmpty);
        EXPECT_EQ(AllowedControllerNames().size(), c.listed);
    }
}

bool inPciTable(const std::string& name) {
    for (const auto& row : PciIdControllerTable()) {
        if (row.subsystemVendorId == 0) break;
        if (row.controllerName == name) return true;
    }
    return false;
}

TEST_F(AllowedControllers, CapabilityListsEveryKnownNameOnceWithItsMarks) {
    std::string boardOnly;
    for (const auto& entry : ControllerNameByBoardId())
        if (!inPciTable(entry.second)) boardOnly = entry.second;
    ASSERT_FALSE(boardOnly.empty());
    ASSERT_TRUE(inPciTable(kA));

    perform({{kSet, "ATTR_NAME_MASK_TYPE", "ATTR_VALUE_MASK_TYPE_ENABLED"},
             {kSet, "ATTR_NAME_CONTROLLER_NAME", boardOnly.c_str()},
             {kSet, "ATTR_NAME_CONTROLLER_NAME", kA}});
    Core::CapabilityPtr capability = m_operation.BuildCapability(Core::DevicePtr());

    auto mask = instancesOf(classNamed(capability, "ATTR_NAME_MASK_TYPE"));
    EXPECT_EQ(mask["ATTR_VALUE_MASK_TYPE_DISABLED"], std::make_pair(true, false));
    EXPECT_EQ(mask["ATTR_VALUE_MASK_TYPE_ENABLED"], std::make_pair(false, true));

    Core::CapabilityPtr names = classNamed(capability, "ATTR_NAME_CONTROLLER_NAME");
    ASSERT_FALSE(names.isNull());
    std::map<std::string, int> seen;
    for (auto it = names->InstancesBegin(); it != names->InstancesEnd(); ++it)
        ++seen[(*it)->GetValueAsString("ATTR_NAME_CONTROLLER_NAME")];
    std::set<std::string> known;
    for (const auto& entry : ControllerNameByBoardId()) known.insert(entry.second);
    for (const auto& row : PciIdControllerTable())
        if (row.subsystemVendorId != 0) known.insert(row.controllerName);
    EXPECT_EQ(seen.size(), known.size());
    for (const auto& entry : seen) EXPECT_EQ(entry.second, 1) << entry.first;

    // A name of the PCI-id table comes last and carries no mark even when
    // it is allowed; an allowed board-table name is current.
    auto marks = instancesOf(names);
    EXPECT_EQ(marks[boardOnly], std::make_pair(false, true));
    EXPECT_EQ(marks[kA], std::make_pair(false, false));

    // An unknown mask type marks the disabled instance current.
    perform({{kSet, "ATTR_NAME_MASK_TYPE", "SOMETHING_ELSE"}});
    mask = instancesOf(classNamed(m_operation.BuildCapability(Core::DevicePtr()), "ATTR_NAME_MASK_TYPE"));
    EXPECT_EQ(mask["ATTR_VALUE_MASK_TYPE_DISABLED"], std::make_pair(true, true));
    EXPECT_EQ(mask["ATTR_VALUE_MASK_TYPE_ENABLED"], std::make_pair(false, false));
}

} // namespace
