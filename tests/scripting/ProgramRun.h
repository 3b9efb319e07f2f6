#pragma once
// Runs qzdrxscripting-sim as a user meets it: a child process with its own
// arguments, working directory and standard input; collects what it prints
// and how it ends. Every run takes a process lock named for this test
// process, so that runs side by side never meet.

#include <string>
#include <sys/types.h>
#include <vector>

namespace scripttest {

struct ProgramRun {
    std::string output;
    std::string errors;
    int exitCode = -1;   // 128 + n when signal n ended it
};

struct ProgramSetup {
    std::vector<std::string> arguments;
    std::string directory;          // working directory
    std::string machine = "demo";   // a bundled machine, or a path to a topology file
    std::string input{};            // standard input, then its end
};

// The lock name the runs of this test process use.
std::string TestAppLockName();
bool AppLockExists();

ProgramRun RunProgram(const ProgramSetup& setup);

// Started with standard input left open.
struct StartedProgram {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};
StartedProgram StartProgram(const ProgramSetup& setup);
// Reads standard output until the text has appeared (bounded).
std::string ReadUntil(int descriptor, const std::string& text);
int WaitForEnd(pid_t pid);

} // namespace scripttest
