#pragma once
// Small timing aids. Both read the library's clock, so tests never wait.

namespace DRXCOMMON {

// Suspends the calling thread; the argument is always milliseconds. The
// by-reference form is chosen for unsigned variables and behaves the same.
int SleepMilliseconds(int milliseconds);
int SleepMilliseconds(unsigned& milliseconds);

// Processor seconds of the whole process since Start: a thread that only
// sleeps adds nothing.
class Stopwatch {
public:
    Stopwatch() { Start(); }
    void Start();
    float ElapsedSeconds() const;

private:
    long m_start = 0;
};

} // namespace DRXCOMMON
