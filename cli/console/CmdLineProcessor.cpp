#include "cli/console/CmdLineProcessor.h"

#include "cli/console/ConsoleTerminal.h"
#include "cli/shell/SecretParameters.h"

#include <cctype>
#include <cstring>
#include <iterator>

namespace DRXKCL_PRIVATE {

CmdLineProcessor CurrentCommandLine;
const char* Prompt = "=> ";
CmdTreeNode* current_command = nullptr;

}  // namespace DRXKCL_PRIVATE

namespace {

ConsoleTerminal& term() { return CurrentConsoleTerminal(); }

// No redraw shows a character beyond this index of the line.
constexpr std::size_t kLastDrawnIndex = 253;

// Columns of the terminal; one whose size cannot be read counts as 80 wide.
std::size_t screenColumns() {
    const long columns = term().columns();
    return columns > 0 ? static_cast<std::size_t>(columns) : 80;
}

std::size_t promptLength() { return std::strlen(DRXKCL_PRIVATE::Prompt); }

// The line runs on below its prompt when it is wider than the terminal: the
// row, counted from the prompt's, and the column of a place in the line.
std::size_t rowOf(std::size_t index) { return (promptLength() + index) / screenColumns(); }
std::size_t columnOf(std::size_t index) { return (promptLength() + index) % screenColumns(); }

// Where the cursor stands after the line has been drawn to its end.
std::size_t drawnEnd(const std::string& line) { return std::min(line.size(), kLastDrawnIndex + 1); }

}  // namespace

CmdLineProcessor::CmdLineProcessor() {
    CreateRootNode();
    m_historySlot = 0;
    m_beep = true;
}

CmdLineProcessor::~CmdLineProcessor() = default;

void CmdLineProcessor::bell() {
    if (!m_beep) return;
    term().write("\a");
    term().flush();
}

void CmdLineProcessor::echo(std::size_t from, std::size_t to) {
    if (to > m_line.size()) to = m_line.size();
    if (to > kLastDrawnIndex + 1) to = kLastDrawnIndex + 1;
    if (from >= to) return;
    std::string shown = m_line.substr(from, to - from);
    const std::vector<bool> secret = SecretCharacters(m_line);
    for (std::size_t i = from; i < to; ++i) {
        if (secret[i]) shown[i - from] = '*';
    }
    term().write(shown);
    settle(to);
}

void CmdLineProcessor::settle(std::size_t index) {
    if (promptLength() + index == 0 || columnOf(index) != 0) return;
    // A character written into the last column leaves the cursor there
    // until the next one arrives, and terminals differ in where a backspace
    // or a line start then takes it. The character that belongs at the start
    // of the next row (a blank past the end) is written, and the cursor
    // steps back onto it.
    char next = ' ';
    if (index < drawnEnd(m_line)) next = SecretCharacters(m_line)[index] ? '*' : m_line[index];
    term().write(std::string(1, next) + "\b");
}

void CmdLineProcessor::leaveLine(std::size_t& pos) {
    // Output that follows the line must start below all of it.
    if (rowOf(drawnEnd(m_line)) > rowOf(pos)) {
        echo(pos, m_line.size());
        pos = m_line.size();
    }
}

std::vector<bool> CmdLineProcessor::SecretCharacters(const std::string& line) {
    // Passwords, master keys and recovery answers typed as name=value.
    std::vector<bool> secret(line.size(), false);
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool quoted = false;
        while (end < line.size() && (quoted || line[end] != ' ')) {
            if (line[end] == '"') quoted = !quoted;
            ++end;
        }
        const std::size_t equals = line.find('=', i);
        if (equals != std::string::npos && equals < end) {
            if (IsSecretParameter(line.substr(i, equals - i)))
                for (std::size_t k = equals + 1; k < end; ++k) secret[k] = true;
        }
        i = end;
    }
    return secret;
}

bool CmdLineProcessor::HoldsSecret(const std::string& line) {
    const std::vector<bool> secret = SecretCharacters(line);
    for (bool s : secret) {
        if (s) return true;
    }
    return false;
}

// ---------------------------------------------------------------- keys

int CmdLineProcessor::ReadInputChar(bool block) { return term().readByte(block); }

int CmdLineProcessor::HandleKey(bool reset) {
    if (reset) {
        m_repeatState = 0;
        m_lastRepeatKey = 0;
        return 0;
    }
    if (m_repeatState == 2) {
        m_repeatState = 0;
        m_lastRepeatKey = 0;
    } else if (m_repeatState == 1) {
        m_repeatState = 2;
    }

    const int c = ReadInputChar(true);
    if (c == 9) {
        if (m_repeatState == 2 && m_lastRepeatKey == 9) return KEY_LIST;
        m_repeatState = 1;
        m_lastRepeatKey = 9;
        return 9;
    }
    if (c == 27) {
        const int second = ReadInputChar(false);
        if (second == 27) {
            if (m_repeatState == 2 && m_lastRepeatKey == 27) return KEY_CLEAR;
            m_repeatState = 1;
            m_lastRepeatKey = 27;
            return 27;
        }
        if (second == '[') {
            const int code = ReadInputChar(false);
            switch (code) {
            case 'A': return KEY_UP;
            case 'B': return KEY_DOWN;
            case 'C': return KEY_RIGHT;
            case 'D': return KEY_LEFT;
            default: break;
            }
            if (code >= '1' && code <= '6') {
                const int digit = ReadInputChar(false);
                if (digit == '~') {
                    static constexpr int kSingle[] = {KEY_HOME, KEY_INSERT, KEY_DELETE,
                                                      KEY_END, KEY_PAGE_UP, KEY_PAGE_DOWN};
                    return kSingle[code - '1'];
                }
                int key = 0;
                if (code == '1' && digit >= '1' && digit <= '5') key = KEY_F1 - (digit - '1');
                if (code == '1' && digit >= '7' && digit <= '9') key = KEY_F6 - (digit - '7');
                if (code == '2' && (digit == '0' || digit == '1')) key = KEY_F9 - (digit - '0');
                if (code == '2' && (digit == '3' || digit == '4')) key = KEY_F11 - (digit - '3');
                if (key != 0 && ReadInputChar(false) == '~') return key;
            }
        }
        bell();
        return KEY_NONE;
    }
    if (c == -1) return KEY_EOF;
    return c;
}

// ---------------------------------------------------------------- editing

std::string CmdLineProcessor::EditLine() {
    m_line.clear();
    m_lineCopy.clear();
    // The words of the last line go with their count: a line that records
    // none (empty, too long, ended) leaves no words to dispatch.
    m_words.clear();
    m_wordCount = 0;
    m_quoted.fill(0);
    m_browse = m_historySlot;
    term().write(DRXKCL_PRIVATE::Prompt);
    term().flush();
    std::size_t pos = 0;

    for (;;) {
        const int key = HandleKey(false);
        switch (key) {
        case 0:
            break;
        case 3:
        case 21:
        case KEY_CLEAR:
            echo(pos, m_line.size());
            pos = m_line.size();
            while (pos > 0) pos = DeleteAt(MoveBack(pos, pos - 1, false));
            m_browse = m_historySlot;
            break;
        case 8:
        case 127:
            if (pos > 0) pos = DeleteAt(MoveBack(pos, pos - 1, false));
            break;
        case 9:
            if (Complete(m_line, nullptr) != 0) {
                MoveBack(pos, 0, true);
                echo(0, m_line.size());
                pos = m_line.size();
            }
            break;
        case 10:
        case 13:
            leaveLine(pos);
            term().write("\n");
            term().flush();
            return acceptLine();
        case KEY_UP:
        case KEY_F3:
            if (m_browse > 0) {
                wipeForRecall(pos);
                --m_browse;
                m_line = m_history[static_cast<unsigned long>(m_browse)];
                echo(0, m_line.size());
                pos = m_line.size();
            } else {
                bell();
            }
            break;
        case KEY_DOWN:
            if (m_browse != m_historySlot || (m_history.size() == 1 && m_historySlot == 0)) {
                wipeForRecall(pos);
                ++m_browse;
                if (static_cast<std::uint64_t>(m_browse) >= m_history.size()) m_browse = 0;
                m_line = m_history[static_cast<unsigned long>(m_browse)];
                echo(0, m_line.size());
                pos = m_line.size();
            }
            break;
        case KEY_F1:
            showHelpKey(pos);
            break;
        case KEY_RIGHT:
            if (pos < m_line.size()) {
                echo(pos, pos + 1);
                ++pos;
            } else {
                bell();
            }
            break;
        case KEY_END:
            if (pos < m_line.size()) {
                echo(pos, m_line.size());
                pos = m_line.size();
            } else {
                bell();
            }
            break;
        case KEY_HOME:
            if (pos > 0) pos = MoveBack(pos, 0, false);
            else bell();
            break;
        case KEY_LEFT:
            if (pos > 0) pos = MoveBack(pos, pos - 1, false);
            else bell();
            break;
        case KEY_DELETE:
            if (pos < m_line.size()) DeleteAt(pos);
            else bell();
            break;
        case KEY_INSERT:
            MoveBack(InsertAt(pos, ' '), pos, false);
            break;
        case KEY_LIST:
            listKey(pos);
            break;
        case KEY_EOF:
            // The terminal is handed back in its saved state: a console left
            // raw would show nothing the user types after the program ends.
            RestoreTerminal();
            term().endProgram(0);
            return std::string();
        default:
            if (key >= 0 && key <= 255 && std::isprint(key)) {
                pos = InsertAt(pos, static_cast<char>(key));
            } else {
                bell();
            }
            break;
        }
        term().flush();

        if (pos > kMaxCursor) {
            leaveLine(pos);
            bell();
            term().write("\nInvalid Command - command line too long.");
            term().flush();
            m_line.clear();
            return std::string();
        }
    }
}

std::string CmdLineProcessor::acceptLine() {
    if (m_line.empty()) return m_line;
    if (HoldsSecret(m_line)) {
        // A line with a password or key in it is run but never kept for recall.
        Tokenize();
        return m_line;
    }
    if (m_history.empty()) m_history.push_back(std::string());
    m_history.insert(std::next(m_history.begin(), static_cast<long>(m_history.size() - 1)), m_line);
    ++m_historySlot;
    Tokenize();
    if (m_wordCount == 0) {
        m_history.erase(std::next(m_history.begin(), static_cast<long>(m_history.size() - 2)));
        --m_historySlot;
    }
    return m_line;
}

void CmdLineProcessor::wipeForRecall(std::size_t& pos) {
    echo(pos, m_line.size());
    const std::size_t end = m_line.size();
    if (static_cast<long>(end) > GetTerminalWidth()) {
        term().write("\n");
        term().write(DRXKCL_PRIVATE::Prompt);
    } else {
        MoveBack(end, 0, true);
    }
    pos = 0;
}

void CmdLineProcessor::showHelpKey(std::size_t& pos) {
    echo(pos, m_line.size());
    MoveBack(m_line.size(), 0, true);
    // The prompt goes too.
    for (std::size_t i = 0; i < promptLength(); ++i) term().write("\b \b");
    if (ShowHelp(m_line)) pos = m_line.size();
    if (pos > m_line.size()) pos = m_line.size();
    term().write(DRXKCL_PRIVATE::Prompt);
    echo(0, m_line.size());
    MoveBack(m_line.size(), pos, false);
}

void CmdLineProcessor::listKey(std::size_t& pos) {
    leaveLine(pos);
    std::size_t cursor = pos;
    if (ListCompletions(m_line, &cursor)) {
        term().write(DRXKCL_PRIVATE::Prompt);
        echo(0, m_line.size());
        pos = m_line.size();
        return;
    }
    if (cursor == m_line.size()) return;
    MoveBack(pos, 0, true);
    echo(0, m_line.size());
    MoveBack(m_line.size(), cursor, false);
    pos = cursor;
}

std::size_t CmdLineProcessor::InsertAt(std::size_t pos, char c) {
    if (pos > m_line.size()) pos = m_line.size();
    m_line.insert(pos, 1, c);
    echo(pos, m_line.size());
    MoveBack(drawnEnd(m_line), pos + 1, false);
    term().flush();
    return pos + 1;
}

std::size_t CmdLineProcessor::DeleteAt(std::size_t pos) {
    if (pos < m_line.size()) m_line.erase(pos, 1);
    echo(pos, m_line.size());
    // The blank covers the character that the shorter line left behind.
    const std::size_t end = std::max(pos, drawnEnd(m_line));
    term().write(" ");
    settle(end + 1);
    MoveBack(end + 1, pos, false);
    term().flush();
    return pos;
}

std::size_t CmdLineProcessor::MoveBack(std::size_t from, std::size_t to, bool erase) {
    const std::size_t target = to;
    from = std::min(from, kLastDrawnIndex + 1);
    to = std::min(to, kLastDrawnIndex + 1);
    if (from == to) return target;
    if (rowOf(from) == rowOf(to)) {
        const char* step = erase ? "\b \b" : "\b";
        for (std::size_t p = from; p > to; --p) term().write(step);
        return target;
    }
    // Another row of a wrapped line: a backspace does not leave its row on
    // every terminal, so the cursor goes to the row's start, up or down, and
    // across to the column.
    std::string moves = "\r";
    if (rowOf(from) > rowOf(to)) moves += "\x1b[" + std::to_string(rowOf(from) - rowOf(to)) + "A";
    else moves += "\x1b[" + std::to_string(rowOf(to) - rowOf(from)) + "B";
    if (columnOf(to) > 0) moves += "\x1b[" + std::to_string(columnOf(to)) + "C";
    // Whatever stood from there on is wiped; the callers that erase draw
    // the line anew.
    if (erase) moves += "\x1b[J";
    term().write(moves);
    return target;
}

std::size_t CmdLineProcessor::MoveWordRight(std::size_t pos) {
    const std::size_t length = m_line.size();
    if (pos >= length) return pos;
    std::size_t target = pos;
    if (m_line[target] != ' ') {
        while (target < length && m_line[target] != ' ') ++target;
    }
    while (target < length && m_line[target] == ' ') ++target;
    if (target >= length) target = pos;
    echo(pos, target);
    return target;
}

std::size_t CmdLineProcessor::MoveWordLeft(std::size_t pos) {
    if (pos > m_line.size()) pos = m_line.size();
    std::size_t target = pos;
    while (target > 0 && m_line[target - 1] == ' ') --target;
    while (target > 0 && m_line[target - 1] != ' ') --target;
    return MoveBack(pos, target, false);
}

void CmdLineProcessor::Tokenize() {
    m_wordCount = 0;
    m_words.clear();
    m_quoted.fill(0);
    m_lineCopy = m_line;
    if (m_lineCopy.empty() || m_lineCopy[0] == '#') return;

    std::string word;
    bool inQuotes = false;
    bool quoted = false;
    auto record = [&]() {
        if (m_wordCount < m_quoted.size()) {
            m_quoted[m_wordCount] = quoted ? 1 : 0;
            m_words.push_back(word);
            ++m_wordCount;
        }
        word.clear();
        quoted = false;
    };
    for (char c : m_lineCopy) {
        if (c == '"') {
            // Text in double quotes keeps its case and its blanks; the quotes go.
            inQuotes = !inQuotes;
            quoted = true;
            continue;
        }
        const bool separator = static_cast<unsigned char>(c) <= 32 && c != '\t';
        if (separator && !inQuotes) {
            record();
            if (m_wordCount == m_quoted.size()) break;
            continue;
        }
        word += c;
    }
    if (m_wordCount < m_quoted.size()) record();
    for (std::uint64_t i = 0; i < m_wordCount; ++i) {
        if (m_quoted[i] == 0) LowerCaseString(m_words[static_cast<unsigned long>(i)]);
    }
}

void CmdLineProcessor::LowerCaseString(std::string& text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void CmdLineProcessor::UpperCaseString(std::string& text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// ---------------------------------------------------------------- terminal

void CmdLineProcessor::SetRawTerminal() { term().setRaw(); }
void CmdLineProcessor::RestoreTerminal() { term().restore(); }

long CmdLineProcessor::GetTerminalWidth() {
    const long columns = term().columns();
    // A terminal whose size cannot be read is taken for the common 80 columns.
    if (columns <= 0) return 76;
    return columns - 4;
}

void CmdLineProcessor::ToLower(char* text) {
    if (text == nullptr) return;
    for (; *text != '\0'; ++text) *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

void CmdLineProcessor::ToUpper(char* text) {
    if (text == nullptr) return;
    for (; *text != '\0'; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}
