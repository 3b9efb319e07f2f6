#include "sim/MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unordered_map>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace sim {

struct MemoryFileSystem::Node {
    // A directory's entries in name order, the order of listings. Larger
    // directories (a machine's /dev or /sys/class) also keep their names
    // hashed, so that a path's look-up compares few names. The hash is kept up
    // with every change, so that look-ups only read.
    class Children {
    public:
        using Map = std::map<std::string, std::unique_ptr<Node>, std::less<>>;
        using iterator = Map::iterator;
        using const_iterator = Map::const_iterator;

        iterator begin() { return m_map.begin(); }
        iterator end() { return m_map.end(); }
        const_iterator begin() const { return m_map.begin(); }
        const_iterator end() const { return m_map.end(); }
        std::size_t size() const { return m_map.size(); }

        iterator find(std::string_view name) {
            if (!m_index) return m_map.find(name);
            const auto found = m_index->find(name);
            return found == m_index->end() ? m_map.end() : found->second;
        }
        std::unique_ptr<Node>& operator[](const std::string& name) {
            const auto [it, added] = m_map.try_emplace(name);
            if (added) noteAdded(it);
            return it->second;
        }
        std::pair<iterator, bool> emplace(const std::string& name, std::unique_ptr<Node> node) {
            const auto placed = m_map.try_emplace(name, std::move(node));
            if (placed.second) noteAdded(placed.first);
            return placed;
        }
        void erase(iterator it) {
            if (m_index) m_index->erase(std::string_view(it->first));
            m_map.erase(it);
        }
        std::size_t erase(const std::string& name) {
            const auto it = m_map.find(name);
            if (it == m_map.end()) return 0;
            erase(it);
            return 1;
        }

    private:
        static constexpr std::size_t kHashFrom = 8;

        void noteAdded(iterator it) {
            if (m_index) {
                m_index->emplace(std::string_view(it->first), it);
            } else if (m_map.size() >= kHashFrom) {
                m_index = std::make_unique<std::unordered_map<std::string_view, iterator>>();
                m_index->reserve(m_map.size() * 2);
                for (auto entry = m_map.begin(); entry != m_map.end(); ++entry)
                    m_index->emplace(std::string_view(entry->first), entry);
            }
        }

        Map m_map;
        // Keys refer to the map's own key texts, which never move.
        std::unique_ptr<std::unordered_map<std::string_view, iterator>> m_index;
    };

    enum class Kind { Directory, File, Link, Device } kind = Kind::Directory;
    mode_t mode = S_IFDIR | 0755;
    std::string content;   // file data or link target
    dev_t rdev = 0;
    uid_t uid = 0;         // owner
    Children children;
};

struct MemoryFileSystem::Lookup {
    Node* node = nullptr;
    std::string path;   // canonical path of node
};

namespace {

using Node = MemoryFileSystem::Node;

// The entry of that kind at leaf, made when missing; null when another kind
// already stands there.
Node* entryOfKind(Node& dir, const std::string& leaf, Node::Kind kind) {
    auto& slot = dir.children[leaf];
    if (slot && slot->kind != kind) return nullptr;
    if (!slot) slot = std::make_unique<Node>();
    slot->kind = kind;
    return slot.get();
}

platform::FileStatus statusOf(const Node& node) {
    platform::FileStatus status;
    status.mode = node.mode;
    status.rdev = node.rdev;
    status.uid = node.uid;
    status.size = node.kind == Node::Kind::File || node.kind == Node::Kind::Link ? node.content.size() : 0;
    if (node.kind == Node::Kind::Directory) status.size = 4096;
    return status;
}

std::string joinPath(const std::vector<std::string_view>& names) {
    if (names.empty()) return "/";
    std::string out;
    for (const auto& n : names) {
        out += '/';
        out += n;
    }
    return out;
}

// Pushes the components of a path onto a stack that is worked off from its
// back, so that the first component comes off first. The views refer to the
// text given, which must outlive the stack.
void pushComponents(std::string_view path, std::vector<std::string_view>& stack) {
    // Split front to back (a forward search for the slash is the quick one),
    // then reverse what was added.
    const std::size_t base = stack.size();
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) stack.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
}

} // namespace

MemoryFileSystem::MemoryFileSystem() : m_root(std::make_unique<Node>()) {}
MemoryFileSystem::~MemoryFileSystem() = default;

namespace {
// The names of the directories walked down by the last look-up of the thread.
thread_local std::vector<std::string_view> walkedNames;
} // namespace

MemoryFileSystem::Lookup MemoryFileSystem::resolve(const std::string& path, bool followLast, int* error) {
    Node* node = find(path, followLast, error);
    if (!node) return {};
    return {node, joinPath(walkedNames)};
}

// The walk of resolve() without the canonical path, which most callers never read.
MemoryFileSystem::Node* MemoryFileSystem::find(const std::string& path, bool followLast, int* error) {
    *error = 0;
    // Views into the path and into link targets, which stay unchanged while
    // the look-up runs. The lists are kept from one look-up to the next of
    // the thread (a look-up runs no other), so that they seldom allocate.
    thread_local std::vector<std::string_view> pending;
    thread_local std::vector<Node*> stack;
    std::vector<std::string_view>& names = walkedNames;
    pending.clear();
    stack.assign(1, m_root.get());
    names.clear();
    pushComponents(path, pending);
    int hops = 0;
    while (!pending.empty()) {
        const std::string_view name = pending.back();
        pending.pop_back();
        if (name == ".") continue;
        if (name == "..") {
            if (stack.size() > 1) {
                stack.pop_back();
                names.pop_back();
            }
            continue;
        }
        Node* dir = stack.back();
        if (dir->kind != Node::Kind::Directory) {
            *error = ENOTDIR;
            return nullptr;
        }
        auto it = dir->children.find(name);
        if (it == dir->children.end()) {
            *error = ENOENT;
            return nullptr;
        }
        Node* child = it->second.get();
        if (child->kind == Node::Kind::Link && (followLast || !pending.empty())) {
            if (++hops > 40) {
                *error = ELOOP;
                return nullptr;
            }
            pushComponents(child->content, pending);
            if (!child->content.empty() && child->content[0] == '/') {
                stack.resize(1);
                names.clear();
            }
            continue;
        }
        stack.push_back(child);
        names.push_back(name);
    }
    return stack.back();
}

Node* MemoryFileSystem::makeParents(const std::string& path, std::string* leaf) {
    // The leaf is the last name of the path; the names before it are walked
    // as views of the path, without copies.
    const std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return nullptr;
    const std::size_t slashBefore = path.find_last_of('/', end);
    const std::size_t leafStart = slashBefore == std::string::npos ? 0 : slashBefore + 1;
    leaf->assign(path, leafStart, end + 1 - leafStart);
    Node* dir = m_root.get();
    std::string sofar;
    std::size_t start = 0;
    while (start < leafStart) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part(path.data() + start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        sofar += '/';
        sofar += part;
        auto it = dir->children.find(part);
        if (it == dir->children.end()) {
            dir = dir->children.emplace(std::string(part), std::make_unique<Node>()).first->second.get();
            continue;
        }
        Node* next = it->second.get();
        if (next->kind == Node::Kind::Link) {
            int error = 0;
            next = find(sofar, true, &error);
            if (!next) return nullptr;
        }
        if (next->kind != Node::Kind::Directory) return nullptr;
        dir = next;
    }
    return dir;
}

bool MemoryFileSystem::addDirectory(const std::string& path) {
    std::string leaf;
    Node* dir = makeParents(path, &leaf);
    if (!dir) return path == "/";
    auto it = dir->children.find(leaf);
    if (it != dir->children.end()) return it->second->kind == Node::Kind::Directory;
    dir->children.emplace(leaf, std::make_unique<Node>());
    return true;
}

bool MemoryFileSystem::addFile(const std::string& path, const std::string& content, mode_t mode) {
    std::string leaf;
    Node* dir = makeParents(path, &leaf);
    Node* file = dir ? entryOfKind(*dir, leaf, Node::Kind::File) : nullptr;
    if (!file) return false;
    file->mode = S_IFREG | (mode & 07777);
    file->content = content;
    return true;
}

bool MemoryFileSystem::addLink(const std::string& path, const std::string& target) {
    std::string leaf;
    Node* dir = makeParents(path, &leaf);
    Node* link = dir ? entryOfKind(*dir, leaf, Node::Kind::Link) : nullptr;
    if (!link) return false;
    link->mode = S_IFLNK | 0777;
    link->content = target;
    return true;
}

bool MemoryFileSystem::addDevice(const std::string& path, bool block, unsigned major, unsigned minor) {
    std::string leaf;
    Node* dir = makeParents(path, &leaf);
    Node* device = dir ? entryOfKind(*dir, leaf, Node::Kind::Device) : nullptr;
    if (!device) return false;
    device->mode = (block ? S_IFBLK : S_IFCHR) | 0660;
    device->rdev = makedev(major, minor);
    return true;
}

bool MemoryFileSystem::setOwner(const std::string& path, uid_t uid) {
    int error = 0;
    Node* found = find(path, false, &error);
    if (!found) return false;
    found->uid = uid;
    return true;
}

bool MemoryFileSystem::removeTree(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string parent = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    int error = 0;
    Node* dir = find(parent, true, &error);
    if (!dir || dir->kind != Node::Kind::Directory) return false;
    return dir->children.erase(path.substr(slash + 1)) > 0;
}

std::string MemoryFileSystem::canonical(const std::string& path) {
    int error = 0;
    auto found = resolve(path, true, &error);
    return found.node ? found.path : std::string();
}

std::optional<platform::FileStatus> MemoryFileSystem::stat(const std::string& path) {
    int error = 0;
    Node* found = find(path, true, &error);
    if (!found) return std::nullopt;
    return statusOf(*found);
}

std::optional<platform::FileStatus> MemoryFileSystem::lstat(const std::string& path) {
    int error = 0;
    Node* found = find(path, false, &error);
    if (!found) return std::nullopt;
    return statusOf(*found);
}

std::optional<std::string> MemoryFileSystem::readLink(const std::string& path) {
    int error = 0;
    Node* found = find(path, false, &error);
    if (!found || found->kind != Node::Kind::Link) return std::nullopt;
    return found->content;
}

std::optional<std::string> MemoryFileSystem::realPath(const std::string& path) {
    int error = 0;
    auto found = resolve(path, true, &error);
    if (!found.node) return std::nullopt;
    return found.path;
}

std::optional<std::vector<std::string>> MemoryFileSystem::listDirectory(const std::string& path) {
    int error = 0;
    Node* found = find(path, true, &error);
    if (!found || found->kind != Node::Kind::Directory) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(found->children.size());
    for (const auto& [name, child] : found->children) names.push_back(name);
    return names;
}

std::optional<std::string> MemoryFileSystem::readFile(const std::string& path, std::size_t maxBytes) {
    int error = 0;
    Node* found = find(path, true, &error);
    if (!found || found->kind != Node::Kind::File) return std::nullopt;
    return found->content.substr(0, maxBytes);
}

int MemoryFileSystem::writeFile(const std::string& path, const std::string& data) {
    int error = 0;
    auto found = resolve(path, true, &error);
    if (found.node) {
        if (found.node->kind == Node::Kind::Directory) return -EISDIR;
        if (found.node->kind != Node::Kind::File) return -EACCES;
        found.node->content = data;
        if (m_hook) m_hook(found.path, data);
        return 0;
    }
    auto slash = path.find_last_of('/');
    std::string parent = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    Node* dir = find(parent, true, &error);
    if (!dir) return -error;
    if (dir->kind != Node::Kind::Directory) return -ENOTDIR;
    std::string leaf = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") return -EISDIR;
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::File;
    node->mode = S_IFREG | 0644;
    node->content = data;
    dir->children[leaf] = std::move(node);
    return 0;
}

int MemoryFileSystem::makeDirectory(const std::string& path, mode_t mode) {
    int error = 0;
    if (find(path, false, &error)) return -EEXIST;
    auto slash = path.find_last_of('/');
    std::string parent = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    Node* dir = find(parent, true, &error);
    if (!dir) return -error;
    if (dir->kind != Node::Kind::Directory) return -ENOTDIR;
    auto node = std::make_unique<Node>();
    node->mode = S_IFDIR | (mode & 07777);
    dir->children[path.substr(slash + 1)] = std::move(node);
    return 0;
}

int MemoryFileSystem::makeDeviceNode(const std::string& path, mode_t mode, dev_t device) {
    int error = 0;
    if (find(path, false, &error)) return -EEXIST;
    if (!S_ISCHR(mode) && !S_ISBLK(mode)) return -EINVAL;
    auto slash = path.find_last_of('/');
    std::string parent = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    Node* dir = find(parent, true, &error);
    if (!dir) return -error;
    if (dir->kind != Node::Kind::Directory) return -ENOTDIR;
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::Device;
    node->mode = mode;
    node->rdev = device;
    dir->children[path.substr(slash + 1)] = std::move(node);
    return 0;
}

int MemoryFileSystem::unlink(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string parent = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    int error = 0;
    Node* dir = find(parent, true, &error);
    if (!dir) return -error;
    if (dir->kind != Node::Kind::Directory) return -ENOTDIR;
    auto it = dir->children.find(path.substr(slash + 1));
    if (it == dir->children.end()) return -ENOENT;
    if (it->second->kind == Node::Kind::Directory) return -EISDIR;
    dir->children.erase(it);
    return 0;
}

RootedFileSystem::RootedFileSystem(MemoryFileSystem& tree, std::vector<std::string> prefixes,
                                   platform::FileSystem& outside)
    : m_tree(tree), m_prefixes(std::move(prefixes)), m_outside(outside) {}

bool RootedFileSystem::inTree(const std::string& path) const {
    for (const auto& prefix : m_prefixes) {
        if (prefix == "/") return true;
        if (path.compare(0, prefix.size(), prefix) == 0 && (path.size() == prefix.size() || path[prefix.size()] == '/'))
            return true;
    }
    return false;
}

std::optional<platform::FileStatus> RootedFileSystem::stat(const std::string& p) { return pick(p).stat(p); }
std::optional<platform::FileStatus> RootedFileSystem::lstat(const std::string& p) { return pick(p).lstat(p); }
std::optional<std::string> RootedFileSystem::readLink(const std::string& p) { return pick(p).readLink(p); }
std::optional<std::string> RootedFileSystem::realPath(const std::string& p) { return pick(p).realPath(p); }
std::optional<std::vector<std::string>> RootedFileSystem::listDirectory(const std::string& p) {
    return pick(p).listDirectory(p);
}
std::optional<std::string> RootedFileSystem::readFile(const std::string& p, std::size_t maxBytes) {
    return pick(p).readFile(p, maxBytes);
}
int RootedFileSystem::writeFile(const std::string& p, const std::string& data) { return pick(p).writeFile(p, data); }
int RootedFileSystem::makeDirectory(const std::string& p, mode_t mode) { return pick(p).makeDirectory(p, mode); }
int RootedFileSystem::makeDeviceNode(const std::string& p, mode_t mode, dev_t device) {
    return pick(p).makeDeviceNode(p, mode, device);
}
int RootedFileSystem::unlink(const std::string& p) { return pick(p).unlink(p); }
int RootedFileSystem::writeFileNoFollow(const std::string& p, const std::string& data) {
    return pick(p).writeFileNoFollow(p, data);
}

const std::vector<std::string>& simulatedPrefixes() {
    static const std::vector<std::string> prefixes = {"/sys",      "/proc",      "/dev", "/etc/mtab", "/etc/fstab", "/tmp/mnt1",
                                                      "/usr/share/hwdata", "/usr/share/pci.ids"};
    return prefixes;
}

} // namespace sim
