#include "cli/console/CommandLinePreprocessor.h"

#include "cli/console/KeywordTables.h"
#include "common/Convert.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

struct ShortForm {
    std::string_view shortForm;
    std::string_view fullWord;
};

// Applied in this (ascending key) order; no full word is itself a short form,
// so one expansion never feeds another.
constexpr ShortForm kShortForms[] = {
    {"aa", "arrayaccelerator"}, {"au", "allunassigned"}, {"ca", "caching"},
    {"cm", "configurationmode"}, {"cr", "cacheratio"}, {"cs", "consolidatespace"},
    {"ctrl", "controller"}, {"del", "delete"}, {"dpo", "degradedperformanceoptimization"},
    {"dt", "drivetype"}, {"dwc", "drivewritecache"}, {"enc", "enclosure"},
    {"eoe", "exitonerror"}, {"ep", "expandpriority"}, {"es", "elevatorsort"},
    {"hm", "hbamode"}, {"irp", "inconsistencyrepairpolicy"}, {"lat", "latency"},
    {"ld", "logicaldrive"}, {"ldl", "logicaldrivelabel"}, {"mnpd", "mnpdelay"},
    {"mp", "modifyparitygroups"}, {"nbwc", "nobatterywritecache"}, {"npg", "numberparitygroups"},
    {"pd", "physicaldrive"}, {"pim", "parityinitializationmethod"}, {"ppto", "postprompttimeout"},
    {"ps", "parallelscsi"}, {"pssc", "parallelsurfacescancount"}, {"qd", "queuedepth"},
    {"r1wb", "raid1writebuffering"}, {"rc", "readcache"}, {"rdc", "readcache"},
    {"rm", "raidmode"}, {"rp", "rebuildpriority"}, {"saen", "surfaceanalysiseventnotify"},
    {"sam", "spareactivationmode"}, {"sn", "serialnumber"}, {"ss", "stripsize"},
    {"ssd", "surfacescandelay"}, {"ssdopo", "ssdoverprovisioningoptimization"},
    {"ssdpd", "ssdphysicaldrive"}, {"ssm", "surfacescanmode"}, {"td", "tapedrive"},
    {"wfcr", "waitforcacheroom"}, {"x", "exit"},
};
static_assert(std::size(kShortForms) == 46);

constexpr bool sortedByShortForm() {
    for (std::size_t i = 1; i < std::size(kShortForms); ++i) {
        if (!(kShortForms[i - 1].shortForm < kShortForms[i].shortForm)) return false;
    }
    return true;
}
static_assert(sortedByShortForm());

// Values of these parameters are passwords, labels, file names and the like.
constexpr std::string_view kCaseKeepingNames[] = {
    "logicaldrivelabel", "file", "curpassword", "password", "spassword",
    "masterkey", "question", "answer", "osname", "ctrlpassword",
};

std::string expandShortForm(const std::string& name) {
    for (const ShortForm& row : kShortForms) {
        if (row.shortForm == name) return std::string(row.fullWord);
    }
    return name;
}

bool keepsCase(const std::string& name) {
    return std::find(std::begin(kCaseKeepingNames), std::end(kCaseKeepingNames),
                     std::string_view(name)) != std::end(kCaseKeepingNames);
}

void applyRow(std::string& word, const ShortForm& row) {
    const std::string key(row.shortForm);
    const std::string full(row.fullWord);
    if (word == key) word = full;
    if (word.compare(0, key.size() + 1, key + "=") == 0) word.replace(0, key.size(), full);

    // A value that is exactly the short form, plain or in double quotes.
    bool quoted = false;
    std::size_t at = word.find("=" + key);
    if (at == std::string::npos) {
        at = word.find("=\"" + key);
        if (at == std::string::npos) return;
        quoted = true;
    }
    const std::size_t tailLength = quoted ? key.size() + 3 : key.size() + 1;
    if (word.size() - at != tailLength) return;
    const std::string name = expandShortForm(word.substr(0, at));
    if (name == "logicaldrivelabel") {
        word.replace(0, at, name);
        return;
    }
    word = name + "=" + full;
}

}  // namespace

std::string PreprocessCommandLine(const std::string& commandText) {
    std::string text = commandText;
    std::replace(text.begin(), text.end(), '\t', ' ');
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos) text.erase(0, first);

    std::string result;
    int arrayCounter = 0;
    bool firstWord = true;
    for (std::string word : SplitCommandLine(text, true, ' ')) {
        if (Common::toLower(word) == "array" || arrayCounter == 1) {
            ++arrayCounter;
        } else {
            arrayCounter = 0;
        }

        const std::size_t equals = word.find('=');
        const std::string name = expandShortForm(Common::toLower(word.substr(0, equals)));
        if (keepsCase(name)) {
            const std::size_t end = equals == std::string::npos ? word.size() : equals;
            word = Common::toLower(word.substr(0, end)) + word.substr(end);
        } else {
            word = Common::toLower(word);
        }

        if (arrayCounter == 2 && word != "all") word = Common::toUpper(word);

        for (const ShortForm& row : kShortForms) applyRow(word, row);

        if (!firstWord) result += ' ';
        result += word;
        firstWord = false;
    }
    return result;
}
