#include "ServiceTestKit.h"

#include "commands/SCSIStatus.h"
#include "registry/OperationRegistration.h"

#include <gtest/gtest.h>

namespace {

using servicetest::namesOf;
using First = servicetest::Node<80>;
using Second = servicetest::Node<81>;

constexpr char kStandingA[] = "OPERATION_TEST_ROWS_STANDING_A";
constexpr char kStandingB[] = "OPERATION_TEST_ROWS_STANDING_B";
constexpr char kKnown[] = "OPERATION_TEST_ROWS_KNOWN";
using StandingA = servicetest::Named<Core::DeviceOperation::CATEGORY_READ, kStandingA>;
using StandingB = servicetest::Named<Core::DeviceOperation::CATEGORY_READ, kStandingB>;
using Known = servicetest::Named<Core::DeviceOperation::CATEGORY_WRITE, kKnown>;

using DRXREGISTRY::creatorOf;
using DRXREGISTRY::operationListOf;

// Standing rows enter their type's list in row order; a made-known row waits
// for its pair to be enabled; a row's type is bound to its class's list.
const DRXREGISTRY::RegistrationRow kRows[] = {
    {"TEST_ROWS_TYPE_FIRST", operationListOf<First>, creatorOf<StandingB>, true},
    {"TEST_ROWS_TYPE_FIRST", operationListOf<First>, creatorOf<Known>, false},
    {"TEST_ROWS_TYPE_FIRST", operationListOf<First>, creatorOf<StandingA>, true},
    {"TEST_ROWS_TYPE_SECOND", operationListOf<Second>, creatorOf<StandingA>, false},
    {"TEST_ROWS_TYPE_SECOND", operationListOf<Second>, creatorOf<StandingB>, true},
    // Already recorded: neither this creator nor its flag takes effect.
    {"TEST_ROWS_TYPE_FIRST", operationListOf<First>, creatorOf<Known>, true},
    {nullptr, nullptr, nullptr, false},
};

using Names = std::vector<std::string>;

// The lists right after registering the rows (twice), before any enabling;
// the registrations are process-wide, so they are made once.
const std::pair<Names, Names>& listsAfterRegistration() {
    static const std::pair<Names, Names> lists = [] {
        DRXREGISTRY::RegisterRows(kRows);
        DRXREGISTRY::RegisterRows(kRows);
        return std::make_pair(namesOf(DeviceOperationRegistry<First>::sm_operations),
                              namesOf(DeviceOperationRegistry<Second>::sm_operations));
    }();
    return lists;
}

TEST(RegistrationRows, RowsRegisterInOrderAndMadeKnownRowsWaitForEnabling) {
    EXPECT_EQ(listsAfterRegistration().first, (Names{kStandingB, kStandingA}));
    EXPECT_EQ(listsAfterRegistration().second, (Names{kStandingB}));

    Core::EnableOperation("TEST_ROWS_TYPE_SECOND", kStandingA);
    Core::EnableOperation("TEST_ROWS_TYPE_FIRST", kKnown);
    Core::EnableOperation("TEST_ROWS_TYPE_SECOND", kKnown);
    EXPECT_EQ(namesOf(DeviceOperationRegistry<First>::sm_operations), (Names{kStandingB, kStandingA, kKnown}));
    EXPECT_EQ(namesOf(DeviceOperationRegistry<Second>::sm_operations), (Names{kStandingB, kStandingA}));
}

} // namespace

namespace {

// A command status recorded as a send would record it.
class Recorded : public SCSIStatus {
public:
    Recorded(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
        std::uint8_t sense[32] = {};
        sense[2] = key;
        sense[12] = asc;
        sense[13] = ascq;
        RecordResult(true, 0, commandStatus, scsiStatus, sense, sizeof sense, sizeof sense, false);
    }
};

TEST(DiscoveryRegistration, InvalidFieldStatusesMatchOnlyCommandStatus255) {
    registerDiscoveryOperationCreators();
    struct Case {
        std::uint16_t commandStatus;
        std::uint8_t asc, ascq;
        const char* text;
    };
    const Case cases[] = {
        {255, 0x24, 0x00, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB"},
        {255, 0x24, 0x7F, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB"},
        {255, 0x26, 0x01, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST"},
        {254, 0x24, 0x00, SCSIStatus::DEFAULT_FAILURE},
        {255, 0x25, 0x00, SCSIStatus::DEFAULT_FAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.commandStatus << " " << int(c.asc));
        EXPECT_STREQ(Recorded(c.commandStatus, 2, 5, c.asc, c.ascq).GetStatusMessage(), c.text);
    }
}

} // namespace
