#include "ShellRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace shelltest {

namespace {

constexpr int kBoundMilliseconds = 60000;

int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Everything the child needs is prepared before the fork: the child only
// redirects, changes directory and executes.
struct Prepared {
    std::string program;
    std::vector<std::string> arguments, environment;
    std::vector<char*> argv, envp;
    std::string directory;

    explicit Prepared(const ProgramSetup& setup) : program(SimProgramPath()), directory(setup.directory) {
        arguments.push_back(program);
        for (const auto& a : setup.arguments) arguments.push_back(a);
        std::vector<std::pair<std::string, std::string>> values = {
            {"QZDRX_SIM_MACHINE", MachinePath(setup.machine)}, {"ASAN_OPTIONS", "detect_leaks=0"}};
        for (const auto& v : setup.environment) values.push_back(v);
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            std::string name = entry.substr(0, entry.find('='));
            bool replaced = name == "PZMCLI" || name == "LINES";
            for (const auto& v : values) replaced = replaced || v.first == name;
            if (!replaced) environment.push_back(entry);
        }
        for (const auto& v : values) environment.push_back(v.first + "=" + v.second);
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
};

[[noreturn]] void childSide(const Prepared& prepared, int in, int out, int err) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (!prepared.directory.empty() && ::chdir(prepared.directory.c_str()) != 0) ::_exit(126);
    ::execve(prepared.program.c_str(), prepared.argv.data(), prepared.envp.data());
    ::_exit(127);
}

} // namespace

std::string SimProgramPath() {
    namespace fs = std::filesystem;
    fs::path dir = fs::read_symlink("/proc/self/exe").parent_path();
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path())
        if (fs::exists(dir / "qzdrxcli-sim")) return (dir / "qzdrxcli-sim").string();
    return "qzdrxcli-sim";
}

std::string MachinePath(const std::string& machine) {
    if (machine.find('/') != std::string::npos) return machine;
    return std::string(DRX_SOURCE_DIR) + "/sim/machines/" + machine + ".topology";
}

StartedProgram StartSimProgram(const ProgramSetup& setup) {
    Prepared prepared(setup);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) return {};
    pid_t pid = ::fork();
    if (pid == 0) childSide(prepared, in[0], out[1], err[1]);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::close(err[0]);
    return {pid, in[1], out[0]};
}

ProgramRun RunSimProgram(const ProgramSetup& setup) {
    ProgramRun run;
    Prepared prepared(setup);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) return run;
    pid_t pid = ::fork();
    if (pid == 0) childSide(prepared, in[0], out[1], err[1]);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    if (setup.input.empty()) {
        ::close(in[1]);
        in[1] = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMilliseconds);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        if (outOpen) fds[n++] = {out[0], POLLIN, 0};
        if (errOpen) fds[n++] = {err[0], POLLIN, 0};
        if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                           .count());
        if (left <= 0 || ::poll(fds, nfds_t(n), left) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == in[1]) {
                ssize_t k = ::write(in[1], setup.input.data() + written, setup.input.size() - written);
                if (k > 0) written += std::size_t(k);
                if (k < 0 || written == setup.input.size()) {
                    ::close(in[1]);
                    in[1] = -1;
                }
                continue;
            }
            char buffer[4096];
            ssize_t k = ::read(fds[i].fd, buffer, sizeof buffer);
            bool isOut = fds[i].fd == out[0];
            if (k <= 0) {
                (isOut ? outOpen : errOpen) = false;
            } else {
                (isOut ? run.output : run.errors).append(buffer, std::size_t(k));
            }
        }
    }
    if (in[1] >= 0) ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    run.exitCode = WaitForEnd(pid);
    return run;
}

std::string ReadUntil(int descriptor, const std::string& text) {
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMilliseconds);
    while (seen.find(text) == std::string::npos) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                           .count());
        pollfd fd{descriptor, POLLIN, 0};
        if (left <= 0 || ::poll(&fd, 1, left) <= 0) break;
        char buffer[4096];
        ssize_t k = ::read(descriptor, buffer, sizeof buffer);
        if (k <= 0) break;
        seen.append(buffer, std::size_t(k));
    }
    return seen;
}

int WaitForEnd(pid_t pid) {
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMilliseconds);
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return exitCodeOf(status);
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        ::usleep(2000);
    }
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qzdrxcli-shell-XXXXXX").string();
    if (::mkdtemp(pattern.data())) m_path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

std::string TemporaryDirectory::write(const std::string& name, const std::string& content) const {
    std::string path = m_path + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string TemporaryDirectory::read(const std::string& name) const {
    std::ifstream in(m_path + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace shelltest
