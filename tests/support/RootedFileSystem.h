#pragma once
// A file system for tests: real files below a temporary directory, seen by the
// code under test as the root of the machine ("/sys/...", "/etc/mtab"), with
// fake device nodes laid over it. Reads are counted and changes recorded so a
// test can check what the code touched.

#include "transport/platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// Absolute paths of the code under test are taken relative to the temporary
// root. Links inside the tree must be relative.
class RootedFileSystem final : public platform::FileSystem {
public:
    RootedFileSystem() {
        char pattern[] = "/tmp/drxfixtureXXXXXX";
        if (mkdtemp(pattern)) m_root = pattern;
    }
    ~RootedFileSystem() override {
        std::error_code ignored;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
    }
    RootedFileSystem(const RootedFileSystem&) = delete;
    RootedFileSystem& operator=(const RootedFileSystem&) = delete;

    const std::string& root() const { return m_root; }
    std::string host(const std::string& path) const { return m_root + path; }

    // Building the tree.
    void dir(const std::string& path) { std::filesystem::create_directories(host(path)); }
    void file(const std::string& path, const std::string& content) {
        dir(std::filesystem::path(path).parent_path().string());
        ::unlink(host(path).c_str());
        auto* f = std::fopen(host(path).c_str(), "wb");
        if (f) {
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
        }
    }
    // A link at path whose target is given relative to the link's directory.
    void link(const std::string& path, const std::string& target) {
        dir(std::filesystem::path(path).parent_path().string());
        ::unlink(host(path).c_str());
        if (::symlink(target.c_str(), host(path).c_str()) != 0) std::abort();
    }
    void remove(const std::string& path) {
        std::error_code ignored;
        std::filesystem::remove_all(host(path), ignored);
    }

    struct Node { unsigned major; unsigned minor; bool character; };
    std::map<std::string, Node> nodes;            // fake device nodes, by path
    std::vector<std::string> calls;               // "mknod path M:m", "unlink path", "write path=data"
    int mknodResult = 0;                          // what makeDeviceNode answers
    std::map<std::string, int> reads;             // readFile calls by path
    std::vector<std::string> writes;              // writeFile paths, in order

    std::optional<platform::FileStatus> stat(const std::string& path) override { return status(path, true); }
    std::optional<platform::FileStatus> lstat(const std::string& path) override { return status(path, false); }
    std::optional<std::string> readLink(const std::string& path) override { return native().readLink(host(path)); }
    std::optional<std::string> realPath(const std::string& path) override {
        auto real = native().realPath(host(path));
        if (!real || real->compare(0, m_root.size(), m_root) != 0) return std::nullopt;
        std::string inside = real->substr(m_root.size());
        return inside.empty() ? std::string("/") : inside;
    }
    std::optional<std::vector<std::string>> listDirectory(const std::string& path) override {
        // Sorted, so fixtures list the same on every file system.
        auto names = native().listDirectory(host(path));
        if (names) std::sort(names->begin(), names->end());
        return names;
    }
    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) override {
        ++reads[path];
        return native().readFile(host(path), maxBytes);
    }
    int writeFile(const std::string& path, const std::string& data) override {
        writes.push_back(path);
        calls.push_back("write " + path + "=" + data);
        return native().writeFile(host(path), data);
    }
    int makeDirectory(const std::string& path, mode_t mode) override {
        return native().makeDirectory(host(path), mode);
    }
    int makeDeviceNode(const std::string& path, mode_t mode, dev_t device) override {
        calls.push_back("mknod " + path + " " + std::to_string(major(device)) + ":" + std::to_string(minor(device)) +
                        (S_ISCHR(mode) ? " c" : " ?"));
        if (mknodResult == 0) nodes[path] = Node{major(device), minor(device), S_ISCHR(mode) != 0};
        return mknodResult;
    }
    int unlink(const std::string& path) override {
        calls.push_back("unlink " + path);
        if (nodes.erase(path)) return 0;
        return native().unlink(host(path));
    }

private:
    static platform::FileSystem& native() { return platform::native().files(); }
    std::optional<platform::FileStatus> status(const std::string& path, bool follow) {
        auto it = nodes.find(path);
        if (it != nodes.end())
            return platform::FileStatus{static_cast<mode_t>((it->second.character ? S_IFCHR : S_IFBLK) | 0600),
                                        makedev(it->second.major, it->second.minor), 0};
        return follow ? native().stat(host(path)) : native().lstat(host(path));
    }

    std::string m_root;
};

} // namespace testsupport
