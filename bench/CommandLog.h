#pragma once
// What the benchmarks tell of the device commands a run sent: each command of
// the simulated machine's log named and tied to its device, a table of the
// commands by name and pass, and the reads sent more than once to one device
// within one pass.

#include "sim/Machine.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// A bundled machine's topology text by name; "env" is the file
// QZDRX_SIM_MACHINE names. Empty when there is no such file.
std::string machineText(const std::string& name);
// The file behind a machine name, as machineText reads it.
std::string machinePath(const std::string& name);

// One command, classified.
struct Command {
    std::string key;     // "BMIC read 0x15 ..." or "SCSI 0x12 inquiry, to physical drive"
    std::string device;  // node, LUN and the CDB: one read of one device
    std::string request; // the same without the length fields
    bool read = true;
};

// The controller (its index in the topology) behind each device node.
std::map<std::string, unsigned> controllersOfNodes(const sim::Machine& machine);

Command classify(const sim::Machine& machine, unsigned controller, const sim::LogEntry& entry);

// One line of the command log file (sim::LogEntry::text) read back.
std::optional<sim::LogEntry> parseLogLine(const std::string& line);

// A stretch of a log: "set-up", a controller, or a whole command line.
struct Pass {
    std::string name;
    std::size_t first = 0, last = 0; // its entries in the log
};

// Prints the commands of each pass by command and the reads sent again to
// one device within a pass; returns how many such reads there were. A
// request sent exactly twice, the second time for more bytes (a structure
// read at its own size, then at the length it declares; a LUN report's
// header, then the whole report), is a deliberate probe and is counted
// apart. machine is a machine of the same topology as the log's.
// DRX_BENCH_COMMANDS=1 also lists every command.
std::size_t reportCommands(const sim::Machine& machine, const std::vector<sim::LogEntry>& log,
                           const std::vector<Pass>& passes);

} // namespace bench
