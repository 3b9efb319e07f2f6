#include "cli/shell/CommandDriver.h"

#include "cli/console/CommandLinePreprocessor.h"
#include "cli/shell/Base64.h"
#include "cli/shell/CommandLayer.h"
#include "cli/shell/RemoteClient.h"
#include "cli/shell/RemovableSave.h"
#include "cli/shell/Settings.h"
#include "common/Containers.h"
#include "common/Convert.h"
#include "transport/platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace DRXKCL_PRIVATE;

// Present when the program runs from its installation on a hypervisor host,
// where produced files are printed as base64 text instead of written.
constexpr const char* kBase64Marker = "/opt/qz/qzdrxcli/bin/qzdrxcli_esx";
constexpr int kSaveAttempts = 10;
constexpr std::size_t kAnswerLimit = 1023;

class TerminalConsole final : public ShellConsole {
public:
    void write(const std::string& text) override {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }

    Read readLine(std::string& line, std::size_t limit) override {
        line.clear();
        bool any = false, tooLong = false;
        int c;
        while ((c = std::fgetc(stdin)) != EOF) {
            any = true;
            if (c == '\n') break;
            if (line.size() < limit) line += char(c);
            else tooLong = true;
        }
        if (!any) return Read::End;
        if (tooLong) {
            line.clear();
            return Read::TooLong;
        }
        return Read::Line;
    }

    Read readPassword(const std::string& prompt, std::string& password) override {
        // Without a terminal there is no echo to switch off: read a line,
        // and its end of input refuses the question.
        if (!::isatty(STDIN_FILENO)) {
            write(prompt);
            return readLine(password, kAnswerLimit);
        }
        // The terminal is asked again each time; an end of input typed there
        // reads as an empty password.
        const char* typed = ::getpass(prompt.c_str());
        if (typed == nullptr) return Read::End;
        password = typed;
        return Read::Line;
    }
};

TerminalConsole gTerminal;
ShellConsole* gConsole = nullptr;

// The command's normal output, shown through the driver's console.
class ConsoleStream final : public Common::OutputStream {
public:
    void write(const char* data, const std::size_t& length) override {
        CurrentShellConsole().write(std::string(data, strnlen(data, length)));
    }
};

// A produced file the server names: only a new file in the current directory.
class NewFileStream final : public Common::OutputStream {
public:
    explicit NewFileStream(const std::string& name)
        : m_fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)) {}
    ~NewFileStream() override { close(); }
    bool isOpen() const { return m_fd >= 0; }
    void write(const char* data, const std::size_t& length) override {
        std::size_t done = 0;
        while (m_fd >= 0 && done < length) {
            ssize_t n = ::write(m_fd, data + done, length - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += std::size_t(n);
        }
    }
    void close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

bool isRemote() { return !QZDRXCLI::sRemoteServerAddress.empty(); }

void print(const std::string& text) { CurrentShellConsole().write(text); }

// A remote request that brought back no usable reply ends the command: the
// server's state is unknown, so no prompt may be served again.
struct Step {
    int returnCode = 0;
    bool failed = false;
};

void reportRemoteFailure(Step& step) {
    print("\nError: No valid reply from the remote server at " + QZDRXCLI::sRemoteServerAddress + ".\n\n");
    step.failed = true;
    step.returnCode = 1;
}

Step begin(const std::string& line, Common::OutputStream* stream, int& state, std::string& paramOut) {
    Step step;
    if (!isRemote()) {
        step.returnCode = BeginCommandLocal(line, stream, state, paramOut);
    } else if (!RemoteBeginCommand(line, stream, state, paramOut, step.returnCode)) {
        reportRemoteFailure(step);
    }
    return step;
}

Step proceed(const std::string& answer, Common::OutputStream* stream, int& state, std::string& paramOut) {
    Step step;
    if (!isRemote()) {
        step.returnCode = ContinueCommandLocal(answer, stream, state, paramOut);
    } else if (!RemoteContinueCommand(answer, stream, state, paramOut, step.returnCode)) {
        reportRemoteFailure(step);
    }
    return step;
}

Step abortWith(int reason) {
    Step step;
    if (!isRemote()) {
        step.returnCode = AbortCommandLocal(reason);
    } else if (!RemoteAbortCommand(reason, step.returnCode)) {
        reportRemoteFailure(step);
    }
    return step;
}

// The line the command layer takes for the end of the console ("exit",
// "quit" and their short forms, in any case).
bool isExitRequest(const std::string& line) {
    std::string words = PreprocessCommandLine(line);
    const std::size_t first = words.find_first_not_of(' ');
    if (first != std::string::npos) words.erase(0, first);
    return words == "exit" || words == "quit";
}

bool markerReadable() { return platform::current().files().readFile(kBase64Marker, 1).has_value(); }

bool commandEnded(int state) { return state == Completed || state == DiagCompleted || state == Error; }

} // namespace

ShellConsole& CurrentShellConsole() { return gConsole ? *gConsole : gTerminal; }
void SetShellConsole(ShellConsole* console) { gConsole = console; }

int BeginCommand(const std::string& line, Common::OutputStream* stream, int& state, std::string& paramOut) {
    return begin(line, stream, state, paramOut).returnCode;
}

int ContinueCommand(const std::string& answer, Common::OutputStream* stream, int& state, std::string& paramOut) {
    return proceed(answer, stream, state, paramOut).returnCode;
}

int AbortCommand(int reason) { return abortWith(reason).returnCode; }

void PostExitApplication() {
    if (isRemote()) RemoteExitApplication();
}

void ExitApplication() {
    PostExitApplication();
    ExitCommandLayer();
}

void ConnectAndInitialize(bool debugLog, bool exitOnError, bool history, bool offline, bool beep, bool page) {
    if (isRemote()) RemoteVersionQuery();
    InitCommandLayer("qzdrxcli", debugLog, exitOnError, history, offline, !isRemote(), false, beep, page);
}

int RunCommandLine(const std::string& line, bool saveToRemovable, bool& exitFlag) {
    exitFlag = false;
    if (Common::trim(line).empty()) return 0;

    ConsoleStream console;
    int state = Completed;
    std::string paramOut;
    if (isRemote() && isExitRequest(line)) {
        // The server is told, if it still answers; the console ends either
        // way, or a vanished server would keep the user in it for ever.
        int returnCode = 0;
        RemoteBeginCommand(line, &console, state, paramOut, returnCode);
        exitFlag = true;
        return returnCode;
    }
    Step last = begin(line, &console, state, paramOut);
    if (last.failed || commandEnded(state)) return last.returnCode;

    int failures = 0;
    bool stop = false;
    for (;;) {
        const bool errorExit = state == ErrorExit;
        switch (state) {
        case SaveFile: {
            const std::string name = paramOut;
            auto generate = [&](auto& file) {
                print("\n   Generating diagnostic report...");
                last = proceed("", &file, state, paramOut);
                file.close();
                print("done\n\n");
            };
            if (markerReadable()) {
                Common::OutputStreamToBuffer buffer;
                last = proceed("", &buffer, state, paramOut);
                print(Base64EncodeBuffer(buffer) + "\n");
            } else if (name.empty()) {
                last = abortWith(ARFileNameNeeded);
                stop = true;
            } else if (!saveToRemovable && isRemote()) {
                // The name comes from the other end of the connection and the
                // file is created with this process's rights.
                NewFileStream file(IsPlainReplyFileName(name) ? name : std::string());
                if (file.isOpen()) {
                    generate(file);
                } else {
                    print("\nError: The file \"" + name +
                          "\" was not written: only a new file in the current directory, named without a path, "
                          "is accepted from the server.\n\n");
                    last = abortWith(ARFileOpenFailed);
                    stop = true;
                }
            } else if (!saveToRemovable) {
                Common::OutputStreamToFile file(name, false);
                if (file.isOpen()) {
                    generate(file);
                } else {
                    last = abortWith(ARFileOpenFailed);
                    stop = true;
                }
            } else {
                // The step that generates the file brings the command's next
                // state, as every other step does.
                const RemovableSaveOutcome outcome = SaveFileToRemovableMedia(
                    name, CurrentShellConsole(),
                    [&](Common::OutputStream* file) { last = proceed("", file, state, paramOut); },
                    [&](int reason) { last = abortWith(reason); });
                switch (outcome) {
                case RemovableSaveOutcome::Saved: failures = 0; break;
                case RemovableSaveOutcome::Aborted: stop = true; break;
                case RemovableSaveOutcome::FailedAttempt: ++failures; break;
                }
            }
            break;
        }
        case ConfirmYesNo: {
            std::string answer;
            for (;;) {
                print("\n" + paramOut);
                ShellConsole::Read read = CurrentShellConsole().readLine(answer, kAnswerLimit);
                print("\n");
                if (read == ShellConsole::Read::End) {
                    answer = "n";
                    break;
                }
                if (read == ShellConsole::Read::Line &&
                    (answer == "Y" || answer == "y" || answer == "N" || answer == "n"))
                    break;
                print("\nInvalid input. Try again.\n");
            }
            if (answer == "Y" || answer == "y") {
                last = proceed(answer, &console, state, paramOut);
            } else {
                last = abortWith(ARUserDeclined);
                stop = true;
            }
            break;
        }
        case InputText: {
            std::string answer;
            print("\n" + paramOut);
            ShellConsole::Read read = CurrentShellConsole().readLine(answer, kAnswerLimit);
            print("\n");
            if (read == ShellConsole::Read::Line) {
                last = proceed(answer, &console, state, paramOut);
            } else {
                last = abortWith(ARUserDeclined);
                stop = true;
            }
            break;
        }
        case InputPassword: {
            std::string password;
            if (CurrentShellConsole().readPassword(paramOut, password) == ShellConsole::Read::Line) {
                last = proceed(password, &console, state, paramOut);
            } else {
                // Nothing more will be typed: the question is refused rather
                // than answered with nothing and asked again.
                last = abortWith(ARUserDeclined);
                stop = true;
            }
            break;
        }
        case ExitRequested:
            exitFlag = true;
            return last.returnCode;
        default:
            break;
        }

        if (errorExit) {
            exitFlag = true;
            print("The \"exitonerror\" feature has been enabled and therefore the\n"
                  "last command-line entry caused the application to exit.\n");
            return last.returnCode;
        }
        exitFlag = false;
        if (stop || last.failed || commandEnded(state)) return last.returnCode;
        if (failures >= kSaveAttempts) {
            // The command still waits for its file; refuse it so it ends. The
            // reason must not be 0, which the command takes for an answer.
            last = abortWith(ARFileOpenFailed);
            return last.returnCode;
        }
        // A state that no step serves would otherwise be served again forever.
        if (state < Completed || state > InputPassword) return last.returnCode;
    }
}
