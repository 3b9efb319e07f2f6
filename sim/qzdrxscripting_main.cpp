// qzdrxscripting on the simulated machine: the machine named by QZDRX_SIM_MACHINE
// (or the bundled one) stands in for the controllers, then the program runs
// unchanged. QZDRX_SIM_APPLOCK gives the run a process lock of its own name.

#include "scripting/Main.h"
#include "sim/Machine.h"

#include <cstdlib>

int main(int argc, char** argv) {
    if (!sim::installFromEnvironment()) return 2;
    if (const char* name = std::getenv("QZDRX_SIM_APPLOCK")) Scripting::UseAppLockName(name);
    return qzdrxscriptingMain(argc, argv);
}
