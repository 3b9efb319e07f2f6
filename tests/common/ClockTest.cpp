#include "common/Clock.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

TEST(Clock, AnInstalledClockReplacesTheSystemOneWhileInScope) {
    testsupport::FakeClock fake;
    {
        Common::ScopedClock scope(fake);
        auto before = Common::clock().now();
        Common::clock().sleepFor(std::chrono::milliseconds(1500));
        EXPECT_EQ(Common::clock().now() - before, std::chrono::milliseconds(1500));
        ASSERT_EQ(fake.sleeps.size(), 1u);
    }
    EXPECT_EQ(&Common::clock(), &Common::systemClock());
}
