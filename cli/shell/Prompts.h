#pragma once
// Questions a running command asks the user through the command layer.

#include <string>

// yesNo: a yes/no question, true when the user agreed. Otherwise asks for a
// line of text, stores it in answer (left unchanged when the prompt is
// refused) and returns false.
bool PromptUser(const std::string& question, bool yesNo, std::string& answer);
// The password typed (read without echo); empty when the prompt is refused.
std::string ReadPassword(const std::string& prompt);
