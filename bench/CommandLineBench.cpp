// The command-line program as a whole process: the release qzdrxcli-sim runs
// "ctrl all show config detail" on a bundled simulated machine, as someone
// at a terminal would. Reports the wall time, the child's peak resident size
// (from its resource usage) and the device commands the command line sent,
// by command, with the reads it sent again to one device.
//
// The timed runs keep no command log (the machine appends each command to
// the log file, which costs time of its own); one more run with the log
// gives the commands.
//     drxbench --benchmark_filter='BM_CommandLine/max/'
// The machine "env" is the file QZDRX_SIM_MACHINE names.

#include "bench/CommandLog.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* const kArguments[] = {"ctrl", "all", "show", "config", "detail"};

struct ProcessRun {
    bool ran = false;
    int exitCode = -1;
    double seconds = 0, processor = 0;
    long peakKiB = 0;
    std::size_t outputBytes = 0;
};

// Runs the program on the machine file with its output read through a pipe;
// logFile empty: no command log.
ProcessRun runProgram(const std::string& machineFile, const std::string& logFile) {
    ProcessRun run;
    // The child's environment: ours, less the simulator's, plus the machine (and log).
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.rfind("QZDRX_SIM_", 0) != 0) variables.push_back(text);
    }
    variables.push_back(std::string(sim::kMachineVariable) + "=" + machineFile);
    if (!logFile.empty()) variables.push_back(std::string(sim::kLogVariable) + "=" + logFile);
    std::vector<char*> environment;
    for (auto& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string program = DRX_QZDRXCLI_SIM;
    std::vector<char*> arguments{program.data()};
    std::vector<std::string> words(std::begin(kArguments), std::end(kArguments));
    for (auto& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        close(output[0]);
        close(output[1]);
        return run;
    }
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        execve(program.c_str(), arguments.data(), environment.data());
        _exit(127);
    }
    close(output[1]);
    char buffer[65536];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            run.outputBytes += std::size_t(got);
        else if (errno != EINTR)
            break;
    }
    close(output[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.processor = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKiB = usage.ru_maxrss;
    run.ran = WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<sim::LogEntry> readLog(const std::string& file) {
    std::vector<sim::LogEntry> log;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (auto entry = bench::parseLogLine(line)) log.push_back(std::move(*entry));
    return log;
}

void report(const std::string& name, const std::vector<ProcessRun>& runs,
            const std::vector<sim::LogEntry>& log) {
    const std::string text = bench::machineText(name);
    auto machine = sim::Machine::fromText(text);
    if (!machine) return;
    std::size_t drives = 0, logical = 0;
    for (const auto& c : machine->topology().controllers) {
        drives += c.drives.size();
        logical += c.logicalDrives.size();
    }
    std::vector<double> seconds;
    long peak = 0;
    double processor = 0;
    for (const auto& run : runs) {
        seconds.push_back(run.seconds);
        peak = std::max(peak, run.peakKiB);
        processor += run.processor;
    }
    std::sort(seconds.begin(), seconds.end());
    std::string command;
    for (const char* word : kArguments)
        command += std::string(command.empty() ? "" : " ") + word;
    std::printf("\n== %s, qzdrxcli %s: %zu controllers, %zu physical drives, %zu logical drives\n",
                name.c_str(), command.c_str(), machine->topology().controllers.size(), drives, logical);
    std::printf(
        "wall time %.3f s (median of %zu runs, fastest %.3f s; processor %.3f s); peak resident %ld KiB; "
        "exit code %d; %zu bytes of output\n",
        seconds[seconds.size() / 2], seconds.size(), seconds.front(), processor / double(runs.size()), peak,
        runs.back().exitCode, runs.back().outputBytes);
    bench::reportCommands(*machine, log, {{"command", 0, log.size()}});
}

void BM_CommandLine(benchmark::State& state, const char* name) {
    const std::string machineFile = bench::machinePath(name);
    if (machineFile.empty() || bench::machineText(name).empty()) {
        state.SkipWithError("no machine file");
        return;
    }
    std::vector<ProcessRun> runs;
    for (auto _ : state) {
        ProcessRun run = runProgram(machineFile, "");
        if (!run.ran) {
            state.SkipWithError("the program did not run");
            return;
        }
        state.SetIterationTime(run.seconds);
        runs.push_back(run);
    }

    // One more run for the commands.
    char logFile[] = "/tmp/drxbench-commands-XXXXXX";
    const int handle = mkstemp(logFile);
    if (handle < 0) {
        state.SkipWithError("no temporary file for the command log");
        return;
    }
    close(handle);
    const bool logged = runProgram(machineFile, logFile).ran;
    const std::vector<sim::LogEntry> log = readLog(logFile);
    unlink(logFile);
    if (!logged) {
        state.SkipWithError("the program did not run with the command log");
        return;
    }

    static std::set<std::string> reported;
    if (reported.insert(name).second) report(name, runs, log);
    long peak = 0;
    for (const auto& run : runs)
        peak = std::max(peak, run.peakKiB);
    state.counters["peak_KiB"] = double(peak);
    state.counters["commands"] = double(log.size());
}
BENCHMARK_CAPTURE(BM_CommandLine, large, "large")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_CommandLine, max, "max")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
// Any other machine file, named by QZDRX_SIM_MACHINE.
BENCHMARK_CAPTURE(BM_CommandLine, env, "env")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
