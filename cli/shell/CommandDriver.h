#pragma once
// The command driver: runs one command line for main and serves the
// questions the running command asks, the same way in local mode (the
// command layer's worker) and remote mode (a remote configuration server).

#include "common/OutputStream.h"

#include <cstddef>
#include <string>

// Terminal side of the driver: standard output, answer lines and the
// password read without echo. Tests install their own.
class ShellConsole {
public:
    virtual ~ShellConsole() = default;
    virtual void write(const std::string& text) = 0;
    enum class Read { Line, End, TooLong };
    // One line without its line end. End: end of input with nothing read;
    // TooLong: the line held more than limit characters (all of it consumed).
    virtual Read readLine(std::string& line, std::size_t limit) = 0;
    // Shows the prompt and reads one line without echo, as readLine reads it.
    virtual Read readPassword(const std::string& prompt, std::string& password) = 0;
};

ShellConsole& CurrentShellConsole();
// Installs another console (null: the process's own terminal again).
void SetShellConsole(ShellConsole* console);

// Runs the line; the return code of the last request made for it (0 when
// none). exitFlag is set when the program is to end.
int RunCommandLine(const std::string& line, bool saveToRemovable, bool& exitFlag);

// The driver's requests; local or remote by whether a server address is set.
int BeginCommand(const std::string& line, Common::OutputStream* stream, int& state, std::string& paramOut);
int ContinueCommand(const std::string& answer, Common::OutputStream* stream, int& state, std::string& paramOut);
int AbortCommand(int reason);
void PostExitApplication();
void ExitApplication();

// Connects to the remote server when one is set (version query) and sets up
// the command layer.
void ConnectAndInitialize(bool debugLog, bool exitOnError, bool history, bool offline, bool beep, bool page);

// Outcome of one attempt to save a produced file to removable media.
enum class RemovableSaveOutcome { Saved, Aborted, FailedAttempt };
