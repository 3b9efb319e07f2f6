// Parameter queries: "?" answered with the parameter's options, symbolic
// values and user units rewritten into what the operation takes, values the
// operation does not offer refused with what it does. Held against
// capabilities built for the test, and against an operation the library
// registers on the simulated demo machine.

#include "FacadeTree.h"

#include "operations/WriteCacheSettings.h"
#include "registry/service/KAL.h"
#include "registry/service/KALGlobals.h"
#include "registry/service/PathFunctions.h"
#include "registry/service/ReenumeratePredicates.h"
#include "sim/Machine.h"
#include "support/FakeClock.h"
#include "transport/cache/CachedScans.h"
#include "transport/cache/CommandCache.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/platform/Platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace facadetree;

namespace {

using Parameters = CMFacade::ParameterList;

Parameters params(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Parameters list;
    for (const auto& [name, value] : pairs)
        list.push_back(Common::pair<std::string, std::string>(name, value));
    return list;
}

std::vector<std::string> values(const Parameters& list) {
    std::vector<std::string> out;
    for (std::uint64_t i = 0; i < list.size(); ++i)
        out.push_back(list[i].second);
    return out;
}

std::string errorOutput(const std::string& message, const std::string& detail = "") {
    return "\n" + CLIPrinter::WordWrap(message, "Error: ", 79) + "\n" + detail + "\n";
}

const char* const kNotSupported = "This operation is not supported with the current configuration. Use the "
                                  "\"show\" command on devices to show "
                                  "additional details about the configuration.";
const std::string kHeader = "\nAvailable options are:";
const std::string kNoOptions = "\n   There are no options currently available.\n";

// Array A offering the logical-drive creation: RAID 5 with a size range of
// 2 GB to 3 TB below it, and the array accelerator at the top level.
struct Creation {
    Creation() {
        controller = add(
            root(), "ctrl",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_CONTROLLER_NAME", "V100"}});
        array = add(controller, "A",
                    {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "A"}});
        CapabilityPtr capability(new Core::Capability());
        CapabilityPtr levels = entry("ATTR_NAME_RAID");
        CapabilityPtr raid5 = offer(levels, "ATTR_VALUE_RAID_5", true);
        raid5->OnCapabilityAdded(range("ATTR_NAME_USEABLE_BLOCKS", "4194304", "6442450944"));
        CapabilityPtr strips = entry("ATTR_NAME_STRIPE_SIZE");
        offer(strips, "300");
        offer(strips, "512", true);
        raid5->OnCapabilityAdded(strips);
        CapabilityPtr accelerator = entry("ATTR_NAME_ARRAY_ACCELERATOR");
        offer(accelerator, "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED", true);
        offer(accelerator, "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");
        capability->OnCapabilityAdded(levels);
        capability->OnCapabilityAdded(accelerator);
        static_cast<Node*>(array.get())
            ->Offer(
                Core::OperationPtr(new FakeOperation("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", capability)));
    }
    DevicePtr controller, array;
};

} // namespace

TEST(FacadeParameterQueries, OneQueryAtATimeAndOnlyOnOfferedOperations) {
    Creation c;
    {
        Printed p;
        Parameters list = params({{"ATTR_NAME_RAID", "?"}, {"ATTR_NAME_USEABLE_BLOCKS", "?"}});
        EXPECT_FALSE(p.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_NOT_OFFERED", list));
        EXPECT_EQ(p.out(), errorOutput("Only one query can be issued at a time."));
        EXPECT_EQ(CError::m_nErrorCode, 1);
    }
    {
        Printed p;
        Parameters list = params({{"ATTR_NAME_RAID", "?"}});
        EXPECT_FALSE(p.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_NOT_OFFERED", list));
        EXPECT_EQ(p.out(), errorOutput(kNotSupported));
    }
    {
        Printed p;
        Parameters list = params({{"ATTR_NAME_LOGICAL_DRIVE_LABEL", "?"}});
        EXPECT_FALSE(p.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
        EXPECT_EQ(p.out(), kNoOptions + "\n");
        EXPECT_EQ(CError::m_nErrorCode, 0);
    }
}

TEST(FacadeParameterQueries, SizesResolveToBlockCountsUnderTheChosenLevel) {
    struct Case {
        const char* size;
        const char* blocks;
    };
    const Case cases[] = {
        {"max", "6442450944"}, {"default", "6442450944"}, {"min", "4194304"},        {"maxmbr", "4294967296"},
        {"3000", "6144000"},   {"2048", "4194304"},       {"3145728", "6442450944"},
    };
    Creation c;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.size);
        Printed p;
        Parameters list = params({{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_USEABLE_BLOCKS", k.size}});
        EXPECT_TRUE(p.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
        EXPECT_EQ(values(list), (std::vector<std::string>{"ATTR_VALUE_RAID_5", k.blocks}));
        EXPECT_EQ(p.out(), "");
    }

    Printed query;
    Parameters list = params({{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_USEABLE_BLOCKS", "?"}});
    EXPECT_FALSE(query.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
    const std::string sizes = kHeader + "\n   Max: 3145728 (Units in MB)\n   Min: 2048 (Units in MB)"
                                        "\n   MaxMBR: Max. for MBR Partition Table (2097152 MB = 2 TB)\n";
    EXPECT_EQ(query.out(), sizes + "\n");
    EXPECT_EQ(CError::m_nErrorCode, 0);

    Printed small;
    list = params({{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_USEABLE_BLOCKS", "1"}});
    EXPECT_FALSE(small.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
    EXPECT_EQ(small.out(), errorOutput("\"size=1\" is not a valid option for array A", sizes));
    EXPECT_EQ(CError::m_nErrorCode, 1);
}

TEST(FacadeParameterQueries, ParametersAreSoughtUnderTheChosenValueThenOneLevelUp) {
    Creation c;
    {
        Printed p;
        Parameters list = params({{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_ARRAY_ACCELERATOR", "default"}});
        EXPECT_TRUE(p.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
        EXPECT_EQ(values(list),
                  (std::vector<std::string>{"ATTR_VALUE_RAID_5", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"}));
    }
    {
        // Two levels down the top-level entries are out of reach.
        Printed p;
        Parameters list = params({{"ATTR_NAME_RAID", "5"},
                                  {"ATTR_NAME_USEABLE_BLOCKS", "max"},
                                  {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED"}});
        EXPECT_FALSE(p.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
        EXPECT_EQ(p.out(),
                  errorOutput("\"caching=ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED\" is not a valid option for "
                              "array A",
                              kNoOptions));
    }
    {
        // A strip size the keyword table does not know is refused even when
        // offered; a known one is translated first.
        Printed p;
        Parameters list = params({{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_STRIPE_SIZE", "300"}});
        EXPECT_FALSE(p.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
        EXPECT_EQ(CError::m_nErrorCode, 1);
        Printed known;
        list = params({{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_STRIPE_SIZE", "256"}});
        EXPECT_TRUE(
            known.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
        EXPECT_EQ(values(list), (std::vector<std::string>{"ATTR_VALUE_RAID_5", "512"}));
    }
    {
        // "default" picks the value the capability marks as its default.
        Printed p;
        Parameters list = params({{"ATTR_NAME_RAID", "default"}, {"ATTR_NAME_ARRAY_ACCELERATOR", "default"}});
        EXPECT_TRUE(p.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
        EXPECT_EQ(values(list),
                  (std::vector<std::string>{"ATTR_VALUE_RAID_5", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"}));
    }
    {
        // An error met before the walk leaves the list alone.
        Printed p;
        CError::m_nErrorCode = 1;
        Parameters list = params({{"ATTR_NAME_RAID", "5"}});
        EXPECT_TRUE(p.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
        EXPECT_EQ(values(list), (std::vector<std::string>{"5"}));
        EXPECT_EQ(p.out(), "");
    }
}

TEST(FacadeParameterQueries, ValuesThatStayWhenNotOffered) {
    Creation c;
    Printed p;
    Parameters list =
        params({{"ATTR_NAME_PARITY_INITIALIZATION_METHOD", "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID"},
                {"ATTR_NAME_ACCELERATION_MODE", "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"},
                {"ATTR_NAME_LOGICAL_DRIVE_LABEL", "default"}});
    EXPECT_TRUE(p.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
    EXPECT_EQ(values(list),
              (std::vector<std::string>{"ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID",
                                        "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT", "default"}));
    EXPECT_EQ(p.out(), "");

    Printed bad;
    list = params({{"ATTR_NAME_PARITY_INITIALIZATION_METHOD", "slow"}});
    EXPECT_FALSE(bad.facade.HandleParameterQueries(c.array, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list));
    EXPECT_EQ(bad.out(), errorOutput("Invalid parameters. parityinitializationmethod \n" + kNoOptions));
}

TEST(FacadeParameterQueries, CacheRatiosBecomeTheReadPercentage) {
    DevicePtr controller = add(root(), "ctrl", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    CapabilityPtr ratio = range("ATTR_NAME_CACHE_RATIO_READ_PERCENT", "0", "100");
    ratio->SetAttribute(Core::AttributePair("ATTR_NAME_CACHE_RATIO_INCREMENT", Core::AttributeValue("5")));
    offer(ratio, "25", true);
    CapabilityPtr capability(new Core::Capability());
    capability->OnCapabilityAdded(ratio);
    static_cast<Node*>(controller.get())
        ->Offer(
            Core::OperationPtr(new FakeOperation("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", capability)));

    struct Case {
        const char *typed, *read;
    };
    const Case accepted[] = {{"25/75", "25.000000"}, {"0/100", "0"},           {"100/0", "100"},
                             {"max", "100"},         {"default", "25.000000"}, {"50", "50.000000"}};
    for (const auto& k : accepted) {
        SCOPED_TRACE(k.typed);
        Printed p;
        Parameters list = params({{"ATTR_NAME_CACHE_RATIO_READ_PERCENT", k.typed}});
        EXPECT_TRUE(
            p.facade.HandleParameterQueries(controller, "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", list));
        EXPECT_EQ(values(list), std::vector<std::string>{k.read});
        EXPECT_EQ(p.out(), "");
    }
    for (const char* typed : {"25.5/74.5", "25/75/0", "/100"}) {
        SCOPED_TRACE(typed);
        Printed p;
        Parameters list = params({{"ATTR_NAME_CACHE_RATIO_READ_PERCENT", typed}});
        EXPECT_FALSE(
            p.facade.HandleParameterQueries(controller, "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", list));
        EXPECT_EQ(p.out(), errorOutput("Invalid cache ratio."));
        EXPECT_EQ(CError::m_nErrorCode, 1);
    }
}

TEST(FacadeParameterQueries, EraseAnswersAndRefusalsArePlainLines) {
    DevicePtr pd = drive(root(), "pd", "1I", "1", "1");
    CapabilityPtr pattern = entry("ATTR_NAME_ERASE_PATTERN");
    offer(pattern, "Zero", true);
    CapabilityPtr capability(new Core::Capability());
    capability->OnCapabilityAdded(pattern);
    static_cast<Node*>(pd.get())->Offer(
        Core::OperationPtr(new FakeOperation("OPERATION_WRITE_ERASE_DRIVE", capability)));
    const std::string listed = kHeader + "\n   zero (default value)\n";

    Printed query;
    Parameters list = params({{"ATTR_NAME_ERASE_PATTERN", "?"}});
    EXPECT_FALSE(query.facade.HandleParameterQueries(pd, "OPERATION_WRITE_ERASE_DRIVE", list));
    EXPECT_EQ(query.out(), "physicaldrive 1I:1:1 " + listed + "\n");

    Printed refused;
    list = params({{"ATTR_NAME_ERASE_PATTERN", "random"}});
    EXPECT_FALSE(refused.facade.HandleParameterQueries(pd, "OPERATION_WRITE_ERASE_DRIVE", list));
    EXPECT_EQ(refused.out(),
              "\"erasepattern=random\" is not a valid option for physicaldrive 1I:1:1" + listed + "\n");
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST(FacadeParameterQueries, ReplacementDrivesAreNamedByLocation) {
    DevicePtr controller =
        add(root(), "ctrl",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_CONTROLLER_NAME", "V100"}});
    DevicePtr array = add(controller, "A", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    drive(controller, "PD1", "1I", "1", "1");
    drive(controller, "PD2", "1I", "1", "2");
    drive(controller, "PD3", "1I", "1", "3");
    CapabilityPtr spares = entry("ATTR_NAME_UNIQUE_ID");
    offer(spares, "PD2");
    offer(spares, "PD3");
    CapabilityPtr capability(new Core::Capability());
    capability->OnCapabilityAdded(spares);
    static_cast<Node*>(array.get())
        ->Offer(Core::OperationPtr(new FakeOperation("OPERATION_WRITE_HEAL_ARRAY", capability)));
    const std::string offered = "\nAvailable options are:\n   physicaldrive 1I:1:2\n   physicaldrive 1I:1:3";

    Printed query;
    Parameters list = params({{"ATTR_NAME_UNIQUE_ID", "?"}});
    EXPECT_FALSE(query.facade.HandleParameterQueries(array, "OPERATION_WRITE_HEAL_ARRAY", list));
    EXPECT_EQ(query.out(), offered + "\n");
    EXPECT_EQ(CError::m_nErrorCode, 0);

    Printed invalid;
    list = params({{"ATTR_NAME_UNIQUE_ID", "PD1"}});
    EXPECT_FALSE(invalid.facade.HandleParameterQueries(array, "OPERATION_WRITE_HEAL_ARRAY", list));
    EXPECT_EQ(invalid.out(), errorOutput("Invalid drive(s) specified: 1I:1:1" + offered));

    Printed unknown;
    list = params({{"ATTR_NAME_UNIQUE_ID", "nothing"}});
    EXPECT_FALSE(unknown.facade.HandleParameterQueries(array, "OPERATION_WRITE_HEAL_ARRAY", list));
    EXPECT_EQ(unknown.out(), errorOutput("Syntax Error." + offered));

    // An offered drive is taken, and the parameters do not nest.
    Printed taken;
    list = params({{"ATTR_NAME_UNIQUE_ID", "PD3"}});
    EXPECT_TRUE(taken.facade.HandleParameterQueries(array, "OPERATION_WRITE_HEAL_ARRAY", list));
    EXPECT_EQ(values(list), std::vector<std::string>{"PD3"});
}

namespace {

// The command-line program's library set-up on the demo machine, with the
// process-wide caches reset before and after.
class DemoModel {
public:
    DemoModel() : m_machine(sim::Machine::fromText(sim::defaultMachineText())) {
        setCommandCacheEnabled(false);
        resetAdapterCache();
        DRXKAL_PRIVATE::gLastRescanTime = 0;
        DRXKAL_PRIVATE::gMasterDeviceRefreshTimeTable.clear();
        m_fake.advance(std::chrono::seconds(100));
        DRXKAL::Initialize("qzdrxcli", false, false, false);
        root = m_state.m_DeviceManager.GetRoot();
    }
    ~DemoModel() {
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        setCommandCacheEnabled(false);
        setDeviceCacheDefault(false);
        resetAdapterCache();
    }
    Core::DevicePtr root;

private:
    std::unique_ptr<sim::Machine> m_machine;
    platform::ScopedPlatform m_scope{m_machine->platform()};
    testsupport::FakeClock m_fake;
    Common::ScopedClock m_clock{m_fake};
    DRXKAL_PRIVATE::KALGlobals m_state;
    DRXKAL_PRIVATE::ScopedKALGlobals m_globals{m_state};
};

namespace Cache = Operations::CacheSettingsNames;

} // namespace

TEST(FacadeParameterQueries, TheModelsCacheSettingsAnswerFromTheirCapability) {
    DemoModel model;
    ASSERT_TRUE(model.root->HasOperation(Cache::kOperation));
    // The set-up switched both the command cache and its device default on.
    {
        Printed p;
        Parameters list = params({{Cache::kCommandCache, "?"}});
        EXPECT_FALSE(p.facade.HandleParameterQueries(model.root, Cache::kOperation, list));
        EXPECT_EQ(p.out(), kHeader +
                               "\n   attr_value_command_cache_disabled"
                               "\n   attr_value_command_cache_enabled (current value) (default value)\n\n");
        EXPECT_EQ(CError::m_nErrorCode, 0);
    }
    {
        // The default switch exists only under the enabled cache. Its two values have rows of empty
        // display text (the command cache's values have no rows and show as their keys), so its option
        // lines carry only the indent and the markers.
        Printed p;
        Parameters list =
            params({{Cache::kCommandCache, Cache::kCommandCacheEnabled}, {Cache::kDeviceCacheDefault, "?"}});
        EXPECT_FALSE(p.facade.HandleParameterQueries(model.root, Cache::kOperation, list));
        EXPECT_EQ(p.out(), kHeader +
                               "\n   "
                               "\n    (current value) (default value)\n\n");
    }
    {
        Printed p;
        Parameters list =
            params({{Cache::kCommandCache, Cache::kCommandCacheDisabled}, {Cache::kDeviceCacheDefault, "?"}});
        EXPECT_FALSE(p.facade.HandleParameterQueries(model.root, Cache::kOperation, list));
        EXPECT_EQ(p.out(), kNoOptions + "\n");
    }
    {
        Printed p;
        Parameters list =
            params({{Cache::kCommandCache, "current"}, {Cache::kDeviceCacheDefault, "default"}});
        EXPECT_TRUE(p.facade.HandleParameterQueries(model.root, Cache::kOperation, list));
        EXPECT_EQ(values(list),
                  (std::vector<std::string>{Cache::kCommandCacheEnabled, Cache::kDeviceCacheDefaultEnabled}));
        EXPECT_EQ(p.out(), "");
    }
    {
        Printed p;
        Parameters list = params({{Cache::kCommandCache, "on"}});
        EXPECT_FALSE(p.facade.HandleParameterQueries(model.root, Cache::kOperation, list));
        const std::string name = p.facade.GetDeviceName(model.root, 0);
        EXPECT_EQ(p.out(),
                  errorOutput("\"ATTR_NAME_COMMAND_CACHE=on\" is not a valid option for " + name,
                              kHeader +
                                  "\n   attr_value_command_cache_disabled"
                                  "\n   attr_value_command_cache_enabled (current value) (default value)\n"));
        EXPECT_EQ(CError::m_nErrorCode, 1);
    }
}
