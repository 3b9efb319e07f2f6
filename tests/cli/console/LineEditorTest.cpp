#include "cli/console/CmdLineProcessor.h"
#include "cli/console/FakeConsoleTerminal.h"

#include <gtest/gtest.h>

namespace {

const std::string kUp = "\x1b[A";
const std::string kDown = "\x1b[B";
const std::string kRight = "\x1b[C";
const std::string kLeft = "\x1b[D";
const std::string kHome = "\x1b[1~";
const std::string kInsert = "\x1b[2~";
const std::string kDelete = "\x1b[3~";
const std::string kEnd = "\x1b[4~";
const std::string kF1 = "\x1b[11~";

std::string times(int n, const std::string& text) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

class LineEditor : public testing::Test {
protected:
    FakeConsoleTerminal terminal;
    CmdLineProcessor editor;
};

TEST_F(LineEditor, TypedTextIsEchoedAndReturnedOnEnter) {
    terminal.type("abc\r");
    EXPECT_EQ(editor.EditLine(), "abc");
    EXPECT_EQ(terminal.take(), "=> abc\n");
    terminal.type("x\n");
    EXPECT_EQ(editor.EditLine(), "x");
}

TEST_F(LineEditor, CursorKeysEditInsideTheLine) {
    terminal.type("ac" + kLeft + "b\r");
    EXPECT_EQ(editor.EditLine(), "abc");
    EXPECT_EQ(terminal.take(), "=> ac\bbc\b\n");

    terminal.type("abc" + kHome + kDelete + kEnd + "\r");
    EXPECT_EQ(editor.EditLine(), "bc");
    EXPECT_EQ(terminal.take(), "=> abc\b\b\bbc \b\b\bbc\n");

    terminal.type("ab\x7f" "c\b\b" "d\r");
    EXPECT_EQ(editor.EditLine(), "d");
    EXPECT_EQ(terminal.take(), "=> ab\b \bc\b \b\b \bd\n");

    // Insert opens a blank at the cursor and leaves the cursor on it.
    terminal.type("ab" + kLeft + kInsert + "\r");
    EXPECT_EQ(editor.EditLine(), "a b");
    EXPECT_EQ(terminal.take(), "=> ab\b b\b\b\n");
}

TEST_F(LineEditor, KeysThatCannotActRingTheBell) {
    terminal.type(kLeft + kHome + "a" + kRight + kEnd + kDelete + "\x02\r");
    EXPECT_EQ(editor.EditLine(), "a");
    EXPECT_EQ(terminal.take(), "=> \a\aa\a\a\a\a\n");

    editor.SetBeep(false);
    terminal.type(kLeft + "\r");
    EXPECT_EQ(editor.EditLine(), "");
    EXPECT_EQ(terminal.take(), "=> \n");
}

TEST_F(LineEditor, EscapeSequences) {
    // A lone ESC: the bell while decoding and again in the editor.
    terminal.type("a\x1b");
    terminal.pause();
    terminal.type("\r");
    EXPECT_EQ(editor.EditLine(), "a");
    EXPECT_EQ(terminal.take(), "=> a\a\a\n");

    // ESC [ 1 6 ~ is no key; the ~ after it is typed text.
    terminal.type("\x1b[16~\r");
    EXPECT_EQ(editor.EditLine(), "~");
    EXPECT_EQ(terminal.take(), "=> \a\a~\n");

    // Bytes above 127 are not printable.
    terminal.type("\xe9\r");
    EXPECT_EQ(editor.EditLine(), "");
    EXPECT_EQ(terminal.take(), "=> \a\n");
}

TEST_F(LineEditor, KeyDecoding) {
    struct Case {
        std::string bytes;
        int key;
    };
    const Case cases[] = {
        {kUp, CmdLineProcessor::KEY_UP},         {kDown, CmdLineProcessor::KEY_DOWN},
        {kRight, CmdLineProcessor::KEY_RIGHT},   {kLeft, CmdLineProcessor::KEY_LEFT},
        {kHome, CmdLineProcessor::KEY_HOME},     {kInsert, CmdLineProcessor::KEY_INSERT},
        {kDelete, CmdLineProcessor::KEY_DELETE}, {kEnd, CmdLineProcessor::KEY_END},
        {"\x1b[5~", CmdLineProcessor::KEY_PAGE_UP}, {"\x1b[6~", CmdLineProcessor::KEY_PAGE_DOWN},
        {kF1, CmdLineProcessor::KEY_F1},         {"\x1b[15~", CmdLineProcessor::KEY_F5},
        {"\x1b[17~", CmdLineProcessor::KEY_F6},  {"\x1b[19~", CmdLineProcessor::KEY_F8},
        {"\x1b[20~", CmdLineProcessor::KEY_F9},  {"\x1b[21~", CmdLineProcessor::KEY_F10},
        {"\x1b[23~", CmdLineProcessor::KEY_F11}, {"\x1b[24~", CmdLineProcessor::KEY_F12},
        {"\x1b[22", CmdLineProcessor::KEY_NONE}, {"\x1b[11x", CmdLineProcessor::KEY_NONE},
        {"\x1bO", CmdLineProcessor::KEY_NONE},   {std::string(1, '\0'), 0},
        {"\xff", 255},                           {"", CmdLineProcessor::KEY_EOF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        terminal.input.clear();
        terminal.type(c.bytes);
        EXPECT_EQ(editor.HandleKey(false), c.key);
        EXPECT_TRUE(terminal.input.empty());
    }
}

TEST_F(LineEditor, TabAndEscPairs) {
    terminal.type("\t\t\t\t");
    EXPECT_EQ(editor.HandleKey(false), 9);
    EXPECT_EQ(editor.HandleKey(false), CmdLineProcessor::KEY_LIST);
    EXPECT_EQ(editor.HandleKey(false), 9);
    EXPECT_EQ(editor.HandleKey(false), CmdLineProcessor::KEY_LIST);

    terminal.type("\t");
    EXPECT_EQ(editor.HandleKey(false), 9);
    editor.HandleKey(true);
    terminal.type("\t");
    EXPECT_EQ(editor.HandleKey(false), 9);

    terminal.type("\x1b\x1b\x1b\x1b");
    EXPECT_EQ(editor.HandleKey(false), 27);
    EXPECT_EQ(editor.HandleKey(false), CmdLineProcessor::KEY_CLEAR);
}

TEST_F(LineEditor, ClearKeysEmptyTheLine) {
    terminal.type("abc\x03" "d\r");
    EXPECT_EQ(editor.EditLine(), "d");
    EXPECT_EQ(terminal.take(), "=> abc" + times(3, "\b \b") + "d\n");

    terminal.type("ab" + kLeft + "\x15\r");
    EXPECT_EQ(editor.EditLine(), "");
    EXPECT_EQ(terminal.take(), "=> ab\bb" + times(2, "\b \b") + "\n");

    terminal.type("ab\x1b\x1b\x1b\x1b\r");
    EXPECT_EQ(editor.EditLine(), "");
    EXPECT_EQ(terminal.take(), "=> ab\a" + times(2, "\b \b") + "\n");
}

TEST_F(LineEditor, HistoryBrowsing) {
    for (const char* line : {"one", "two", "three"}) {
        terminal.type(std::string(line) + "\r");
        editor.EditLine();
    }
    ASSERT_EQ(editor.History().size(), 4u);
    EXPECT_EQ(editor.History()[3], "");
    EXPECT_EQ(editor.HistorySlot(), 3);
    terminal.take();

    terminal.type(kDown + kUp + kUp + kUp + kUp + "\r");
    EXPECT_EQ(editor.EditLine(), "one");
    EXPECT_EQ(terminal.take(), "=> three" + times(5, "\b \b") + "two" + times(3, "\b \b") + "one\a\n");
    EXPECT_EQ(editor.History().size(), 5u);
    EXPECT_EQ(editor.History()[3], "one");

    // A recalled entry that is edited is stored anew; the old entry stays.
    terminal.type(kUp + kUp + "!" + kDown + kDown + "\r");
    EXPECT_EQ(editor.EditLine(), "");
    EXPECT_EQ(editor.History()[2], "three");
}

TEST_F(LineEditor, RecallOfALineWiderThanTheTerminalStartsAFreshPrompt) {
    terminal.columnCount = 10;
    terminal.type("abcdefghij\r");
    editor.EditLine();
    terminal.type("short\r");
    editor.EditLine();
    terminal.take();

    terminal.type(kUp + kUp + kDown + "\r");
    editor.EditLine();
    EXPECT_EQ(terminal.take(), "=> short" + times(5, "\b \b") +
                                   "abcdefghij" + "\n=> " + "short\n");
}

TEST_F(LineEditor, LinesThatAreNotStored) {
    terminal.type("\r");
    EXPECT_EQ(editor.EditLine(), "");
    EXPECT_TRUE(editor.History().empty());

    terminal.type("# a comment\r");
    EXPECT_EQ(editor.EditLine(), "# a comment");
    ASSERT_EQ(editor.History().size(), 1u);
    EXPECT_EQ(editor.HistorySlot(), 0);

    // Down shows the lone empty entry.
    terminal.type(kDown + "x\r");
    EXPECT_EQ(editor.EditLine(), "x");
    EXPECT_EQ(editor.History().size(), 2u);
}

TEST_F(LineEditor, TooLongLineIsDiscarded) {
    editor.SetBeep(false);
    terminal.type(std::string(253, 'a') + "\r");
    EXPECT_EQ(editor.EditLine(), "");
    const std::string drawn = terminal.take();
    const std::string message = "\nInvalid Command - command line too long.";
    ASSERT_GT(drawn.size(), message.size());
    EXPECT_EQ(drawn.substr(drawn.size() - message.size()), message);
    EXPECT_TRUE(editor.History().empty());
    // The leftover Enter is the next line.
    EXPECT_EQ(editor.EditLine(), "");

    // Inserting in the middle of a long line is fine while the cursor stays at 252 or less.
    terminal.type(std::string(252, 'a') + kHome + "bb\r");
    EXPECT_EQ(editor.EditLine(), "bb" + std::string(252, 'a'));
}

TEST_F(LineEditor, EndOfInputEndsTheProgramWithTheTerminalRestored) {
    terminal.type("ab");
    EXPECT_EQ(editor.EditLine(), "");
    EXPECT_EQ(terminal.events, (std::vector<std::string>{"restore", "end 0"}));
}

TEST_F(LineEditor, TokenizeKeepsQuotedCase) {
    terminal.type("Ctrl  Slot=1 modify ldl=\"My Disk\"\r");
    editor.EditLine();
    ASSERT_EQ(editor.WordCount(), 5u);
    EXPECT_EQ(editor.Words()[0], "ctrl");
    EXPECT_EQ(editor.Words()[1], "");
    EXPECT_EQ(editor.Words()[2], "slot=1");
    EXPECT_EQ(editor.Words()[4], "ldl=My Disk");
    EXPECT_TRUE(editor.WordQuoted(4));
    EXPECT_FALSE(editor.WordQuoted(0));

    std::string many;
    for (int i = 0; i < 30; ++i) many += "w ";
    terminal.type(many + "\r");
    editor.EditLine();
    EXPECT_EQ(editor.WordCount(), 25u);
}

TEST(TerminalWidth, IsColumnsLessFour) {
    FakeConsoleTerminal terminal;
    EXPECT_EQ(CmdLineProcessor::GetTerminalWidth(), 76);
    terminal.columnCount = 132;
    EXPECT_EQ(CmdLineProcessor::GetTerminalWidth(), 128);

    char text[] = "MiXed";
    CmdLineProcessor::ToLower(text);
    EXPECT_STREQ(text, "mixed");
    CmdLineProcessor::ToUpper(text);
    EXPECT_STREQ(text, "MIXED");
    CmdLineProcessor::ToUpper(nullptr);
}

}  // namespace

namespace {

TEST_F(LineEditor, SecretValuesAreNeverDrawnNorKept) {
    terminal.type("login PassWord=ab user=u\r");
    EXPECT_EQ(editor.EditLine(), "login PassWord=ab user=u");
    EXPECT_EQ(terminal.take(), "=> login PassWord=** user=u\n");
    EXPECT_TRUE(editor.History().empty());

    terminal.type("masterkey=ab" + kLeft + "c\r");
    EXPECT_EQ(editor.EditLine(), "masterkey=acb");
    EXPECT_EQ(terminal.take(), "=> masterkey=**\b**\b\n");

    terminal.type("x answer=\"a b\" show\r");
    editor.EditLine();
    EXPECT_EQ(terminal.take(), "=> x answer=***** show\n");

    terminal.type("ctrl all show\r" + kUp + kUp + "\r");
    editor.EditLine();
    EXPECT_EQ(editor.EditLine(), "ctrl all show");
    EXPECT_EQ(editor.History().size(), 3u);

    EXPECT_EQ(CmdLineProcessor::SecretCharacters("password=x spassword= question=y"),
              (std::vector<bool>{false, false, false, false, false, false, false, false, false, true, false,
                                 false, false, false, false, false, false, false, false, false, false, false,
                                 false, false, false, false, false, false, false, false, false, false}));
}

}  // namespace

namespace {

// On 10 columns the prompt and seven characters fill the first row. The
// cursor changes rows with a line start and cursor moves, never with a
// backspace; a character written into the last column is followed at once by
// the next one (a blank past the end) and a backspace onto it; Enter leaves
// the line from its end.
TEST_F(LineEditor, AWrappedLineIsRedrawnAcrossItsRows) {
    terminal.columnCount = 10;
    const std::string backToIndex1 = "\r\x1b[1A\x1b[4C";
    terminal.type("abcdefgh" + kHome + "x" + kDelete + "\r");
    EXPECT_EQ(editor.EditLine(), "xbcdefgh");
    EXPECT_EQ(terminal.take(), "=> abcdefg \bh" + std::string("\r\x1b[1A\x1b[3C") + "xabcdefgh" + backToIndex1 +
                                   "bcdefgh " + backToIndex1 + "bcdefgh\n");

    // Backspace over the row end; End and Right move on by drawing.
    terminal.type("abcdefgh" + kLeft + kLeft + "\x7f" + kEnd + "\r");
    EXPECT_EQ(editor.EditLine(), "abcdegh");
    EXPECT_EQ(terminal.take(), "=> abcdefg \bh" + std::string("\b") + "\r\x1b[1A\x1b[9C" + "\b" + "gh \b " +
                                   "\r\x1b[1A\x1b[8C" + "gh \b" + "\n");
}

TEST_F(LineEditor, WordWiseMovement) {
    terminal.type("ab  cd ef\r");
    editor.EditLine();
    terminal.take();
    EXPECT_EQ(editor.MoveWordRight(0), 4u);
    EXPECT_EQ(terminal.take(), "ab  ");
    EXPECT_EQ(editor.MoveWordRight(2), 4u);
    EXPECT_EQ(editor.MoveWordRight(7), 7u);
    terminal.take();
    EXPECT_EQ(editor.MoveWordLeft(9), 7u);
    EXPECT_EQ(terminal.take(), "\b\b");
    EXPECT_EQ(editor.MoveWordLeft(7), 4u);
    EXPECT_EQ(editor.MoveWordLeft(4), 0u);
}

}  // namespace
