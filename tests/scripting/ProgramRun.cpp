#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace scripttest {
namespace {

constexpr int kBoundMilliseconds = 60000;

std::string programPath() {
    namespace fs = std::filesystem;
    fs::path dir = fs::read_symlink("/proc/self/exe").parent_path();
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path())
        if (fs::exists(dir / "qzdrxscripting-sim")) return (dir / "qzdrxscripting-sim").string();
    return "qzdrxscripting-sim";
}

std::string machinePath(const std::string& machine) {
    if (machine.find('/') != std::string::npos) return machine;
    return std::string(DRX_SOURCE_DIR) + "/sim/machines/" + machine + ".topology";
}

int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Everything the child needs is prepared before the fork.
struct Prepared {
    std::vector<std::string> arguments, environment;
    std::vector<char*> argv, envp;
    std::string directory;

    explicit Prepared(const ProgramSetup& setup) : directory(setup.directory) {
        arguments.push_back(programPath());
        for (const auto& a : setup.arguments) arguments.push_back(a);
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "QZDRX_SIM_MACHINE" && name != "QZDRX_SIM_APPLOCK" && name != "ASAN_OPTIONS")
                environment.push_back(entry);
        }
        environment.push_back("QZDRX_SIM_MACHINE=" + machinePath(setup.machine));
        environment.push_back("QZDRX_SIM_APPLOCK=" + TestAppLockName());
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
};

StartedProgram start(const ProgramSetup& setup, int* errorOut) {
    Prepared prepared(setup);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (!prepared.directory.empty() && ::chdir(prepared.directory.c_str()) != 0) ::_exit(127);
        ::execve(prepared.argv[0], prepared.argv.data(), prepared.envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    *errorOut = err[0];
    return {pid, in[1], out[0]};
}

// Reads both outputs to their end (bounded).
void drain(int output, int errors, std::string& out, std::string& err) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMilliseconds);
    pollfd fds[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
    std::string* targets[2] = {&out, &err};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds, 2, 1000) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, std::size_t(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

std::string TestAppLockName() { return "qzdrxscripting-test." + std::to_string(::getpid()); }

bool AppLockExists() {
    sem_t* sem = ::sem_open(TestAppLockName().c_str(), 0);
    if (sem == SEM_FAILED) return false;
    ::sem_close(sem);
    return true;
}

ProgramRun RunProgram(const ProgramSetup& setup) {
    ProgramRun run;
    int errors = -1;
    StartedProgram started = start(setup, &errors);
    if (started.pid <= 0) return run;
    if (!setup.input.empty()) (void)!::write(started.input, setup.input.data(), setup.input.size());
    ::close(started.input);
    drain(started.output, errors, run.output, run.errors);
    run.exitCode = WaitForEnd(started.pid);
    return run;
}

StartedProgram StartProgram(const ProgramSetup& setup) {
    int errors = -1;
    StartedProgram started = start(setup, &errors);
    if (errors >= 0) ::close(errors);
    return started;
}

std::string ReadUntil(int descriptor, const std::string& text) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMilliseconds);
    while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{descriptor, POLLIN, 0};
        if (::poll(&fd, 1, 1000) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, std::size_t(n));
    }
    return seen;
}

int WaitForEnd(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMilliseconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 20);
    }
    return exitCodeOf(status);
}

} // namespace scripttest
