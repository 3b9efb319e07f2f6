#pragma once
// Brings a command line into the one canonical form every later step compares
// against: single blanks, lower-case names and values (save the values that
// must keep their case), upper-case array names and every short form of a
// keyword written out. Never fails and reports nothing.

#include <string>

std::string PreprocessCommandLine(const std::string& commandText);
