#include "cli/utils/SecretMask.h"

namespace {

// Fixed length, so the mask tells nothing about the secret.
constexpr const char* kMask = "********";

} // namespace

std::string MaskSecretParameters(const std::string& commandLine) {
    std::string result;
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    while (i < n) {
        if (commandLine[i] == ' ') {
            result += commandLine[i++];
            continue;
        }
        // One word: up to the next blank outside double quotes.
        std::size_t end = i;
        bool quoted = false;
        while (end < n && (quoted || commandLine[end] != ' ')) {
            if (commandLine[end] == '"') quoted = !quoted;
            ++end;
        }
        const std::string word = commandLine.substr(i, end - i);
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos && IsSecretParameter(word.substr(0, equals)))
            result += word.substr(0, equals + 1) + kMask;
        else
            result += word;
        i = end;
    }
    return result;
}
