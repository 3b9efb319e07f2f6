// Runs the console line editor on the real terminal, the way the console loop
// does, and reports each accepted line; the terminal-session tests drive it.
// A line holding a secret is reported without its text. "exit" ends the run.

#include "cli/console/CmdLineProcessor.h"

#include <cstdio>
#include <string>

int main() {
    CmdLineProcessor& editor = DRXKCL_PRIVATE::CurrentCommandLine;
    editor.SetBeep(true);
    DRXKCL_PRIVATE::BuildCompletionTree();
    for (;;) {
        CmdLineProcessor::SetRawTerminal();
        const std::string line = editor.EditLine();
        CmdLineProcessor::RestoreTerminal();
        if (CmdLineProcessor::HoldsSecret(line)) {
            std::printf("[secret line of %zu characters]\n", line.size());
        } else {
            std::printf("[got:%s]\n", line.c_str());
        }
        std::fflush(stdout);
        if (line == "exit") return 0;
    }
}
