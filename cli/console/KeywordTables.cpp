#include "cli/console/KeywordTables.h"

#include "common/Convert.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

constexpr std::string_view kCommandWords[] = {
    "create", "modify", "delete", "add", "remove", "heal", "help", "rescan", "show", "diag",
    "gentdxrep", "genssdrep", "target", "set", "setcache", "reenablecache", "autoconfig", "reset",
    "login", "logout", "recoverpassword", "clearencryptionconfig", "setmasterkey", "setctrlpasswd",
    "removectrlpasswd", "setpasswd", "enableencryption", "rekey", "encode", "rescankeys",
    "setrecoveryparams", "import", "setmasterkeycache", "expresslocalencryption", "splitmirror",
    "showmbr", "fixmbr",
};

constexpr std::string_view kParameterNames[] = {
    "answer", "arrayaccelerator", "autoraid", "autospares", "bootcontroller", "ctrlpassword",
    "ctrlpasswdstate", "bootvolume", "cacheratio", "action", "caching", "capfile",
    "configurationmode", "port", "datald", "degradedperformanceoptimization", "drives",
    "drivewritecache", "drivetype", "duration", "elevatorsort", "encryption",
    "localkeymanagermode", "mixedvolumes", "encryptplaintext", "erasepattern", "expandpriority",
    "file", "mode", "transfersize", "immediate", "fwlock", "hbamode", "inconsistencyrepairpolicy",
    "masterkey", "latency", "led", "ssdvelarpath", "logicaldrivelabel", "maxlureadcmds",
    "maxluwritecmds", "mnpdelay", "modifyparitygroups", "nobatterywritecache", "newarray",
    "numberparitygroups", "ssdoverprovisioningoptimization", "curpassword",
    "parityinitializationmethod", "password", "rightphys", "spassword", "plaintextvolume",
    "postprompttimeout", "question", "queuedepth", "raid", "raid1writebuffering", "readcache",
    "rebuildpriority", "number", "resettype", "ris", "sectors", "sep", "zoningsep", "unrestricted",
    "sepzoning", "size", "spareactivationmode", "sparetype", "spares", "ssdrpt", "stripsize",
    "stripesize", "parallelsurfacescancount", "surfacescandelay", "surfacescanmode",
    "surfaceanalysiseventnotify", "type", "user", "suser", "raidmode", "volatileencryptionkeys",
    "volatileencryptionkeyaction", "waitforcacheroom", "writepolicy", "xml", "zip", "logs", "view",
    "masterkeycache", "readpdctrlinfo", "retrycnt", "retryinterval", "keymanagerauthentication",
    "preservedata", "powermode", "exitonerror", "rebuildmode",
};

constexpr std::string_view kFlagWords[] = {
    "forced", "reenable", "shorthand", "detail", "failpd", "disablepd", "clearconfigdata",
    "config", "enableeraseddrive", "stoperase", "erase", "instantsecureerase", "status", "summary",
    "view", "ssdinfo", "pdrescan", "consolidatespace", "lockup", "override", "pdctrlinfo",
    "unlockvolumes", "exitonerror", "startrebuild",
};

static_assert(std::size(kCommandWords) == 37);
static_assert(std::size(kParameterNames) == 100);
static_assert(std::size(kFlagWords) == 24);

template <std::size_t N>
bool inList(const std::string_view (&list)[N], const std::string& word) {
    return std::find(std::begin(list), std::end(list), std::string_view(word)) != std::end(list);
}

std::string nameOf(const std::string& word) { return word.substr(0, word.find('=')); }

}  // namespace

bool IsCommandWord(const std::string& word) { return inList(kCommandWords, word); }
bool IsParameterName(const std::string& word) { return inList(kParameterNames, word); }
bool IsFlagWord(const std::string& word) { return inList(kFlagWords, word); }

std::vector<std::string> SplitCommandLine(const std::string& text, bool keepQuotes, char separator) {
    std::vector<std::string> words;
    std::string current;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            if (keepQuotes) current += c;
            std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                current.append(text, i + 1, std::string::npos);
                break;
            }
            current.append(text, i + 1, close - i - 1);
            if (keepQuotes) current += '"';
            i = close;
        } else if (c == separator) {
            // Only the last separator of a run ends the word, so a run counts once.
            if (i + 1 == n || text[i + 1] != separator) {
                words.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) words.push_back(current);
    return words;
}

std::vector<std::string> SplitWords(const std::string& text) {
    static const char kDelimiters[] = " \r\n";
    std::vector<std::string> words;
    std::size_t position = 0;
    for (;;) {
        const std::size_t delimiter = text.find_first_of(kDelimiters, position);
        if (delimiter == std::string::npos) {
            words.push_back(Common::trim(text.substr(position)));
            return words;
        }
        words.push_back(Common::trim(text.substr(position, delimiter - position)));
        position = text.find_first_not_of(kDelimiters, delimiter);
        if (position == std::string::npos) return words;
    }
}

std::string FindSecondCommandWord(const std::vector<std::string>& words) {
    std::string result;
    bool armed = false;
    for (const std::string& word : words) {
        const std::string name = nameOf(word);
        if (!IsCommandWord(name)) continue;
        if (armed) {
            result = name;
        } else if (name != "help") {
            armed = true;
        }
    }
    return result;
}

std::string FindRepeatedParameter(const std::vector<std::string>& words) {
    std::string result;
    Common::set<std::string> seen;
    for (const std::string& word : words) {
        const std::string name = nameOf(word);
        if (!seen.insert(name).second) result = name;
    }
    return result;
}

std::string FindMisplacedWord(const std::vector<std::string>& words) {
    std::string second = FindSecondCommandWord(words);
    if (!second.empty()) return second;
    return FindRepeatedParameter(words);
}

bool TargetHasWildcard(const std::string& line) {
    static constexpr std::string_view kWildcards[] = {"all", "allunassigned", "port=", "status="};
    for (const std::string& word : SplitWords(line)) {
        if (IsCommandWord(word)) return false;
        for (std::string_view wildcard : kWildcards) {
            if (word.find(wildcard) != std::string::npos) return true;
        }
    }
    return false;
}

std::string TakeParameterValue(CLIParameterList& parameters, const std::string& name,
                               const std::string& defaultValue) {
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (it->first == name) {
            std::string value = it->second;
            parameters.erase(it);
            return value;
        }
    }
    return defaultValue;
}

bool TakeFlagParameter(CLIParameterList& parameters, const std::string& name) {
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (it->first == name && it->second.empty()) {
            parameters.erase(it);
            return true;
        }
    }
    return false;
}
