#pragma once
// Per-controller configuration locks shared between the programs: a process
// that configures a controller first creates the named semaphore
// "/qzdrx.lock." followed by the controller's escaped unique id, exclusively;
// while that name exists every other process treats the controller as locked.

#include "common/GlobalLock.h"
#include "common/Containers.h"
#include "common/Pointers.h"

#include <string>

namespace Core {
class Device;
}

namespace DRXCOMMON {

// The locks this process holds, by escaped unique id; an empty entry is a
// lock not held. Entries are never removed.
extern Common::map<std::string, DRXCOMMON::shared_ptr<DRXCOMMON::GlobalLock>, Common::less<std::string>>
    gControllerLockInstances;

// Each of space " % * / : ; < > ? \ | becomes "H" and its two hexadecimal digits.
std::string EscapeControllerLockKey(const std::string& uniqueId);
// "/qzdrx.lock." and the escaped unique id of the controller.
std::string ControllerLockName(const Common::shared_ptr<Core::Device>& controller);

bool AcquireControllerLock(const Common::shared_ptr<Core::Device>& controller);
bool IsControllerLockedByOther(const Common::shared_ptr<Core::Device>& controller);
bool HoldsControllerLock(const Common::shared_ptr<Core::Device>& controller);
void ReleaseControllerLock(const Common::shared_ptr<Core::Device>& controller);
void ReleaseAllControllerLocks();
// The same for a signal handler: removes the names of the locks this process
// created, touching no heap and no mutex.
void ReleaseAllControllerLocksFromSignal();

} // namespace DRXCOMMON
