#include "cli/shell/ProgramOptions.h"

#include "cli/shell/SecretParameters.h"
#include "cli/shell/Settings.h"
#include "transport/platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace QZDRXCLI {

bool logToConsole = false;
bool bDoCmdLineHistory = true;
bool isExitOnError = false;
bool bDoBeep = true;
bool doPage = false;
std::string sRemoteServerAddress;
bool isOfflineMode = false;

} // namespace QZDRXCLI

namespace {

constexpr const char* kShmDirectory = "/dev/shm";
constexpr const char* kLockSemaphorePrefix = "sem.qzdrx.lock";
// A configuration line is read in pieces of at most this many bytes.
constexpr std::size_t kConfigLineLength = 511;

} // namespace

std::string QuoteParameterValue(const std::string& word) {
    std::size_t equals = word.find('=');
    if (equals == std::string::npos) return word;
    return word.substr(0, equals) + "=\"" + word.substr(equals + 1) + "\"";
}

bool IsSecretWord(const std::string& word) {
    if (word.find("password=") != std::string::npos) return true;
    std::size_t equals = word.find('=');
    if (equals == std::string::npos) return false;
    return IsSecretParameter(word.substr(0, equals));
}

int ReadConfigFile(const std::string& path, std::string& commandText) {
    errno = 0;
    const std::optional<std::string> content = platform::current().files().readFile(path);
    if (!content) {
        int error = errno != 0 ? errno : ENOENT;
        std::printf("ERROR: Cannot open %s\n", path.c_str());
        std::fflush(stdout);
        return error;
    }
    std::size_t next = 0;
    while (next < content->size()) {
        // A longer line is read as several; a NUL ends the text of a line.
        const std::size_t newline = content->find('\n', next);
        const std::size_t lineEnd =
            std::min(newline == std::string::npos ? content->size() : newline + 1, next + kConfigLineLength);
        std::string raw = content->substr(next, lineEnd - next);
        next = lineEnd;
        raw.erase(std::min(raw.find('\0'), raw.size()));

        std::string working = " " + raw;
        std::size_t cut = working.find_first_of("\r\n");
        if (cut != std::string::npos) working.erase(cut);
        working = QuoteParameterValue(working);

        if (std::count(raw.begin(), raw.end(), '=') != 1) {
            std::printf("ERROR: Contents of configfile not in key=value format.\n");
            std::fflush(stdout);
            continue;
        }
        const std::string key = raw.substr(0, raw.find('='));
        std::size_t at = commandText.find(key + "=");
        if (at == std::string::npos) {
            commandText += working;
            continue;
        }
        std::size_t blank = commandText.find(' ', at);
        std::size_t replaced = blank == std::string::npos ? commandText.size() - at : blank - at + 1;
        commandText.replace(at, replaced, working + " ");
    }
    return 0;
}

ProgramOptions ReadProgramOptions(int argc, char** argv) {
    ProgramOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasNext = i + 1 < argc;
        if (argument == "-debuglog") {
            QZDRXCLI::logToConsole = true;
        } else if (argument == "-nocmdlinehistory") {
            QZDRXCLI::bDoCmdLineHistory = false;
        } else if (argument == "-exitonerror" || argument == "-eoe") {
            QZDRXCLI::isExitOnError = true;
        } else if (argument == "-help" || (argument == "-h" && options.commandText.empty())) {
            options.commandText = "help";
            break;
        } else if (argument == "-mopup") {
            options.mopup = true;
            break;
        } else if (argument == "-nobeep") {
            QZDRXCLI::bDoBeep = false;
        } else if (argument == "-page") {
            QZDRXCLI::doPage = true;
        } else if (argument == "-server" && hasNext) {
            QZDRXCLI::sRemoteServerAddress = argv[++i];
        } else if (argument == "-configfile" && hasNext) {
            options.configFile = argv[++i];
        } else {
            const std::string quoted = QuoteParameterValue(argument);
            if (!options.commandText.empty()) options.commandText += ' ';
            options.commandText += quoted;
            // Process listings show the argument vector: overwrite secrets
            // there; the command text keeps them.
            if (IsSecretWord(argument)) std::memset(argv[i], ' ', std::strlen(argv[i]));
        }
    }
    return options;
}

void RemoveAllLockSemaphores() {
    auto& files = platform::current().files();
    auto names = files.listDirectory(kShmDirectory);
    if (!names) return;
    for (const auto& name : *names)
        if (name.compare(0, std::strlen(kLockSemaphorePrefix), kLockSemaphorePrefix) == 0)
            files.unlink(std::string(kShmDirectory) + "/" + name);
}
