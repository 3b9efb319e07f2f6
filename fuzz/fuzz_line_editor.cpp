// The console's line editor, fuzzed: key bytes (escape sequences, TAB
// completion and the candidate list, F1 help, history recall, editing keys)
// typed into an editor holding the console's command tree, on a terminal of
// a fuzzed width, line after line until the keys run out, each through the
// tree dispatcher; then the tree help on the words the editor took from it.
//
// Input: the terminal's width in columns (0: unreadable), a byte of
// settings (bit 0: the bell rings; bits 1 to 7: where the keys pause, as
// keys arriving slowly split an escape sequence), then the keys.

#include "FuzzSupport.h"

#include "cli/console/CmdLineProcessor.h"
#include "cli/console/ConsoleTerminal.h"

namespace {

volatile std::size_t g_sink;
using fuzzing::check;

// Keys from the input; nothing to draw on, no raw mode, no environment, and
// the end of the program only recorded.
class FuzzedTerminal final : public ConsoleTerminal {
public:
    FuzzedTerminal(fuzzing::Input& in, long columns, std::uint8_t pauses)
        : m_in(in), m_columns(columns), m_pauses(pauses) {}

    int readByte(bool block) override {
        // Without blocking, a key that has not arrived yet is no key.
        if (!block && m_pauses != 0 && ++m_reads % m_pauses == 0) return -1;
        if (m_in.empty()) return -1;
        return m_in.byte();
    }
    void write(std::string_view text) override { m_drawn += text.size(); }
    void flush() override {}
    long columns() override { return m_columns; }
    long rows() override { return 24; }
    void setRaw() override {}
    void restore() override {}
    bool readLine(std::string&) override { return false; }
    std::optional<std::string> environment(const char*) override { return std::nullopt; }
    void endProgram(int) override { ended = true; }

    bool ended = false;

private:
    fuzzing::Input& m_in;
    long m_columns;
    unsigned m_pauses;
    unsigned m_reads = 0;
    std::size_t m_drawn = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    fuzzing::FakeMachine machine(in);
    const std::uint8_t width = in.byte();
    const std::uint8_t settings = in.byte();
    FuzzedTerminal terminal(in, width == 0 ? -1 : width, settings >> 1);
    InstallConsoleTerminal(&terminal);
    {
        CmdLineProcessor editor;
        DRXKCL_PRIVATE::FillCompletionTree(editor);
        editor.SetBeep(settings & 1);
        for (unsigned lines = 0; lines < 64 && !in.empty() && !terminal.ended; ++lines) {
            // The tree dispatcher edits the line, then walks its words.
            g_sink = editor.RunLine();
            check(editor.Words().size() == editor.WordCount() && editor.WordCount() <= 25);
            g_sink = editor.Line().size() + editor.ShowTreeHelp() + editor.HistorySlot();
        }
    }
    InstallConsoleTerminal(nullptr);
    return 0;
}
