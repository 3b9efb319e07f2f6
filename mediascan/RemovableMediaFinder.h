#pragma once
// The removable media on which files can be saved: the floppy drive, the USB
// storage links and the file systems mounted where the mount point names
// "usb", each by location (key) with its description.

#include "common/Containers.h"

#include <string>

// Adds what it finds; true when the map holds at least one entry afterwards.
bool FindRemovableMedia(Common::map<std::string, std::string>& media);

// The one output line: Dev="description"!DevLoc="location" per medium in
// location order, joined by "#", without a line end.
std::string FormatRemovableMedia(const Common::map<std::string, std::string>& media);
