// The -sim programs' way in: the machine named by the environment, or the
// bundled default one.

#include "sim/Machine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sim {

std::string bundledMachinePath(const std::string& name) {
#ifdef DRX_SIM_MACHINES_DIR
    return std::string(DRX_SIM_MACHINES_DIR) + "/" + name + ".topology";
#else
    return "sim/machines/" + name + ".topology";
#endif
}

Machine* installFromEnvironment() {
    static std::unique_ptr<Machine> machine;
    MachineOptions options;
    options.prefixes = simulatedPrefixes();
    if (const char* state = std::getenv(kStateVariable)) options.stateFile = state;
    if (const char* log = std::getenv(kLogVariable)) options.logFile = log;

    std::string text = defaultMachineText();
    std::string source = "the bundled machine";
    if (const char* path = std::getenv(kMachineVariable); path && *path) {
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read the machine file %s\n", kMachineVariable, path);
            return nullptr;
        }
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
        source = path;
    }
    std::string error;
    machine = Machine::fromText(text, &error, options);
    if (!machine) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
        return nullptr;
    }
    platform::install(machine->platform());
    return machine.get();
}

} // namespace sim
