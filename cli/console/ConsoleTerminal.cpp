#include "cli/console/ConsoleTerminal.h"

#include "cli/shell/CommandDriver.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <cstdlib>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Settings saved by setRaw, kept for the whole process so restoring twice is
// harmless.
termios g_savedSettings;
termios g_rawSettings;
bool g_saved = false;
// Raw mode is on: a termination signal puts the saved settings back.
volatile sig_atomic_t g_raw = 0;

class StdioTerminal : public ConsoleTerminal {
public:
    int readByte(bool block) override {
        if (!block) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(STDIN_FILENO, &ready);
            timeval wait{0, 10};
            if (select(STDIN_FILENO + 1, &ready, nullptr, nullptr, &wait) <= 0) return -1;
        }
        unsigned char byte = 0;
        if (read(STDIN_FILENO, &byte, 1) != 1) return -1;
        return byte;
    }
    void write(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
    void flush() override { std::fflush(stdout); }
    long columns() override {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return -1;
        return size.ws_col;
    }
    long rows() override {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return -1;
        return size.ws_row;
    }
    void setRaw() override {
        if (tcgetattr(STDIN_FILENO, &g_savedSettings) != 0) return;
        g_saved = true;
        g_rawSettings = g_savedSettings;
        cfmakeraw(&g_rawSettings);
        g_rawSettings.c_oflag |= OPOST;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &g_rawSettings) == 0) g_raw = 1;
    }
    void restore() override {
        if (g_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedSettings);
        g_raw = 0;
    }
    bool readLine(std::string& line) override {
        std::fflush(stdout);
        return static_cast<bool>(std::getline(std::cin, line));
    }
    std::optional<std::string> environment(const char* name) override {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    }
    void endProgram(int status) override {
        std::fflush(stdout);
        // The command worker waits for its next line; it is stopped (and a
        // remote server told) as at every other end of the console, else
        // ending the process would wait on the worker for ever.
        ExitApplication();
        std::exit(status);
    }
};

ConsoleTerminal* g_installed = nullptr;

}  // namespace

void RestoreTerminalAfterSignal() {
    if (g_raw) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedSettings);
}

ConsoleTerminal& CurrentConsoleTerminal() {
    static StdioTerminal stdio;
    return g_installed != nullptr ? *g_installed : stdio;
}

void InstallConsoleTerminal(ConsoleTerminal* terminal) { g_installed = terminal; }
