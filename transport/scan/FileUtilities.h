#pragma once
// File-system toolkit of the discovery code: entries with a cached status,
// a line reader, path texts, and directory listing and pattern search. All of
// it reads through the platform's file-system view.

#include "transport/platform/Platform.h"

#include <cstdint>
#include <list>
#include <memory>
#include <sstream>
#include <string>

namespace Core::SysMod {

class FileInfo {
public:
    FileInfo() = default;
    explicit FileInfo(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }
    std::int32_t LastError() const { return m_lastError; }
    void SetLastError(std::int32_t error) { m_lastError = error; }
    bool StatusValid() const { return m_statusValid; }
    const platform::FileStatus& Status() const { return m_status; }

    // The status of the entry itself (a link is not followed). Without force a
    // status already read is reused.
    bool Refresh(bool force = false);
    bool Exists() { return Refresh(true); }

    bool IsDirectory() { return Refresh() && m_status.isDirectory(); }
    bool IsRegular() { return Refresh() && m_status.isRegular(); }
    bool IsSymlink() { return Refresh() && m_status.isSymlink(); }

private:
    std::string m_path;
    std::int32_t m_lastError = 0;
    bool m_statusValid = false;
    platform::FileStatus m_status{};
};

class FileReader : public FileInfo {
public:
    using FileInfo::FileInfo;

    // True for an existing regular file, also when its content could not be read.
    bool Open();
    // The next line (pieces of at most 79 characters) that begins with the
    // prefix, kept with its newline. An offset other than all ones seeks first.
    bool FindLine(const std::string& prefix, std::string& line, std::uint64_t offset = UINT64_MAX);
    void Close() { m_stream.reset(); }
    bool IsOpen() const { return static_cast<bool>(m_stream); }

private:
    std::unique_ptr<std::istringstream> m_stream;
};

} // namespace Core::SysMod

using FileInfoList = std::list<Core::SysMod::FileInfo>;

std::string ReadSymbolicLink(Core::SysMod::FileInfo& entry);
// The first line of a regular file, at most 79 characters, newline kept.
std::string ReadFirstLine(Core::SysMod::FileInfo& entry);
std::string ReadFirstLine(const std::string& path);
std::string DirectoryName(const std::string& path);
std::string BaseName(const std::string& path);
std::string RealPath(const std::string& path);
Core::SysMod::FileInfo& Canonicalize(Core::SysMod::FileInfo& entry);
std::string RealBaseName(const std::string& path);
std::uint64_t PathDepth(const std::string& path);
std::string AncestorPath(const std::string& path, std::uint64_t levels);
std::int64_t ListDirectory(Core::SysMod::FileInfo& directory, FileInfoList& entries);
std::string FindFirstMatch(Core::SysMod::FileInfo& directory, const std::string& pattern, bool recursive);
std::int64_t FindAllMatches(Core::SysMod::FileInfo& directory, const std::string& pattern, FileInfoList& matches,
                            bool recursive, bool stopAtFirst);
