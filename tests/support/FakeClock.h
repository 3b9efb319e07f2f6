#pragma once
// A clock that only moves when told to, or when the code under test sleeps.

#include "common/Clock.h"

#include <vector>

namespace testsupport {

class FakeClock final : public Common::Clock {
public:
    std::chrono::steady_clock::time_point now() override { return m_now; }
    std::time_t wallTime() override { return m_wall + std::chrono::duration_cast<std::chrono::seconds>(m_elapsed).count(); }
    std::clock_t processorTime() override {
        return static_cast<std::clock_t>(std::chrono::duration_cast<std::chrono::microseconds>(m_elapsed).count() *
                                         (CLOCKS_PER_SEC / 1000000.0));
    }
    void sleepFor(std::chrono::milliseconds duration) override {
        sleeps.push_back(duration);
        advance(duration);
    }

    void advance(std::chrono::milliseconds duration) {
        m_now += duration;
        m_elapsed += duration;
    }
    void setWallTime(std::time_t wall) { m_wall = wall; }

    std::vector<std::chrono::milliseconds> sleeps;

private:
    std::chrono::steady_clock::time_point m_now{};
    std::chrono::milliseconds m_elapsed{0};
    std::time_t m_wall = 1'800'000'000;   // a fixed moment in 2027
};

} // namespace testsupport
