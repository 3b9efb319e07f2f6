#include "cli/console/Pager.h"
#include "cli/console/FakeConsoleTerminal.h"
#include "cli/shell/CLIPrinter.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const std::string P = "Press '+', '-', or 'q'  and then Enter for next page, previous page, and quit: ";

struct Case {
    const char* name;
    std::optional<std::string> linesVariable;
    bool doPage;
    long rows;
    std::string text;
    std::deque<std::string> answers;
    std::string expected;
    std::size_t answersLeft;
};

TEST(Pager, PagesByTheLinesVariableOrTheTerminalHeight) {
    const Case cases[] = {
        {"LINES=0 writes whole", "0", false, 24, "a\nb", {}, "a\nb", 0},
        {"LINES without digits", "abc", true, 24, "a\nb\n", {}, "a\nb\n", 0},
        {"two lines a page", "3", false, 24, "a\nb\nc\n", {"+", "+"}, "a\nb\n" + P + "c\n\n" + P, 0},
        {"back a page", "3", false, 24, "1\n2\n3\n4\n5", {"+", "-", "q", "+"},
         "1\n2\n" + P + "3\n4\n" + P + "1\n2\n" + P, 1},
        {"back on the first page, other answers read again", "3", false, 24, "1\n2\n3", {"-", "x", "quit"},
         "1\n2\n" + P + "1\n2\n" + P, 0},
        {"plus-led, empty and missing answers go on", "2", false, 24, "a\nb\nc", {"+x", ""},
         "a\n" + P + "b\n" + P + "c\n" + P, 0},
        {"one line a page, minus goes on", "1", false, 24, "a\nb", {"-"}, "a\n" + P + "b\n" + P, 0},
        {"negative length never prompts", "-4", false, 24, "a\nb", {}, "a\nb\n", 0},
        {"unbuffered without LINES and paging", std::nullopt, false, 3, "a\nb\nc\nd", {}, "a\nb\nc\nd", 0},
        {"terminal height", std::nullopt, true, 3, "a\nb\nc", {"q"}, "a\nb\n" + P, 0},
        {"unknown height", std::nullopt, true, -1, "a\nb\nc", {}, "a\nb\nc\n", 0},
        {"last page not full", " +4", false, 24, "a\nb\nc\nd", {""}, "a\nb\nc\n" + P + "d\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeConsoleTerminal terminal;
        if (c.linesVariable) terminal.variables["LINES"] = *c.linesVariable;
        terminal.rowCount = c.rows;
        terminal.lines = c.answers;
        Common::OutputStreamToBuffer out;
        PageText(c.text, out, terminal, c.doPage);
        EXPECT_EQ(out.getString(), c.expected);
        EXPECT_EQ(terminal.lines.size(), c.answersLeft);
    }
}

TEST(Pager, PrinterReleasesAndEmptiesTheBuffer) {
    FakeConsoleTerminal terminal;
    terminal.variables["LINES"] = "3";
    terminal.lines = {"q"};
    const std::string text = "one\ntwo\nthree\n";
    CLIPrinter::m_pSS->write(text.data(), text.size());
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    printer.Page();
    EXPECT_EQ(out.getString(), "one\ntwo\n" + P);
    EXPECT_TRUE(CLIPrinter::m_pSS->isEmpty());
}

}  // namespace
