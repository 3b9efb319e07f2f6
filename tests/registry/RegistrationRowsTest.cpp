#include "ServiceTestKit.h"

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

TEST(RegistrationRows, RowsRegisterInOrderAndMadeKnownRowsWaitForEnabling) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        DRXREGISTRY::RegisterRows(kRows);
        DRXREGISTRY::RegisterRows(kRows);
    }
    using Names = std::vector<std::string>;
    EXPECT_EQ(namesOf(DeviceOperationRegistry<First>::sm_operations), (Names{kStandingB, kStandingA}));
    EXPECT_EQ(namesOf(DeviceOperationRegistry<Second>::sm_operations), (Names{kStandingB}));

    Core::EnableOperation("TEST_ROWS_TYPE_SECOND", kStandingA);
    Core::EnableOperation("TEST_ROWS_TYPE_FIRST", kKnown);
    Core::EnableOperation("TEST_ROWS_TYPE_SECOND", kKnown);
    EXPECT_EQ(namesOf(DeviceOperationRegistry<First>::sm_operations), (Names{kStandingB, kStandingA, kKnown}));
    EXPECT_EQ(namesOf(DeviceOperationRegistry<Second>::sm_operations), (Names{kStandingB, kStandingA}));
}

} // namespace
