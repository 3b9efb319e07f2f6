#pragma once
// Saving a file that a command produces to a removable medium (offline mode):
// the user picks a medium, it is mounted on a private temporary mount point,
// the command writes its file there, and the medium is unmounted again.

#include "cli/shell/CommandDriver.h"

#include "common/Containers.h"
#include "common/OutputStream.h"

#include <functional>

#include <string>

// Location -> description of every medium a file can be saved to; true when
// there is at least one.
bool ListRemovableDevices(Common::map<std::string, std::string>& devices);

// Mounts the device on the mount point, which is created first (mode 0700)
// unless it is already a directory of this user; a symbolic link or anything
// else in its place is refused. A device already mounted there counts as
// mounted. errorText receives the refusal.
bool MountDevice(const std::string& device, const std::string& mountPoint, std::string& errorText);
bool UnmountDevice(const std::string& mountPoint);
// Unmounts the device and the mount point first, and mounts synchronously.
bool MountDeviceBySystem(const std::string& device, const std::string& mountPoint);

// Whether a produced file's name can be saved under the mount point: no path,
// no "..", not ".", no NUL (which would end the name early).
bool IsPlainSaveName(const std::string& fileName);

// The save dialogue with its collaborators given: the console it talks
// through, the step that lets the waiting command write its file into the
// stream, and the refusal of the command with an abort reason.
RemovableSaveOutcome SaveFileToRemovableMedia(const std::string& fileName, ShellConsole& console,
                                              const std::function<void(Common::OutputStream*)>& continueCommand,
                                              const std::function<void(int)>& abortCommand);
