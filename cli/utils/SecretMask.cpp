#include "cli/utils/SecretMask.h"

#include <cctype>

namespace {

// The parameters whose values are secrets: login and new passwords, the
// controller password, the master key and the answer to the recovery question.
constexpr const char* kSecretParameters[] = {"password", "curpassword", "spassword", "ctrlpassword", "masterkey",
                                             "answer"};

// Fixed length, so the mask tells nothing about the secret.
constexpr const char* kMask = "********";

} // namespace

bool IsSecretParameter(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* secret : kSecretParameters)
        if (lower == secret) return true;
    return false;
}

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
