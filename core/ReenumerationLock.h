#pragma once
// Scope objects over Core::Device::reenumMutex. The mutex is not recursive,
// yet an operation that a pass runs may itself re-enumerate (a write that
// refreshes what it changed, a discovery that rescans): a thread that already
// holds the mutex therefore does not take it again, and the nested
// re-enumeration runs inside the outer one. Lock order everywhere: the tree
// lock first, then this mutex.

namespace Core {

class ReenumerationLock {
public:
    ReenumerationLock();
    ~ReenumerationLock();
    ReenumerationLock(const ReenumerationLock&) = delete;
    ReenumerationLock& operator=(const ReenumerationLock&) = delete;

    // How deep the calling thread is in re-enumerations.
    static int Depth();
};

// Lets the mutex go for a while when the calling thread is in its outermost
// re-enumeration, so that it can take another tree's lock without holding the
// mutex (the debug dump reads the live tree from any re-enumeration).
class ReenumerationUnlock {
public:
    ReenumerationUnlock();
    ~ReenumerationUnlock();
    ReenumerationUnlock(const ReenumerationUnlock&) = delete;
    ReenumerationUnlock& operator=(const ReenumerationUnlock&) = delete;

private:
    bool m_released;
};

} // namespace Core
