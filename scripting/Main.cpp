#include "scripting/Main.h"

#include "common/Clock.h"
#include "common/GlobalLock.h"
#include "common/InputStream.h"
#include "core/ControllerLock.h"
#include "scripting/CommandDictionary.h"
#include "scripting/InputFileReader.h"
#include "scripting/ScriptError.h"
#include "scripting/capture/ControllerList.h"
#include "transport/platform/Platform.h"

#include <semaphore.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace Scripting {

bool DOTIMER = false;
bool OFFLINE = false;
bool SPLITJOIN = false;
bool HELP = false;

namespace {

std::string gSlotFilter;
// The lock's name lives in a fixed buffer so that the signal handler can name
// it without touching the heap.
char gAppLockName[128] = "qzdrxscripting.appLock";
// Set once this process has created the lock's name, read by the signal
// handler; the handler touches nothing else of the lock object.
std::atomic<bool> gAppLockCreated{false};

// Runs in a signal handler at any point of the run: only async-signal-safe
// calls (the unlink of a semaphore name is one unlink of its file). No error
// file is written.
void cleanup(int signalNumber) {
    DRXCOMMON::ReleaseAllControllerLocksFromSignal();
    if (gAppLockCreated.load()) sem_unlink(gAppLockName);
    ::_exit(signalNumber);
}

void installSignalHandlers() {
    for (int signalNumber : {SIGILL, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGFPE, SIGPIPE, SIGALRM, SIGTERM,
                             SIGUSR1, SIGUSR2})
        std::signal(signalNumber, cleanup);
}

void waitForOneCharacter() { (void)std::getchar(); }

void PrintUsage() {
    std::fputs("usage: ( [-c filename] | [ -i filename] ) [-e filename ] [-internal | -external] [ -reset ]\n"
               "\t-c \tCaptures configuration to filename. Default output file is drxoutput.ini\n"
               "\t-i \tCreates configuration from filename. Default input file is drxinput.ini\n"
               "\t-e \tSets the error filename. Default error file is error.ini\n"
               "\t-internal \tRestricts operations to internal controllers\n"
               "\t-external \tRestricts operations to external controllers\n"
               "\t-reset \tResets the controller configuration before applying a new one. Used with -i option\n",
               stdout);
    std::fflush(stdout);
    waitForOneCharacter();
}

bool IsOptionValue(const char* word) { return word != nullptr && word[0] != '\0' && word[0] != '-'; }

bool FileIsReadable(const std::string& name) { return Common::InputStreamFromFile(name).isOpen(); }

struct Options {
    std::string inputFile;
    std::string captureFile;
    std::string errorFile = "error.ini";
    bool capture = false;
    bool reset = false;
    bool internal = false;
    bool external = false;
};

bool ParseOptions(int argc, char** argv, Options& options, CError& optionLog) {
    options.errorFile = "error.ini";
    options.reset = options.internal = options.external = false;
    bool inputGiven = false;
    bool captureGiven = false;
    if (argc < 2) {
        PrintUsage();
        return false;
    }
    bool bad = false;
    for (int i = 1; i < argc && !bad; ++i) {
        const char* word = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        auto is = [word](const char* option) { return ::strcasecmp(word, option) == 0; };
        if (is("-i")) {
            options.capture = false;
            inputGiven = true;
            options.inputFile = IsOptionValue(next) ? argv[++i] : "drxinput.ini";
        } else if (is("-c")) {
            options.capture = true;
            captureGiven = true;
            options.captureFile = IsOptionValue(next) ? argv[++i] : "drxoutput.ini";
        } else if (is("-e")) {
            options.errorFile = IsOptionValue(next) ? argv[++i] : "error.ini";
        } else if (is("-slot")) {
            if (next) gSlotFilter = argv[++i];
        } else if (is("-reset") || is("-i-with-reset")) {
            options.reset = true;
        } else if (is("-internal")) {
            options.internal = true;
        } else if (is("-external")) {
            options.external = true;
        } else if (is("-timer")) {
            DOTIMER = true;
        } else if (is("-offline")) {
            OFFLINE = true;
        } else if (is("-splitjoin")) {
            SPLITJOIN = true;
        } else if (is("-syntax")) {
            HELP = true;
        } else {
            bad = true;
        }
    }
    if (HELP) {
        if (bad) return false;
        if (options.inputFile.empty()) return true;
    } else {
        if (bad || (inputGiven && captureGiven) || (!inputGiven && !captureGiven) ||
            (options.internal && options.external)) {
            PrintUsage();
            return false;
        }
        if (options.capture) return true;
    }
    if (FileIsReadable(options.inputFile)) return true;
    optionLog.AddError(CError::FAILURE_OPENING_INPUT_FILE, ", File: " + options.inputFile);
    return false;
}

void capture(const Options& options, CError& runLog) {
    if (options.reset) {
        runLog.AddError(CError::INVALID_ACTION, ", -reset cannot be combined with a Capture");
        return;
    }
    ControllerList controllers(options.captureFile, true, options.internal, options.external, false, gSlotFilter,
                               runLog);
    if (controllers.Failed()) return;
    runLog.AddError(CError::INVALID_ACTION, ", capturing a configuration is not available in this build");
}

void apply(const Options& options, CError& runLog) {
    InputFileReader reader(options.inputFile, options.reset, &runLog);
    if (!reader.m_readResult) return;
    ControllerList controllers("output.txt", false, options.internal, options.external, true, gSlotFilter, runLog);
    if (controllers.Failed()) return;
    bool chosen = false;
    if (reader.IsActionConfigure()) {
        chosen = true;
    } else if (!reader.IsMethodCustom()) {
        runLog.AddError(CError::INVALID_METHOD, ", Not valid for Action= Reconfigure");
    } else if (options.reset) {
        runLog.AddError(CError::INVALID_ACTION, ", -reset cannot be combined with Action= Reconfigure");
    } else {
        chosen = true;
    }
    // The script has been read and checked; nothing is sent to a controller.
    if (chosen && !runLog.HasErrors())
        runLog.AddError(CError::INVALID_ACTION, ", applying a script is not available in this build");
}

int run(int argc, char** argv) {
    CError optionLog("error.ini");
    Options options;
    if (!ParseOptions(argc, argv, options, optionLog)) return optionLog.LastErrorCode();

    if (HELP) {
        {
            CommandDictionary dictionary;
            dictionary.PrintSyntax();
            std::fflush(stdout);
            waitForOneCharacter();
        }
        return optionLog.LastErrorCode();
    }

    CError runLog(options.errorFile);
    if (platform::current().processes().effectiveUserId() != 0) {
        runLog.AddError(CError::NOT_ADMINISTRATOR, "");
        return runLog.LastErrorCode();
    }
    DRXCOMMON::GlobalLock appLock(gAppLockName);
    if (!appLock.Create(true)) {
        runLog.AddError(CError::ANOTHER_INSTANCE, "");
        return runLog.LastErrorCode();
    }
    gAppLockCreated.store(true);
    installSignalHandlers();

    const auto start = Common::clock().now();
    if (options.capture)
        capture(options, runLog);
    else
        apply(options, runLog);

    if (DOTIMER) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Common::clock().now() - start).count();
        std::printf("Configuration completed in %lld seconds\n", static_cast<long long>(seconds));
        if (runLog.HasErrors()) std::puts("Completed with errors");
        if (runLog.HasWarnings()) std::puts("Completed with warnings");
        std::fputs("Hit return to continue...", stdout);
        std::fflush(stdout);
        for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
        }
    }

    appLock.Destroy(false);
    gAppLockCreated.store(false);
    return runLog.LastErrorCode();
}

} // namespace

bool UseAppLockName(const char* name) {
    if (!name || !*name || std::strlen(name) >= sizeof gAppLockName) return false;
    std::strcpy(gAppLockName, name);
    return true;
}

} // namespace Scripting

int qzdrxscriptingMain(int argc, char** argv) { return Scripting::run(argc, argv); }
