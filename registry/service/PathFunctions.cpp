#include "registry/service/PathFunctions.h"

#include "common/InputStream.h"
#include "common/OutputStream.h"
#include "transport/platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace DRXKAL_PRIVATE {

Common::map<std::string, long> gMasterDeviceRefreshTimeTable;
long gLastRescanTime = 0;

bool MakeDirectory(const std::string& path) {
    int result = platform::current().files().makeDirectory(path, 0755);
    return result == 0 || result == -EEXIST;
}

bool IsDirectory(const std::string& path) {
    auto status = platform::current().files().stat(path);
    return status && status->isDirectory();
}

bool IsRegularFile(const std::string& path) {
    auto status = platform::current().files().stat(path);
    return status && status->isRegular();
}

bool IsReadableFile(const std::string& path) {
    if (!IsRegularFile(path)) return false;
    Common::InputStreamFromFile file(path);
    return file.isOpen();
}

std::string GetParentPath(const std::string& path) {
    std::string::size_type at = path.rfind('\\');
    if (at == std::string::npos) at = path.rfind('/');
    if (at == std::string::npos) return path;
    return path.substr(0, at);
}

std::string StripTrailingSeparators(const std::string& path) {
    std::string result = path;
    while (!result.empty() && (result.back() == '/' || result.back() == '\\')) result.pop_back();
    return result;
}

namespace {

// The last "/" when there is one, else the last "\".
std::string::size_type lastSeparatorPreferringSlash(const std::string& path) {
    std::string::size_type at = path.rfind('/');
    if (at == std::string::npos) at = path.rfind('\\');
    return at;
}

} // namespace

std::string GetDirectoryPart(const std::string& path) {
    std::string::size_type at = lastSeparatorPreferringSlash(path);
    if (at == std::string::npos) return std::string();
    return path.substr(0, at + 1);
}

std::string GetFileName(const std::string& path) {
    std::string::size_type at = lastSeparatorPreferringSlash(path);
    if (at == std::string::npos) return std::string();
    return path.substr(at + 1);
}

std::string GetFileExtension(const std::string& path) {
    std::string::size_type at = path.rfind('.');
    if (at == std::string::npos) return std::string();
    return path.substr(at);
}

std::string GetFileBaseName(const std::string& path) {
    std::string name = GetFileName(path);
    std::string extension = GetFileExtension(path);
    if (extension.empty() || extension.size() > name.size()) return name;
    return name.substr(0, name.size() - extension.size());
}

std::string StringCopy(const std::string& text) { return text; }

std::string GetExecutableDirectory(const std::string& applicationName, const std::string& subPath) {
    char self[80];
    std::snprintf(self, sizeof self, "/proc/%d/exe", static_cast<int>(::getpid()));
    auto& files = platform::current().files();
    std::string base;
    if (!files.stat(self)) {
        base = "/opt/qz/" + applicationName + "/bin";
    } else {
        // The whole link target is kept: cutting it to a fixed buffer would
        // name a directory that does not exist.
        auto target = files.readLink(self);
        if (target && !target->empty()) base = GetParentPath(*target);
    }
    std::string result = StripTrailingSeparators(base);
    if (!subPath.empty()) result += "/" + subPath;
    return result;
}

std::string GetHtmlResourcePath(const std::string& applicationName, const std::string& relativePath) {
    std::string folder;
    if (applicationName == "qzdrx") folder = "DRX1";
    else if (applicationName == "ris") folder = "RIS";

    std::string result;
    if (const char* overridePath = std::getenv("QZDRX_HTML_PATH")) result = overridePath;
    if (result.empty()) result = GetParentPath(GetExecutableDirectory(applicationName, std::string())) + "/HTML/" + folder;
    if (!relativePath.empty()) {
        if (relativePath[0] != '/') result += "/";
        result += relativePath;
    }
    return result;
}

bool CopyFile(const std::string& sourceDirectory, const std::string& destinationDirectory, const std::string& fileName) {
    std::string source = StripTrailingSeparators(sourceDirectory) + "/" + fileName;
    std::string destination = StripTrailingSeparators(destinationDirectory) + "/" + fileName;

    Common::InputStreamFromFile input(source);
    if (!input.isOpen()) return false;

    // Opening the destination truncates it; when it is the source itself that
    // would destroy the content about to be copied.
    auto& files = platform::current().files();
    auto realSource = files.realPath(source);
    auto realDestination = files.realPath(destination);
    if (realSource && realDestination && *realSource == *realDestination) return true;

    Common::OutputStreamToFile output(destination, false);
    if (!output.isOpen()) return false;
    std::string content;
    Common::InputStream::readBuffer(input, content);
    output.write(content.data(), content.size());
    return true;
}

} // namespace DRXKAL_PRIVATE
