// qzdrxscripting on the simulated machine: the machine named by QZDRX_SIM_MACHINE
// (or the bundled one) stands in for the controllers, then the program runs
// unchanged.

#include "scripting/Main.h"
#include "sim/Machine.h"

int main(int argc, char** argv) {
    if (!sim::installFromEnvironment()) return 2;
    return qzdrxscriptingMain(argc, argv);
}
