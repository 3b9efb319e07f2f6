#pragma once
// Standard SCSI decoders (sg_inq, sg_vpd, sg_ses, sg_logs) run on pages the
// simulated machine answered: the bytes are written as hexadecimal text to a
// file in a fresh temporary folder and the tool reads them with --inhex.
// The project's set-up installs the decoders: where the tests run in CI a
// missing one fails the test; elsewhere the test is skipped.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace simtest {

inline bool decoderInstalled(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool runningInCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// Use as: if (!simtest::decoderReady("sg_ses")) GTEST_SKIP() << ...;
// a missing tool in CI is a failure, reported here.
inline bool decoderReady(const std::string& tool) {
    if (decoderInstalled(tool)) return true;
    if (runningInCi()) ADD_FAILURE() << tool << " is not installed; scripts/setup.sh installs sg3-utils";
    return false;
}

// The pages one after the other, 16 bytes a line.
inline std::string hexText(const std::vector<std::vector<std::uint8_t>>& pages) {
    std::string text;
    for (const auto& page : pages) {
        for (std::size_t i = 0; i < page.size(); ++i) {
            char byte[4];
            std::snprintf(byte, sizeof byte, "%02x", page[i]);
            text += byte;
            text += i % 16 == 15 || i + 1 == page.size() ? '\n' : ' ';
        }
    }
    return text;
}

// Runs "tool --inhex=FILE options" on the pages; its output and messages.
inline std::string decode(const std::string& tool, const std::string& options,
                          const std::vector<std::vector<std::uint8_t>>& pages) {
    std::string pattern = (std::filesystem::temp_directory_path() / "simpagesXXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return "(no temporary folder)";
    const std::filesystem::path folder = pattern;
    const std::filesystem::path file = folder / "pages.hex";
    if (std::FILE* out = std::fopen(file.c_str(), "w")) {
        const std::string text = hexText(pages);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    std::string output;
    const std::string command = tool + " --inhex=" + file.string() + (options.empty() ? "" : " " + options) + " 2>&1";
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[512];
        while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
        ::pclose(pipe);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return output;
}

} // namespace simtest
