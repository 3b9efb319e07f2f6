#include "cli/shell/RemovableSave.h"

#include "cli/shell/CommandDriver.h"
#include "cli/shell/CommandLayer.h"

#include "transport/platform/Platform.h"
#include "transport/scan/RemovableMedia.h"

#include <sys/mount.h>

#include <cerrno>

namespace {

const char* const kMountPoint = "/tmp/mnt1/";
const std::size_t kAnswerLimit = 31;

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A fresh private directory, or one this user already owns; never a link or
// another user's directory, whose content someone else could control.
bool prepareMountPoint(const std::string& mountPoint) {
    auto& platform = platform::current();
    const std::string path = withoutTrailingSlashes(mountPoint);
    auto status = platform.files().lstat(path);
    if (!status) return platform.files().makeDirectory(path, 0700) == 0;
    return !status->isSymlink() && status->isDirectory() && status->uid == platform.processes().effectiveUserId();
}

// A busy device counts as mounted only where it is mounted on the mount point
// itself: mounted elsewhere, the file would land in the bare directory.
bool isMountedAt(const std::string& device, const std::string& mountPoint) {
    auto& files = platform::current().files();
    const auto wanted = files.realPath(device);
    const std::string point = withoutTrailingSlashes(mountPoint);
    if (!wanted) return false;
    for (const auto& fields : ReadMountTable())
        if (fields.size() >= 2 && fields[1] == point && files.realPath(fields[0]) == wanted) return true;
    return false;
}

class TextCollector : public Common::OutputStream {
public:
    void write(const char* data, const std::size_t& length) override { text.append(data, length); }
    std::string text;
};

} // namespace

bool ListRemovableDevices(Common::map<std::string, std::string>& devices) {
    ScanRemovableDevices(devices);
    return !devices.empty();
}

bool IsPlainSaveName(const std::string& fileName) {
    return !fileName.empty() && fileName != "." && fileName.find('/') == std::string::npos &&
           fileName.find("..") == std::string::npos && fileName.find('\0') == std::string::npos;
}

bool MountDevice(const std::string& device, const std::string& mountPoint, std::string& errorText) {
    errorText.clear();
    if (!prepareMountPoint(mountPoint)) {
        errorText = "ERROR: could not create temporary mount point";
        return false;
    }
    const int rc = platform::current().processes().mount(device, mountPoint, "vfat", 0, "");
    if (rc == 0 || (rc == -EBUSY && isMountedAt(device, mountPoint))) return true;
    errorText = "ERROR: could not mount device\nerrno=" + std::to_string(-rc) + "\n";
    return false;
}

bool UnmountDevice(const std::string& mountPoint) { return platform::current().processes().unmount(mountPoint) == 0; }

bool MountDeviceBySystem(const std::string& device, const std::string& mountPoint) {
    auto& processes = platform::current().processes();
    processes.unmount(device);
    processes.unmount(mountPoint);
    if (!prepareMountPoint(mountPoint)) return false;
    return processes.mount(device, mountPoint, "vfat", MS_SYNCHRONOUS, "") == 0;
}

RemovableSaveOutcome SaveFileToRemovableMedia(const std::string& fileName, ShellConsole& console,
                                              const std::function<void(Common::OutputStream*)>& continueCommand,
                                              const std::function<void(int)>& abortCommand) {
    // The name comes from the command: it must name a file on the medium.
    if (!IsPlainSaveName(fileName)) {
        console.write("ERROR: the file name \"" + fileName + "\" is not a plain file name\n");
        abortCommand(DRXKCL_PRIVATE::ARFileOpenFailed);
        return RemovableSaveOutcome::Aborted;
    }

    Common::map<std::string, std::string> devices;
    if (!ListRemovableDevices(devices)) {
        console.write("No valid removable devices found. Please connect and try again\n");
        return RemovableSaveOutcome::FailedAttempt;
    }
    Common::map<std::string, std::string> descriptionOf;   // number -> description
    Common::map<std::string, std::string> pathOf;          // description -> path
    std::string listText = "Valid devices to save to:\n";
    int count = 0;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if (it->first.empty()) continue;
        const std::string number = std::to_string(++count);
        descriptionOf[number] = it->second;
        pathOf[it->second] = it->first;
        listText += number + ") " + it->second + "\n";
    }

    std::string chosen;
    if (count == 1) {
        chosen = descriptionOf["1"];
    } else if (count > 1) {
        console.write(listText + "\n");
        console.write("Enter the number corresponding to the device to save the file\n");
        for (;;) {
            std::string answer;
            const ShellConsole::Read read = console.readLine(answer, kAnswerLimit);
            // Without further input there is nothing to choose from.
            if (read == ShellConsole::Read::End) break;
            if (read == ShellConsole::Read::Line && descriptionOf.find(answer) != descriptionOf.end()) {
                chosen = descriptionOf[answer];
                console.write("Selected " + chosen + "\n");
                break;
            }
            console.write("Invalid selection, try again\n");
        }
    }
    if (chosen.empty()) {
        console.write("ERROR: no device selected\n");
        return RemovableSaveOutcome::FailedAttempt;
    }

    std::string errorText;
    if (!MountDevice(pathOf[chosen], kMountPoint, errorText)) {
        console.write(errorText + "\n");
        return RemovableSaveOutcome::FailedAttempt;
    }
    console.write("Saving file: " + fileName + " to " + chosen + "\n");
    const std::string target = kMountPoint + fileName;
    auto& files = platform::current().files();
    RemovableSaveOutcome outcome = RemovableSaveOutcome::Saved;
    if (files.writeFile(target, "") == 0) {
        console.write("\n   Generating diagnostic report...");
        TextCollector file;
        continueCommand(&file);
        if (files.writeFile(target, file.text) == 0) {
            console.write("done\n");
        } else {
            console.write("\nERROR: could not write " + target + "\n");
            outcome = RemovableSaveOutcome::FailedAttempt;
        }
    } else {
        abortCommand(DRXKCL_PRIVATE::ARFileOpenFailed);
        outcome = RemovableSaveOutcome::Aborted;
    }
    UnmountDevice(kMountPoint);
    return outcome;
}
