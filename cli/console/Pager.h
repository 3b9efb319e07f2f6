#pragma once
// Releases buffered command output: whole, or a screen at a time with a
// prompt between screens. The page length comes from LINES when it is set,
// else from the terminal's height when paging was asked for.

#include "common/OutputStream.h"

#include <string>

class ConsoleTerminal;

// Writes text to out as the pager does; doPage is the paging switch.
void PageText(const std::string& text, Common::OutputStream& out, ConsoleTerminal& terminal, bool doPage);
