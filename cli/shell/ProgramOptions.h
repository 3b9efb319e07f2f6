#pragma once
// Reading qzdrxcli's arguments and its configuration file into one command
// text.

#include <string>

// name=value becomes name="value"; a word without "=" is unchanged.
std::string QuoteParameterValue(const std::string& word);

// Merges the file's key=value lines into the command text; 0 or an error
// number (the file cannot be read, or is larger than 4 MiB). The file is
// read through the platform.
int ReadConfigFile(const std::string& path, std::string& commandText);

// Whether a word of the command line carries a secret (a password, a master
// key or the answer to a recovery question), which must not stay visible in
// the process's argument list.
bool IsSecretWord(const std::string& word);

struct ProgramOptions {
    std::string commandText;
    std::string configFile;
    bool mopup = false;   // -mopup: remove the lock semaphores and end
};

// Reads the arguments left to right, sets the QZDRXCLI settings and blanks
// the arguments that carry secrets in argv itself.
ProgramOptions ReadProgramOptions(int argc, char** argv);

// Removes every per-controller lock semaphore of the system.
void RemoveAllLockSemaphores();
