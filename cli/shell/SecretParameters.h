#pragma once
// The parameters whose values are secrets: login and new passwords, the
// controller password, the master key and the answer to the recovery
// question. The option reader, the line editor and the echo of a command line
// all hide their values.

#include <string>

// Whether a parameter name (any case) names a secret.
bool IsSecretParameter(const std::string& name);
