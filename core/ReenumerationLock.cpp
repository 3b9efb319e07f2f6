#include "core/ReenumerationLock.h"

#include "core/Device.h"

namespace Core {

namespace {
thread_local int tDepth = 0;
} // namespace

ReenumerationLock::ReenumerationLock() {
    if (tDepth++ == 0)
        Device::reenumMutex->lock();
}

ReenumerationLock::~ReenumerationLock() {
    if (--tDepth == 0)
        Device::reenumMutex->unlock();
}

int ReenumerationLock::Depth() { return tDepth; }

ReenumerationUnlock::ReenumerationUnlock() : m_released(tDepth == 1) {
    if (m_released) {
        tDepth = 0;
        Device::reenumMutex->unlock();
    }
}

ReenumerationUnlock::~ReenumerationUnlock() {
    if (m_released) {
        Device::reenumMutex->lock();
        tDepth = 1;
    }
}

} // namespace Core
