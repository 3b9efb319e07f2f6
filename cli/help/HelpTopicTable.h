#pragma once
// The detailed help of qzdrxcli: a table of help topics, searched by words and
// laid out as documentation and examples. A table is built for one help
// request, searched once when it is built and only read afterwards.

#include "common/Containers.h"

#include <string>

class CHelpTopicTable {
public:
    struct Topic {
        std::string keywords;     // searched, with command
        std::string description;
        std::string examples;
        std::string target;       // ends the sentence " The target ..."
        std::string command;      // searched, with keywords
        std::string parameters;
        std::string notes;        // extra examples for mixed-mode controllers
    };

    // Adds every topic, then keeps those whose words include every word of
    // searchText. header opens the documentation text: empty for the standard
    // heading, one blank for none, anything else replaces the heading.
    CHelpTopicTable(const std::string& searchText, const std::string& header);
    CHelpTopicTable(const CHelpTopicTable&) = delete;
    CHelpTopicTable& operator=(const CHelpTopicTable&) = delete;

    void AddTopic(const std::string& keywords, const std::string& description, const std::string& examples,
                  const std::string& target, const std::string& command, const std::string& parameters,
                  const std::string& notes);

    // Words separated by blanks, quoted stretches kept whole, every lower-case
    // s outside quotes dropped, lower-cased.
    static Common::set<std::string> SplitSearchWords(const std::string& text);

    std::string FormatSearchResults() const;
    std::string FormatExamples(bool includeNotes) const;

    const Common::list<Topic>& Topics() const { return m_topics; }

    Common::list<Topic> m_topics;
    std::string m_searchText;
    bool m_hasResults = false;
    std::string m_header;
};

// The rows every table starts from, in table order (generated from the help
// data files).
struct HelpTopicRow {
    const char* keywords;
    const char* description;
    const char* examples;
    const char* target;
    const char* command;
    const char* parameters;
    const char* notes;
};
const HelpTopicRow* HelpTopicRows(unsigned long& count);

// The lines of the main help text, in order (generated as well).
const char* const* HelpSyntaxLines(unsigned long& count);
