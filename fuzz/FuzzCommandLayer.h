#pragma once
// The command layer as the whole-path harnesses drive it: a display run the
// way the worker runs a typed line, and the user's side of the console, whose
// answers come from the input one per line.

#include "cli/console/CommandLinePreprocessor.h"
#include "cli/interpreter/StorageCLI.h"
#include "cli/shell/CLIPrinter.h"
#include "cli/shell/CommandDriver.h"
#include "common/OutputStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

// Runs a display with the typed words in their canonical form first; returns
// the size of what it printed.
inline std::size_t runDisplay(const char* typed) {
    std::string line = PreprocessCommandLine(typed);
    line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    {
        StorageCLI cli(printer, nullptr);
        bool diagnostic = false;
        cli.Execute(line, diagnostic);
    }
    if (std::getenv("DRX_FUZZ_VERBOSE")) std::fputs(out.getString().c_str(), stderr);
    return out.size();
}

// The user's side: output counted, answers from the input, one per line.
class Typist final : public ShellConsole {
public:
    void reset(std::string answers) {
        m_answers = std::move(answers);
        m_position = 0;
        m_written = 0;
    }
    void write(const std::string& text) override { m_written += text.size(); }
    Read readLine(std::string& line, std::size_t limit) override {
        line.clear();
        if (m_position >= m_answers.size()) return Read::End;
        std::size_t end = m_answers.find('\n', m_position);
        if (end == std::string::npos) end = m_answers.size();
        line = m_answers.substr(m_position, end - m_position);
        m_position = end + 1;
        if (line.size() > limit) {
            line.clear();
            return Read::TooLong;
        }
        return Read::Line;
    }
    Read readPassword(const std::string& prompt, std::string& password) override {
        write(prompt);
        return readLine(password, 1023);
    }
    std::size_t written() const { return m_written; }

private:
    std::string m_answers;
    std::size_t m_position = 0;
    std::size_t m_written = 0;
};

} // namespace fuzzing
