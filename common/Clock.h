#pragma once
// Time as the library sees it. Every wait, retry delay, time-out and time stamp
// goes through the installed clock, so tests can run the library on a clock of
// their own and never wait.

#include <chrono>
#include <ctime>

namespace Common {

class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic time, for time-outs and intervals.
    virtual std::chrono::steady_clock::time_point now() = 0;
    // Calendar time, for time stamps.
    virtual std::time_t wallTime() = 0;
    // Processor time in clock() ticks (CLOCKS_PER_SEC per second).
    virtual std::clock_t processorTime() = 0;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

// The clock in use: the system clock unless another was installed.
Clock& clock();
Clock& systemClock();

// Installs another clock while the object lives.
class ScopedClock {
public:
    explicit ScopedClock(Clock& replacement);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

} // namespace Common
