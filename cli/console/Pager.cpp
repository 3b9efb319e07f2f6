#include "cli/console/Pager.h"

#include "cli/console/ConsoleTerminal.h"
#include "cli/shell/CLIPrinter.h"
#include "common/Convertible.h"

#include <cstdint>
#include <vector>

namespace {

const char kPagePrompt[] =
    "Press '+', '-', or 'q'  and then Enter for next page, previous page, and quit: ";

void put(Common::OutputStream& out, const std::string& text) { out.write(text.data(), text.size()); }

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, newline - start));
        start = newline + 1;
    }
}

}  // namespace

void PageText(const std::string& text, Common::OutputStream& out, ConsoleTerminal& terminal, bool doPage) {
    long pageLength = 0;
    if (const auto lines = terminal.environment("LINES")) {
        std::uint32_t value = 0;
        Common::Convertible::parseUInt32(value, *lines);
        pageLength = static_cast<std::int32_t>(value);
    } else if (!doPage) {
        put(out, text);
        return;
    } else {
        pageLength = terminal.rows();
    }
    if (pageLength == 0) {
        put(out, text);
        return;
    }

    const std::vector<std::string> lines = splitLines(text);
    // A negative page length never fills a page.
    const std::uint64_t perPage = static_cast<std::uint64_t>(pageLength - 1);
    std::size_t next = 0;
    std::uint64_t written = 0;
    while (next < lines.size()) {
        put(out, lines[next] + "\n");
        ++next;
        ++written;
        if (written < perPage) continue;

        put(out, kPagePrompt);
        std::string answer;
        for (;;) {
            if (!terminal.readLine(answer) || answer.empty() || answer[0] == '+') break;
            if (answer[0] == 'q') return;
            if (answer[0] == '-') {
                if (pageLength > 1) {
                    const std::size_t back = 2 * static_cast<std::size_t>(pageLength - 1);
                    next = next >= back ? next - back : 0;
                }
                break;
            }
        }
        written = 0;
    }
}

void CLIPrinter::Page() {
    const std::string text = m_pSS->getString();
    if (m_stream != nullptr) PageText(text, *m_stream, CurrentConsoleTerminal(), m_doPage);
    m_pSS->clear();
}
