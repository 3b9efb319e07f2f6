#pragma once
// File-system and path helpers of the application service layer, and the
// re-enumeration clocks of the device manager. The path splitters accept
// both "/" and "\" as separators; each says which one it prefers.

#include "common/Containers.h"

#include <string>

namespace DRXKAL_PRIVATE {

// Unique id of a master device (or "MR:0") to the wall-clock second of the
// device manager's last re-enumeration of it.
extern Common::map<std::string, long> gMasterDeviceRefreshTimeTable;
// Wall-clock second of the last top-level re-enumeration; 0 at start.
extern long gLastRescanTime;

// mkdir with mode 0755; true also when anything already exists at the path.
bool MakeDirectory(const std::string& path);
// Both follow symbolic links.
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// A regular file that can be opened for reading.
bool IsReadableFile(const std::string& path);

// Up to the last "\", else the last "/", else the path itself.
std::string GetParentPath(const std::string& path);
std::string StripTrailingSeparators(const std::string& path);
// Up to and including the last "/", else the last "\"; empty without either.
std::string GetDirectoryPart(const std::string& path);
// After the last "/", else the last "\"; empty without either.
std::string GetFileName(const std::string& path);
// From the last "." of the whole path on; empty without a dot.
std::string GetFileExtension(const std::string& path);
std::string GetFileBaseName(const std::string& path);
std::string StringCopy(const std::string& text);

// Directory of the running program ("/opt/qz/<application>/bin" when the
// process cannot be looked at), with the sub path joined by "/".
std::string GetExecutableDirectory(const std::string& applicationName, const std::string& subPath);
// QZDRX_HTML_PATH when set, else the "HTML" folder beside the program's
// directory; the relative path is joined to it.
std::string GetHtmlResourcePath(const std::string& applicationName, const std::string& relativePath);
// Copies directory/name from one directory to another.
bool CopyFile(const std::string& sourceDirectory, const std::string& destinationDirectory, const std::string& fileName);

} // namespace DRXKAL_PRIVATE
