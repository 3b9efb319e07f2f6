#include "transport/scan/RemovableMedia.h"

#include "transport/platform/Platform.h"

#include <algorithm>
#include <regex.h>

namespace {

const char* const kByIdDirectory = "/dev/disk/by-id/";
const char* const kBootMountPoint = "/mnt/bootdevice";

// The management processor's virtual media, matched anywhere in a link name
// after its "usb-" prefix.
bool isVirtualMedium(const std::string& description) {
    for (const char* name : {"QZ_Morvo_Internal_SD-CARD", "KVM_vmDisk", "QZ_Virtual_DVD-ROM"})
        if (description.find(name) != std::string::npos) return true;
    return description.find("QZ_Morvo_LUN_") != std::string::npos &&
           (description.find("_Media_0") != std::string::npos || description.find("_Media_1") != std::string::npos);
}

std::string lastPiece(const std::string& path) {
    const std::vector<std::string> pieces = SplitString(path, "/");
    return pieces.back();
}

} // namespace

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(delimiter, start);
        if (at == std::string::npos || delimiter.empty()) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
}

Common::list<std::string> ScanDirectory(const std::string& directory, const std::string& pattern) {
    Common::list<std::string> names;
    regex_t expression;
    if (regcomp(&expression, pattern.c_str(), REG_NOSUB) != 0) return names;
    std::vector<std::string> kept;
    if (auto entries = platform::current().files().listDirectory(directory)) {
        for (const std::string& name : *entries)
            if (regexec(&expression, name.c_str(), 0, nullptr, 0) == 0) kept.push_back(name);
    }
    regfree(&expression);
    // Byte order, as the C library's alphabetical sort gives it without a locale.
    std::sort(kept.begin(), kept.end());
    for (const std::string& name : kept) names.push_back(name);
    return names;
}

std::vector<std::vector<std::string>> ReadMountTable() {
    std::vector<std::vector<std::string>> lines;
    // Whole lines: a long line is one line, not several pieces to be taken
    // for lines of their own.
    auto content = platform::current().files().readFile("/proc/mounts");
    if (!content) return lines;
    for (const std::string& line : SplitString(*content, "\n"))
        if (!line.empty()) lines.push_back(SplitString(line, " "));
    return lines;
}

bool IsDeviceMounted(const std::string& linkPath) {
    auto& files = platform::current().files();
    auto status = files.lstat(linkPath);
    if (!status || !status->isSymlink()) return false;
    auto target = files.readLink(linkPath);
    if (!target) return false;
    const std::string device = lastPiece(*target);
    for (const auto& fields : ReadMountTable())
        if (fields.size() >= 2 && fields[1] == kBootMountPoint && lastPiece(fields[0]) == device) return true;
    return false;
}

void ScanRemovableDevices(Common::map<std::string, std::string>& devices) {
    const Common::list<std::string> floppy = ScanDirectory("/dev/", "^fd0$");
    if (!floppy.empty() && *floppy.begin() == "fd0") devices["/dev/fd0"] = "Floppy Disk Drive";

    // A disk's partition links carry the disk link's name and more, and sort
    // right after it: a link is kept only when the next kept link does not
    // extend it, so a partitioned disk is listed by its partitions.
    std::string pendingPath, pendingDescription;
    const Common::list<std::string> links = ScanDirectory(kByIdDirectory, "^usb-");
    for (auto it = links.begin(); it != links.end(); ++it) {
        std::string description = it->substr(4);
        const std::string path = kByIdDirectory + *it;
        if (isVirtualMedium(description)) continue;
        std::replace(description.begin(), description.end(), '_', ' ');
        if (!pendingPath.empty() && path.find(pendingPath) == std::string::npos && !IsDeviceMounted(pendingPath))
            devices[pendingPath] = pendingDescription;
        pendingPath = path;
        pendingDescription = description;
    }
    if (!pendingPath.empty() && !IsDeviceMounted(pendingPath)) devices[pendingPath] = pendingDescription;
}
