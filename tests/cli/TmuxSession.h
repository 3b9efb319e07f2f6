#pragma once
// A real terminal for console tests: a tmux pane on a private server (its
// own socket in a temporary directory), keys sent with send-keys and the
// screen read back with capture-pane.

#include "tests/cli/shell/ShellRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace tmuxtest {

inline bool haveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// What a shell command prints on its standard output.
inline std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

inline std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

class TmuxSession {
public:
    // Runs the shell command in a pane of 40 lines, 120 columns unless
    // told otherwise.
    explicit TmuxSession(const std::string& command, int columns = 120) {
        char pattern[] = "/tmp/consoleXXXXXX";
        if (mkdtemp(pattern) != nullptr) m_dir = pattern;
        m_tmux = "tmux -S " + m_dir + "/sock ";
        started = !m_dir.empty() && std::system((m_tmux + "new-session -d -x " + std::to_string(columns) +
                                                 " -y 40 \"" + command + "\"").c_str()) == 0;
    }
    ~TmuxSession() {
        if (!m_dir.empty()) {
            std::system((m_tmux + "kill-server >/dev/null 2>&1").c_str());
            std::system(("rm -rf " + m_dir).c_str());
        }
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Literal text.
    void type(const std::string& text) { std::system((m_tmux + "send-keys -l '" + text + "'").c_str()); }
    // Named keys (Left, Home, Tab, C-c, ...).
    void keys(const std::string& names) { std::system((m_tmux + "send-keys " + names).c_str()); }
    // Raw bytes in hexadecimal.
    void bytes(const std::string& hex) { std::system((m_tmux + "send-keys -H " + hex).c_str()); }

    std::string screen() { return run(m_tmux + "capture-pane -p -J 2>/dev/null"); }

    // Polls the screen until `part` shows `times` times; bounded to about
    // 1.5 s, or to `attempts` polls 20 ms apart.
    bool waitFor(const std::string& part, std::size_t times = 1, int attempts = 75) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (count(screen(), part) >= times) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    bool started = false;

private:
    std::string m_dir;
    std::string m_tmux;
};

// The whole program starts slower than a small driver: polls for its first
// screen, about 5 s.
constexpr int kProgramStart = 250;

// The shell command that runs qzdrxcli-sim on the demo machine.
inline std::string simProgram() {
    return "env ASAN_OPTIONS=detect_leaks=0 QZDRX_SIM_MACHINE=" + shelltest::MachinePath("demo") + " " +
           shelltest::SimProgramPath();
}

// qzdrxcli-sim on the demo machine with no command words, so that it opens
// its console; `input`, when given, is a shell pipeline feeding it. The
// shell line after it shows how the program ended, and the pane stays open
// for a while to be read.
inline std::string consoleProgram(const std::string& input = "") {
    return input + simProgram() + "; echo [status:$?]; sleep 5";
}

// Waits for the program's console to open and show its first prompt.
inline bool consoleOpened(TmuxSession& session) {
    return session.started && session.waitFor("Type \"exit\" to close the console.", 1, kProgramStart) &&
           session.waitFor("=> ");
}

} // namespace tmuxtest
