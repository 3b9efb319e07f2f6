#include "cli/help/HelpTopicTable.h"

#include "cli/shell/CLIPrinter.h"

#include <cctype>

namespace {

constexpr unsigned long kWrapWidth = 79;
const char kStandardHeading[] = "The following documentation pertains to your search:\n";
const char kBodyIndent[] = "   ";

#include "cli/help/HelpTopics.inc"

bool containsAll(const Common::set<std::string>& words, const Common::set<std::string>& wanted) {
    for (const std::string& word : wanted) {
        if (words.find(word) == words.end()) return false;
    }
    return true;
}

// These two syntax lines name the program or the command themselves.
bool hasOwnCommandWord(const std::string& parameters) {
    return parameters == "qzdrxcli -page" || parameters == "version";
}

}  // namespace

const HelpTopicRow* HelpTopicRows(unsigned long& count) {
    count = sizeof(kHelpTopicRows) / sizeof(kHelpTopicRows[0]);
    return kHelpTopicRows;
}

const char* const* HelpSyntaxLines(unsigned long& count) {
    count = sizeof(kHelpSyntaxLines) / sizeof(kHelpSyntaxLines[0]);
    return kHelpSyntaxLines;
}

CHelpTopicTable::CHelpTopicTable(const std::string& searchText, const std::string& header)
    : m_searchText(searchText), m_hasResults(false), m_header(header) {
    for (const HelpTopicRow& row : kHelpTopicRows) {
        AddTopic(row.keywords, row.description, row.examples, row.target, row.command, row.parameters, row.notes);
    }
    const Common::set<std::string> wanted = SplitSearchWords(m_searchText);
    for (auto it = m_topics.begin(); it != m_topics.end();) {
        if (containsAll(SplitSearchWords(it->keywords + " " + it->command), wanted)) {
            ++it;
        } else {
            it = m_topics.erase(it);
        }
    }
    m_hasResults = !m_topics.empty();
}

void CHelpTopicTable::AddTopic(const std::string& keywords, const std::string& description,
                               const std::string& examples, const std::string& target, const std::string& command,
                               const std::string& parameters, const std::string& notes) {
    m_topics.push_back(Topic{keywords, description, examples, target, command, parameters, notes});
}

Common::set<std::string> CHelpTopicTable::SplitSearchWords(const std::string& text) {
    Common::set<std::string> words;
    std::string word;
    auto finish = [&] {
        if (!word.empty()) {
            for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            words.insert(word);
        }
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos) close = text.size();
            word.append(text, i + 1, close - i - 1);
            i = close;
        } else if (c == ' ') {
            // A run of blanks ends the word once, at its last blank.
            if (i + 1 < text.size() && text[i + 1] == ' ') continue;
            finish();
        } else if (c != 's') {
            word += c;
        }
    }
    finish();
    return words;
}

std::string CHelpTopicTable::FormatSearchResults() const {
    std::string out = m_header.empty() ? std::string(kStandardHeading) : CLIPrinter::WordWrap(m_header, "", kWrapWidth);
    bool first = true;
    for (const Topic& topic : m_topics) {
        if (!(first && m_header == " ")) out += "\n";
        first = false;
        std::string syntax;
        if (topic.command == "target") {
            syntax = topic.parameters;
        } else {
            const std::string prefix =
                hasOwnCommandWord(topic.parameters) ? " " + topic.command + " " : "<target> " + topic.command + " ";
            syntax = CLIPrinter::WordWrap(topic.parameters, prefix, kWrapWidth);
        }
        if (!syntax.empty()) out += syntax + "\n";
        std::string body = topic.description;
        if (!topic.target.empty()) body += " The target " + topic.target;
        out += CLIPrinter::WordWrap(body + "\n", kBodyIndent, kWrapWidth);
    }
    return out;
}

std::string CHelpTopicTable::FormatExamples(bool includeNotes) const {
    std::string out = "Examples:\n";
    for (const Topic& topic : m_topics) {
        const std::string text = includeNotes ? topic.examples + "\n" + topic.notes : topic.examples;
        out += CLIPrinter::WordWrap(text, kBodyIndent, kWrapWidth) + "\n";
    }
    return out;
}
