#pragma once
// The words of a command line: the three keyword lists (command words,
// parameter names, flag words), splitting a line into words, finding the word
// at which a command is misplaced, recognising a target with a wildcard, and
// taking parameters out of a command's parameter list. Plain functions without
// state; every comparison is exact and case-sensitive, because the line has
// been brought into its canonical form before any word is compared.

#include "common/Containers.h"

#include <string>
#include <vector>

// A command's parameters in line order: (name, value), value empty for a word
// without "=".
using CLIParameterList = Common::list<Common::pair<std::string, std::string>>;

bool IsCommandWord(const std::string& word);
bool IsParameterName(const std::string& word);
bool IsFlagWord(const std::string& word);

// Splits at runs of the separator; text inside double quotes stays in one word,
// with its quotes when keepQuotes is set. Leading separators give one empty
// first word, trailing ones give nothing.
std::vector<std::string> SplitCommandLine(const std::string& text, bool keepQuotes, char separator);

// Splits at blanks, carriage returns and line feeds, each piece trimmed.
std::vector<std::string> SplitWords(const std::string& text);

// The command part of a line (command word to the end): the word at which it
// is misplaced, or an empty text.
std::string FindMisplacedWord(const std::vector<std::string>& words);
std::string FindSecondCommandWord(const std::vector<std::string>& words);
std::string FindRepeatedParameter(const std::vector<std::string>& words);

bool TargetHasWildcard(const std::string& line);

// The value of the first entry named `name`, which is removed; the default
// when there is none.
std::string TakeParameterValue(CLIParameterList& parameters, const std::string& name,
                               const std::string& defaultValue);

// Removes the first entry named `name` that has no value and answers true.
bool TakeFlagParameter(CLIParameterList& parameters, const std::string& name);
