#include "common/Logger.h"

#include "common/Clock.h"
#include "common/HexDump.h"
#include "common/OutputStream.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace DRXCOMMON {

Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> logger_mutex(
    new Common::Synchronization::RecursiveProcessMutex);

std::vector<Common::shared_ptr<Common::OutputStream>> Logger::s_outputStreamList;
bool Logger::s_logPaused = false;
bool Logger::s_showTimestamp = false;
int Logger::s_logLevel = 0;

namespace {

using Lock = Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex>;

constexpr std::size_t kMessageSize = 8192;

} // namespace

void Logger::Pause() {
    Lock lock(logger_mutex.get());
    s_logPaused = true;
}

void Logger::Resume() {
    Lock lock(logger_mutex.get());
    s_logPaused = false;
}

void Logger::SetShowTimestamp(bool show) {
    Lock lock(logger_mutex.get());
    s_showTimestamp = show;
}

void Logger::SetLogLevel(int level) {
    Lock lock(logger_mutex.get());
    s_logLevel = level < 0 ? 0 : level;
}

void Logger::AddOutputStream(Common::shared_ptr<Common::OutputStream> stream) {
    Lock lock(logger_mutex.get());
    s_outputStreamList.push_back(stream);
}

void Logger::RemoveAllOutputStreams() {
    Lock lock(logger_mutex.get());
    s_outputStreamList.clear();
}

void Logger::PrintMessage(const char* format, ...) {
    Lock lock(logger_mutex.get());
    va_list arguments;
    va_start(arguments, format);
    VPrintMessage(s_logLevel, format, arguments);
    va_end(arguments);
}

void Logger::PrintMessage(int level, const char* format, ...) {
    Lock lock(logger_mutex.get());
    va_list arguments;
    va_start(arguments, format);
    VPrintMessage(level, format, arguments);
    va_end(arguments);
}

void Logger::VPrintMessage(int level, const char* format, va_list arguments) {
    Lock lock(logger_mutex.get());
    if (s_logPaused || level > s_logLevel) return;
    char message[kMessageSize] = {};
    std::vsnprintf(message, sizeof message, format, arguments);
    WriteMessage(level, message);
}

void Logger::WriteMessage(int level, const char* text) {
    Lock lock(logger_mutex.get());
    if (s_logPaused || level > s_logLevel || !text) return;
    // ctime's fixed form without its final newline.
    const std::time_t now = Common::clock().wallTime();
    char buffer[32] = {};
    std::string stamp = ctime_r(&now, buffer) ? buffer : "";
    if (!stamp.empty()) stamp.pop_back();
    const std::size_t textLength = std::strlen(text);
    for (const auto& stream : s_outputStreamList) {
        if (!stream) continue;
        if (s_showTimestamp) {
            stream->write("[", 1);
            stream->write(stamp.data(), stamp.size());
            stream->write("] ", 2);
        }
        stream->write(text, textLength);
        stream->write("\r\n", 2);
    }
}

void Logger::HexDump(int level, const unsigned char* data, unsigned long length) {
    Lock lock(logger_mutex.get());
    if (s_logPaused || level > s_logLevel) return;
    // The ruler and separator carry their own newline, so each is followed by
    // an empty line once WriteMessage ends it.
    PrintMessage(level, "%s\n", Common::HexDumpFormat::kRuler);
    PrintMessage(level, "%s\n", Common::HexDumpFormat::kSeparator);
    if (length == 0 || !data) return;
    for (unsigned long offset = 0; offset < length; offset += 16) {
        const unsigned long inRow = length - offset < 16 ? length - offset : 16;
        WriteMessage(level, Common::HexDumpFormat::row(offset, data + offset, inRow).c_str());
    }
}

} // namespace DRXCOMMON
