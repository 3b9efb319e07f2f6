#pragma once
// A private file tree held in memory: directories, regular files, symbolic
// links and device nodes, with the path resolution of a real file system
// (absolute and relative links, "." and ".."). The simulated machine lays out
// its sysfs, /proc, /dev and /etc entries here, so that canonical paths read
// exactly as they would on a real machine: no temporary directory ever shows
// in a controller key or a lock name.
//
// RootedFileSystem puts such a tree behind the platform seam: paths under the
// prefixes it is given are answered from the tree, every other path from the
// real file system (so the programs still save their files where asked).

#include "transport/platform/Platform.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class MemoryFileSystem final : public platform::FileSystem {
public:
    MemoryFileSystem();
    ~MemoryFileSystem() override;

    // Building the tree; parents are created as needed. Each returns false
    // when an entry of another kind is in the way.
    bool addDirectory(const std::string& path);
    bool addFile(const std::string& path, const std::string& content, mode_t mode = 0644);
    bool addLink(const std::string& path, const std::string& target);
    bool addDevice(const std::string& path, bool block, unsigned major, unsigned minor);
    // Gives an entry (a link itself, not its target) another owner.
    bool setOwner(const std::string& path, uid_t uid);
    // Removes an entry and everything below it (links are not followed).
    bool removeTree(const std::string& path);

    // Called after a successful writeFile to an existing file, with the
    // canonical path and the data (sysfs triggers such as "rescan").
    using WriteHook = std::function<void(const std::string& path, const std::string& data)>;
    void onWrite(WriteHook hook) { m_hook = std::move(hook); }

    // The canonical path of an existing entry, or empty.
    std::string canonical(const std::string& path);

    std::optional<platform::FileStatus> stat(const std::string& path) override;
    std::optional<platform::FileStatus> lstat(const std::string& path) override;
    std::optional<std::string> readLink(const std::string& path) override;
    std::optional<std::string> realPath(const std::string& path) override;
    std::optional<std::vector<std::string>> listDirectory(const std::string& path) override;
    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes = 1 << 20) override;
    int writeFile(const std::string& path, const std::string& data) override;
    int makeDirectory(const std::string& path, mode_t mode) override;
    int makeDeviceNode(const std::string& path, mode_t mode, dev_t device) override;
    int unlink(const std::string& path) override;

    struct Node;

private:
    struct Lookup;
    Lookup resolve(const std::string& path, bool followLast, int* error);
    Node* find(const std::string& path, bool followLast, int* error);
    Node* makeParents(const std::string& path, std::string* leaf);

    std::unique_ptr<Node> m_root;
    WriteHook m_hook;
};

class RootedFileSystem final : public platform::FileSystem {
public:
    // Paths equal to a prefix or below it go to the tree.
    RootedFileSystem(MemoryFileSystem& tree, std::vector<std::string> prefixes, platform::FileSystem& outside);

    std::optional<platform::FileStatus> stat(const std::string& path) override;
    std::optional<platform::FileStatus> lstat(const std::string& path) override;
    std::optional<std::string> readLink(const std::string& path) override;
    std::optional<std::string> realPath(const std::string& path) override;
    std::optional<std::vector<std::string>> listDirectory(const std::string& path) override;
    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes = 1 << 20) override;
    int writeFile(const std::string& path, const std::string& data) override;
    int makeDirectory(const std::string& path, mode_t mode) override;
    int makeDeviceNode(const std::string& path, mode_t mode, dev_t device) override;
    int unlink(const std::string& path) override;
    int writeFileNoFollow(const std::string& path, const std::string& data) override;

    bool inTree(const std::string& path) const;

private:
    platform::FileSystem& pick(const std::string& path) { return inTree(path) ? m_tree : m_outside; }

    MemoryFileSystem& m_tree;
    std::vector<std::string> m_prefixes;
    platform::FileSystem& m_outside;
};

// The prefixes the simulated machine owns in the -sim programs.
const std::vector<std::string>& simulatedPrefixes();

} // namespace sim
