#include "cli/shell/SecretParameters.h"

#include <cctype>

namespace {

constexpr const char* kSecretParameters[] = {"password", "curpassword", "spassword", "ctrlpassword", "masterkey",
                                             "answer"};

} // namespace

bool IsSecretParameter(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* secret : kSecretParameters)
        if (lower == secret) return true;
    return false;
}
