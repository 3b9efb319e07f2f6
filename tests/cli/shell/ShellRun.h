#pragma once
// Runs qzdrxcli-sim as a user meets it: a child process with its own
// arguments, environment, standard input and working directory; collects
// what it prints and how it ends.

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace shelltest {

struct ProgramRun {
    std::string output;   // standard output
    std::string errors;   // standard error
    int exitCode = -1;    // the exit status; 128 + n when signal n ended it
};

struct ProgramSetup {
    std::vector<std::string> arguments;
    std::string input;                 // standard input, then end of input
    std::string machine = "demo";      // a bundled machine, or a path to a topology file
    std::vector<std::pair<std::string, std::string>> environment;
    std::string directory;             // working directory; empty: the test's own
};

// The program built beside the test binary.
std::string SimProgramPath();
std::string MachinePath(const std::string& machine);

// Runs to the end (killed after a generous bound, which a passing run never
// reaches).
ProgramRun RunSimProgram(const ProgramSetup& setup);

// Starts the program with standard input left open; the caller reads
// standard output through the returned descriptor and ends the run.
struct StartedProgram {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};
StartedProgram StartSimProgram(const ProgramSetup& setup);
// Reads standard output until text has appeared (bounded); what was read.
std::string ReadUntil(int descriptor, const std::string& text);
// Waits for the end (bounded) and returns the exit code as RunSimProgram does.
int WaitForEnd(pid_t pid);

// A fresh directory under the system's temporary directory, removed with
// its files when the object goes away.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& path() const { return m_path; }
    std::string write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;

private:
    std::string m_path;
};

} // namespace shelltest
