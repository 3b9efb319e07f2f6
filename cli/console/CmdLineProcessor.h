#pragma once
// The console's own line editor: prompt, echo and redraw, history of accepted
// lines, TAB completion against a tree of command words, the candidate list
// on a second TAB and help on F1. The program holds one instance,
// DRXKCL_PRIVATE::CurrentCommandLine. All terminal traffic goes through
// CurrentConsoleTerminal().

#include "common/Containers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A word of the command tree. The children of a node are kept in ascending
// byte order of their names.
struct CmdTreeNode {
    std::string name;
    std::string help;
    CmdTreeNode* link = nullptr;    // takes over the children of the linked node
    int (*handler)() = nullptr;     // null: the subcommand usage display
    CmdTreeNode* child = nullptr;
    CmdTreeNode* next = nullptr;
    bool standalone = true;         // false: a parameter name, completed as name=
};

class CmdLineProcessor {
public:
    enum Key : int {
        KEY_EOF = -1,
        KEY_CLEAR = -5,
        KEY_LIST = -6,
        KEY_INSERT = -10,
        KEY_DELETE = -11,
        KEY_HOME = -12,
        KEY_END = -13,
        KEY_PAGE_DOWN = -14,
        KEY_PAGE_UP = -15,
        KEY_DOWN = -20,
        KEY_UP = -21,
        KEY_LEFT = -22,
        KEY_RIGHT = -23,
        KEY_F1 = -101, KEY_F2 = -102, KEY_F3 = -103, KEY_F4 = -104, KEY_F5 = -105,
        KEY_F6 = -106, KEY_F7 = -107, KEY_F8 = -108, KEY_F9 = -109, KEY_F10 = -110,
        KEY_F11 = -111, KEY_F12 = -112,
        KEY_NONE = 255,
    };

    // Longest cursor position an edited line may reach.
    static constexpr std::size_t kMaxCursor = 252;

    CmdLineProcessor();
    ~CmdLineProcessor();
    CmdLineProcessor(const CmdLineProcessor&) = delete;
    CmdLineProcessor& operator=(const CmdLineProcessor&) = delete;

    void SetBeep(bool on) { m_beep = on; }

    // Prints the prompt, edits one line and returns it (empty when the line
    // grew too long).
    std::string EditLine();
    int ReadInputChar(bool block);
    int HandleKey(bool reset);
    std::size_t InsertAt(std::size_t pos, char c);
    std::size_t DeleteAt(std::size_t pos);
    // Moves the cursor from one place of the line to another (backspaces
    // within a row); with erase the characters passed over are wiped.
    std::size_t MoveBack(std::size_t from, std::size_t to, bool erase);
    void Tokenize();
    static void LowerCaseString(std::string& text);
    static void UpperCaseString(std::string& text);
    std::size_t MoveWordLeft(std::size_t pos);
    std::size_t MoveWordRight(std::size_t pos);

    // Terminal control, used by the console loop and the command executor.
    static void SetRawTerminal();
    static void RestoreTerminal();
    static long GetTerminalWidth();
    static void ToLower(char* text);
    static void ToUpper(char* text);

    // The command tree and the typing aids built on it.
    CmdTreeNode* CreateRootNode();
    void ResolveLinks(CmdTreeNode* node);
    CmdTreeNode* AddTreeNode(CmdTreeNode* parent, const char* name, bool standalone,
                             CmdTreeNode* link, const char* help, int (*handler)());
    CmdTreeNode* FindTopLevelNode(const std::string& word) const;
    CmdTreeNode* FindContextNode(long index, const std::vector<std::string>& words) const;
    std::size_t Complete(std::string& line, std::size_t* cursor);
    bool ListCompletions(std::string& line, std::size_t* cursor);
    bool ShowHelp(std::string& line);
    static int CompareNoCase(const std::string& a, const std::string& b);
    int RunLine();
    int ShowTreeHelp();
    void PrintTree(const CmdTreeNode* node, int depth);
    int Display_Subcommand_Usage();

    // Read access for the console loop and tests.
    CmdTreeNode* Root() const { return m_root; }
    const std::string& Line() const { return m_line; }
    const Common::vector<std::string>& History() const { return m_history; }
    std::int32_t HistorySlot() const { return m_historySlot; }
    const Common::vector<std::string>& Words() const { return m_words; }
    std::uint64_t WordCount() const { return m_wordCount; }
    bool WordQuoted(std::size_t index) const { return index < m_quoted.size() && m_quoted[index] != 0; }

    // Which characters of a line belong to the value of a secret parameter;
    // those are drawn as "*" and such a line is not kept in the history.
    static std::vector<bool> SecretCharacters(const std::string& line);
    static bool HoldsSecret(const std::string& line);

private:
    void bell();
    // Draws the characters from..to (secrets masked) from the cursor on.
    void echo(std::size_t from, std::size_t to);
    // After drawing up to index: keeps the cursor off the terminal's
    // pending line end when index starts a row.
    void settle(std::size_t index);
    // Moves the cursor to the end of a line that runs on below its row.
    void leaveLine(std::size_t& pos);
    void wipeForRecall(std::size_t& pos);
    std::string acceptLine();
    void showHelpKey(std::size_t& pos);
    void listKey(std::size_t& pos);

    std::string m_line;
    std::string m_lineCopy;
    Common::vector<std::string> m_words;
    std::array<unsigned char, 25> m_quoted{};
    std::uint64_t m_wordCount = 0;
    CmdTreeNode* m_root = nullptr;
    Common::vector<std::string> m_history;
    std::int32_t m_historySlot = 0;
    bool m_beep = true;

    // TAB and ESC pair detection, kept from one key to the next.
    int m_repeatState = 0;
    int m_lastRepeatKey = 0;
    std::int32_t m_browse = 0;
    std::vector<std::unique_ptr<CmdTreeNode>> m_nodes;
};

namespace DRXKCL_PRIVATE {

extern CmdLineProcessor CurrentCommandLine;
extern const char* Prompt;
// The node last reached by CmdLineProcessor::RunLine.
extern CmdTreeNode* current_command;

// Fills the command tree of CurrentCommandLine with the command grammar.
void BuildCompletionTree();
void FillCompletionTree(CmdLineProcessor& editor);

}  // namespace DRXKCL_PRIVATE
