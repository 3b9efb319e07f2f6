#include "cli/shell/ProgramOptions.h"

#include "cli/shell/CommandTextMerge.h"
#include "cli/shell/SecretParameters.h"
#include "cli/shell/Settings.h"
#include "transport/platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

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
// Far more than any set of options needs.
constexpr std::size_t kConfigFileLimit = std::size_t(4) << 20;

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
    // One byte more than allowed tells a file that is too large.
    const std::optional<std::string> content = platform::current().files().readFile(path, kConfigFileLimit + 1);
    if (!content) {
        int error = errno != 0 ? errno : ENOENT;
        std::printf("ERROR: Cannot open %s\n", path.c_str());
        std::fflush(stdout);
        return error;
    }
    if (content->size() > kConfigFileLimit) {
        // Never merge part of a file: a key left out would go unnoticed.
        std::printf("ERROR: The configuration file %s is larger than 4 MiB and was not read.\n", path.c_str());
        std::fflush(stdout);
        return EFBIG;
    }

    struct Line {
        std::string key;
        std::string working;
    };
    std::vector<Line> lines;
    std::size_t next = 0;
    while (next < content->size()) {
        // A longer line is read as several; a NUL ends the text of a line.
        const std::size_t newline = content->find('\n', next);
        const std::size_t lineEnd =
            std::min(newline == std::string::npos ? content->size() : newline + 1, next + kConfigLineLength);
        std::string raw = content->substr(next, lineEnd - next);
        next = lineEnd;
        raw.erase(std::min(raw.find('\0'), raw.size()));

        if (std::count(raw.begin(), raw.end(), '=') != 1) {
            std::printf("ERROR: Contents of configfile not in key=value format.\n");
            std::fflush(stdout);
            continue;
        }
        std::string working = " " + raw;
        std::size_t cut = working.find_first_of("\r\n");
        if (cut != std::string::npos) working.erase(cut);
        lines.push_back({raw.substr(0, raw.find('=')), QuoteParameterValue(working)});
    }
    if (lines.empty()) return 0;

    std::vector<std::string> keys;
    keys.reserve(lines.size());
    for (const Line& line : lines) keys.push_back(line.key);
    CommandTextMerge merge(commandText, keys);
    for (const Line& line : lines) merge.merge(line.key, line.working);
    commandText = merge.text();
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
