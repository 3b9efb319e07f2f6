#include "transport/platform/Platform.h"

#include <cerrno>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

bool FileStatus::isDirectory() const { return S_ISDIR(mode); }
bool FileStatus::isRegular() const { return S_ISREG(mode); }
bool FileStatus::isCharacterDevice() const { return S_ISCHR(mode); }
bool FileStatus::isBlockDevice() const { return S_ISBLK(mode); }
bool FileStatus::isSymlink() const { return S_ISLNK(mode); }
unsigned FileStatus::majorNumber() const { return major(rdev); }
unsigned FileStatus::minorNumber() const { return minor(rdev); }

bool FileSystem::exists(const std::string& path) { return stat(path).has_value(); }

int FileSystem::writeFileNoFollow(const std::string& path, const std::string& data) {
    if (auto status = lstat(path); status && status->isSymlink()) return -ELOOP;
    return writeFile(path, data);
}

bool FileSystem::isDirectory(const std::string& path) {
    auto status = stat(path);
    return status && status->isDirectory();
}

std::string FileSystem::readFirstLine(const std::string& path) {
    auto content = readFile(path, 4096);
    if (!content) return {};
    auto end = content->find_first_of("\r\n");
    return end == std::string::npos ? *content : content->substr(0, end);
}

uid_t ProcessServices::effectiveUserId() { return ::geteuid(); }

namespace {
const Platform* g_current = nullptr;
}

const Platform& current() { return g_current ? *g_current : native(); }

ScopedPlatform::ScopedPlatform(const Platform& replacement) : m_previous(g_current) {
    g_current = &replacement;
}

ScopedPlatform::~ScopedPlatform() { g_current = m_previous; }

void install(const Platform& replacement) { g_current = &replacement; }

} // namespace platform
