#pragma once
// The application-level log: printf-style messages with a numeric level,
// written when the level is at or below the threshold, to a list of streams,
// each line ending "\r\n" and optionally prefixed with the ctime() stamp.

#include "common/Mutex.h"
#include "common/Pointers.h"

#include <cstdarg>
#include <vector>

namespace Common {
class OutputStream;
}

namespace DRXCOMMON {

// Guards every Logger member; recursive because the operations call one
// another. Innermost: the Logger takes no other lock while holding it.
extern Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> logger_mutex;

class Logger {
public:
    static void Pause();
    static void Resume();
    static void SetShowTimestamp(bool show);
    // A negative level is stored as 0.
    static void SetLogLevel(int level);
    // The same stream may be added twice.
    static void AddOutputStream(Common::shared_ptr<Common::OutputStream> stream);
    static void RemoveAllOutputStreams();

    // At the current level, so it always passes the threshold.
    static void PrintMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void PrintMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Formats into an 8192-byte buffer (longer messages are cut to 8191
    // characters) and writes the line.
    static void VPrintMessage(int level, const char* format, va_list arguments);
    static void WriteMessage(int level, const char* text);
    static void HexDump(int level, const unsigned char* data, unsigned long length);

private:
    static std::vector<Common::shared_ptr<Common::OutputStream>> s_outputStreamList;
    static bool s_logPaused;
    static bool s_showTimestamp;
    static int s_logLevel;
};

} // namespace DRXCOMMON
