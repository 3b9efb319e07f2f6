#pragma once
// The help command of qzdrxcli: the main help text, the fixed topic words and
// the keyword search over the help topics. StorageCLI::Help feeds it the
// command text and the interpreter's printer; everything it prints goes
// through that printer.

#include "cli/shell/CLIPrinter.h"

#include "common/Containers.h"
#include "common/Pointers.h"

#include <functional>
#include <string>

namespace Core {
class Device;
}
class CMFacade;

// The main help text: command-line structure, target forms, topic words.
void PrintHelpSyntax(CLIPrinter& printer);

// Answers one help command text ("help ..." or "velarhelp ..."). includeNotes
// is asked only on the keyword-search road, just before the topics are
// searched; it decides whether the mixed-mode example lines are shown.
void RunHelpCommand(const std::string& commandText, CLIPrinter& printer, const std::function<bool()>& includeNotes);

// True when the device, or the controller above it, supports HBA mixed mode.
// An empty device gives false.
bool SupportsMixedModeExamples(Common::shared_ptr<Core::Device> device, const CMFacade& facade);

// The command text of "<target> help ...": the name part of every parameter
// (from "help" on), each followed by one blank.
std::string HelpCommandTextFromParameters(const Common::list<Common::pair<std::string, std::string>>& parameters);
