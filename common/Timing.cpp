#include "common/Timing.h"

#include "common/Clock.h"

namespace DRXCOMMON {

int SleepMilliseconds(int milliseconds) {
    if (milliseconds > 0) Common::clock().sleepFor(std::chrono::milliseconds(milliseconds));
    return 0;
}

int SleepMilliseconds(unsigned& milliseconds) {
    if (milliseconds > 0) Common::clock().sleepFor(std::chrono::milliseconds(milliseconds));
    return 0;
}

void Stopwatch::Start() { m_start = static_cast<long>(Common::clock().processorTime()); }

float Stopwatch::ElapsedSeconds() const {
    return static_cast<float>(static_cast<long>(Common::clock().processorTime()) - m_start) / 1000000.0f;
}

} // namespace DRXCOMMON
