#include "cli/interpreter/TargetResolver.h"

#include "cli/console/KeywordTables.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
const std::string kWildcardNotLast =
    "After specifying a wildcard, you cannot specify any further devices in the target.";
const std::string kInvalidCommand = "Invalid command. Type \"help\" for a list of valid commands.";
const std::string kIdentify = "Expecting parameters to identify ";

bool isOneOf(const std::string& word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::string invalidTarget(const std::string& word) {
    return "Invalid target syntax. \"" + word + "\" is not a valid target. Type \"help\" for more details.";
}

// A word that carries one of the three IPF values ("iobay=2").
bool isIpfWord(const std::string& word) {
    return isOneOf(SplitAtSeparator(word, "=").first, {"iocabinet", "iobay", "iochassis"});
}
} // namespace

TargetWordIterator CTargetResolver::FirstDeviceWord(TargetWordIterator first, TargetWordIterator last) {
    if (last - first < 2) return last;
    TargetWordIterator device = first + 2;
    if (SplitAtSeparator(first[1], "=").first == "iocabinet")
        while (device != last && isIpfWord(*device)) ++device;
    return device;
}

bool CTargetResolver::CheckWildcards(TargetWordIterator first, TargetWordIterator last) {
    bool wildcardSeen = false;
    for (auto it = first; it != last; ++it) {
        const std::string& word = *it;
        if (word == "all" || word == "allunassigned") {
            if (wildcardSeen) return !ReportIf(true, kWildcardNotLast);
            wildcardSeen = true;
        } else if (word.find("all") != std::string::npos) {
            return !ReportIf(true, kInvalidCommand);
        } else if (wildcardSeen) {
            return !ReportIf(true, kWildcardNotLast);
        }
    }
    return true;
}

bool CTargetResolver::ParseTarget(TargetWordIterator first, TargetWordIterator last) {
    const auto count = static_cast<std::size_t>(last - first);
    if (count == 0 || first[0] != "controller")
        return !ReportIf(true, "Expecting \"controller\" in target. Type \"help\" for more information.");
    if (count == 1) return !ReportIf(true, kIdentify + "controller");

    bool failed = false;
    const TargetWordIterator selector = first + 1;
    const std::string name = SplitAtSeparator(*selector, "=").first;
    if (name == "slot") {
        failed |= ReportIf(FindWordValue(selector, last, "slot").empty(), "Expecting \"slot=#\"");
    } else if (name == "serialnumber") {
        failed |= ReportIf(FindWordValue(selector, last, "serialnumber").empty(), "Expecting \"serialnumber=#\"");
    } else if (name == "index") {
        failed |= ReportIf(FindWordValue(selector, last, "index").empty(), "Expecting \"<target> index=#\"");
    } else if (!isOneOf(name, {"all", "nonva", "iocabinet", "first"})) {
        failed |= ReportIf(true, "The controller must be identified by slot, serialnumber, index, first, or IPF "
                                 "information.");
    }

    if (name == "iocabinet") {
        failed |= ReportIf(FindWordValue(selector, last, "iobay").empty(), "Expecting \"iobay=#\"");
        failed |= ReportIf(FindWordValue(selector, last, "iochassis").empty(), "Expecting \"iochassis=#\"");
        failed |= ReportIf(FindWordValue(selector, last, "iocabinet").empty(), "Expecting \"iocabinet=#\"");
    }
    const TargetWordIterator device = FirstDeviceWord(first, last);

    if (device == last) return !failed;
    if (failed) return false;

    const std::string& w3 = *device;
    const bool hasW4 = device + 1 != last;
    if (w3 == "array") {
        if (!hasW4 || isOneOf(device[1], {"logicaldrive", "physicaldrive", "ssdphysicaldrive", "port"}))
            failed |= ReportIf(true, kIdentify + "array");
        else if (device + 2 != last &&
                 !isOneOf(device[2], {"logicaldrive", "physicaldrive", "tapedrive", "ssdphysicaldrive"}))
            failed |= ReportIf(true, invalidTarget(device[2]));
    } else if (isOneOf(w3, {"enclosure", "logicaldrive", "physicaldrive", "ssdphysicaldrive", "tapedrive", "sep",
                            "zoningsep", "port"})) {
        if (!hasW4 || IsCommandWord(device[1])) failed |= ReportIf(true, kIdentify + w3);
    } else {
        failed |= ReportIf(true, invalidTarget(w3));
    }
    return !failed;
}
