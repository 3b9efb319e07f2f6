#pragma once

// The body of the qzdrxscripting program; main() of the shipped program and of its
// simulated-machine twin both call it.
int qzdrxscriptingMain(int argc, char** argv);

namespace Scripting {

// Process-wide switches set by -timer, -offline, -splitjoin and -syntax.
extern bool DOTIMER;
extern bool OFFLINE;
extern bool SPLITJOIN;
extern bool HELP;

// The name of the semaphore that lets only one instance run at a time.
inline constexpr const char* kAppLockName = "qzdrxscripting.appLock";
// The simulated-machine twin runs under a name of its own when its tests ask
// for one, so that runs side by side never meet; false for a name too long.
bool UseAppLockName(const char* name);

} // namespace Scripting
