#include "transport/scan/FileUtilities.h"

#include <cerrno>
#include <fnmatch.h>

namespace {
platform::FileSystem& files() { return platform::current().files(); }

// fgets with an 80-byte buffer: up to and including a newline, at most 79 characters.
bool readPiece(std::istream& in, std::string& piece) {
    piece.clear();
    char c;
    while (piece.size() < 79 && in.get(c)) {
        piece += c;
        if (c == '\n') break;
    }
    return !piece.empty();
}

// Large enough for the PCI id database; anything beyond is not read.
constexpr std::size_t kMaxTextFile = 16u << 20;
} // namespace

namespace Core::SysMod {

bool FileInfo::Refresh(bool force) {
    if (m_statusValid && !force) return true;
    auto status = files().lstat(m_path);
    if (status) {
        m_status = *status;
        m_statusValid = true;
        m_lastError = 0;
    } else {
        m_statusValid = false;
        m_lastError = ENOENT;
    }
    return m_statusValid;
}

bool FileReader::Open() {
    if (!IsRegular()) return false;
    auto content = files().readFile(Path(), kMaxTextFile);
    if (content) m_stream = std::make_unique<std::istringstream>(std::move(*content));
    return true;
}

bool FileReader::FindLine(const std::string& prefix, std::string& line, std::uint64_t offset) {
    if (!m_stream) return false;
    if (offset != UINT64_MAX) {
        m_stream->clear();
        m_stream->seekg(static_cast<std::streamoff>(offset));
    }
    std::string piece;
    while (readPiece(*m_stream, piece)) {
        if (!prefix.empty() && piece.compare(0, prefix.size(), prefix) == 0) {
            line = piece;
            return true;
        }
    }
    return false;
}

} // namespace Core::SysMod

using Core::SysMod::FileInfo;

std::string ReadSymbolicLink(FileInfo& entry) {
    if (!entry.IsSymlink()) return {};
    return files().readLink(entry.Path()).value_or(std::string());
}

std::string ReadFirstLine(FileInfo& entry) {
    if (!entry.IsRegular()) return {};
    auto content = files().readFile(entry.Path(), 79);
    if (!content) return {};
    auto end = content->find('\n');
    return end == std::string::npos ? *content : content->substr(0, end + 1);
}

std::string ReadFirstLine(const std::string& path) {
    FileInfo entry(path);
    return ReadFirstLine(entry);
}

namespace {
std::string stripTrailingSlashes(const std::string& path) {
    std::string out = path;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}
} // namespace

std::string DirectoryName(const std::string& path) {
    if (path.empty()) return ".";
    std::string p = stripTrailingSlashes(path);
    if (p == "/") return "/";
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    while (slash > 0 && p[slash - 1] == '/') --slash;
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    if (path.empty()) return ".";
    std::string p = stripTrailingSlashes(path);
    if (p == "/") return "/";
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string RealPath(const std::string& path) { return files().realPath(path).value_or(std::string()); }

FileInfo& Canonicalize(FileInfo& entry) {
    if (entry.Refresh()) {
        entry.SetPath(RealPath(entry.Path()));
        entry.Refresh(true);
    }
    return entry;
}

std::string RealBaseName(const std::string& path) { return BaseName(RealPath(path)); }

std::uint64_t PathDepth(const std::string& path) {
    std::string text = RealPath(path);   // an unresolved path is "" and counts one level
    std::uint64_t depth = 0;
    while (text != "/" && text != ".") {
        text = DirectoryName(text);
        ++depth;
    }
    return depth;
}

std::string AncestorPath(const std::string& path, std::uint64_t levels) {
    if (levels == 0) return RealBaseName(path);
    if (levels > PathDepth(path)) return "/";
    std::string text = RealPath(path);
    for (std::uint64_t i = 0; i < levels; ++i) text = DirectoryName(text);
    return text;
}

std::int64_t ListDirectory(FileInfo& directory, FileInfoList& entries) {
    entries.clear();
    if (!directory.Refresh()) return 0;
    if (!directory.Status().isDirectory()) {
        directory.SetLastError(ENOTDIR);
        return 0;
    }
    std::string canonical = RealPath(directory.Path());
    auto names = files().listDirectory(directory.Path());
    if (!names) {
        directory.SetLastError(EACCES);
        return 0;
    }
    std::int64_t count = 0;
    for (const auto& name : *names) {
        if (name == "." || name == "..") continue;
        entries.emplace_back(canonical + "/" + name);
        ++count;
    }
    return count;
}

namespace {
bool matches(const std::string& pattern, const std::string& path) {
    return fnmatch(pattern.c_str(), BaseName(path).c_str(), FNM_PATHNAME) == 0;
}
} // namespace

std::string FindFirstMatch(FileInfo& directory, const std::string& pattern, bool recursive) {
    FileInfoList entries;
    ListDirectory(directory, entries);
    for (const auto& entry : entries)
        if (matches(pattern, entry.Path())) return directory.Path() + "/" + BaseName(entry.Path());
    if (!recursive) return {};
    for (auto& entry : entries) {
        if (!entry.IsDirectory()) continue;
        std::string found = FindFirstMatch(entry, pattern, true);
        if (!found.empty()) return found;
    }
    return {};
}

std::int64_t FindAllMatches(FileInfo& directory, const std::string& pattern, FileInfoList& matchesOut,
                            bool recursive, bool stopAtFirst) {
    FileInfoList entries;
    ListDirectory(directory, entries);
    std::int64_t count = 0;
    for (auto& entry : entries) {
        if (matches(pattern, entry.Path())) {
            matchesOut.push_back(entry);
            ++count;
            if (stopAtFirst) break;
        } else if (recursive && entry.IsDirectory()) {
            count += FindAllMatches(entry, pattern, matchesOut, true, stopAtFirst);
        }
    }
    return count;
}
