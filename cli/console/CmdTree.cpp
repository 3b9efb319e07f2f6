// The command tree of the line editor and the typing aids built on it:
// completion of the last word, the candidate list and context help.

#include "cli/console/CmdLineProcessor.h"

#include "cli/console/ConsoleTerminal.h"
#include "cli/console/KeywordTables.h"

#include <string>

namespace {

ConsoleTerminal& term() { return CurrentConsoleTerminal(); }

const char kRootName[] = "Top Level of Command Tree";
const char kRootHelp[] =
    "\nInvalid or Incomplete Command - No help available. Try using Tab Completion or the HELP command.";
const char kNoHelp[] = "(No help available)";

// Never offered, listed or printed.
bool isHidden(const CmdTreeNode* node) { return node->name == "GUI"; }

std::string joinWords(const std::vector<std::string>& words, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += words[i];
    }
    return text;
}

std::vector<std::string> lowerCaseWords(const std::string& text) {
    std::vector<std::string> words = SplitCommandLine(text, false, ' ');
    for (std::string& word : words) CmdLineProcessor::LowerCaseString(word);
    return words;
}

}  // namespace

CmdTreeNode* CmdLineProcessor::CreateRootNode() {
    m_nodes.push_back(std::make_unique<CmdTreeNode>());
    m_root = m_nodes.back().get();
    m_root->name = kRootName;
    m_root->help = kRootHelp;
    ResolveLinks(m_root);
    return m_root;
}

void CmdLineProcessor::ResolveLinks(CmdTreeNode* node) {
    for (CmdTreeNode* child = node->child; child != nullptr; child = child->next) {
        if (child->link != nullptr) child->child = child->link->child;
        if (child->child != nullptr) ResolveLinks(child);
    }
}

CmdTreeNode* CmdLineProcessor::AddTreeNode(CmdTreeNode* parent, const char* name, bool standalone,
                                           CmdTreeNode* link, const char* help, int (*handler)()) {
    if (parent == nullptr) parent = m_root;
    auto node = std::make_unique<CmdTreeNode>();
    node->name = name != nullptr ? name : "";
    node->help = help != nullptr ? help : "";
    node->link = link;
    node->handler = handler;
    node->standalone = standalone;

    CmdTreeNode** place = &parent->child;
    while (*place != nullptr && (*place)->name.compare(node->name) <= 0) {
        if ((*place)->name == node->name) {
            term().write("\nDebug - Error " + node->name + " is not unique subcommand of " + parent->name +
                         ".\nCommand tree could not be built.\n");
            term().flush();
            term().endProgram(1);
            return nullptr;
        }
        place = &(*place)->next;
    }
    node->next = *place;
    *place = node.get();
    m_nodes.push_back(std::move(node));
    return *place;
}

CmdTreeNode* CmdLineProcessor::FindTopLevelNode(const std::string& word) const {
    const std::string name = word.substr(0, word.find('='));
    for (CmdTreeNode* node = m_root->child; node != nullptr; node = node->next) {
        if (node->name == name) return node;
    }
    return nullptr;
}

CmdTreeNode* CmdLineProcessor::FindContextNode(long index, const std::vector<std::string>& words) const {
    if (m_root->child == nullptr) return m_root;
    if (index >= static_cast<long>(words.size())) index = static_cast<long>(words.size()) - 1;
    for (long i = index; i >= 0; --i) {
        if (CmdTreeNode* node = FindTopLevelNode(words[static_cast<std::size_t>(i)])) return node;
    }
    return m_root;
}

int CmdLineProcessor::CompareNoCase(const std::string& a, const std::string& b) {
    std::string x = a;
    std::string y = b;
    LowerCaseString(x);
    LowerCaseString(y);
    return x.compare(y);
}

std::size_t CmdLineProcessor::Complete(std::string& line, std::size_t* cursor) {
    std::string head = line;
    std::string tail;
    std::string afterCursor;
    if (cursor != nullptr && *cursor < line.size()) {
        head = line.substr(0, *cursor);
        afterCursor = line.substr(*cursor);
        // A completed word replaces the rest of the word at the cursor.
        const std::size_t blank = line.find(' ', *cursor);
        tail = line.substr(blank == std::string::npos ? *cursor : blank);
    }

    std::vector<std::string> words = SplitCommandLine(head, true, ' ');
    if (words.empty()) return 0;
    const std::size_t last = words.size() - 1;
    std::string word = words[last];
    const CmdTreeNode* context = FindContextNode(static_cast<long>(last), words);
    if (context->child == nullptr) return 0;

    std::vector<const CmdTreeNode*> candidates;
    for (const CmdTreeNode* node = context->child; node != nullptr; node = node->next) {
        if (!isHidden(node) && node->name.compare(0, word.size(), word) == 0) candidates.push_back(node);
    }
    if (candidates.empty()) {
        bell();
        return 0;
    }

    std::size_t linked = 0;
    for (const CmdTreeNode* node : candidates) linked += node->link != nullptr ? 1 : 0;

    bool changed = false;
    std::string separator;
    std::size_t result = 0;
    if (candidates.size() == 1 || linked + 1 == candidates.size()) {
        const CmdTreeNode* chosen = candidates.front();
        if (CompareNoCase(word, chosen->name) != 0) HandleKey(true);
        word = chosen->name;
        separator = chosen->standalone ? " " : "=";
        changed = true;
        result = 1;
    } else {
        std::string prefix = candidates.front()->name;
        for (const CmdTreeNode* node : candidates) {
            std::size_t n = 0;
            while (n < prefix.size() && n < node->name.size() && prefix[n] == node->name[n]) ++n;
            prefix.resize(n);
        }
        if (prefix.size() > word.size()) {
            HandleKey(true);
            word = prefix;
            changed = true;
        }
        bell();
        result = candidates.size();
    }

    words[last] = word;
    line = joinWords(words, words.size()) + separator;
    if (changed) {
        if (cursor != nullptr) *cursor = line.size();
        line += tail;
    } else if (!afterCursor.empty()) {
        // Nothing was completed: the text after the cursor survives, and the
        // cursor stays where the word ends.
        if (cursor != nullptr) *cursor = line.size();
        line += afterCursor;
    }
    if (cursor != nullptr && *cursor > line.size()) *cursor = line.size();
    return result;
}

bool CmdLineProcessor::ListCompletions(std::string& line, std::size_t* cursor) {
    if (Complete(line, cursor) < 2) return false;
    // The candidates are those of the word at the cursor.
    const std::string upToCursor =
        cursor != nullptr && *cursor < line.size() ? line.substr(0, *cursor) : line;
    const std::vector<std::string> words = lowerCaseWords(upToCursor);
    if (words.empty()) return false;
    const std::string& word = words.back();
    const CmdTreeNode* context = FindContextNode(static_cast<long>(words.size()) - 1, words);

    std::string text = "[ ";
    std::size_t names = 0;
    for (const CmdTreeNode* node = context->child; node != nullptr; node = node->next) {
        if (isHidden(node) || node->link != nullptr || node->name.compare(0, word.size(), word) != 0) continue;
        if (names > 0) text += " | ";
        text += node->name;
        ++names;
    }
    text += " ]";
    LowerCaseString(text);
    if (names < 2) return false;
    term().write("\n" + text + "\n");
    return true;
}

bool CmdLineProcessor::ShowHelp(std::string& line) {
    const std::size_t n = Complete(line, nullptr);
    if (n == 0) {
        term().write("\n" + m_root->help + "\n");
        return false;
    }
    if (n >= 2) return ListCompletions(line, nullptr);

    const std::vector<std::string> words = lowerCaseWords(line);
    const CmdTreeNode* deepest = m_root;
    const CmdTreeNode* level = m_root->child;
    for (const std::string& word : words) {
        const CmdTreeNode* match = level;
        while (match != nullptr && match->name != word) match = match->next;
        if (match == nullptr) break;
        deepest = match;
        if (match->child == nullptr) break;
        level = match->child;
    }
    term().write("\n" + (deepest->help.empty() ? std::string(kNoHelp) : deepest->help) + "\n");
    return false;
}

// ---------------------------------------------------------------- dispatcher

int CmdLineProcessor::RunLine() {
    EditLine();
    if (m_wordCount == 0 || m_words[0].empty()) {
        term().write("\n");
        return 1;
    }
    CmdTreeNode* deepest = nullptr;
    CmdTreeNode* level = m_root->child;
    for (std::uint64_t i = 0; i < m_wordCount && level != nullptr; ++i) {
        const std::string& word = m_words[static_cast<unsigned long>(i)];
        CmdTreeNode* match = level;
        while (match != nullptr && match->name != word) match = match->next;
        if (match == nullptr) break;
        deepest = match;
        level = match->child;
    }
    DRXKCL_PRIVATE::current_command = deepest;
    if (deepest != nullptr) {
        if (deepest->handler != nullptr) deepest->handler();
        else Display_Subcommand_Usage();
    } else {
        term().write("\nInvalid Command");
    }
    term().write("\n");
    return 1;
}

int CmdLineProcessor::Display_Subcommand_Usage() {
    term().write("\nInvalid Arguments");
    if (DRXKCL_PRIVATE::current_command != nullptr) {
        for (const CmdTreeNode* node = DRXKCL_PRIVATE::current_command->child; node != nullptr; node = node->next) {
            if (node->link != nullptr) continue;
            std::string text = node->help.size() > 6 ? node->help.substr(6) : std::string();
            text = text.substr(0, text.find(':'));
            if (text.size() > 199) text.resize(199);
            term().write("\n\t%" + text);
        }
    }
    term().flush();
    return 1;
}

int CmdLineProcessor::ShowTreeHelp() {
    if (m_wordCount == 2 && m_words[1] == "TREE") {
        term().write("\n");
        PrintTree(m_root, 0);
        return 1;
    }
    if (m_wordCount == 1) {
        std::size_t width = 100;
        for (const CmdTreeNode* node = m_root->child; node != nullptr; node = node->next) {
            width += node->name.size() + 2;
            if (width > 79) {
                term().write("\n" + node->name);
                width = node->name.size() + 1;
            } else {
                term().write(" " + node->name + " ");
            }
        }
        return 0;
    }
    const CmdTreeNode* deepest = m_root;
    const CmdTreeNode* level = m_root->child;
    for (std::uint64_t i = 1; i < m_wordCount && level != nullptr; ++i) {
        const std::string& word = m_words[static_cast<unsigned long>(i)];
        const CmdTreeNode* match = level;
        while (match != nullptr && match->name != word) match = match->next;
        if (match == nullptr) break;
        deepest = match;
        level = match->child;
    }
    term().write("\n" + (deepest->help.empty() ? std::string(kNoHelp) : deepest->help));
    return 0;
}

void CmdLineProcessor::PrintTree(const CmdTreeNode* node, int depth) {
    const std::string indent(static_cast<std::size_t>(depth < 0 ? 0 : depth), '\t');
    std::string run;
    for (const CmdTreeNode* child = node->child; child != nullptr; child = child->next) {
        if (isHidden(child)) continue;
        run += run.empty() ? indent + child->name : " | " + child->name;
        const CmdTreeNode* following = child->next;
        while (following != nullptr && isHidden(following)) following = following->next;
        if (following != nullptr && following->help == child->help) continue;
        term().write(run + "\n");
        run.clear();
        PrintTree(child, depth + 1);
    }
}
