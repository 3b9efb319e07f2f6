#pragma once
// Start-up of the command module: the command-profiling switch and the
// payload layout dictionary.

namespace Interface {

class CommandMod {
public:
    // Whether the device senders time each command; set once at start-up.
    static bool m_enableProfiling;
};

} // namespace Interface

// Runs once per process: stores the profiling switch and registers every
// payload layout. Later calls change nothing, the switch included.
void initializeCommandModule(const bool& enableProfiling);
