#pragma once
// A scripted terminal for the console tests: key bytes in, everything drawn
// collected as text. kPause in the script stands for "nothing arrived yet": a
// non-blocking read sees no byte there, a blocking one waits past it.

#include "cli/console/ConsoleTerminal.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class FakeConsoleTerminal : public ConsoleTerminal {
public:
    static constexpr int kPause = -2;

    FakeConsoleTerminal() { InstallConsoleTerminal(this); }
    ~FakeConsoleTerminal() override { InstallConsoleTerminal(nullptr); }

    void type(const std::string& bytes) {
        for (unsigned char c : bytes) input.push_back(c);
    }
    void pause() { input.push_back(kPause); }

    int readByte(bool block) override {
        while (!input.empty() && input.front() == kPause) {
            if (!block) {
                input.pop_front();
                return -1;
            }
            input.pop_front();
        }
        if (input.empty()) return -1;
        const int byte = input.front();
        input.pop_front();
        return byte;
    }
    void write(std::string_view text) override { output.append(text); }
    void flush() override { ++flushes; }
    long columns() override { return columnCount; }
    long rows() override { return rowCount; }
    void setRaw() override { events.push_back("raw"); }
    void restore() override { events.push_back("restore"); }
    bool readLine(std::string& line) override {
        if (lines.empty()) return false;
        line = lines.front();
        lines.pop_front();
        return true;
    }
    std::optional<std::string> environment(const char* name) override {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    }
    void endProgram(int status) override {
        events.push_back("end " + std::to_string(status));
    }

    // Everything drawn since the last call.
    std::string take() {
        std::string drawn = output;
        output.clear();
        return drawn;
    }

    std::deque<int> input;
    std::deque<std::string> lines;
    std::map<std::string, std::string> variables;
    std::string output;
    std::vector<std::string> events;
    long columnCount = 80;
    long rowCount = 24;
    int flushes = 0;
};
