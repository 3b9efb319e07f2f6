#include "cli/help/HelpCommand.h"

#include "cli/console/KeywordTables.h"
#include "cli/facade/CMFacade.h"
#include "cli/help/HelpTopicTable.h"

#include "core/Device.h"
#include "schema/RizededAraNames.h"

#include <string_view>

namespace {

namespace ACR = Interface::RizededAra::ArrayController;

// Topic word, the search text it stands for, and the header its topics open
// with (one blank: no heading at all).
struct FixedTopic {
    const char* word;
    const char* searchText;
    const char* header;
};

constexpr FixedTopic kFixedTopics[] = {
    {"create",
     " logical drive logicaldrive logicaldrives ld volume disk ldcache max boot create array size type drives raid "
     "stripsize stripesize sectors arrayaccelerator caching drivetype parity paritygroup parallelscsi "
     "numberparitygroup parityinitializationmethod rapid ssdvelarpath ssdoverprovisioningoptimization opo "
     "plaintextvolume writepolicy ",
     " "},
    {"show", " show display print ", "The show command outputs information about a device or a list of devices.\n"},
    {"modify", "modify ",
     "The modify command changes the existing configuration. Where allowed, the '?' keyword queries the current "
     "capabilities. Only one query can be issued at a time.\n"},
    {"delete",
     " controller controllers \"array controller\" ctrl  logical drive logicaldrive logicaldrives ld volume disk "
     "ldcache kill delete remove array take off disconnect clear configuration ",
     " "},
    {"rescan", " controller controllers \"array controller\" ctrl rescan system refresh ", " "},
    {"add", "add", " "},
    {"target", "set implicit target ", " "},
    {"shorthand", "shorthand short hand abbreviations shortcut abbreviation ", " "},
    {"remove", "remove", " "},
    {"diag", " controller controllers \"array controller\" ctrl  diag ", " "},
};

const char kNoMatchOneWord[] =
    "No help content matches the search criteria. Please check spelling or try a different keyword.\n";
const char kNoMatchSeveralWords[] =
    "   No help content matches the search criteria. Results are based on\n"
    "   commonality sets and it appears there is no commonality between\n"
    "   the specified keywords. Please check spelling, try different\n"
    "   KEYwords, or use fewer keywords in order to broaden your search.\n";

const FixedTopic* findFixedTopic(const std::string& word) {
    for (const FixedTopic& topic : kFixedTopics) {
        if (word == topic.word) return &topic;
    }
    return nullptr;
}

}  // namespace

void PrintHelpSyntax(CLIPrinter& printer) {
    unsigned long count = 0;
    const char* const* lines = HelpSyntaxLines(count);
    for (unsigned long i = 0; i < count; ++i) printer.PrintLine(lines[i]);
}

void RunHelpCommand(const std::string& commandText, CLIPrinter& printer, const std::function<bool()>& includeNotes) {
    const std::vector<std::string> words = SplitCommandLine(commandText, false, ' ');
    if (words.size() < 2) {
        PrintHelpSyntax(printer);
        return;
    }
    if (words.size() == 2) {
        if (const FixedTopic* topic = findFixedTopic(words[1])) {
            const CHelpTopicTable table(topic->searchText, topic->header);
            printer.Print("\n" + table.FormatSearchResults());
            printer.PrintLine("\n" + table.FormatExamples(false));
            return;
        }
    }
    const std::size_t blank = commandText.find(' ');
    const std::string searchText = blank == std::string::npos ? std::string() : commandText.substr(blank + 1);
    if (searchText.empty()) {
        PrintHelpSyntax(printer);
        return;
    }
    const bool withNotes = includeNotes ? includeNotes() : false;
    const CHelpTopicTable table(searchText, "");
    printer.PrintLine("");
    if (!table.m_hasResults) {
        printer.PrintError(words.size() == 2 ? kNoMatchOneWord : kNoMatchSeveralWords, "", 1);
        return;
    }
    printer.PrintLine(table.FormatSearchResults());
    printer.PrintLine(table.FormatExamples(withNotes));
}

bool SupportsMixedModeExamples(Common::shared_ptr<Core::Device> device, const CMFacade& facade) {
    if (!device) return false;
    if (!facade.IsType(device, ACR::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) device = CMFacade::GetController(device);
    return device && device->HasAttributeValue(ACR::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                                               ACR::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
}

std::string HelpCommandTextFromParameters(const Common::list<Common::pair<std::string, std::string>>& parameters) {
    std::string text;
    for (const auto& parameter : parameters) {
        const std::string& entry = parameter.first;
        text += entry.substr(0, entry.find('=')) + " ";
    }
    return text;
}
