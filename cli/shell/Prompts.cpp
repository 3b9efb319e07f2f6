#include "cli/shell/Prompts.h"

#include "cli/shell/CLIPrinter.h"
#include "cli/shell/CommandLayer.h"
#include "cli/strings/StringMapper.h"

namespace {

bool ask(int state, std::string& text) {
    Common::OutputStream* stream = DRXKCL_PRIVATE::gCurrentCommArea.stream;
    int reason = 0;
    return DRXKCL_PRIVATE::KCLCommandExecutor::Request(state, text, stream, reason);
}

} // namespace

bool PromptUser(const std::string& question, bool yesNo, std::string& answer) {
    if (yesNo) {
        std::string prompt = CLIPrinter::WordWrap(question, "Warning: ", 79);
        return ask(DRXKCL_PRIVATE::ConfirmYesNo, prompt);
    }
    std::string prompt =
        CLIPrinter::WordWrap(question, "", 79) + "\n" + GetDisplayText("ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER") + ": ";
    if (ask(DRXKCL_PRIVATE::InputText, prompt)) answer = prompt;
    return false;
}

std::string ReadPassword(const std::string& prompt) {
    std::string text = prompt;
    return ask(DRXKCL_PRIVATE::InputPassword, text) ? text : std::string();
}
