#pragma once
// Shared pieces of the scripting tests: a private temporary folder and whole
// file reads and writes.

#include "scripting/ScriptError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace scripttest {

struct TempDir {
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "drxscript.XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An error log whose entries are read by the test and never written out.
struct QuietLog : Scripting::CError {
    QuietLog() : CError("") {}
    ~QuietLog() { Discard(); }
};

} // namespace scripttest
