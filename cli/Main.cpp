#include "cli/Main.h"

#include "cli/console/CmdLineProcessor.h"
#include "cli/console/ConsoleTerminal.h"
#include "cli/shell/CommandDriver.h"
#include "cli/shell/CommandLayer.h"
#include "cli/shell/ProgramOptions.h"
#include "cli/shell/Settings.h"
#include "common/Convert.h"
#include "core/ControllerLock.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int kVersion[4] = {2, 50, 1, 0};
constexpr std::size_t kConsoleLineLimit = 1022;   // a 1024-byte buffer with its newline and end

// Runs in a signal handler, possibly while the interrupted thread holds the
// heap or a lock table: only async-signal-safe calls. The terminal leaves raw
// mode so that the shell the user returns to echoes again.
void cleanup(int signalNumber) {
    DRXCOMMON::ReleaseAllControllerLocksFromSignal();
    RestoreTerminalAfterSignal();
    ::_exit(signalNumber);
}

void installSignalHandlers() {
    for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGFPE, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1,
                             SIGUSR2})
        std::signal(signalNumber, cleanup);
}

void print(const std::string& text) { CurrentShellConsole().write(text); }

std::string ReadCommandLine() {
    if (DRXKCL_PRIVATE::_gEnableCommandLineHistory) {
        DRXKCL_PRIVATE::CurrentCommandLine.SetRawTerminal();
        std::string line = DRXKCL_PRIVATE::CurrentCommandLine.EditLine();
        DRXKCL_PRIVATE::CurrentCommandLine.RestoreTerminal();
        return line;
    }
    std::string line;
    switch (CurrentShellConsole().readLine(line, kConsoleLineLimit)) {
    case ShellConsole::Read::Line:
        return line;
    case ShellConsole::Read::TooLong:
        // Refused whole, as the line editor refuses it, never taken for "exit".
        print("Invalid Command - command line too long.\n");
        return "";
    default:
        return "exit";
    }
}

} // namespace

int qzdrxcliMain(int argc, char** argv) {
    ProgramOptions options = ReadProgramOptions(argc, argv);
    if (options.mopup) {
        RemoveAllLockSemaphores();
        return 0;
    }
    if (!options.configFile.empty()) {
        int status = ReadConfigFile(options.configFile, options.commandText);
        if (status != 0) return status;
    }

    installSignalHandlers();
    const bool commandMode = !options.commandText.empty();
    const bool remote = !QZDRXCLI::sRemoteServerAddress.empty();
    if (commandMode) {
        QZDRXCLI::bDoCmdLineHistory = false;
    } else {
        char version[48];
        std::snprintf(version, sizeof version, "%d.%d.%d.%d", kVersion[0], kVersion[1], kVersion[2], kVersion[3]);
        print(std::string("QZR ") + "Velar Storage Administrator CLI " + version + "\n");
        print(remote ? "Connecting to Remote Server ...\n" : "Detecting Controllers...");
    }

    const char* offline = std::getenv("PZMCLI");
    QZDRXCLI::isOfflineMode = offline && std::string(offline) == "TRUE";

    ConnectAndInitialize(QZDRXCLI::logToConsole, QZDRXCLI::isExitOnError, QZDRXCLI::bDoCmdLineHistory,
                         QZDRXCLI::isOfflineMode, QZDRXCLI::bDoBeep, QZDRXCLI::doPage);
    if (!remote && !DRXKCL_PRIVATE::IsCommandLayerReady()) {
        // Nobody would answer the first command: refuse instead of waiting.
        print(std::string(commandMode ? "" : "\n") +
              "\nError: The controllers can be reached only with the rights of the super-user (root).\n\n");
        ExitApplication();
        return 1;
    }

    bool done = false;
    int status = 0;
    if (commandMode) {
        const std::string& text = options.commandText;
        std::size_t start = 0;
        for (;;) {
            std::size_t separator = text.find(';', start);
            const std::string piece =
                text.substr(start, separator == std::string::npos ? std::string::npos : separator - start);
            // A piece that runs nothing (a trailing ";") keeps the status of
            // the line before it: a failed command is not reported as success.
            int code = RunCommandLine(piece, QZDRXCLI::isOfflineMode, done);
            if (!Common::trim(piece).empty()) status = code;
            if (done || separator == std::string::npos) break;
            start = separator + 1;
        }
    } else {
        if (!remote)
            print("Done.\nType \"help\" for a list of supported commands.\nType \"exit\" to close the console.\n");
        print("\n");
        while (!done) status = RunCommandLine(ReadCommandLine(), QZDRXCLI::isOfflineMode, done);
    }
    ExitApplication();
    return status;
}
