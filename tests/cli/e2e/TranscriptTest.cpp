// qzdrxcli end to end: transcripts of the commands a user runs first, each
// written by hand as a terminal session would show it, replayed against the
// -sim program on the machine the transcript's folder names.
//
// A folder under transcripts/ is a machine: a bundled one by its name, or
// machines/<name>.topology beside this file. A transcript file holds blocks:
//
//   # a comment (only before the first block)
//   $ [NAME=value ...] qzdrxcli word word ...
//     (a value "@state" names a state file of the transcript's own, so that
//     its commands act one after the other on one machine)
//   < a line given on standard input (any number, right after the "$" line)
//   the output, line by line, exactly
//   ? the exit code
//
// A word may be quoted with '...' to keep blanks in it.

#include "tests/cli/shell/ShellRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Block {
    int line = 0;  // where its "$" stands, for the failure report
    std::string commandLine;
    shelltest::ProgramSetup setup;
    std::string output;
    int exitCode = -1;
};

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Reads a transcript; a malformed one is reported as a test failure.
std::vector<Block> readTranscript(const fs::path& file, const std::string& machine) {
    std::ifstream in(file);
    std::vector<Block> blocks;
    std::string line;
    int number = 0;
    Block* open = nullptr;
    bool takingInput = false;
    while (std::getline(in, line)) {
        ++number;
        if (open == nullptr) {
            if (line.empty() || line[0] == '#') continue;
            if (line.rfind("$ ", 0) != 0) {
                ADD_FAILURE() << file << ":" << number << ": expected a \"$ \" line";
                return {};
            }
            blocks.emplace_back();
            open = &blocks.back();
            open->line = number;
            open->commandLine = line.substr(2);
            open->setup.machine = machine;
            auto words = splitWords(open->commandLine);
            std::size_t at = 0;
            for (; at < words.size() && words[at] != "qzdrxcli"; ++at) {
                auto equals = words[at].find('=');
                if (equals == std::string::npos) break;
                open->setup.environment.emplace_back(words[at].substr(0, equals),
                                                     words[at].substr(equals + 1));
            }
            if (at == words.size() || words[at] != "qzdrxcli") {
                ADD_FAILURE() << file << ":" << number << ": the command must be qzdrxcli";
                return {};
            }
            open->setup.arguments.assign(words.begin() + at + 1, words.end());
            takingInput = true;
            continue;
        }
        if (takingInput && line.rfind("< ", 0) == 0) {
            open->setup.input += line.substr(2) + "\n";
            continue;
        }
        takingInput = false;
        if (line.rfind("? ", 0) == 0) {
            open->exitCode = std::stoi(line.substr(2));
            open = nullptr;
            continue;
        }
        open->output += line + "\n";
    }
    if (open != nullptr) ADD_FAILURE() << file << ": the last block has no \"? \" line";
    return blocks;
}

std::string machineOf(const fs::path& folder) {
    auto name = folder.filename().string();
    auto fixture = fs::path(DRX_SOURCE_DIR) / "tests/cli/e2e/machines" / (name + ".topology");
    return fs::exists(fixture) ? fixture.string() : name;
}

std::vector<fs::path> sortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

class Transcript : public testing::TestWithParam<std::string> {};

TEST_P(Transcript, RunsAsWritten) {
    auto folder = fs::path(DRX_SOURCE_DIR) / "tests/cli/e2e/transcripts" / GetParam();
    auto machine = machineOf(folder);
    int blocks = 0;
    for (const auto& file : sortedEntries(folder)) {
        if (file.extension() != ".txt") continue;
        shelltest::TemporaryDirectory scratch;
        for (auto block : readTranscript(file, machine)) {
            for (auto& [name, value] : block.setup.environment)
                if (value == "@state") value = scratch.path() + "/state";
            SCOPED_TRACE(file.filename().string() + ":" + std::to_string(block.line) + ": " +
                         block.commandLine);
            auto run = shelltest::RunSimProgram(block.setup);
            EXPECT_EQ(run.output, block.output);
            EXPECT_EQ(run.exitCode, block.exitCode);
            EXPECT_EQ(run.errors, "");
            ++blocks;
        }
    }
    EXPECT_GT(blocks, 0) << "no transcript in " << folder;
}

std::vector<std::string> machineFolders() {
    std::vector<std::string> names;
    auto root = fs::path(DRX_SOURCE_DIR) / "tests/cli/e2e/transcripts";
    if (!fs::exists(root)) return names;
    for (const auto& folder : sortedEntries(root))
        if (fs::is_directory(folder)) names.push_back(folder.filename().string());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Machines, Transcript, testing::ValuesIn(machineFolders()),
                         [](const auto& info) { return info.param; });

} // namespace
