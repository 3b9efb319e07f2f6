#pragma once
// Expected values computed by a short python3 program from the same inputs
// the code under test gets: the program is written to a private temporary
// folder and run there; its standard output comes back whole.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace oracle {

class Python {
public:
    Python() {
        std::string pattern = (std::filesystem::temp_directory_path() / "report-oracle-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_dir = pattern;
    }
    ~Python() {
        std::error_code ignored;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
    }
    Python(const Python&) = delete;
    Python& operator=(const Python&) = delete;

    // A file of the folder, for inputs the program reads.
    std::string file(const std::string& name) const { return (std::filesystem::path(m_dir) / name).string(); }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }

    // The program's standard output; an empty text (and a failure) when it
    // does not run or exits with an error.
    std::string run(const std::string& program, const std::string& environment = "") const {
        EXPECT_FALSE(m_dir.empty());
        write("oracle.py", program);
        const std::string command = "cd '" + m_dir + "' && " + environment + " python3 oracle.py";
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            ADD_FAILURE() << "python3 does not start";
            return out;
        }
        char buffer[4096];
        std::size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, count);
        const int status = ::pclose(pipe);
        EXPECT_EQ(status, 0) << "the oracle failed: " << program;
        return out;
    }

private:
    std::string m_dir;
};

} // namespace oracle
