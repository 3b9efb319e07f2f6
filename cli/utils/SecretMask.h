#pragma once
// Command lines are echoed back to the user in some refusals. Values of the
// parameters that carry secrets (passwords, master keys, recovery answers)
// must never appear in the clear there.

#include "cli/shell/SecretParameters.h"

#include <string>

// The command line with the value of every secret parameter replaced by a
// fixed mask; the parameter names and everything else stay as typed.
std::string MaskSecretParameters(const std::string& commandLine);
