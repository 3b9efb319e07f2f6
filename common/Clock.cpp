#include "common/Clock.h"

#include <thread>

namespace Common {
namespace {

class SystemClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    std::time_t wallTime() override { return std::time(nullptr); }
    std::clock_t processorTime() override { return std::clock(); }
    void sleepFor(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

Clock* g_clock = nullptr;

} // namespace

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

Clock& clock() { return g_clock ? *g_clock : systemClock(); }

ScopedClock::ScopedClock(Clock& replacement) : m_previous(g_clock) { g_clock = &replacement; }

ScopedClock::~ScopedClock() { g_clock = m_previous; }

} // namespace Common
