#pragma once
// The console's terminal: key bytes in, echo out, raw mode and the window
// size. The line editor and the pager reach the terminal only through this
// interface, so tests drive them with scripted key bytes and read back what
// they drew.

#include <optional>
#include <string>
#include <string_view>

class ConsoleTerminal {
public:
    virtual ~ConsoleTerminal() = default;

    // The next input byte (0 to 255), or -1. Without `block` it waits only a
    // few microseconds, so the rest of an escape sequence is read only when it
    // arrived together with its ESC.
    virtual int readByte(bool block) = 0;
    virtual void write(std::string_view text) = 0;
    virtual void flush() = 0;

    // Size of the terminal on standard output; -1 when it cannot be read.
    virtual long columns() = 0;
    virtual long rows() = 0;

    // Saves the settings of standard input and makes it raw (output
    // post-processing stays on); restore applies the saved settings again.
    virtual void setRaw() = 0;
    virtual void restore() = 0;

    // One line of standard input without its line end; false at the end of input.
    virtual bool readLine(std::string& line) = 0;
    // A variable of the program's environment; nullopt when it is not set.
    virtual std::optional<std::string> environment(const char* name) = 0;

    // Ends the program at once. Tests record the call instead.
    virtual void endProgram(int status) = 0;
};

// The terminal the console uses: standard input and output unless a test has
// installed another one. Passing null puts standard input and output back.
ConsoleTerminal& CurrentConsoleTerminal();
void InstallConsoleTerminal(ConsoleTerminal* terminal);

// Puts standard input's saved settings back when raw mode is on. Safe to call
// from a signal handler.
void RestoreTerminalAfterSignal();
