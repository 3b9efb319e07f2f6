#pragma once
// The removable media of the machine on which files can be saved: a floppy
// drive node and the USB storage links of /dev/disk/by-id. One definition for
// the command-line program's save dialogue and the mediascan program. The
// management processor's virtual media and the USB device the system booted
// from (mounted at /mnt/bootdevice) never count.

#include "common/Containers.h"

#include <string>
#include <vector>

// The names of the directory's entries that match the POSIX basic regular
// expression, in ascending byte order; empty when the directory cannot be
// read.
Common::list<std::string> ScanDirectory(const std::string& directory, const std::string& pattern);

// Whether the device behind the link is the one mounted at /mnt/bootdevice.
// A path that is no symbolic link, or that cannot be examined, is not.
bool IsDeviceMounted(const std::string& linkPath);

// The pieces of the text between the occurrences of the (non-empty) delimiter.
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter);

// Adds the floppy drive and the USB storage links, location -> description.
void ScanRemovableDevices(Common::map<std::string, std::string>& devices);

// The lines of /proc/mounts split into their blank-separated fields; empty
// when it cannot be read.
std::vector<std::vector<std::string>> ReadMountTable();
